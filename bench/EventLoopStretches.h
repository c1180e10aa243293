// The stretch meter of the benchmarks that drive real windows: how long the window's thread goes
// without a turn of its event loop while a command runs, the user's input and painting waiting
// all that while. A stretch is the command's own call, or one turn of the loop (everything one
// turn delivers: timers, a worker's outcome, painting).
//
//   bench::Stretches s = bench::MeasureStretches([&] { click(); }, [&] { return busy(); });
//   bench::ReportStretches(state, s);    // counters longest_ms, longest_cpu_ms, turns
//
// Wall time grows with the machine's load; `longestCpuMs`, the most CPU time the thread spent in
// one stretch, does not, so both are kept.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <functional>

namespace qv::bench {

// The calling thread's CPU time.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Stretches {
  double longestMs = 0;
  double longestCpuMs = 0;  // the most CPU time of the window's thread in one stretch
  int turns = 0;

  // Runs `call` on this thread as one stretch.
  void Time(const std::function<void()>& call) {
    QElapsedTimer t;
    t.start();
    const double cpu = ThreadCpuMs();
    call();
    longestMs = std::max(longestMs, static_cast<double>(t.nsecsElapsed()) / 1e6);
    longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpu);
  }
  // One turn of the event loop, as one stretch.
  void Turn() {
    Time([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    ++turns;
  }
  // Turns the loop until `busy` has answered false twenty turns in a row: a few turns after the
  // work, for what the window reads and draws once it is there. Between two turns while the work
  // runs the thread rests a millisecond, outside any stretch: turning without rest would take a
  // core from the worker on a loaded machine.
  void TurnUntilIdle(const std::function<bool()>& busy) {
    for (int settle = 0; settle < 20;) {
      Turn();
      if (busy()) {
        settle = 0;
        QThread::msleep(1);
      } else {
        ++settle;
      }
    }
  }
  // The longer stretches of both.
  void Keep(const Stretches& other) {
    longestMs = std::max(longestMs, other.longestMs);
    longestCpuMs = std::max(longestCpuMs, other.longestCpuMs);
    turns = other.turns;
  }
};

// Runs `command`, then turns the event loop until `busy` stays false, timing the command's own
// call and every turn.
inline Stretches MeasureStretches(const std::function<void()>& command, const std::function<bool()>& busy) {
  Stretches s;
  s.Time(command);
  s.TurnUntilIdle(busy);
  return s;
}

inline void ReportStretches(benchmark::State& state, const Stretches& s) {
  state.counters["longest_ms"] = s.longestMs;
  state.counters["longest_cpu_ms"] = s.longestCpuMs;
  state.counters["turns"] = s.turns;
}

}  // namespace qv::bench
