// The data view's Delete at a million rows: 10,000 selected rows, scattered, removed from a
// grid over the whole 1,000,000-row result (after Ctrl+End, the rows in between not read),
// against the SQL that marks the same rows as removed.
//
//   BM_DeleteSelectedRows  for each selected grid row its RowNId (the grid's text, or, for the
//                          rows not read, the result window by position in one read), then the
//                          rows removed from the grid in one pass, the others kept bound to
//                          their result rows without reading them
//   BM_SqlMarkRows         the same 10,000 RowNIds written into a keyed table by one
//                          INSERT ... SELECT ... WHERE RowNId IN (...) over Data
#include <sqlite3.h>

#include <vector>

#include "EverythingSelection.h"
#include "dataview/DataPage.h"
#include "ui/DataGridModel.h"

namespace {

using namespace qv;
using bench::Everything;

constexpr int kSelected = 10000;
constexpr int kRowNIdField = 6;

// The grid as after Ctrl+End: bound to the whole result, the first and the last rows shown (their
// blocks read), the rows in between not read.
void GrowGrid(ui::DataGridModel& grid, Everything& e) {
  grid.SetRowSource(e.window->RowCount(),
                    [&e](const std::vector<qint64>& rows) { return dataview::ReadGridRows(*e.window, rows, {}); });
  benchmark::DoNotOptimize(grid.Text(1, 1));
  benchmark::DoNotOptimize(grid.Text(1, grid.MaxRows()));
}

// Every hundredth row of the grid (and so, read or not, scattered over the whole result).
std::vector<int> Selected(qint64 rows) {
  std::vector<int> out;
  const qint64 step = rows / kSelected;
  for (int k = 0; k < kSelected; ++k) out.push_back(static_cast<int>(1 + k * step));
  return out;
}

void BM_DeleteSelectedRows(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  ui::DataGridModel grid;
  grid.SetMaxCols(dataview::kDataGridColumns);
  const std::vector<int> rows = Selected(e.window->RowCount());
  for (auto _ : state) {
    state.PauseTiming();
    GrowGrid(grid, e);
    state.ResumeTiming();
    QStringList ids;
    ids.reserve(kSelected);
    std::vector<qint64> unread;
    for (int row : rows) {
      if (grid.IsLoaded(row))
        ids << grid.Text(dataview::colRowNID, row);
      else
        unread.push_back(grid.SourceRowOf(row));
    }
    QVector<QVariant> unreadIds;
    e.window->ReadColumn(unread, kRowNIdField, unreadIds);
    for (const QVariant& id : unreadIds) ids << id.toString();
    const QString removed = ids.join(QLatin1Char(','));
    grid.DeleteRowSet(rows);
    benchmark::DoNotOptimize(removed.size());
  }
  state.counters["rows"] = static_cast<double>(e.window->RowCount());
  state.counters["grid"] = grid.MaxRows();
}
BENCHMARK(BM_DeleteSelectedRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqlMarkRows(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  const std::vector<int> rows = Selected(e.window->RowCount());
  QStringList ids;
  for (int row : rows) ids << e.window->Value(row - 1, kRowNIdField).toString();
  const QByteArray sql =
      ("INSERT INTO Marks (RowNId) SELECT RowNId FROM Data WHERE RowNId IN (" + ids.join(',') + ")").toUtf8();
  sqlite3* db = e.slot.Get()->Handle();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_exec(db, "DELETE FROM Marks", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM Marks", -1, &stmt, nullptr);
  if (sqlite3_step(stmt) == SQLITE_ROW) state.counters["marked"] = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
}
BENCHMARK(BM_SqlMarkRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
