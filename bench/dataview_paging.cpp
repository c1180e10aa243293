// The data view's paging over the base query's 112,168 rows (BaseQuery.h): the first page
// shown, one page built and pasted, Ctrl+End's last page, and the grid's memory once every row
// is paged in, each beside what SQLite alone takes for the same rows.
//
//   BM_FirstPageShown      open the result window, read the first 50 rows, look their texts up,
//                          paste them into the grid model
//   BM_SqliteFirstRows     the ordered query stepped through the C API for its first 50 rows
//   BM_OnePage             one page at a scattered position built and pasted (the tick's work)
//   BM_CtrlEndLastPage     the count and the last page (from an open window) built and pasted
//   BM_SqliteCountAndLast  SQLite counting the result and reading its last 50 rows
//   BM_WholeResultPagedIn  every page pasted; counters: store bytes per cell
//   BM_RequerySorted       a heading sort by re-query: the grid's query ordered by area name
//                          (descending) opened and its first page built and pasted
//   BM_SqliteOrderedQuery  the same ordered query stepped through the C API, every row and column
#include <sqlite3.h>

#include <random>

#include "BaseQuery.h"
#include "dataview/DataPage.h"
#include "dataview/DataPaging.h"
#include "dataview/frmData.h"
#include "platform/sql/ResultWindow.h"
#include "ui/DataGridModel.h"

namespace {

using namespace qv;

// The selection, with the link names the page lookups use.
bench::Selection& Shared() {
  bench::Selection& s = bench::Selection::Shared();
  static bool linked = s.error.isEmpty() && bench::LinkLanguageTables(s.slot.Get(), {"Source", "Area"});
  if (!linked && s.error.isEmpty()) s.error = "cannot make the link views";
  return s;
}

// Points `pager` at `rows` rows of `window`, each page read and built as the data view builds it.
void ResetPager(dataview::DataPager& pager, sql::ResultWindow& window, sql::Connection& cn, qint64 rows) {
  pager.Reset(rows, [&window, &cn](qint64 first, int count) -> dataview::PageRows {
    QVector<QVariant> page;
    window.ReadRows(first, count, page);
    dataview::DataPageBuilder builder(cn);
    return builder.Build(page);
  });
}

// Steps `query` on `db` through the C API for at most `limit` rows (every row with -1), reading
// the base query's seven columns as numbers; the number of rows read.
qint64 StepRows(sqlite3* db, const char* query, qint64 limit = -1) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
  qint64 rows = 0;
  for (; rows != limit && sqlite3_step(stmt) == SQLITE_ROW; ++rows)
    for (int c = 0; c < 7; ++c) benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
  sqlite3_finalize(stmt);
  return rows;
}

// What one tick does: read `count` rows at `first`, build the page, paste it.
int BuildAndPaste(sql::ResultWindow& window, sql::Connection& cn, ui::DataGridModel& grid, qint64 first, int gridRow) {
  QVector<QVariant> rows;
  window.ReadRows(first, dataview::DataPager::kPageSize, rows);
  dataview::DataPageBuilder builder(cn);
  const dataview::DataPageResult page = builder.Build(rows);
  grid.PasteBlock(1, gridRow, page.rows);
  return static_cast<int>(page.rows.size());
}

void BM_FirstPageShown(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  for (auto _ : state) {
    ui::DataGridModel grid;
    grid.SetMaxCols(12);
    dataview::DataPager pager(grid);
    sql::ResultWindow window(s.slot.Handle(), QString::fromLatin1(bench::kBaseQuery));
    ResetPager(pager, window, *s.slot.Get(), window.RowCount());
    pager.Step();
    benchmark::DoNotOptimize(grid.Text(1, 1));
  }
}
BENCHMARK(BM_FirstPageShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqliteFirstRows(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  sqlite3* db = s.slot.Get()->Handle();
  for (auto _ : state) StepRows(db, bench::kBaseQuery, 50);
}
BENCHMARK(BM_SqliteFirstRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnePage(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  sql::ResultWindow window(s.slot.Handle(), QString::fromLatin1(bench::kBaseQuery));
  ui::DataGridModel grid;
  grid.SetMaxCols(12);
  grid.SetMaxRows(static_cast<int>(window.RowCount()) + 1);
  std::mt19937 random(7);
  std::uniform_int_distribution<qint64> at(0, window.RowCount() - 50);
  for (auto _ : state) {
    const qint64 first = at(random);
    BuildAndPaste(window, *s.slot.Get(), grid, first, static_cast<int>(first) + 1);
  }
}
BENCHMARK(BM_OnePage)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CtrlEndLastPage(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  for (auto _ : state) {
    state.PauseTiming();
    ui::DataGridModel grid;
    grid.SetMaxCols(12);
    sql::ResultWindow window(s.slot.Handle(), QString::fromLatin1(bench::kBaseQuery));
    dataview::DataPager pager(grid);
    ResetPager(pager, window, *s.slot.Get(), window.RowCount());
    pager.Step();
    state.ResumeTiming();
    pager.ToEnd();
    pager.Step();
    benchmark::DoNotOptimize(grid.Text(1, static_cast<int>(window.RowCount())));
  }
}
BENCHMARK(BM_CtrlEndLastPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqliteCountAndLast(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  sqlite3* db = s.slot.Get()->Handle();
  const QByteArray count = QByteArray("SELECT Count(*) FROM (") + bench::kBaseQuery + ")";
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, count.constData(), -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const qint64 n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    const QByteArray last = QByteArray(bench::kBaseQuery) + " LIMIT 50 OFFSET " + QByteArray::number(n - 50);
    StepRows(db, last.constData());
  }
}
BENCHMARK(BM_SqliteCountAndLast)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeResultPagedIn(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  double perCell = 0;
  for (auto _ : state) {
    ui::DataGridModel grid;
    grid.SetMaxCols(12);
    sql::ResultWindow window(s.slot.Handle(), QString::fromLatin1(bench::kBaseQuery));
    dataview::DataPager pager(grid);
    ResetPager(pager, window, *s.slot.Get(), window.RowCount());
    while (!pager.State().bPagingDone) pager.Step();
    perCell = static_cast<double>(grid.StoreBytes()) / (static_cast<double>(grid.MaxRows()) * 12);
  }
  state.counters["bytes_per_cell"] = perCell;
}
BENCHMARK(BM_WholeResultPagedIn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The query a click on the Area Name heading runs (the grid's query without removed series,
// ordered by the column).
QByteArray SortedQuery() {
  return (frmData::MakeQryWithoutDeleted() + QStringLiteral(" ORDER BY A.AreaName desc")).toUtf8();
}

void BM_RequerySorted(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  const QString query = QString::fromUtf8(SortedQuery());
  qint64 rows = 0;
  for (auto _ : state) {
    ui::DataGridModel grid;
    grid.SetMaxCols(12);
    sql::ResultWindow window(s.slot.Handle(), query);
    rows = window.RowCount();
    dataview::DataPager pager(grid);
    ResetPager(pager, window, *s.slot.Get(), rows);
    pager.Step();
    benchmark::DoNotOptimize(grid.Text(1, 1));
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RequerySorted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqliteOrderedQuery(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  sqlite3* db = s.slot.Get()->Handle();
  const QByteArray query = SortedQuery();
  qint64 rows = 0;
  for (auto _ : state) rows = StepRows(db, query.constData());
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SqliteOrderedQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
