// The main of a benchmark that makes widgets: an application object on the offscreen platform
// (unless another is asked for), then the benchmarks the command line selects.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

namespace qv::bench {

inline int RunWithWidgets(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qv::bench
