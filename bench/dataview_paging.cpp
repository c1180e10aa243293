// The data view's grid over the base query's 112,168 rows (BaseQuery.h): the first rows shown,
// a block of rows read where the user scrolls, Ctrl+End's last row, and the grid's memory once
// every row is read, each beside what SQLite alone takes for the same rows.
//
//   BM_FirstPageShown      open the result window, bind the grid to it, show its first row (a
//                          block of 50 rows read, their texts looked up)
//   BM_SqliteFirstRows     the ordered query stepped through the C API for its first 50 rows
//   BM_OnePage             a block of rows at a scattered position read and built (one scroll)
//   BM_CtrlEndLastPage     the last row shown (from an open window): its block read and built
//   BM_SqliteCountAndLast  SQLite counting the result and reading its last 50 rows
//   BM_WholeResultPagedIn  every row read into the grid; counters: store bytes per cell
//   BM_RequerySorted       a heading sort by re-query: the grid's query ordered by area name
//                          (descending) opened and its first row shown
//   BM_SqliteOrderedQuery  the same ordered query stepped through the C API, every row and column
#include <sqlite3.h>

#include <random>

#include "BaseQuery.h"
#include "dataview/DataPage.h"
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

// Binds `grid` to `window` as the data view does: each block of rows read and built when shown.
void Bind(ui::DataGridModel& grid, sql::ResultWindow& window) {
  grid.SetMaxCols(dataview::kDataGridColumns);
  grid.SetRowSource(window.RowCount(),
                    [&window](const std::vector<qint64>& rows) { return dataview::ReadGridRows(window, rows, {}); });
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

void BM_FirstPageShown(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  for (auto _ : state) {
    ui::DataGridModel grid;
    sql::ResultWindow window(s.slot.Handle(), QString::fromLatin1(bench::kBaseQuery));
    Bind(grid, window);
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
  Bind(grid, window);
  grid.SetLoadedRowLimit(frmData::kGridRowsKept);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> at(1, static_cast<int>(window.RowCount()));
  for (auto _ : state) {
    state.PauseTiming();
    int row = at(random);
    while (grid.IsLoaded(row)) row = at(random);
    state.ResumeTiming();
    benchmark::DoNotOptimize(grid.Text(1, row));
  }
}
BENCHMARK(BM_OnePage)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CtrlEndLastPage(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  sql::ResultWindow window(s.slot.Handle(), QString::fromLatin1(bench::kBaseQuery));
  for (auto _ : state) {
    state.PauseTiming();
    ui::DataGridModel grid;
    Bind(grid, window);
    benchmark::DoNotOptimize(grid.Text(1, 1));
    state.ResumeTiming();
    benchmark::DoNotOptimize(grid.Text(1, grid.MaxRows()));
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
    sql::ResultWindow window(s.slot.Handle(), QString::fromLatin1(bench::kBaseQuery));
    Bind(grid, window);
    grid.LoadAll();
    perCell = static_cast<double>(grid.StoreBytes()) / (static_cast<double>(grid.MaxRows()) * 12);
  }
  state.counters["bytes_per_cell"] = perCell;
}
BENCHMARK(BM_WholeResultPagedIn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The query a click on the Area Name heading runs (the grid's query without removed series,
// ordered by the column).
QByteArray SortedQuery() {
  return (frmData::MakeQryWithoutDeleted().sql + QStringLiteral(" ORDER BY A.AreaName desc")).toUtf8();
}

void BM_RequerySorted(benchmark::State& state) {
  bench::Selection& s = Shared();
  if (!bench::Ready(state, s.error)) return;
  const QString query = QString::fromUtf8(SortedQuery());
  qint64 rows = 0;
  for (auto _ : state) {
    ui::DataGridModel grid;
    sql::ResultWindow window(s.slot.Handle(), query);
    rows = window.RowCount();
    Bind(grid, window);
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
