// What the Save-As step of the calculation wizard starts with: the names of the result, made
// from the chosen rows or from the formula, by the Save-As editor the kind declares. They are
// made afresh only on the way forward from the step before, so going Back keeps what the user
// typed. (The second step's editors are SecondStepEditors.h's.)
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

#include "calculations/kinds/TransformUnit.h"
#include "calculations/wizard/SecondStepEditors.h"
#include "calculations/wizard/frmCalculates.h"
#include "calculations/ground/StepDefaults.h"
#include "core/Database.h"
#include "core/Language.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Error.h"
#include "platform/sql/ReadWorker.h"
#include "ui/KeyedListView.h"
#include "ui/PanelStatusBar.h"
#include "ui/StepWork.h"

namespace qv::calc {

QString frmCalculates::SourceIndicator() const {
  const ui::KeyedListModel& sel = lstSelected_Step1[0]->Items();
  return sel.Count() > 0 ? sel.Text(1) : QString();
}

SaveAsFields frmCalculates::SaveAsShown() const {
  return {cmbSector->currentText(), cmbClass->currentText(), cmbIndicator->currentText(), txtUnit->text(),
          cmbSubpop->currentText(),  txtDecimals->text(),    txtScaleMin->text(),         txtScaleMax->text()};
}

void frmCalculates::ShowSaveAs(const SaveAsFields& f) {
  cmbSector->setEditText(f.sector);
  cmbClass->setEditText(f.className);
  cmbIndicator->setEditText(f.indicator);
  txtUnit->setText(f.unit);
  cmbSubpop->setEditText(f.subgroup);
  txtDecimals->setText(f.decimals);
  txtScaleMin->setText(f.scaleMin);
  txtScaleMax->setText(f.scaleMax);
}

// What the Save-As step is filled with: asked on the window's thread, made over a connection (the
// worker's, or the window's own where there is no worker), shown on the window's thread.
struct frmCalculates::SaveAsMade {
  // Asked.
  SaveAsStep editor = SaveAsStep::None;
  CalcKindDecl kind;
  QList<CalcElement> elements, denominators, available;
  bool withSubgroups = false;
  QString formula;
  SaveAsFields shown;
  ShownText literal;
  std::function<QString(sql::Connection&)> readDecimals;  // the second step's suggestion
  bool testFormula = false;  // the formula is tested first: the fields are made once it passes
  // Made.
  FormulaVerdict verdict;
  SaveAsFields fields;
  CalcSource source;
  int dataDecimals = -1;
  QString suggestedDecimals;

  // Reads what the fields start with; the names of the index's subgroups and the decimals the
  // formula's results need read every row of _Data for each chosen indicator.
  void Make(sql::Connection& cn, sql::ReadProgress* progress = nullptr) {
    if (editor == SaveAsStep::Formula) {
      if (testFormula) {
        verdict = TestFormula(cn, formula, available);
        if (verdict.outcome != FormulaVerdict::Outcome::Passes) return;
        source = verdict.first;
      }
      fields = FormulaSaveAsDefaults(cn, formula, available, shown, &source, literal);
      return;
    }
    if (readDecimals) suggestedDecimals = readDecimals(cn);
    const auto step = [progress](int done, int total) {
      if (progress) progress->Set(done, total);
    };
    fields = SaveAsDefaults(cn, kind, elements, withSubgroups, shown, &source, literal, denominators, step);
    if (kind.dataDecimals && !elements.isEmpty()) dataDecimals = DataDecimals(cn, elements.first().indicator);
  }
};

std::shared_ptr<frmCalculates::SaveAsMade> frmCalculates::AskSaveAs() const {
  if (steps_.third != SaveAsStep::Choices && steps_.third != SaveAsStep::Formula) return nullptr;
  auto made = std::make_shared<SaveAsMade>();
  const CalcInput in = Input();
  made->editor = steps_.third;
  made->kind = steps_;
  made->elements = in.elements;
  made->denominators = in.Own<DenominatorsInput>().denominators;
  made->withSubgroups = in.withSubgroups;
  made->available = ListRows(lstAvailable_Step1[0]);
  made->formula = FormulaText();
  made->shown = SaveAsShown();
  made->literal = ShownLiteral();
  made->source = source_;
  if (made->editor == SaveAsStep::Choices) made->readDecimals = second_->SuggestedDecimals(in);
  return made;
}

bool frmCalculates::StartSaveAs(bool testFormula) {
  saveAsMade_.reset();
  const std::shared_ptr<SaveAsMade> made = bRefillSaveAs ? AskSaveAs() : nullptr;
  if (!made) return true;
  made->testFormula = testFormula && made->editor == SaveAsStep::Formula;
  const auto ready = std::make_shared<bool>(false);
  const auto job = [made](sql::Connection& cn, sql::ReadProgress& progress) -> sql::Error {
    made->Make(cn, &progress);
    return progress.Cancelled() ? ui::StepWork::Stopped() : sql::Error();
  };
  const auto done = [this, made, ready](const ui::StepWork::Outcome& outcome) {
    EndProgress();
    if (outcome.cancelled) {
      // The wizard stays on the step it was leaving; the next Next reads the fields again.
      ResumeStep(false);
      StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
      return;
    }
    // A formula that does not pass keeps the wizard on it, the user told why.
    if (made->testFormula && !TellFormulaVerdict(made->verdict, true)) {
      ResumeStep(false);
      return;
    }
    saveAsMade_ = made;
    *ready = true;
    ResumeStep(true);
  };
  if (!task_) task_ = new ui::StepWork(this);
  TellWork(QString());
  BeginProgress(100);
  switch (task_->Start(job, done)) {
    case ui::StepWork::Started::Ended: return *ready;
    case ui::StepWork::Started::Beside: DeferStep(); return true;
    case ui::StepWork::Started::Refused: break;
  }
  // No worker: made here, over the window's own connection.
  EndProgress();
  made->Make(cnQuorSel());
  if (made->testFormula && !TellFormulaVerdict(made->verdict, true)) return false;
  saveAsMade_ = made;
  return true;
}

void frmCalculates::FillSaveAs() {
  if (!bRefillSaveAs) return;
  std::shared_ptr<SaveAsMade> made = std::move(saveAsMade_);
  // Shown other than on the way forward through StartSaveAs: made here.
  if (!made && (made = AskSaveAs())) made->Make(cnQuorSel());
  if (!made) return;
  bRefillSaveAs = false;
  source_ = made->source;
  SaveAsFields f = made->fields;
  if (made->editor == SaveAsStep::Formula) {
    txtFormula->setPlainText(FormulaText().trimmed());
    ShowSaveAs(f);
    return;
  }
  // The second step may suggest the decimals that keep its values, as long as the box holds no
  // number the user chose.
  const QString shownDecimals = txtDecimals->text().trimmed();
  const QVariant suggested = txtDecimals->property("suggestedDecimals");
  if (shownDecimals.isEmpty() || (suggested.isValid() && shownDecimals == suggested.toString())) {
    QString decimals = made->suggestedDecimals;
    if (decimals.isEmpty() && made->dataDecimals >= 0) decimals = QString::number(made->dataDecimals);
    if (!decimals.isEmpty()) {
      f.decimals = decimals;
      txtDecimals->setProperty("suggestedDecimals", f.decimals);
    }
  }
  ShowSaveAs(f);
}

}  // namespace qv::calc
