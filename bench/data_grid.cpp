// The data grid over the data view's rows (112,168 rows of the large database, twelve columns
// as the grid shows them, read through the result window):
//   - the heap the grid's store takes: bound to the window with nothing read, then per cell
//     with a tenth, half and all of the rows read;
//   - a full sort of the grid by one column against SQLite sorting the same texts (a TEMP
//     table of the twelve columns as text, ORDER BY the column COLLATE NOCASE, every row
//     stepped and every column read).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>

#include "BenchGuiMain.h"
#include "BaseQuery.h"
#include "platform/sql/ResultWindow.h"
#include "ui/DataGridModel.h"

namespace {

using qv::bench::kDisplayQuery;

qv::bench::Selection& Shared() { return qv::bench::Selection::Shared(); }
bool Ready(benchmark::State& state) { return qv::bench::Ready(state, Shared().error); }

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The window and a grid holding every row, made once.
struct Loaded {
  std::unique_ptr<qv::sql::ResultWindow> window;
  qv::ui::DataGridModel grid;
  Loaded() {
    window = std::make_unique<qv::sql::ResultWindow>(qv::bench::Selection::Shared().slot.Handle(), kDisplayQuery);
    grid.SetMaxCols(12);
    grid.SetSource(window.get());
    grid.LoadAll();
  }
  static Loaded& Shared() {
    static Loaded loaded;
    return loaded;
  }
};

void BM_Grid_Memory(benchmark::State& state) {
  if (!Ready(state)) return;
  qv::sql::ResultWindow window(Shared().slot.Handle(), kDisplayQuery);
  const double rows = static_cast<double>(window.RowCount());
  for (auto _ : state) {
    const size_t before = HeapInUse();
    auto grid = std::make_unique<qv::ui::DataGridModel>();
    grid->SetMaxCols(12);
    grid->SetSource(&window);
    const size_t bound = HeapInUse();
    state.counters["bytes_per_row_bound"] = (static_cast<double>(bound) - before) / rows;
    const int total = grid->MaxRows();
    for (int share : {10, 50, 100}) {
      const int upTo = static_cast<int>(static_cast<qint64>(total) * share / 100);
      for (int r = 1; r <= upTo; ++r)
        if (!grid->IsLoaded(r)) grid->Text(1, r);
      const double cells = static_cast<double>(grid->LoadedRows()) * 12;
      state.counters["bytes_per_cell_" + std::to_string(share) + "pc"] =
          (static_cast<double>(HeapInUse()) - static_cast<double>(bound)) / cells;
    }
    state.counters["store_bytes_per_cell"] = static_cast<double>(grid->StoreBytes()) / (rows * 12);
  }
  state.counters["rows"] = rows;
}

// Arg: the column sorted by (3 area name, 1 period, 5 data value).
void BM_Grid_SortAllRows(benchmark::State& state) {
  if (!Ready(state)) return;
  Loaded& loaded = Loaded::Shared();
  const int col = static_cast<int>(state.range(0));
  bool ascending = false;
  for (auto _ : state) {
    loaded.grid.SortRows(col, ascending);
    ascending = !ascending;
  }
  state.counters["rows"] = loaded.grid.MaxRows();
}

void BM_Sqlite_SortSameTexts(benchmark::State& state) {
  if (!Ready(state)) return;
  qv::sql::Connection* cn = Shared().slot.Get();
  static bool made = false;
  if (!made) {
    made = cn->Execute(
        QStringLiteral("CREATE TEMP TABLE GridTexts AS SELECT ") +
        "CAST(TimePeriod AS TEXT) c1, CAST(AreaID AS TEXT) c2, CAST(AreaName AS TEXT) c3, CAST(Indicator AS TEXT) c4,"
        " CAST(Datavalue AS TEXT) c5, CAST(Unit AS TEXT) c6, CAST(Subpop AS TEXT) c7, CAST(Source AS TEXT) c8,"
        " CAST(IndicatorGId AS TEXT) c9, CAST(SourceNId AS TEXT) c10, CAST(RowNId AS TEXT) c11,"
        " CAST(FootnoteNId AS TEXT) c12 FROM (" +
        kDisplayQuery + ")");
    if (!made) {
      state.SkipWithError("cannot make the table of texts");
      return;
    }
  }
  const QByteArray sql =
      QStringLiteral("SELECT * FROM temp.GridTexts ORDER BY c%1 COLLATE NOCASE").arg(state.range(0)).toUtf8();
  qint64 rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(cn->Handle(), sql.constData(), -1, &stmt, nullptr);
    size_t bytes = 0;
    rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < 12; ++c)
        bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c)) + (sqlite3_column_text(stmt, c) != nullptr);
      ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_Grid_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Sqlite_SortSameTexts)->Arg(3)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Grid_SortAllRows)->Arg(3)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
