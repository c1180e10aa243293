// The table and graph wizards' Next at a million rows (every series, area and period of the large
// database, EverythingSelection.h), in real windows (offscreen) over the database opened as the
// program opens it, clicked as the user clicks it:
//
//   BM_TableNext/<n>  the table wizard's Next from step n: 1 the fields (the titles proposed from
//                     the data), 2 the options (the table grouped and its workbook written, until
//                     the preview shows)
//   BM_GraphNext/2    the graph wizard's Next from its options (the graph table grouped and its
//                     workbook written, until the preview shows; the chart dialog answered No)
//
// Counters: `longest_ms`, the longest stretch of the window's thread without a turn of its event
// loop (the click's own call, then each turn until the step shows), `longest_cpu_ms`, the most
// CPU time that thread spent in one such stretch (what the load of the machine does not
// lengthen), and `turns`.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "BenchGuiMain.h"
#include "EverythingSelection.h"
#include "core/CrosstabKeys.h"
#include "core/Database.h"
#include "core/ExcelHelpers.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "presentations/graph/frmGraphWizard.h"
#include "presentations/table/frmTableWizard.h"

namespace {

using namespace qv;

// The large database opened as the program opens it, every row selected.
struct Opened {
  QTemporaryDir dir;
  QString error;
  Opened() {
    AppState& s = App();
    s.sAppPath = QStringLiteral(QUORVEL_APP_DIR);
    s.sCachePath = dir.path();
    s.sTempPath = dir.path() + QStringLiteral("/Temp");
    s.sLanguageCode = QStringLiteral("English [en]");
    if (!QFile::exists(bench::DatabasePath()))
      error = "no benchmark database at " + bench::DatabasePath() + " (see bench/README.md)";
    else if (!fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", SelectionDatabasePath(), true).ok())
      error = "the templates are missing; build the application folder first";
    else if (!fs::MakePath(s.sTempPath) || !OpenDatabase(bench::DatabasePath()) ||
             !bench::SelectEverything(&cnQuorSel()))
      error = "OpenDatabase failed";
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
  }
  ~Opened() { SetQuorSelConnection(nullptr); }
  // Made on first use, and gone with the application (its worker cannot outlive it).
  static Opened& Get() {
    static Opened* opened = nullptr;
    if (!opened) {
      opened = new Opened;
      qAddPostRoutine([] {
        delete opened;
        opened = nullptr;
      });
    }
    return *opened;
  }
};

struct Stretches {
  double longestMs = 0;
  double longestCpuMs = 0;
  int turns = 0;
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Clicks Next, then turns the event loop until the wizard has left its step's work and the
// worker is idle, timing the click's own call and every turn.
Stretches Measure(ui::WizardFrame& w) {
  Stretches s;
  QElapsedTimer t;
  t.start();
  double cpu = ThreadCpuMs();
  QTest::mouseClick(w.CmdNext, Qt::LeftButton);
  s.longestMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
  s.longestCpuMs = ThreadCpuMs() - cpu;
  for (int settle = 0; settle < 20;) {
    t.restart();
    cpu = ThreadCpuMs();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    s.longestMs = std::max(s.longestMs, static_cast<double>(t.nsecsElapsed()) / 1e6);
    s.longestCpuMs = std::max(s.longestCpuMs, ThreadCpuMs() - cpu);
    ++s.turns;
    if (w.StepDeferred() || QuorSelReads().Busy())
      settle = 0;
    else
      ++settle;
  }
  return s;
}

void Report(benchmark::State& state, const Stretches& s, int step) {
  state.counters["longest_ms"] = s.longestMs;
  state.counters["longest_cpu_ms"] = s.longestCpuMs;
  state.counters["turns"] = s.turns;
  state.counters["step"] = step;
}

void BM_TableNext(benchmark::State& state) {
  Opened& opened = Opened::Get();
  if (!opened.error.isEmpty()) {
    state.SkipWithError(qPrintable(opened.error));
    return;
  }
  const int from = static_cast<int>(state.range(0));
  Stretches s;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    responder::ScopedResponder answers;
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
    table::frmTableWizard w;
    w.resize(1000, 700);
    w.show();
    if (from == 2) QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    state.ResumeTiming();
    s = Measure(w);
    step = w.iWizardStep;
    state.PauseTiming();
    answers.Queue(QStringLiteral("007"), QStringLiteral("Yes"));
    w.CloseWizard(QDialog::Rejected);
    state.ResumeTiming();
  }
  Report(state, s, step);
}
BENCHMARK(BM_TableNext)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_GraphNext(benchmark::State& state) {
  Opened& opened = Opened::Get();
  if (!opened.error.isEmpty()) {
    state.SkipWithError(qPrintable(opened.error));
    return;
  }
  Stretches s;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    responder::ScopedResponder answers;
    answers.Queue(QStringLiteral("frmChartDialog"), QVariant(int(QDialog::Rejected)));
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
    graph::frmGraphWizard w{DataFilter{}};
    w.resize(1000, 700);
    w.show();
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    state.ResumeTiming();
    s = Measure(w);
    step = w.iWizardStep;
    state.PauseTiming();
    w.CloseWizard(QDialog::Rejected);
    state.ResumeTiming();
  }
  Report(state, s, step);
}
BENCHMARK(BM_GraphNext)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
