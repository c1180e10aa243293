// The table and graph wizards' long steps at a million rows (every series, area and period of the
// large database, EverythingSelection.h), in real windows (offscreen) over the database opened as
// the program opens it, clicked as the user clicks it:
//
//   BM_TableNext/<n>  the table wizard's Next from step n: 1 the fields (the titles proposed from
//                     the data), 2 the options (the table grouped and its workbook written, until
//                     the preview shows)
//   BM_TableColours   the table wizard's "Set Color..." on its options (every value of every
//                     indicator read for the colour ranges, until the Apply Color panel shows)
//   BM_GraphNext/2    the graph wizard's Next from its options (the graph table grouped and its
//                     workbook written, until the preview shows; the chart dialog answered No),
//                     or until the graph is refused as too large for its preview
//
// Each wizard is first brought to the step measured, its work there ended (the titles are read
// beside the window too: a Next clicked while they are read is refused, as the user finds it).
//
// Counters (EventLoopStretches.h): `longest_ms`, the longest stretch of the window's thread
// without a turn of its event loop (the click's own call, then each turn until the work has
// ended and the step shows), `longest_cpu_ms`, the most CPU time that thread spent in one such
// stretch (what the load of the machine does not lengthen), `turns`; `step`, where the wizard
// ended, and `work_s`, the seconds from the click until then. The label names the boxes the
// wizard showed, where it showed any: a wizard that ends elsewhere than the next step says why.
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "BenchGuiMain.h"
#include "CalcBench.h"
#include "EventLoopStretches.h"
#include "core/CrosstabKeys.h"
#include "core/Database.h"
#include "core/ExcelHelpers.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "presentations/graph/frmGraphWizard.h"
#include "presentations/table/ApplyColorPanel.h"
#include "presentations/table/TableWizardHooks.h"
#include "presentations/table/frmTableWizard.h"

namespace {

using namespace qv;

// The large database opened as the program opens it, every row selected, with the colour panel
// bound as the program binds it.
const bench::CalcOpened& Opened() {
  const bench::CalcOpened& opened = bench::CalcOpened::Everything();
  static const bool bound = [] {
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
    table::TableWizardHooks hooks = table::TableWizardHooksRef();
    hooks.openColorPanel = &table::OpenColorPanelOver;
    table::BindTableWizardHooks(std::move(hooks));
    return true;
  }();
  (void)bound;
  return opened;
}

// True while the wizard's work runs beside it (a deferred Next, a command of its step).
bool Working(const ui::WizardFrame& w) { return w.StepDeferred() || w.StepWorking() || QuorSelReads().Busy(); }

// Clicks `button` and turns the event loop until the work it started has ended, timing it all.
bench::Stretches ClickAndMeasure(ui::WizardFrame& w, QPushButton* button) {
  return bench::MeasureStretches([button] { QTest::mouseClick(button, Qt::LeftButton); },
                                 [&w] { return Working(w); });
}

// The table wizard on step `step`, its work there ended; false when it could not get there.
bool TableOn(table::frmTableWizard& w, int step) {
  while (w.CurrentStep() < step) {
    const int from = w.CurrentStep();
    ClickAndMeasure(w, w.findChild<QPushButton*>("CmdNext"));
    if (w.CurrentStep() == from) return false;
  }
  return w.CurrentStep() == step;
}

// One measured click: the wizard `make` gives, brought where it is measured by `ready` (false
// when it cannot get there), then a click on the button `button` names, timed until its work has
// ended; `found` reads what the click left before the wizard closes. Reports the stretches,
// where the wizard ended, the seconds its work took and the boxes it showed (`answers` holds the
// answers queued for them).
template <class Wizard>
void MeasureClick(benchmark::State& state, const std::function<std::unique_ptr<Wizard>()>& make,
                  const std::function<bool(Wizard&)>& ready, const std::function<QPushButton*(Wizard&)>& button,
                  const std::function<void(Wizard&)>& found = {},
                  const std::function<void(responder::ScopedResponder&)>& answer = {}) {
  const bench::CalcOpened& opened = Opened();
  if (!opened.error.isEmpty()) {
    state.SkipWithError(qPrintable(opened.error));
    return;
  }
  bench::Stretches s;
  int step = 0;
  double workS = 0;
  responder::ScopedResponder answers;
  for (auto _ : state) {
    state.PauseTiming();
    answers.Clear();
    if (answer) answer(answers);
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
    const std::unique_ptr<Wizard> w = make();
    w->resize(1000, 700);
    w->show();
    if (!ready(*w)) {
      state.SkipWithError("the wizard did not reach the step measured");
      return;
    }
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    s = ClickAndMeasure(*w, button(*w));
    workS = static_cast<double>(t.elapsed()) / 1e3;
    step = w->CurrentStep();
    state.PauseTiming();
    if (found) found(*w);
    w->CloseWizard(QDialog::Rejected);
    state.ResumeTiming();
  }
  bench::ReportStretches(state, s);
  state.counters["step"] = step;
  state.counters["work_s"] = workS;
  const QStringList boxes = answers.ShownKeys();
  if (!boxes.isEmpty()) state.SetLabel(("boxes: " + boxes.join(QStringLiteral(", "))).toStdString());
}

// The options step's "Set Color..." button, found by its name as the user's tools find it.
QPushButton* AddColorButton(const table::frmTableWizard& w) {
  return w.findChild<QPushButton*>(QStringLiteral("cmdAddColor"));
}

std::unique_ptr<table::frmTableWizard> TableWizard() { return std::make_unique<table::frmTableWizard>(); }

void BM_TableNext(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0));
  MeasureClick<table::frmTableWizard>(
      state, TableWizard, [from](table::frmTableWizard& w) { return TableOn(w, from); },
      [](table::frmTableWizard& w) { return w.findChild<QPushButton*>("CmdNext"); });
}
BENCHMARK(BM_TableNext)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TableColours(benchmark::State& state) {
  bool shown = false;
  MeasureClick<table::frmTableWizard>(
      state, TableWizard, [](table::frmTableWizard& w) { return TableOn(w, 2) && AddColorButton(w)->isEnabled(); },
      [](table::frmTableWizard& w) { return AddColorButton(w); },
      [&shown](table::frmTableWizard& w) {
        const QWidget* panel = w.findChild<QWidget*>(QStringLiteral("frmAddColor"));
        shown = panel && panel->isVisible();
      });
  state.counters["panel_shown"] = shown;
}
BENCHMARK(BM_TableColours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_GraphNext(benchmark::State& state) {
  MeasureClick<graph::frmGraphWizard>(
      state, [] { return std::make_unique<graph::frmGraphWizard>(DataFilter{}); },
      [](graph::frmGraphWizard& w) {
        ClickAndMeasure(w, w.findChild<QPushButton*>("CmdNext"));
        return w.CurrentStep() == 2;
      },
      [](graph::frmGraphWizard& w) { return w.findChild<QPushButton*>("CmdNext"); }, {},
      [](responder::ScopedResponder& answers) {
        answers.Queue(QStringLiteral("frmChartDialog"), QVariant(int(QDialog::Rejected)));
      });
}
BENCHMARK(BM_GraphNext)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
