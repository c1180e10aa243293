// The data view's base query (bench/dataview_base_query.cpp: 112,168 rows of the one-million-value
// database, ordered by area code) read through the result window:
//   - SQLite stepping every row of the ordered query (the reference),
//   - opening the window and reading its first page (the query runs once, rows numbered),
//   - reading one page at a given position of an open window: first, middle, last, scattered,
//   - the heap the window holds: after opening, and for each page read.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <random>

#include "BaseQuery.h"
#include "platform/sql/ResultWindow.h"

namespace {

using qv::bench::kBaseQuery;

qv::bench::Selection& Shared() { return qv::bench::Selection::Shared(); }

bool Ready(benchmark::State& state) { return qv::bench::Ready(state, Shared().error); }

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void BM_StepOrderedQuery_CApi(benchmark::State& state) {
  if (!Ready(state)) return;
  qint64 rows = 0;
  for (auto _ : state) rows = qv::bench::StepBaseQuery(Shared().slot.Get()->Handle());
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_Window_OpenAndFirstPage(benchmark::State& state) {
  if (!Ready(state)) return;
  qint64 rows = 0;
  for (auto _ : state) {
    auto w = std::make_unique<qv::sql::ResultWindow>(Shared().slot.Handle(), kBaseQuery);
    const qv::sql::ResultPage* page = w->Page(0);
    rows = w->RowCount();
    benchmark::DoNotOptimize(page);
    state.PauseTiming();  // dropping the TEMP table is not part of the first page
    w.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// One page read at a position of an already open window, with nothing cached.
// Arg: 0 first page, 1 middle, 2 last, 3 scattered positions.
void BM_Window_PageAt(benchmark::State& state) {
  if (!Ready(state)) return;
  static qv::sql::ResultWindow* window = nullptr;
  if (!window) window = new qv::sql::ResultWindow(Shared().slot.Handle(), kBaseQuery);
  qv::sql::ResultWindow& w = *window;
  w.SetCacheLimit(1);
  std::mt19937 random(7);
  std::uniform_int_distribution<qint64> anyPage(0, w.PageCount() - 1);
  const int where = static_cast<int>(state.range(0));
  for (auto _ : state) {
    qint64 page = where == 0 ? 0 : where == 1 ? w.PageCount() / 2 : where == 2 ? w.PageCount() - 1 : anyPage(random);
    w.ClearCache();
    const qv::sql::ResultPage* p = w.Page(page);
    if (!p) {
      state.SkipWithError("page not read");
      return;
    }
    benchmark::DoNotOptimize(p);
  }
}

// Heap held by the window: after opening, and per page once 200 scattered pages are read.
void BM_Window_Memory(benchmark::State& state) {
  if (!Ready(state)) return;
  double opened = 0, perPage = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    qv::sql::ResultWindow w(Shared().slot.Handle(), kBaseQuery);
    w.SetCacheLimit(0);
    const size_t afterOpen = HeapInUse();
    std::mt19937 random(11);
    std::uniform_int_distribution<qint64> anyPage(0, w.PageCount() - 1);
    while (w.CachedPages() < 200) w.Page(anyPage(random));
    const size_t afterPages = HeapInUse();
    opened = static_cast<double>(afterOpen) - static_cast<double>(before);
    perPage = (static_cast<double>(afterPages) - static_cast<double>(afterOpen)) / 200.0;
  }
  state.counters["heap_after_open_bytes"] = opened;
  state.counters["heap_per_page_bytes"] = perPage;
  state.counters["page_values"] = 50 * 7;
}

BENCHMARK(BM_StepOrderedQuery_CApi)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Window_OpenAndFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Window_PageAt)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_Window_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
