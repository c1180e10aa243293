// The data view's grid over a million rows (every series, area and period of the large
// database, EverythingSelection.h) as the user goes through it:
//
//   BM_ScrollToMiddle        the grid bound to the result window as the data view binds it, and
//                            the model asked for what a screen in the middle shows (30 rows,
//                            the eight visible columns, text, colour and font) at a part not read
//                            yet: one block of 50 rows read and its texts looked up
//   BM_SqliteMiddleKeyed     SQLite reading the same 50 rows by the keyed step the result window
//                            uses (a rowid range of the numbered result), their texts joined in
//   BM_SqliteMiddleIds       the same step for the identifiers alone
//   BM_SqliteMiddleByOffset  the same 50 rows by position in plain SQL: the query with its
//                            texts, LIMIT 50 OFFSET at the middle
//   BM_FirstScreen           a real grid (offscreen), laid out and shown empty as the data view's
//                            stands while a result opens, bound to a newly opened result window
//                            as the data view binds it (the Area ID column fitted to the longest
//                            code by its query), until its first screen is drawn: a grid
//                            made for the result (0, the data view's first result), or one grid
//                            for every result (1, a sort or a new query); counters: the first in
//                            the process (ms), its page faults, and the CPU time of the turns
//                            after it until the view holds every row (in all, and the longest)
//   BM_OpenResult            the result window opened over the million rows (the ordered query
//                            run once into a numbered table of the connection)
//   BM_SqliteOrderedResult   SQLite stepping the same ordered statement, every column read
//   BM_VisitEveryPart        a real grid (offscreen) over a fresh window, scrolled to every
//                            hundredth (every thousandth) of the result and drawn there;
//                            counters: peak resident memory of the process (MB) before the
//                            window and after, rows the grid kept, slowest screen (ms)
//   BM_Statistics            the statistics page's query (every level of the outline) read
//                            whole: over every row (0), and under the most-recent filter (1)
//   BM_SqliteGroupBy         SQLite's plain GROUP BY of the same rows by series (count,
//                            minimum, maximum, average), stepped through the C API: over every
//                            row (0), and over the most-recent rows (1)
//   BM_SortByValue           a click on the Data Value heading: the grid's query ordered by the
//                            value descending through the value order (the program's term) into a
//                            result window, with the engine's own loop given its turns, against
//                            the same with SQLite's plain "ORDER BY D.DataValue desc" (the
//                            engine comparing the numbers itself, as the program did before), and
//                            SQLite's plain ordered query stepped through the C API; each
//                            iteration runs the three, taking turns first. Counters: the ratios
//                            (wall and this thread's CPU), the longest time without a turn in
//                            each form (ms), and whether both windows hold the rows in the same
//                            order (1) or not (0)
//   BM_OpenFilteredResult    the grid's statement under the data view's filter opened into a
//                            result window, its lists bound as the builder binds them against
//                            the same numbers written into the statement: 1,000 rows removed (0),
//                            100,000 removed (1), the most-recent rows kept (2); counters: each
//                            form's mean (ms) and the ratios bound / written (wall, CPU)
//
// The keyed and offset forms run on a TEMP table of the same ordered result, made once. The
// process runs as the program does, with the C library told to give its large blocks huge pages
// where the machine gives them on request (core/HugePages.h: it starts itself again with the
// setting); the context printed first says whether it was.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <functional>
#include <utility>

#include "BenchGuiMain.h"
#include "EverythingSelection.h"
#include "dataview/DataPage.h"
#include "dataview/frmData.h"
#include "core/Database.h"
#include "core/HugePages.h"
#include "core/SelectionData.h"
#include "platform/sql/Collation.h"
#include "platform/sql/Recordset.h"
#include "ui/DataGridView.h"

namespace {

// Calls `turn` from inside the running statement of `db` at most every `everyMs` (through the
// engine's progress handler), for the figures of the gaps a sort leaves between two turns of
// the engine's own loop; `turn` answering false interrupts the statement.
class StatementTurns {
 public:
  StatementTurns(sqlite3* db, int everyMs, std::function<bool()> turn)
      : db_(db), everyMs_(everyMs), turn_(std::move(turn)) {
    clock_.start();
    sqlite3_progress_handler(db_, 1000, &StatementTurns::Tick, this);
  }
  ~StatementTurns() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
  StatementTurns(const StatementTurns&) = delete;
  StatementTurns& operator=(const StatementTurns&) = delete;

 private:
  static int Tick(void* self) {
    auto* t = static_cast<StatementTurns*>(self);
    const qint64 now = t->clock_.elapsed();
    if (now - t->last_ < t->everyMs_) return 0;
    t->last_ = now;
    return t->turn_() ? 0 : 1;
  }
  sqlite3* db_;
  int everyMs_;
  std::function<bool()> turn_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
};

// Has the C library merge the small blocks freed since the last call. A sort of a million rows
// gives back as many small blocks as it hands its rows on; left alone, the library merges them
// all at once (about 160 ms) at its next request of a larger block. The block asked for here
// goes back at once and is never written.
void MergeFreedBlocks() {
  void* volatile block = std::malloc(4096);
  std::free(block);
}

using namespace qv;
using bench::Everything;

constexpr int kScreenRows = 30;

// The result numbered once more in a table of our own, for SQLite's side.
bool Numbered(Everything& e) {
  static const bool made = e.error.isEmpty() && e.slot.Get()->Execute(QStringLiteral("CREATE TEMP TABLE Numbered AS ") +
                                                                      QString::fromLatin1(bench::kBaseQuery));
  return made;
}

double PeakResidentMb() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_maxrss) / 1024.0;
}

void Bind(ui::DataGridModel& grid, Everything& e) {
  grid.SetMaxCols(dataview::kDataGridColumns);
  grid.SetRowSource(e.window->RowCount(),
                    [&e, texts = std::make_shared<dataview::GridTexts>()](const std::vector<qint64>& rows) {
                      return dataview::ReadGridRows(*e.window, *texts, rows, {true, 255, true});
                    });
  grid.SetLoadedRowLimit(frmData::kGridRowsKept);
}

// Asks the model for what the view draws of `rows` rows from `first` (from 1).
void AskAsTheViewDoes(const ui::DataGridModel& grid, int first, int rows) {
  for (int r = first; r < first + rows && r <= grid.MaxRows(); ++r)
    for (int c = 0; c < 8; ++c) {
      const QModelIndex i = grid.index(r - 1, c);
      benchmark::DoNotOptimize(grid.data(i, Qt::DisplayRole));
      benchmark::DoNotOptimize(grid.data(i, Qt::ForegroundRole));
      benchmark::DoNotOptimize(grid.data(i, Qt::FontRole));
    }
}

// Screens near the middle, each in a block not read before.
int MiddleRow(qint64 rows, qint64 iteration) {
  return static_cast<int>(rows / 2 + (iteration % 4000) * 2 * ui::DataGridModel::kBlockRows + 1);
}

void BM_ScrollToMiddle(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  ui::DataGridModel grid;
  Bind(grid, e);
  // A move to the middle shows the view every row; until then a large source shows it only its
  // first rows, and the rows asked for here would be none of the model's.
  grid.ShowAllRows();
  qint64 n = 0;
  for (auto _ : state) AskAsTheViewDoes(grid, MiddleRow(e.window->RowCount(), n++), kScreenRows);
  state.counters["rows_kept"] = grid.LoadedRows();
}
BENCHMARK(BM_ScrollToMiddle)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Steps `sql` for rows first..first+49 (rowids from 1), reading every column.
void StepRange(sqlite3* db, const char* sql, qint64 first) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  sqlite3_bind_int64(stmt, 1, first);
  sqlite3_bind_int64(stmt, 2, first + 49);
  while (sqlite3_step(stmt) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
  sqlite3_finalize(stmt);
}

void BM_SqliteMiddleKeyed(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error) || !Numbered(e)) return;
  const char* sql =
      "SELECT T.TimePeriod, A.AreaID, A.AreaName, IUS.Indicator, W.Datavalue, IUS.Unit, IUS.Subpop, S.Source,"
      " IUS.IndicatorGId, W.SourceNId, W.RowNId, W.FootnoteNId, A.AreaGId, IUS.UnitGId, IUS.SubpopGId"
      " FROM temp.Numbered W JOIN _SelTimePeriod T ON T.TimePeriodNId = W.TimePeriodNId"
      " JOIN _SelArea A ON A.AreaNId = W.AreaNId"
      " JOIN _SelIUSNId IUS ON IUS.IUSNId = W.IUSNId AND IUS.SourceNId = W.SourceNId"
      " LEFT JOIN Source S ON S.SourceNId = W.SourceNId WHERE W.rowid BETWEEN ?1 AND ?2 ORDER BY W.rowid";
  qint64 n = 0;
  for (auto _ : state) StepRange(e.slot.Get()->Handle(), sql, MiddleRow(e.window->RowCount(), n++));
}
BENCHMARK(BM_SqliteMiddleKeyed)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SqliteMiddleIds(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error) || !Numbered(e)) return;
  qint64 n = 0;
  for (auto _ : state)
    StepRange(e.slot.Get()->Handle(), "SELECT * FROM temp.Numbered WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid",
              MiddleRow(e.window->RowCount(), n++));
}
BENCHMARK(BM_SqliteMiddleIds)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SqliteMiddleByOffset(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  const QByteArray sql = QByteArray(bench::kDisplayQuery) + " LIMIT 50 OFFSET ?1 - 1 + 0 * ?2";
  qint64 n = 0;
  for (auto _ : state) StepRange(e.slot.Get()->Handle(), sql.constData(), MiddleRow(e.window->RowCount(), n++));
}
BENCHMARK(BM_SqliteMiddleByOffset)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A data grid that tells when its viewport was painted.
class PaintedGrid : public ui::DataGridView {
 public:
  bool painted = false;

  // Sleeps between events, so that waiting costs no CPU time.
  void WaitUntilPainted() {
    while (!painted) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    ui::DataGridView::paintEvent(event);
    painted = true;
  }
};

// The grid as the data view makes it (headings, hidden columns, alignments, widths), shown
// empty as it stands while a result opens.
std::unique_ptr<PaintedGrid> EmptyGridShown() {
  auto view = std::make_unique<PaintedGrid>();
  ui::DataGridModel& grid = view->Grid();
  grid.SetMaxCols(dataview::kDataGridColumns);
  static const char* const headings[8] = {"Time Period", "Area ID", "Area Name", "Indicator",
                                          "Data Value",  "Unit",    "Subgroup",  "Source"};
  static const double widths[8] = {8, 12, 20, 35, 11, 9, 9, 20};
  for (int c = 1; c <= 8; ++c) grid.SetText(c, 0, QString::fromLatin1(headings[c - 1]));
  for (int c = 9; c <= 12; ++c) grid.SetColHidden(c, true);
  for (int c : {dataview::colAreaName, dataview::colIndicator, dataview::colUnit, dataview::colSubpop,
                dataview::colSource})
    grid.SetColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
  grid.SetColAlignment(dataview::colDatavalue, Qt::AlignRight | Qt::AlignVCenter);
  for (int c = 1; c <= 8; ++c) view->SetColWidthChars(c, widths[c - 1]);
  grid.SetLoadedRowLimit(frmData::kGridRowsKept);
  view->resize(1000, 700);
  view->show();
  view->WaitUntilPainted();
  return view;
}

// Binds the grid to a new result as the data view does (the grid emptied, its rows bound to
// the window with texts of their own, room for the row numbers, the Area ID column as wide as
// the longest code of the selection's data) and waits until the first screen is drawn.
void ShowFirstScreen(PaintedGrid& view, sql::ResultWindow& window, sql::Connection& cn) {
  ui::DataGridModel& grid = view.Grid();
  grid.SetSource(nullptr);
  grid.SetMaxRows(0);
  view.SetRowNumberRoom(0);
  view.painted = false;
  window.SetCacheLimit(1);
  grid.SetRowSource(window.RowCount(),
                    [&window, texts = std::make_shared<dataview::GridTexts>()](const std::vector<qint64>& rows) {
                      return dataview::ReadGridRows(window, *texts, rows, {true, 255, true});
                    });
  view.SetRowNumberRoom(window.RowCount());
  const QString code = cn.Scalar(LongestAreaCodeQuery()).toString();
  const int room = view.fontMetrics().horizontalAdvance(code) + 8;
  if (view.columnWidth(dataview::colAreaID - 1) < room) view.setColumnWidth(dataview::colAreaID - 1, room);
  view.WaitUntilPainted();
}

// The process's CPU time (every thread, in the kernel too: page faults count) in ms. On a
// loaded machine the wall time of a screen mostly measures waiting for a core.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_FirstScreen(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  // The program has drawn grids before its data view's: fonts and the style's first drawing
  // are not counted.
  EmptyGridShown();
  const bool sameGrid = state.range(0) == 1;
  std::unique_ptr<PaintedGrid> view;
  if (sameGrid) {
    // The grid's first result, not counted.
    view = EmptyGridShown();
    ShowFirstScreen(*view, *e.window, *e.slot.Get());
  }
  double first = -1, firstCpu = -1, cpu = 0, slowestCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<sql::ResultWindow> window;
    {
      // Opened with the blocks freed merged at the engine's turns, as a long statement should.
      StatementTurns work(e.slot.Get()->Handle(), 50, [] {
        MergeFreedBlocks();
        return true;
      });
      window = std::make_unique<sql::ResultWindow>(e.slot.Handle(), QString::fromLatin1(bench::kBaseQuery),
                                                   QVariantList{}, ui::DataGridModel::kBlockRows);
    }
    if (!sameGrid || !view) view = EmptyGridShown();
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
    const double cpu0 = ProcessCpuMs();
    ShowFirstScreen(*view, *window, *e.slot.Get());
    const double used = ProcessCpuMs() - cpu0;
    getrusage(RUSAGE_SELF, &r1);
    if (first < 0) state.counters["first_faults"] = double(r1.ru_minflt - r0.ru_minflt);
    // The turns after the first screen, which show the view the result's other rows: their
    // CPU time in all and the longest of them.
    double restCpu = 0, longestTurn = 0;
    while (view->Grid().RowsWaiting()) {
      const double turn0 = ProcessCpuMs();
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      const double turn = ProcessCpuMs() - turn0;
      restCpu += turn;
      longestTurn = std::max(longestTurn, turn);
    }
    if (first < 0) {
      state.counters["rest_cpu_ms"] = restCpu;
      state.counters["rest_longest_turn_cpu_ms"] = longestTurn;
    }
    cpu += used;
    slowestCpu = std::max(slowestCpu, used);
    if (first < 0) {
      first = clock.nsecsElapsed() / 1e6;
      firstCpu = used;
    }
    state.PauseTiming();
    view->Grid().SetSource(nullptr);
    if (!sameGrid) view.reset();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["first_ms"] = first;
  state.counters["first_cpu_ms"] = firstCpu;
  state.counters["cpu_ms"] = cpu / std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["slowest_cpu_ms"] = slowestCpu;
}
BENCHMARK(BM_FirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// The result opened as the data view opens it (its rows numbered in a table of the connection)
// against SQLite stepping the same ordered statement through the C API, every column read.
void BM_OpenResult(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  qint64 rows = 0;
  for (auto _ : state) {
    auto window = std::make_unique<sql::ResultWindow>(e.slot.Handle(), QString::fromLatin1(bench::kBaseQuery),
                                                      QVariantList{}, ui::DataGridModel::kBlockRows);
    rows = window->RowCount();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenResult)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SqliteOrderedResult(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  qint64 rows = 0;
  for (auto _ : state) rows = bench::StepBaseQuery(e.slot.Get()->Handle());
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SqliteOrderedResult)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VisitEveryPart(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  double before = 0, slowest = 0;
  int kept = 0;
  for (auto _ : state) {
    // The window as the data view opens it, a grid on screen over it.
    before = PeakResidentMb();
    sql::ResultWindow window(e.slot.Handle(), QString::fromLatin1(bench::kBaseQuery), {},
                             ui::DataGridModel::kBlockRows);
    window.SetCacheLimit(1);
    ui::DataGridView view;
    view.resize(1000, 700);
    ui::DataGridModel& grid = view.Grid();
    grid.SetMaxCols(dataview::kDataGridColumns);
    grid.SetRowSource(window.RowCount(),
                      [&window, texts = std::make_shared<dataview::GridTexts>()](const std::vector<qint64>& rows) {
                        return dataview::ReadGridRows(window, *texts, rows, {true, 255, true});
                      });
    grid.SetLoadedRowLimit(frmData::kGridRowsKept);
    view.show();
    const int parts = static_cast<int>(state.range(0));
    for (int part = 0; part <= parts; ++part) {
      const int row = static_cast<int>(qMin<qint64>(window.RowCount(), window.RowCount() * part / parts + 1));
      QElapsedTimer clock;
      clock.start();
      view.scrollTo(grid.index(row - 1, 0), QAbstractItemView::PositionAtTop);
      view.viewport()->grab();
      slowest = qMax(slowest, clock.nsecsElapsed() / 1e6);
    }
    kept = grid.LoadedRows();
  }
  state.counters["peak_mb_before"] = before;
  state.counters["peak_mb"] = PeakResidentMb();
  state.counters["rows_kept"] = kept;
  state.counters["slowest_screen_ms"] = slowest;
}
BENCHMARK(BM_VisitEveryPart)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The rows the most-recent filter keeps over every row: for each series and area, the rows
// of its latest period.
const QList<qint64>& MostRecentRows(Everything& e) {
  static const QList<qint64> rows = [&e] {
    QList<qint64> ids;
    sql::Recordset rs = e.slot.Get()->Query(
        "SELECT D.RowNId FROM Data D JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId "
        "JOIN (SELECT D2.IUSNId AS I, D2.AreaNId AS A, Max(T2.TimePeriod) AS P FROM Data D2 "
        "JOIN TimePeriod T2 ON T2.TimePeriodNId = D2.TimePeriodNId GROUP BY D2.IUSNId, D2.AreaNId) M "
        "ON M.I = D.IUSNId AND M.A = D.AreaNId AND M.P = T.TimePeriod");
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) ids << rs.Value(0).toLongLong();
    return ids;
  }();
  return rows;
}

void BM_Statistics(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  QVariantMap bindings;
  const QString query =
      StatsQuery(DataFilter{{}, state.range(0) ? MostRecentRows(e) : QList<qint64>{}}, &bindings);
  int rows = 0;
  for (auto _ : state) {
    sql::Recordset rs = e.slot.Get()->Query(query, bindings);
    rows = rs.IsOpen() ? rs.RecordCount() : -1;
  }
  state.counters["outline rows"] = rows;
}
BENCHMARK(BM_Statistics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SqliteGroupBy(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  e.slot.Get()->Execute("CREATE TEMP TABLE IF NOT EXISTS RecentRows (RowNId INTEGER PRIMARY KEY)");
  if (state.range(0) && e.slot.Get()->Scalar("SELECT count(*) FROM RecentRows").toInt() == 0) {
    e.slot.Get()->Begin();
    for (qint64 id : MostRecentRows(e)) e.slot.Get()->Execute("INSERT INTO RecentRows VALUES (?)", {id});
    e.slot.Get()->Commit();
  }
  const QByteArray query =
      (QStringLiteral("SELECT IUS.IUSNId, Count(D.Datavalue), Min(D.Datavalue), Max(D.Datavalue), Avg(D.Datavalue)") +
       SelectionDataQuery().From() +
       (state.range(0) ? QStringLiteral(" AND D.RowNId IN (SELECT RowNId FROM RecentRows)") : QString()) +
       QStringLiteral(" GROUP BY IUS.IUSNId"))
          .toUtf8();
  sqlite3* db = e.slot.Get()->Handle();
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, query.constData(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      for (int c = 0; c < 5; ++c) benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
    sqlite3_finalize(stmt);
  }
}
BENCHMARK(BM_SqliteGroupBy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Steps every row of `query`, reading every column; the number of rows.
qint64 StepRowsOf(sqlite3* db, const char* query) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
  qint64 rows = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
    ++rows;
  }
  sqlite3_finalize(stmt);
  return rows;
}

// Wall and CPU time of one sort, and the longest stretch in it without a turn for the window.
struct SortTimes {
  double wallMs = 0, cpuMs = 0, longestWithoutTurnMs = 0;
  double longestStartsAtMs = 0;  // where that stretch began, from the start of the sort
};

// Runs `sort` with the engine's loop given a turn at most every 50 ms (the blocks freed since
// the last turn merged at each), timing it and the gaps between its turns. The collations take
// no turns: inside the sort itself the gap is the sort's whole comparing.
template <typename Sort>
SortTimes TimeSort(sql::Connection& cn, Sort&& sort) {
  SortTimes t;
  QElapsedTimer wall, sinceTurn;
  wall.start();
  sinceTurn.start();
  const double cpu0 = ThreadCpuMs();
  {
    const auto turn = [&] {
      const double gap = static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6;
      if (gap > t.longestWithoutTurnMs) {
        t.longestWithoutTurnMs = gap;
        t.longestStartsAtMs = static_cast<double>(wall.nsecsElapsed()) / 1e6 - gap;
      }
      sinceTurn.restart();
    };
    StatementTurns work(cn.Handle(), 50, [&] {
      turn();
      MergeFreedBlocks();
      return true;
    });
    sort();
    turn();
  }
  t.cpuMs = ThreadCpuMs() - cpu0;
  t.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
  return t;
}

// The RowNId of every row of `window`, in its order.
std::vector<qint64> RowIdsInOrder(sql::ResultWindow& window) {
  std::vector<qint64> ids;
  ids.reserve(static_cast<size_t>(window.RowCount()));
  const int rowNId = window.ColumnCount() - 1;
  QVector<QVariant> block;
  for (qint64 first = 0; first < window.RowCount(); first += 10000) {
    block.clear();
    const int n = window.ReadRows(first, 10000, block);
    for (int r = 0; r < n; ++r) ids.push_back(block[r * window.ColumnCount() + rowNId].toLongLong());
  }
  return ids;
}

// Every row selected on a connection set up as the program sets its working connection up:
// temporary tables and sorts in memory (so the engine sorts the gathered rows in one go, never
// in parts written out), a page cache of 32 MB.
struct SortsInMemory : bench::WorkingDatabase {
  sql::ConnectionSlot slot;
  SortsInMemory() {
    if (!error.isEmpty()) return;
    slot.Reset(Open());
    sql::Connection* cn = slot.Get();
    if (!cn) return;
    if (!cn->Execute("PRAGMA temp_store = MEMORY") || !ApplyWorkingDatabaseSettings(*cn) ||
        !bench::LinkLanguageTables(cn, {"Source", "Area"}) || !bench::SelectEverything(cn))
      error = cn->LastError().description;
  }
};

void BM_SortByValue(benchmark::State& state) {
  static SortsInMemory e;
  if (!bench::Ready(state, e.error)) return;
  sql::Connection& cn = *e.slot.Get();
  const QString query = frmData::MakeQryWithoutDeleted().sql;
  const QString ours = query + QStringLiteral(" ORDER BY ") + sql::ValueOrderTerm(QStringLiteral("D.DataValue")) +
                       QStringLiteral(" desc");
  const QString plain = query + QStringLiteral(" ORDER BY D.DataValue desc");
  const QByteArray plainUtf8 = plain.toUtf8();
  SortTimes sum[3];
  double longest[3] = {0, 0, 0}, longestAt[3] = {0, 0, 0};
  bool sameOrder = true;
  qint64 rows = 0;
  int iteration = 0;
  for (auto _ : state) {
    SortTimes t[3];
    for (int k = 0; k < 3; ++k) {
      const int form = (k + iteration) % 3;
      if (form == 2) {
        t[2] = TimeSort(cn, [&] { rows = StepRowsOf(cn.Handle(), plainUtf8.constData()); });
        continue;
      }
      std::unique_ptr<sql::ResultWindow> window;
      t[form] = TimeSort(cn, [&] {
        window = std::make_unique<sql::ResultWindow>(e.slot.Handle(), form == 0 ? ours : plain);
        benchmark::DoNotOptimize(window->RowCount());
      });
      if (iteration == 0) {
        // Both windows' orders compared once, outside the timing.
        static std::vector<qint64> first;
        std::vector<qint64> ids = RowIdsInOrder(*window);
        if (first.empty()) first = std::move(ids);
        else sameOrder = sameOrder && ids == first && !ids.empty();
      }
    }
    for (int f = 0; f < 3; ++f) {
      sum[f].wallMs += t[f].wallMs;
      sum[f].cpuMs += t[f].cpuMs;
      if (t[f].longestWithoutTurnMs > longest[f]) {
        longest[f] = t[f].longestWithoutTurnMs;
        longestAt[f] = t[f].longestStartsAtMs;
      }
    }
    ++iteration;
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["ours_ms"] = sum[0].wallMs / std::max(1, iteration);
  state.counters["ratio_to_before"] = sum[0].wallMs / sum[1].wallMs;
  state.counters["ratio_to_before_cpu"] = sum[0].cpuMs / sum[1].cpuMs;
  state.counters["ratio_to_sqlite"] = sum[0].wallMs / sum[2].wallMs;
  state.counters["ratio_to_sqlite_cpu"] = sum[0].cpuMs / sum[2].cpuMs;
  state.counters["no_turn_ours_ms"] = longest[0];
  state.counters["no_turn_before_ms"] = longest[1];
  state.counters["no_turn_sqlite_ms"] = longest[2];
  state.counters["no_turn_ours_at_ms"] = longestAt[0];
  state.counters["same_order"] = sameOrder ? 1 : 0;
}
BENCHMARK(BM_SortByValue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The grid's statement under the data view's filter, as the builder writes it (the lists bound)
// and with the same lists written into the statement, each opened into a result window over the
// million rows, the two taking turns first. range(0): 0 every thousandth row removed (1,000
// numbers), 1 every tenth removed (100,000), 2 the most-recent rows kept (the lists the wizards
// are handed while that filter is on).
DataFilter FilterFor(Everything& e, int kind) {
  if (kind == 2) return DataFilter{{}, MostRecentRows(e)};
  QList<qint64> removed;
  const int every = kind == 0 ? 1000 : 10;
  sql::Recordset rs = e.slot.Get()->Query("SELECT RowNId FROM Data ORDER BY RowNId");
  for (int i = 0; rs.IsOpen() && !rs.Eof(); rs.MoveNext(), ++i)
    if (i % every == 0) removed << rs.Value(0).toLongLong();
  return DataFilter{removed, {}};
}

QString NumberText(const QList<qint64>& rows) {
  QStringList numbers;
  for (qint64 n : rows) numbers << QString::number(n);
  return numbers.join(QLatin1Char(','));
}

void BM_OpenFilteredResult(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  const DataFilter filter = FilterFor(e, static_cast<int>(state.range(0)));
  const QString order = QStringLiteral("A.AreaID");
  // As the builder writes it.
  const SelectionStatement bound =
      SelectionDataQuery(SelectionDataQuery::kGridFields).Filter(filter).OrderBy(order).Statement();
  // The same lists written out.
  SelectionDataQuery written(SelectionDataQuery::kGridFields);
  if (!filter.removedRows.isEmpty())
    written.Where(QStringLiteral("D.RowNId NOT IN (") + NumberText(filter.removedRows) + QLatin1Char(')'));
  if (!filter.mostRecentRows.isEmpty())
    written.Where(QStringLiteral("D.RowNId IN (") + NumberText(filter.mostRecentRows) + QLatin1Char(')'));
  written.OrderBy(order);
  const QString forms[2] = {bound.sql, written.Sql()};
  const QVariantList formParams[2] = {bound.Params(), {}};
  double wall[2] = {0, 0}, cpu[2] = {0, 0};
  qint64 rows[2] = {0, 0};
  int iteration = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const int f = (k + iteration) % 2;
      QElapsedTimer clock;
      clock.start();
      const double cpu0 = ThreadCpuMs();
      auto window = std::make_unique<sql::ResultWindow>(e.slot.Handle(), forms[f], formParams[f],
                                                        ui::DataGridModel::kBlockRows);
      rows[f] = window->IsOpen() ? window->RowCount() : -1;
      cpu[f] += ThreadCpuMs() - cpu0;
      wall[f] += static_cast<double>(clock.nsecsElapsed()) / 1e6;
      window.reset();
    }
    ++iteration;
  }
  state.counters["rows"] = static_cast<double>(rows[0]);
  state.counters["same_rows"] = rows[0] == rows[1] ? 1 : 0;
  state.counters["bound_ms"] = wall[0] / std::max(1, iteration);
  state.counters["written_ms"] = wall[1] / std::max(1, iteration);
  state.counters["ratio"] = wall[0] / wall[1];
  state.counters["ratio_cpu"] = cpu[0] / cpu[1];
}
BENCHMARK(BM_OpenFilteredResult)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The C library's setting the program is started with (huge pages for the large blocks,
  // core/HugePages.h), given by the same call, this benchmark starting itself again with it: the
  // figures are the program's.
  bool hugePages = qv::PutTunablesBack();
  if (!hugePages) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      self[n] = '\0';
      qv::StartWithHugePages(self, argv);
    }
  }
  benchmark::AddCustomContext("glibc.malloc.hugetlb", hugePages ? "1, given at start as Quorvel gives it"
                                                                : "not given (see core/HugePages.h)");
  return qv::bench::RunWithWidgets(argc, argv);
}
