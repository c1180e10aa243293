// The data view's long commands at a million rows (every series, area and period of the large
// database, EverythingSelection.h), in a real window (offscreen) over the database opened as the
// program opens it, as the user gives them:
//
//   BM_Command/<n>   one command, until the view shows its outcome: 0 the opening of the result,
//                    1 to 8 a click on each heading (a sort by the database where the grid does
//                    not hold every row), 9 the most-recent filter, 10 the statistics, 11 Delete of
//                    10,000 scattered rows (selected before the command, untimed), 12 the text
//                    export, 13 the web page export, 14 the workbook export, 15 to 17 a click on
//                    the Sources, Units and Subgroups pages' labels (their lists read and filled)
//   BM_Stop/<n>/<ms> the same command stopped (Esc) once its read has run <ms> ms: 0 the opening,
//                    3 the Area Name sort, 5 the Data Value sort, 12 the text export, 15 to 17 the
//                    list pages; the sorts also late, where the engine sorts the rows it has read
//   BM_ReadsConnection  what the worker's own connection costs: opening it as the worker does
//                    (the working database with its links and settings) on the window's thread;
//                    counters: the resident memory the open adds (`open_rss_kb`) and the memory
//                    the engine holds for the connection (`open_sqlite_kb`), and after the
//                    commands above, the page cache of the worker's connection and of the
//                    window's (`reads_cache_kb`, `working_cache_kb`) and the process's resident
//                    memory (`rss_mb`)
//
// Counters: `longest_ms`, the longest stretch of the window's thread without a turn of its event
// loop (the command's own call, then each turn until it has ended and the view is drawn),
// `longest_cpu_ms`, the most CPU time that thread spent in one such stretch (what the load of the
// machine does not lengthen), and `turns`; for BM_Stop, `stop_ms`, from the Esc to the view as before.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include "BenchGuiMain.h"
#include "EventLoopStretches.h"
#include "EverythingSelection.h"
#include "core/Database.h"
#include "core/State.h"
#include "dataview/frmData.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "ui/DataGridView.h"

namespace {

using namespace qv;

// The data view's grid, found as a user finds it.
ui::DataGridView* DataGridOf(const frmData& w) { return w.findChild<ui::DataGridView*>(QStringLiteral("DataGrid")); }

// The large database opened as the program opens it, every row selected, the data view shown.
struct Shown {
  QTemporaryDir dir;
  QString error;
  std::unique_ptr<frmData> w;
  Shown() {
    AppState& s = App();
    s.sAppPath = QStringLiteral(QUORVEL_APP_DIR);
    s.sCachePath = dir.path();
    s.sLanguageCode = QStringLiteral("English [en]");
    if (!QFile::exists(bench::DatabasePath()))
      error = "no benchmark database at " + bench::DatabasePath() + " (see bench/README.md)";
    else if (!fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", SelectionDatabasePath(), true).ok())
      error = "the templates are missing; build the application folder first";
    else if (!OpenDatabase(bench::DatabasePath()) || !bench::SelectEverything(&cnQuorSel()))
      error = "OpenDatabase failed";
    if (!error.isEmpty()) return;
    w = std::make_unique<frmData>();
    w->resize(1200, 700);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) error = "the data view was not shown";
  }
  ~Shown() {
    w.reset();
    SetQuorSelConnection(nullptr);
  }
  // Made on first use, and gone with the application (its window and worker cannot outlive it).
  static Shown& Get() {
    static Shown* shown = nullptr;
    if (!shown) {
      shown = new Shown;
      qAddPostRoutine([] {
        delete shown;
        shown = nullptr;
      });
    }
    return *shown;
  }
};

// The process's resident memory now.
long ResidentKb() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The memory the page cache of connection `db` holds.
long CacheUsedBytes(sqlite3* db) {
  int used = 0, highest = 0;
  if (!db || sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != SQLITE_OK) return 0;
  return used;
}

// Runs `command`, then turns the event loop until the view is idle (no read running, nothing
// left to draw), timing the command's own call and every turn.
bench::Stretches Measure(const std::function<void()>& command, frmData& w) {
  return bench::MeasureStretches(command, [&w] { return w.Working() || QuorSelReads().Busy(); });
}

// Label `index` of the option strip (2 to 4 the Sources, Units and Subgroups pages).
QLabel* OptionLabel(const frmData& w, int index) {
  return w.findChild<QLabel*>(QStringLiteral("lblDataOptions_%1").arg(index));
}

void ClickHeading(frmData& w, int column) {
  QHeaderView* h = DataGridOf(w)->horizontalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column - 1) + 4, h->height() / 2));
}

// What the user does before command `n`: for Delete, the 10,000 scattered rows selected (in
// the program a click each, so each its own turn; here all at once, outside the command).
void PrepareFor(frmData& w, int n) {
  if (n != 11) return;
  const int rows = DataGridOf(w)->Grid().MaxRows();
  QItemSelection selection;
  for (int k = 0; k < 10000; ++k) {
    const int r = k * (rows / 10000);
    selection.select(DataGridOf(w)->model()->index(r, 0), DataGridOf(w)->model()->index(r, 11));
  }
  DataGridOf(w)->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::function<void()> CommandOf(frmData& w, int n, const QString& folder) {
  switch (n) {
    case 0: return [&w] { w.MakeQryForTheGrid(); };
    case 9: return [&w] { w.cmdFilters_Click(); };
    case 10: return [&w] { w.DrawStats(); };
    case 11: return [&w] { w.View_Grid_PopUpMenuOptions(0); };
    case 12: return [&w, folder] { w.PrintDataViewInTEXT(folder + "/view.txt"); };
    case 13: return [&w, folder] { w.PrintDataViewInHTML(folder + "/view.htm"); };
    case 14: return [&w, folder] { w.PrintDataViewInExcel(folder + "/view.xlsx"); };
    case 15:
    case 16:
    case 17: return [&w, n] { QTest::mouseClick(OptionLabel(w, n - 13), Qt::LeftButton); };
    default: return [&w, n] { ClickHeading(w, n); };
  }
}

void BM_Command(benchmark::State& state) {
  Shown& shown = Shown::Get();
  if (!shown.error.isEmpty()) {
    state.SkipWithError(qPrintable(shown.error));
    return;
  }
  frmData& w = *shown.w;
  const int n = static_cast<int>(state.range(0));
  QTemporaryDir folder;
  bench::Stretches worst;
  for (auto _ : state) {
    state.PauseTiming();
    // Each command over the whole result in its starting order (Delete on a fresh one too).
    if (n != 0) Measure([&w] { w.MakeQryForTheGrid(); }, w);
    Measure([&w, n] { PrepareFor(w, n); }, w);
    state.ResumeTiming();
    worst.Keep(Measure(CommandOf(w, n, folder.path()), w));
  }
  bench::ReportStretches(state, worst);
  state.counters["rows"] = DataGridOf(w)->Grid().MaxRows();
}
BENCHMARK(BM_Command)->DenseRange(0, 17)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Stop(benchmark::State& state) {
  Shown& shown = Shown::Get();
  if (!shown.error.isEmpty()) {
    state.SkipWithError(qPrintable(shown.error));
    return;
  }
  frmData& w = *shown.w;
  const int n = static_cast<int>(state.range(0));
  const qint64 after = state.range(1);
  double stopMs = 0;
  bench::Stretches running;  // the turns while the command runs, before the stop
  for (auto _ : state) {
    state.PauseTiming();
    Measure([&w] { w.MakeQryForTheGrid(); }, w);
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    QTemporaryDir folder;
    CommandOf(w, n, folder.path())();
    while (t.elapsed() < after) running.Turn();
    if (!w.Working()) {
      state.SkipWithError("the command ended before it could be stopped");
      return;
    }
    t.restart();
    // A list page is stopped as the toolbar's Stop and the wait window's button stop it (the
    // call Esc makes): after a click on a label no control of this window has the focus here.
    if (n >= 15)
      w.StopWork();
    else
      QTest::keyClick(DataGridOf(w), Qt::Key_Escape);
    while (w.Working()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    stopMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
  }
  state.counters["stop_ms"] = stopMs;
  state.counters["longest_ms"] = running.longestMs;
}
BENCHMARK(BM_Stop)
    ->Args({0, 300})
    ->Args({3, 300})
    ->Args({5, 300})
    ->Args({12, 300})
    ->Args({3, 1500})
    ->Args({5, 1000})
    ->Args({5, 2000})
    ->Args({15, 300})
    ->Args({16, 300})
    ->Args({17, 300})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_ReadsConnection(benchmark::State& state) {
  Shown& shown = Shown::Get();
  if (!shown.error.isEmpty()) {
    state.SkipWithError(qPrintable(shown.error));
    return;
  }
  double openRssKb = 0, openSqliteKb = 0;
  for (auto _ : state) {
    const long before = ResidentKb();
    const sqlite3_int64 sqliteBefore = sqlite3_memory_used();
    auto cn = CreateTheConnection(WorkingDatabasePath());
    benchmark::DoNotOptimize(cn->Scalar(QStringLiteral("SELECT count(*) FROM Area")));
    openRssKb = std::max(openRssKb, double(ResidentKb() - before));
    openSqliteKb = std::max(openSqliteKb, double(sqlite3_memory_used() - sqliteBefore) / 1024);
  }
  state.counters["open_rss_kb"] = openRssKb;
  state.counters["open_sqlite_kb"] = openSqliteKb;
  if (sql::Connection* reads = QuorSelReads().ConnectionWhileIdle())
    state.counters["reads_cache_kb"] = double(CacheUsedBytes(reads->Handle())) / 1024;
  state.counters["working_cache_kb"] = double(CacheUsedBytes(cnQuorSel().Handle())) / 1024;
  state.counters["rss_mb"] = double(ResidentKb()) / 1024;
}
BENCHMARK(BM_ReadsConnection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
