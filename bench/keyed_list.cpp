// Filling a keyed list with the 5,000 areas of the large database, as the area step lists
// them (key "A" + AreaNId, text the name, the area ID as sub-item 1, AreaGId as tag), in a
// shown list, against the SQLite query that lists them (every row stepped, every column read).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include "BenchGuiMain.h"
#include "BaseQuery.h"
#include "ui/KeyedListView.h"

namespace {

const char* const kAreas = "SELECT AreaNId, AreaName, AreaID, AreaGId FROM Area_en ORDER BY AreaName";

qv::bench::Selection& Shared() { return qv::bench::Selection::Shared(); }
bool Ready(benchmark::State& state) { return qv::bench::Ready(state, Shared().error); }

void BM_Sqlite_ListAreas(benchmark::State& state) {
  if (!Ready(state)) return;
  int rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(Shared().slot.Get()->Handle(), kAreas, -1, &stmt, nullptr);
    size_t bytes = 0;
    rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      bytes += static_cast<size_t>(sqlite3_column_int(stmt, 0));
      for (int c = 1; c < 4; ++c)
        bytes += sqlite3_column_bytes16(stmt, c) + (sqlite3_column_text16(stmt, c) != nullptr);
      ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["rows"] = rows;
}

// Reading the same rows through the database layer into texts, without a list.
void BM_Statement_ReadAreas(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    qv::sql::Statement st = Shared().slot.Get()->Prepare(kAreas);
    size_t n = 0;
    while (st.Next()) {
      const QString key = QStringLiteral("A") + st.Value(0).toString();
      n += key.size() + st.Value(1).toString().size() + st.Value(2).toString().size() + st.Value(3).toString().size();
    }
    benchmark::DoNotOptimize(n);
  }
}

// Arg 0: the list keeps the query's order; 1: the list sorts itself by name.
void BM_KeyedList_FillAreas(benchmark::State& state) {
  if (!Ready(state)) return;
  qv::ui::KeyedListView view;
  view.resize(400, 600);
  view.show();
  qv::ui::KeyedListModel& list = view.Items();
  list.AddColumn("Area", 3000);
  list.AddColumn("Area ID", 1500);
  list.SetSorted(state.range(0) == 1);
  for (auto _ : state) {
    list.Clear();
    qv::sql::Statement st = Shared().slot.Get()->Prepare(kAreas);
    list.BeginFill();
    while (st.Next()) {
      const QString key = QStringLiteral("A") + st.Value(0).toString();
      if (!list.Add(key, st.Value(1).toString()).ok()) continue;
      const int at = list.Count();
      list.SetText(at, 1, st.Value(2).toString());
      list.SetTag(at, st.Value(3).toString());
    }
    list.EndFill();
  }
  state.counters["items"] = list.Count();
}

BENCHMARK(BM_Sqlite_ListAreas)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Statement_ReadAreas)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_KeyedList_FillAreas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
