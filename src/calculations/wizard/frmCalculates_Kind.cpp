// What the wizard hands its kind: the input the steps hold, and the preview the kind gives back,
// shown at the preview step.
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>

#include <functional>
#include <utility>

#include "calculations/ground/LogWorkbook.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcProgress.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/CalcTask.h"
#include "calculations/wizard/CalcWizardSettings.h"
#include "calculations/wizard/LogPreview.h"
#include "calculations/wizard/SecondStepEditors.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/ErrorReport.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/ReadWorker.h"
#include "ui/PanelStatusBar.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/StepWork.h"

namespace qv::calc {

namespace {

// A failure with an error behind it is recorded and logged as well as shown.
void TellFailure(const CalcFailure& f) {
  const msg::Icon icon = f.exclamation ? msg::kExclamation : msg::kInformation;
  if (f.literal)
    ShowMessage(f.message, msg::kOK, icon, QString(), false);
  else if (f.procedure.isEmpty())
    ShowMessage(f.message, msg::kOK, icon);
  else
    ReportFailure({f.error, f.procedure, f.message, icon});
}

}  // namespace

QList<CalcElement> frmCalculates::ListRows(const ui::KeyedListView* list) {
  QList<CalcElement> out;
  const ui::KeyedListModel& m = list->Items();
  const bool two = m.ColumnCount() >= 2;
  for (int i = 1; i <= m.Count(); ++i) out.append({m.Text(i), two ? m.Text(i, 1) : QString()});
  return out;
}

CalcInput frmCalculates::Input() const {
  CalcInput in;
  in.working = &cnQuorSel();
  in.elements = ListRows(lstSelected_Step1[0]);
  in.withSubgroups = lstSelected_Step1[0]->Items().ColumnCount() >= 2;
  // The inputs of the kind's own type: the formula and the index's scale from the steps the
  // window keeps, the rest from the second step's editor below.
  in.own = steps_.inputs ? steps_.inputs() : KindInputs();
  if (std::holds_alternative<FormulaInput>(in.own)) {
    FormulaInput& formula = in.Own<FormulaInput>();
    formula.available = ListRows(lstAvailable_Step1[0]);
    formula.formula = FormulaText();
  }
  if (std::holds_alternative<WeightsInput>(in.own)) {
    WeightsInput& index = in.Own<WeightsInput>();
    index.scaleMin = txtScaleMin->text();
    index.scaleMax = txtScaleMax->text();
  }
  in.decimals = txtDecimals->text();
  in.names = {cmbSector->currentText(), cmbClass->currentText(), cmbIndicator->currentText(), txtUnit->text(),
              cmbSubpop->currentText()};
  in.resultUnit = lastRunUnit_;
  in.stamp = Calc().sCalcParameter;
  in.outputFolder = Calc().sCalcOutputFolder;
  // What the second step holds, by its editor.
  second_->Gather(in);
  return in;
}

// What a preview made, from its input, for the preview step to show.
struct frmCalculates::PreviewMade {
  CalcInput input;
  CalcRun run;
  // The log, written on the worker when it is written before it shows (its file is the
  // preview's own, under its own time stamp: no earlier log is written over).
  std::unique_ptr<LogWorkbook> log;
  qv::Error saved;
  bool writeOnWorker = false;
};

sql::Connection* frmCalculates::WorkConnection() const {
  return workOnWorker_ ? QuorSelReads().ConnectionWhileIdle() : &cnQuorSel();
}

bool frmCalculates::StartPreview(bool here) {
  Kind();
  const std::shared_ptr<ICalculationKind> kind = kind_;
  if (!kind) return false;
  // Each preview keeps its own log: a run after another (Back, a weight changed, Next) takes a
  // time stamp of its own, so its log never writes over the one the earlier run left. The stamp
  // is the calculation's once its preview shows.
  QString stamp = Calc().sCalcParameter;
  if (usedStamps_.contains(stamp)) {
    const QString now = sql::vb::Format(QDateTime::currentDateTime(), CalcWizardSettingsRef().sCalcTimeStamp);
    stamp = now;
    for (int k = 2; usedStamps_.contains(stamp); ++k) stamp = now + QStringLiteral("-") + QString::number(k);
  }
  auto made = std::make_shared<PreviewMade>();
  made->input = Input();
  made->input.stamp = stamp;
  made_.reset();
  const auto job = [kind, made](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    WorkerFeedback feedback(progress);
    // The computing, then the log's writing where it is written here before it shows, each a
    // stretch of the bar.
    CalcStages stages(feedback);
    stages.Stage(made->writeOnWorker ? kind->ComputedShare() : 100);
    CalcInput input = made->input;
    input.working = &cn;
    StageFeedback computing(stages);
    made->run = kind->Preview(input, computing);
    CalcRun& run = made->run;
    if (made->writeOnWorker && run.ok && run.log && !run.writeWhileShown && !progress.Cancelled()) {
      stages.Stage(100);
      const CreepTicker creeping(stages);
      StageFeedback writing(stages);
      made->log = std::make_unique<LogWorkbook>(run.logKey, run.logWord, std::move(run.log),
                                                LogPlace{input.outputFolder, input.stamp});
      made->saved = made->log->Save(&writing);
    }
    return progress.Cancelled() ? ui::StepWork::Stopped() : Error();
  };
  const auto ready = std::make_shared<bool>(false);
  const auto done = [this, made, ready](const ui::StepWork::Outcome& outcome) {
    EndProgress();
    if (outcome.cancelled) {
      // Nothing of the stopped preview stays: no log written, the wizard on the step it left.
      if (made->log && made->saved.ok()) QFile::remove(made->log->Path());
      ResumeStep(false);
      StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
      return;
    }
    if (made->run.levelCodeLength >= 0) Calc().iCalcOption = made->run.levelCodeLength;
    if (!made->run.ok) {
      TellFailure(made->run.failure);
      ResumeStep(false);
      return;
    }
    made_ = made;
    *ready = true;
    ResumeStep(true);
  };
  TellWork(QString());
  BeginProgress(100);
  made->writeOnWorker = !here;
  if (!here) {
    if (!task_) task_ = new ui::StepWork(this);
    workOnWorker_ = true;
    switch (task_->Start(job, done)) {
      case ui::StepWork::Started::Ended: return *ready;
      case ui::StepWork::Started::Beside: DeferStep(); return true;
      case ui::StepWork::Started::Refused: break;
    }
  }
  // Computed on this thread (asked so, or there is no worker): over the worker's connection while
  // it is idle, so the kind's work tables are where the next steps read them; over the window's
  // own otherwise.
  sql::Connection* idle = QuorSelReads().ConnectionWhileIdle();
  workOnWorker_ = idle != nullptr;
  sql::ReadProgress unstopped;
  done({job(idle ? *idle : cnQuorSel(), unstopped), false});
  return *ready;
}

bool frmCalculates::StartFinishWork(sql::ReadWorker::Job job, std::function<void(const ui::StepWork::Outcome&)> done) {
  if (!task_) task_ = new ui::StepWork(this);
  BeginProgress(100);
  BeginStepWork();
  switch (task_->Start(std::move(job), std::move(done))) {
    case ui::StepWork::Started::Ended:
    case ui::StepWork::Started::Beside:
      return true;
    case ui::StepWork::Started::Refused:
      break;
  }
  return false;
}

bool frmCalculates::ShowPreview() {
  const std::shared_ptr<PreviewMade> made = std::move(made_);
  if (!made) return false;
  // The previous log goes first, freed on a thread of its own while the window goes on.
  std::future<void> previousFreed = ClearLogInBackground(*this);
  Calc().vCalcLog.clear();
  Calc().sCalcParameter = made->input.stamp;
  usedStamps_ << made->input.stamp;
  const CalcInput& input = made->input;
  CalcRun& run = made->run;
  if (previousFreed.valid()) previousFreed.wait();
  if (made->log) {
    // Written on the worker: shown once written.
    if (!made->saved.ok()) {
      ClearLog(*this);
      TellFailure({QStringLiteral("CALC LOG FAILED"), true, {}, QString()});
      return false;
    }
    Calc().sCalcLogFile = made->log->Path();
    ShowLog(*this, std::move(*made->log));
  } else if (run.log) {
    LogWorkbook log(run.logKey, run.logWord, std::move(run.log), {input.outputFolder, input.stamp});
    if (run.writeWhileShown) {
      // Shown at once; the file is written meanwhile, before anything reads it.
      if (const qv::Error saved = SaveAndShowLog(*this, std::move(log)); !saved.ok()) {
        TellFailure({QStringLiteral("012"), false, saved, run.procedure});
        return false;
      }
    } else {
      if (!log.Save().ok()) {
        ClearLog(*this);
        TellFailure({QStringLiteral("CALC LOG FAILED"), true, {}, QString()});
        return false;
      }
      Calc().sCalcLogFile = log.Path();
      ShowLog(*this, std::move(log));
    }
  }
  Calc().vCalcLog = std::move(run.rows);
  lastRunUnit_ = run.resultUnit;
  if (run.writeWhileShown) SetProgress(100);
  return true;
}

bool frmCalculates::PreviewStep(ICalculationKind& kind) {
  (void)kind;
  return StartPreview(true) && ShowPreview();
}

void frmCalculates::StopStepWork() {
  if (Opening())
    StopOpening();
  else if (task_)
    task_->Stop();
}

}  // namespace qv::calc
