// What the wizard hands its kind: the input the steps hold, and the preview the kind gives back,
// shown at the preview step.
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>

#include "calculations/ground/LogWorkbook.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/LogPreview.h"
#include "calculations/wizard/SecondStepEditors.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "platform/sql/JetFunctions.h"
#include "ui/Hourglass.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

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

bool frmCalculates::PreviewStep(ICalculationKind& kind) {
  // The previous log goes first, freed while the kind computes: the memory of its cells then
  // serves the next one.
  std::future<void> previousFreed = ClearLogInBackground(*this);
  Calc().vCalcLog.clear();
  // Each preview keeps its own log: a run after another (Back, a weight changed, Next) takes a
  // time stamp of its own, so its log never writes over the one the earlier run left.
  if (usedStamps_.contains(Calc().sCalcParameter)) {
    const QString now = sql::vb::Format(QDateTime::currentDateTime(), SettingsRef().sCalcTimeStamp);
    QString stamp = now;
    for (int k = 2; usedStamps_.contains(stamp); ++k) stamp = now + QStringLiteral("-") + QString::number(k);
    Calc().sCalcParameter = stamp;
  }
  usedStamps_ << Calc().sCalcParameter;
  const CalcInput input = Input();
  CalcRun run;
  {
    Hourglass wait;
    run = kind.Preview(input, ProgressSink([this](int percent) { SetProgress(percent); }));
  }
  if (run.levelCodeLength >= 0) Calc().iCalcOption = run.levelCodeLength;
  if (previousFreed.valid()) previousFreed.wait();
  if (!run.ok) {
    TellFailure(run.failure);
    return false;
  }
  if (run.log) {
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

}  // namespace qv::calc
