// What the step benchmarks share: the main window's central area the step is made in, this
// thread's CPU clock, and the paired measure of a step's opening against the query it lists.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QSize>
#include <QWidget>

#include <ctime>
#include <functional>

namespace qv::bench {

// A shown widget of the given size whose grid holds the step window as its child, as the
// program has it.
struct CentralArea {
  QWidget area;
  QGridLayout* layout = nullptr;
  explicit CentralArea(QSize size) {
    area.resize(size);
    layout = new QGridLayout(&area);
    layout->setContentsMargins(0, 0, 0, 0);
    area.show();
    QCoreApplication::processEvents();
  }
};

// This thread's CPU time in milliseconds.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The ways a step is opened against its query.
enum class Opening { MadeAhead = 1, MakingInside = 2, TopLevel = 3 };

// The query and the three ways of opening in each iteration, the one to go first turning round,
// so that a change of load falls on all alike. `open` returns the CPU milliseconds of its timed
// part. The counters give the CPU time of each and the ratios to the query: `ratio` for the
// window made ahead, `ratio_making` with making it too, `ratio_toplevel` for a top-level window.
inline void OpeningAgainstQuery(benchmark::State& state, const std::function<void()>& query,
                                const std::function<double(Opening)>& open) {
  double times[4] = {0, 0, 0, 0};  // query, made ahead, making, top level
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k) {
      const int which = (first + k) % 4;
      if (which == 0) {
        const double start = ThreadCpuMs();
        query();
        times[0] += ThreadCpuMs() - start;
      } else {
        times[which] += open(static_cast<Opening>(which));
      }
    }
    first = (first + 1) % 4;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["query_ms"] = times[0] / n;
  state.counters["open_ms"] = times[1] / n;
  state.counters["making_ms"] = times[2] / n;
  state.counters["ratio"] = times[0] > 0 ? times[1] / times[0] : 0;
  state.counters["ratio_making"] = times[0] > 0 ? times[2] / times[0] : 0;
  state.counters["ratio_toplevel"] = times[0] > 0 ? times[3] / times[0] : 0;
}

}  // namespace qv::bench
