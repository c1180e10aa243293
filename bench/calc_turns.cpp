// The calculation wizard's long work at a million values (every series, area and period of the
// large database, EverythingSelection.h: _Data of a million rows), in a real window (offscreen)
// over the database opened as the program opens it, clicked as the user clicks it:
//
//   BM_CalcOpen          the wizard's opening: _Data refilled from the selection, the window set
//                        up, the first step's lists filled (after one opening unmeasured, as the
//                        program has shown its windows before)
//   BM_CalcPreview/<k>   Next to the preview of kind k (0 per cent, 1 100 minus, 2 formula,
//                        3 composite index, 4 unit transformation, 5 subtotal), until it shows
//   BM_CalcSaveAs/<k>    Next to the Save-As step of kind k (0 - 4 as above; the composite index
//                        of every indicator), until it shows with its first names
//   BM_CalcFinish/<e>    Finish of the composite index from its data entry spreadsheet, with the
//                        data view copied in ("Save with Data View"), until the wizard closes;
//                        e 1: a value of the sheet changed by the user first (the sheet's file
//                        written again)
//   BM_CalcDataEntry/<e> Next from the composite index's preview to its data entry spreadsheet
//                        (the rows settled from the log, the workbook written), until it shows,
//                        once the preview's log is written (`log_wait_ms` after it showed); e 1:
//                        the log's decimals changed by the user first (the log written again)
//   BM_CalcStop/<n>      Escape pressed 300 ms after Next to the composite index's preview (n 0),
//                        after Finish (n 1) or into the opening (n 2, _Data made anew): `stop_ms`,
//                        the wall time from the key until the wizard is back on its step with the
//                        work ended (closed, for the opening)
//
// Counters (EventLoopStretches.h): `longest_ms`, the longest stretch of the window's thread
// without a turn of its event loop (the click's own call, then each turn until the work has
// ended), `longest_cpu_ms` its CPU time, `turns`; `work_s`, the seconds from the click until the
// work ended, `step` where the wizard stood then. Memory of the opening, the previews, the data
// entry step and Finish, from the kernel's account of the process: `rss_mb`, resident as the
// click comes (after the C library has given back what it could); `peak_mb`, the resident
// high-water mark from the click until the work ended (the mark is started anew at the click);
// `added_mb`, the one over the other. `bar_still_s`: the longest time the work's progress (the
// wizard's bar, the wait window's) stood still while it ran.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "CalcBench.h"
#include "EventLoopStretches.h"
#include "ProcessMemory.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Connection.h"
#include "ui/KeyedListView.h"

namespace {

using namespace qv;

// Where the user changes a workbook: the composite index log's decimals (E7, beside its label),
// the data entry spreadsheet's value column (D) on the rows that start at 11.
constexpr int kLogDecimalsRow = 7;
constexpr int kLogDecimalsColumn = 5;
constexpr int kEntryFirstRow = 11;
constexpr int kEntryValueColumn = 4;

// The resident high-water mark started anew as it is made, for what one command adds to what
// the process holds.
class PeakFromHere {
 public:
  PeakFromHere() {
    malloc_trim(0);
    bench::ResetPeakRss();
    base_ = bench::StatusMB("VmRSS:");
  }
  void Report(benchmark::State& state) const {
    const double peak = bench::StatusMB("VmHWM:");
    state.counters["rss_mb"] = base_;
    state.counters["peak_mb"] = peak;
    state.counters["added_mb"] = peak - base_;
  }

 private:
  double base_ = 0;
};

bool Working(const calc::frmCalculates& w) { return w.StepDeferred() || w.StepWorking() || QuorSelReads().Busy(); }

// The longest time the work's progress (what the wizard's bar and the wait window show) stood
// still while the work ran, looked at on each turn of the event loop.
class BarWatch {
 public:
  void Look() {
    const int percent = QuorSelReads().Percent();
    if (percent < 0) return;
    if (percent != shown_) {
      Keep();
      shown_ = percent;
      since_.start();
    }
  }
  double LongestS() {
    Keep();
    return longestS_;
  }

 private:
  void Keep() {
    if (since_.isValid()) longestS_ = std::max(longestS_, static_cast<double>(since_.elapsed()) / 1e3);
  }
  int shown_ = -1;
  QElapsedTimer since_;
  double longestS_ = 0;
};

bench::Stretches ClickAndMeasure(calc::frmCalculates& w, QPushButton* button, BarWatch* bar = nullptr) {
  return bench::MeasureStretches([button] { QTest::mouseClick(button, Qt::LeftButton); },
                                 [&w, bar] {
                                   if (bar) bar->Look();
                                   return Working(w);
                                 });
}

// Clicks `button` and turns the event loop until the work has ended, unmeasured.
void ClickAndWait(calc::frmCalculates& w, QPushButton* button) { (void)ClickAndMeasure(w, button); }

QPushButton* Button(calc::frmCalculates& w, const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); }

// The wizard of kind `type`, opened on the selection (its _Data made once for all); with `wait`,
// once its opening has ended.
std::unique_ptr<calc::frmCalculates> Wizard(int type, const QString& outputFolder, bool wait = true) {
  auto w = std::make_unique<calc::frmCalculates>(nullptr, type);
  if (!w->Form_Load()) return nullptr;
  calc::Calc().sCalcOutputFolder = outputFolder;
  w->resize(1000, 700);
  w->show();
  while (wait && w->Opening()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
  if (wait && !w->isVisible()) return nullptr;
  return w;
}

// Chooses the first `n` different indicators of the first list.
void ChooseFirst(calc::frmCalculates& w, int n, int pair = 0) {
  auto* list = w.findChild<ui::KeyedListView*>(QStringLiteral("lstAvailable_Step1_%1").arg(pair));
  if (!list) return;
  const ui::KeyedListModel& m = list->Items();
  QStringList chosen;
  for (int i = 1; i <= m.Count() && chosen.size() < n; ++i)
    if (!chosen.contains(m.Text(i))) {
      chosen << m.Text(i);
      w.AddToSelected(pair, m.Text(i), m.Key(i), i);
    }
}

void Type(calc::frmCalculates& w, const char* name, const QString& text) {
  if (auto* box = w.findChild<QLineEdit*>(QLatin1String(name))) box->setText(text);
}

// Brings the wizard of kind `type` to the step before its Save-As step, as the user fills it;
// the composite index takes its first three indicators, or every one with `everyIndicator`.
void BeforeSaveAs(calc::frmCalculates& w, int type, bool everyIndicator = false) {
  QPushButton* next = Button(w, "CmdNext");
  switch (type) {
    case 0:
      ChooseFirst(w, 1);
      ClickAndWait(w, next);
      ChooseFirst(w, 1, 1);
      break;
    case 2:
      w.InsertOperand(1);
      if (auto* f = w.findChild<QPlainTextEdit*>(QStringLiteral("txtFormula"))) f->setPlainText(f->toPlainText() + " / 4");
      break;
    case 3:
      ChooseFirst(w, everyIndicator ? 1 << 20 : 3);
      ClickAndWait(w, next);
      break;
    case 4:
      ChooseFirst(w, 1);
      ClickAndWait(w, next);
      if (auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdUnit")))
        for (int row = 0; row < grid->rowCount(); ++row)
          if (grid->item(row, 1)) grid->item(row, 1)->setText(QStringLiteral("2"));
      Type(w, "rtbTUnit", QStringLiteral("Twice"));
      break;
    case 5:
      ChooseFirst(w, 1);
      ClickAndWait(w, next);
      break;
    default:
      ChooseFirst(w, 1);
      break;
  }
}

// Brings the wizard of kind `type` to the step before its preview, as the user fills it.
bool BeforePreview(calc::frmCalculates& w, int type) {
  QPushButton* next = Button(w, "CmdNext");
  BeforeSaveAs(w, type);
  if (calc::frmCalculates::KindHasStep(type, 2)) {
    ClickAndWait(w, next);
    if (w.ShownStep() != 2) return false;
    Type(w, "txtUnit", QStringLiteral("Percent"));
    Type(w, "txtDecimals", QStringLiteral("2"));
    Type(w, "txtScaleMin", QStringLiteral("0"));
    Type(w, "txtScaleMax", QStringLiteral("100"));
    for (const char* box : {"cmbSector", "cmbClass", "cmbIndicator", "cmbSubpop"})
      if (auto* combo = w.findChild<QComboBox*>(QLatin1String(box))) combo->setEditText(QStringLiteral("Made"));
  }
  return w.ShownStep() == (type == 5 ? 1 : 2);
}

void Report(benchmark::State& state, const bench::Stretches& s, double workS, int step) {
  bench::ReportStretches(state, s);
  state.counters["work_s"] = workS;
  state.counters["step"] = step;
}

// Presses `button` with the clock running: the longest stretches, and the seconds until its work
// ended and the step it left shown. The wizard is closed after, off the clock.
bench::Stretches PressTimed(benchmark::State& state, calc::frmCalculates& w, const char* button, double& workS,
                            int& step) {
  const PeakFromHere peak;
  BarWatch bar;
  state.ResumeTiming();
  QElapsedTimer t;
  t.start();
  const bench::Stretches s = ClickAndMeasure(w, Button(w, button), &bar);
  workS = static_cast<double>(t.elapsed()) / 1e3;
  step = w.ShownStep();
  state.PauseTiming();
  peak.Report(state);
  state.counters["bar_still_s"] = bar.LongestS();
  if (w.isVisible()) w.CloseWizard(QDialog::Rejected);
  state.ResumeTiming();
  return s;
}

void BM_CalcOpen(benchmark::State& state) {
  const bench::CalcOpened& opened = bench::CalcOpened::Everything();
  if (!bench::Ready(state, opened.error)) return;
  bench::Stretches s;
  double workS = 0;
  int step = 0;
  // One opening first, unmeasured: the program has shown its windows before the wizard's, so
  // what a process does once for its first window is not the wizard's.
  if (std::unique_ptr<calc::frmCalculates> first = Wizard(3, opened.dir.path())) first->CloseWizard(QDialog::Rejected);
  for (auto _ : state) {
    calc::Calc().bCalcDataChanged = true;
    const PeakFromHere peak;
    QElapsedTimer t;
    t.start();
    std::unique_ptr<calc::frmCalculates> w;
    s = bench::MeasureStretches([&] { w = Wizard(3, opened.dir.path(), false); },
                                [&] { return w && (w->Opening() || Working(*w)); });
    workS = static_cast<double>(t.elapsed()) / 1e3;
    peak.Report(state);
    if (!w) return state.SkipWithError("the wizard did not open");
    step = w->ShownStep();
    w->CloseWizard(QDialog::Rejected);
  }
  Report(state, s, workS, step);
}
BENCHMARK(BM_CalcOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Next with the clock running, from the step before the preview of the case's kind or, with
// `toSaveAs`, from the step before its Save-As step (the composite index of every indicator).
void NextTimed(benchmark::State& state, bool toSaveAs) {
  const bench::CalcOpened& opened = bench::CalcOpened::Everything();
  if (!bench::Ready(state, opened.error)) return;
  const int type = static_cast<int>(state.range(0));
  bench::Stretches s;
  double workS = 0;
  int step = 0;
  responder::ScopedResponder answers;
  for (auto _ : state) {
    state.PauseTiming();
    answers.Clear();
    answers.Queue(QStringLiteral("*"), QStringLiteral("OK"));
    std::unique_ptr<calc::frmCalculates> w = Wizard(type, opened.dir.path());
    if (!w) return state.SkipWithError("the wizard did not open");
    if (toSaveAs)
      BeforeSaveAs(*w, type, true);
    else if (!BeforePreview(*w, type))
      return state.SkipWithError("the wizard did not reach the step before its preview");
    s = PressTimed(state, *w, "CmdNext", workS, step);
    if (toSaveAs && step != 2) return state.SkipWithError("the wizard did not reach its Save-As step");
  }
  Report(state, s, workS, step);
  if (!answers.ShownKeys().isEmpty()) state.SetLabel(("boxes: " + answers.ShownKeys().join(", ")).toStdString());
}

void BM_CalcPreview(benchmark::State& state) { NextTimed(state, false); }
BENCHMARK(BM_CalcPreview)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Next to the Save-As step, whose first names are read over _Data (the index's subgroups indicator
// by indicator): k 0 per cent, 1 100 minus, 2 formula, 3 composite index of every indicator, 4
// unit transformation.
void BM_CalcSaveAs(benchmark::State& state) { NextTimed(state, true); }
BENCHMARK(BM_CalcSaveAs)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The composite index on its data entry spreadsheet, "Save with Data View" ticked.
std::unique_ptr<calc::frmCalculates> IndexOnDataEntry(const QString& folder) {
  std::unique_ptr<calc::frmCalculates> w = Wizard(3, folder);
  if (!w || !BeforePreview(*w, 3)) return nullptr;
  ClickAndWait(*w, Button(*w, "CmdNext"));
  ClickAndWait(*w, Button(*w, "CmdNext"));
  if (w->ShownStep() != 4) return nullptr;
  if (auto* box = w->findChild<QCheckBox*>(QStringLiteral("chkSaveAs"))) box->setChecked(true);
  return w;
}

void BM_CalcDataEntry(benchmark::State& state) {
  const bench::CalcOpened& opened = bench::CalcOpened::Everything();
  if (!bench::Ready(state, opened.error)) return;
  bench::Stretches s;
  double workS = 0, logWaitMs = 0;
  int step = 0;
  responder::ScopedResponder answers;
  for (auto _ : state) {
    state.PauseTiming();
    answers.Clear();
    answers.Queue(QStringLiteral("*"), QStringLiteral("OK"));
    std::unique_ptr<calc::frmCalculates> w = Wizard(3, opened.dir.path());
    if (!w || !BeforePreview(*w, 3)) return state.SkipWithError("the wizard did not reach the step before its preview");
    ClickAndWait(*w, Button(*w, "CmdNext"));
    if (w->ShownStep() != 3) return state.SkipWithError("the wizard did not reach its preview");
    // The log shows while its file is written beside the window; the step after it waits for the
    // file (measured apart: `log_wait_ms`, the time from the preview shown until it is written).
    QElapsedTimer logWritten;
    logWritten.start();
    const auto* log = w->findChild<QWidget*>(QStringLiteral("picXLS_LOG_Container"))->findChild<sheet::SheetView*>();
    while (log && !log->Editable()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QThread::msleep(1);
    }
    logWaitMs = static_cast<double>(logWritten.elapsed());
    if (state.range(0) == 1) {
      auto* view = const_cast<sheet::SheetView*>(log);
      if (!view || !view->TypeIntoCell(kLogDecimalsRow, kLogDecimalsColumn, QStringLiteral("1")).ok())
        return state.SkipWithError("the log's decimals could not be changed");
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    s = PressTimed(state, *w, "CmdNext", workS, step);
  }
  Report(state, s, workS, step);
  state.counters["log_wait_ms"] = logWaitMs;
  if (!answers.ShownKeys().isEmpty()) state.SetLabel(("boxes: " + answers.ShownKeys().join(", ")).toStdString());
}
BENCHMARK(BM_CalcDataEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CalcFinish(benchmark::State& state) {
  const bench::CalcOpened& opened = bench::CalcOpened::Everything();
  if (!bench::Ready(state, opened.error)) return;
  bench::Stretches s;
  double workS = 0;
  bool written = false;
  responder::ScopedResponder answers;
  for (auto _ : state) {
    state.PauseTiming();
    const QString target = opened.dir.filePath(QStringLiteral("Finished.mdb"));
    QFile::remove(target);
    answers.Clear();
    std::unique_ptr<calc::frmCalculates> w = IndexOnDataEntry(opened.dir.path());
    if (!w) return state.SkipWithError("the wizard did not reach its data entry spreadsheet");
    if (state.range(0) == 1) {
      auto* sheet = w->findChild<sheet::SheetView*>(QStringLiteral("DataEntrySheet"));
      if (!sheet || !sheet->TypeIntoCell(kEntryFirstRow + 1, kEntryValueColumn, QStringLiteral("8.5")).ok())
        return state.SkipWithError("the data entry spreadsheet could not be changed");
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    answers.Queue(QStringLiteral("BuildDatabase"), target);
    answers.Queue(QStringLiteral("*"), QStringLiteral("OK"));
    int step = 0;
    s = PressTimed(state, *w, "CmdFinish", workS, step);
    written = QFile::exists(target);
  }
  Report(state, s, workS, 0);
  state.counters["written"] = written;
  if (!answers.ShownKeys().isEmpty()) state.SetLabel(("boxes: " + answers.ShownKeys().join(", ")).toStdString());
}
BENCHMARK(BM_CalcFinish)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CalcStop(benchmark::State& state) {
  const bench::CalcOpened& opened = bench::CalcOpened::Everything();
  if (!bench::Ready(state, opened.error)) return;
  const bool finish = state.range(0) == 1, opening = state.range(0) == 2;
  double stopMs = 0;
  int step = 0;
  bool stillWorking = false;
  responder::ScopedResponder answers;
  for (auto _ : state) {
    state.PauseTiming();
    const QString target = opened.dir.filePath(QStringLiteral("Stopped.mdb"));
    QFile::remove(target);
    answers.Clear();
    std::unique_ptr<calc::frmCalculates> w;
    if (finish) {
      w = IndexOnDataEntry(opened.dir.path());
      answers.Queue(QStringLiteral("BuildDatabase"), target);
    } else if (opening) {
      calc::Calc().bCalcDataChanged = true;
      w = Wizard(3, opened.dir.path(), false);
    } else {
      w = Wizard(3, opened.dir.path());
      if (w && !BeforePreview(*w, 3)) w.reset();
    }
    if (!w) return state.SkipWithError("the wizard did not reach the step measured");
    if (!opening) QTest::mouseClick(Button(*w, finish ? "CmdFinish" : "CmdNext"), Qt::LeftButton);
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stillWorking = w->Opening() || Working(*w);
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    while (w->Opening() || Working(*w)) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    stopMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    step = w->ShownStep();
    state.PauseTiming();
    if (w->isVisible()) w->CloseWizard(QDialog::Rejected);
    state.ResumeTiming();
  }
  state.counters["stop_ms"] = stopMs;
  state.counters["step"] = step;
  // False when the work had ended before the key: the figure then measures nothing.
  state.counters["was_working"] = stillWorking;
}
BENCHMARK(BM_CalcStop)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
