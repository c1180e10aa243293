// Showing a large sheet in the sheet view: what the window's thread does before its next turn.
// BM_ShowSheet: SetWorkbook and the first paint of a sheet of N rows (five columns, every tenth
// row with wrapped lines); counters: the first turn of the event loop after it (the window's own
// paint and layout, `first_turn_ms`), the longest of the later turns, each measuring a slice of
// the rows (`longest_slice_ms`), and the turns whose slice moved the scroll range (`slices`);
// each the largest over the iterations, in wall time and in the thread's CPU time (`_cpu_ms`).
// BM_WholeLayout: every row of the same sheet laid out at once, as the view did before it
// measured rows lazily.
#include "BenchGuiMain.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetRender.h"
#include "platform/sheetview/SheetView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

// CPU time of the calling thread: under load a turn's wall time includes waiting for a core.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::unique_ptr<qv::sheet::Workbook> LargeBook(int rows) {
  using namespace qv::sheet;
  auto wb = std::make_unique<Workbook>();
  Sheet* s = wb->AddSheet(QStringLiteral("Table")).value();
  Style wrapped;
  wrapped.wrap = true;
  for (int r = 1; r <= rows; ++r) {
    s->SetRawValue(r, 1, Value::Str(QStringLiteral("Area %1").arg(r % 5000)));
    s->SetRawValue(r, 2, Value::Str(QStringLiteral("Indicator %1").arg(r % 100)));
    s->SetRawValue(r, 3, Value::Num(2000 + r % 10));
    s->SetRawValue(r, 4, Value::Num(r * 0.25));
    s->SetRawValue(r, 5, Value::Str(r % 10 == 0 ? QStringLiteral("a note\non two lines") : QStringLiteral("-")));
    if (r % 10 == 0) s->SetStyle(r, 5, wrapped);
  }
  return wb;
}

void BM_ShowSheet(benchmark::State& state) {
  const auto wb = LargeBook(int(state.range(0)));
  double longest = 0, first = 0, longestCpu = 0, firstCpu = 0, slices = 0;
  for (auto _ : state) {
    qv::sheet::SheetView view;
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    view.SetWorkbook(wb.get());
    (void)view.grab();  // the first paint
    state.PauseTiming();
    auto* down = view.findChild<QAbstractScrollArea*>()->verticalScrollBar();
    int before = -1, turns = 0;
    // Each turn runs one slice; the range stops growing when every row is measured.
    for (int still = 0; still < 5; ++turns) {
      QElapsedTimer t;
      t.start();
      const double cpu0 = ThreadCpuMs();
      QApplication::processEvents();
      const double wall = t.nsecsElapsed() / 1e6, cpu = ThreadCpuMs() - cpu0;
      double& worst = turns == 0 ? first : longest;
      double& worstCpu = turns == 0 ? firstCpu : longestCpu;
      worst = std::max(worst, wall);
      worstCpu = std::max(worstCpu, cpu);
      still = down->maximum() == before ? still + 1 : 0;
      before = down->maximum();
    }
    slices = turns - 5;
    view.SetWorkbook(nullptr);
    state.ResumeTiming();
  }
  state.counters["longest_slice_ms"] = longest;
  state.counters["first_turn_ms"] = first;
  state.counters["first_turn_cpu_ms"] = firstCpu;
  state.counters["longest_slice_cpu_ms"] = longestCpu;
  state.counters["slices"] = slices;
}
BENCHMARK(BM_ShowSheet)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeLayout(benchmark::State& state) {
  const auto wb = LargeBook(int(state.range(0)));
  const qv::sheet::Sheet& s = *wb->SheetAt(0);
  for (auto _ : state) {
    const qv::sheet::Range extent = qv::sheet::ContentExtent(s);
    benchmark::DoNotOptimize(qv::sheet::SheetLayout(s, extent.row2 + 30, extent.col2 + 8).Height());
  }
}
BENCHMARK(BM_WholeLayout)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
