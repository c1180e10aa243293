// What the Save-As step of the calculation wizard starts with: the names of the result, made
// from the chosen rows or from the formula, by the Save-As editor the kind declares. They are
// made afresh only on the way forward from the step before, so going Back keeps what the user
// typed. (The second step's editors are SecondStepEditors.h's.)
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include <utility>

#include "calculations/kinds/TransformUnit.h"
#include "calculations/wizard/SecondStepEditors.h"
#include "calculations/wizard/frmCalculates.h"
#include "calculations/ground/StepDefaults.h"
#include "core/Database.h"
#include "platform/sql/Connection.h"
#include "ui/KeyedListView.h"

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

void frmCalculates::FillSaveAs() {
  using Fill = void (frmCalculates::*)();
  static const std::pair<SaveAsStep, Fill> kEditors[] = {{SaveAsStep::Choices, &frmCalculates::FillStep3ForCalcs},
                                                         {SaveAsStep::Formula, &frmCalculates::FillStep3ForFORMULA}};
  for (const auto& [editor, fill] : kEditors)
    if (editor == steps_.third) (this->*fill)();
}

void frmCalculates::FillStep3ForCalcs() {
  if (!bRefillSaveAs) return;
  bRefillSaveAs = false;
  const CalcInput in = Input();
  const QString shownDecimals = txtDecimals->text().trimmed();
  SaveAsFields f = SaveAsDefaults(cnQuorSel(), steps_, in.elements, in.withSubgroups, SaveAsShown(), &source_,
                                  ShownLiteral(), in.Own<DenominatorsInput>().denominators);
  // The second step may suggest the decimals that keep its values, as long as the box holds no
  // number the user chose.
  const QVariant suggested = txtDecimals->property("suggestedDecimals");
  if (shownDecimals.isEmpty() || (suggested.isValid() && shownDecimals == suggested.toString())) {
    QString decimals = second_->SuggestedDecimals(in);
    if (decimals.isEmpty() && steps_.dataDecimals && !in.elements.isEmpty())
      decimals = QString::number(DataDecimals(cnQuorSel(), in.elements.first().indicator));
    if (!decimals.isEmpty()) {
      f.decimals = decimals;
      txtDecimals->setProperty("suggestedDecimals", f.decimals);
    }
  }
  ShowSaveAs(f);
}

void frmCalculates::FillStep3ForFORMULA() {
  if (!bRefillSaveAs) return;
  bRefillSaveAs = false;
  txtFormula->setPlainText(FormulaText().trimmed());
  ShowSaveAs(FormulaSaveAsDefaults(cnQuorSel(), FormulaText(), ListRows(lstAvailable_Step1[0]), SaveAsShown(), &source_,
                                   ShownLiteral()));
}

}  // namespace qv::calc
