// What the second step and the Save-As step of the calculation wizard start with: the weights
// of a composite index, the units of a transformation, the levels of a subtotal and the names
// of the result. Each is made afresh only on the way forward from the step before, so going
// Back keeps what the user typed.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include "calculations/wizard/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/Language.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "ui/Captions.h"
#include "ui/KeyedListView.h"

namespace qv::calc {

namespace {

QTableWidgetItem* Fixed(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace

QString frmCalculates::SourceIndicator() const {
  const ui::KeyedListModel& sel = lstSelected_Step1[0]->Items();
  return sel.Count() > 0 ? sel.Text(1) : QString();
}

void frmCalculates::FillStep2ForINDEX() {
  if (!bRefillWeights) return;
  bRefillWeights = false;
  const ui::KeyedListModel& sel = lstSelected_Step1[0]->Items();
  const bool two = sel.ColumnCount() >= 2;
  const int n = sel.Count();
  grdW->setRowCount(n);
  // Whole weights that add up to 100, the remainder spread over the first rows.
  const int share = n > 0 ? 100 / n : 0, extra = n > 0 ? 100 % n : 0;
  for (int r = 0; r < n; ++r) {
    const QString label =
        two ? sel.Text(r + 1).trimmed() + QStringLiteral(" ~ ") + sel.Text(r + 1, 1).trimmed() : sel.Text(r + 1);
    grdW->setItem(r, 0, Fixed(label));
    grdW->setItem(r, 1, new QTableWidgetItem(QString::number(share + (r < extra ? 1 : 0))));
    grdW->setItem(r, 2, Fixed(GetString(QStringLiteral("Yes"))));
    grdW->setItem(r, 3, Fixed(QStringLiteral("1")));
  }
}

void frmCalculates::FillStep2ForTUNIT() {
  if (!bRefillUnits) return;
  bRefillUnits = false;
  const QString indicator = SourceIndicator();
  grdUnit->setRowCount(0);
  sql::Recordset rs =
      cnQuorSel().Query(QStringLiteral("SELECT DISTINCT Unit FROM _Data WHERE [Indicator] = ? ORDER BY Unit"), {indicator});
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    const int r = grdUnit->rowCount();
    grdUnit->insertRow(r);
    grdUnit->setItem(r, 0, Fixed(indicator));
    grdUnit->setItem(r, 1, Fixed(SetCaption(rs.Value(0).toString(), nullptr, true)));
    grdUnit->setItem(r, 2, new QTableWidgetItem());
  }
  if (rtbTUnit->text().trimmed().isEmpty() && grdUnit->rowCount() > 0) rtbTUnit->setText(grdUnit->item(0, 1)->text());
}

void frmCalculates::FillStep2ForSubTotal() {
  // The data lie at the deepest level of the source indicator's areas; the levels above it can
  // be summed up to.
  const QString indicator = SourceIndicator();
  const QVariant longest =
      cnQuorSel().Scalar(QStringLiteral("SELECT MAX(LENGTH(AreaId)) FROM _Data WHERE [Indicator] = ?"), {indicator});
  const int dataLevel = longest.isNull() ? 0 : longest.toInt() / 3;
  txtDLevel->setText(QString::number(dataLevel));
  bool anyChecked = false;
  for (int i = 0; i < 10; ++i) {
    const bool usable = i + 1 < dataLevel;
    chkLevel[i]->setEnabled(usable);
    if (!usable) chkLevel[i]->setChecked(false);
    anyChecked = anyChecked || chkLevel[i]->isChecked();
  }
  if (!anyChecked && dataLevel >= 2) chkLevel[dataLevel - 2]->setChecked(true);
}

void frmCalculates::FillStep3ForCalcs() {
  if (!bRefillSaveAs) return;
  bRefillSaveAs = false;
  const QString indicator = SourceIndicator();
  Calc().sCalcName = indicator;
  const ui::KeyedListModel& sel = lstSelected_Step1[0]->Items();
  Calc().sCalcSubgroup = sel.Count() > 0 && sel.ColumnCount() >= 2 ? sel.Text(1, 1) : QString();
  for (QComboBox* box : {cmbSector, cmbClass})
    if (box->currentText().trimmed().isEmpty() && box->count() > 0) box->setCurrentIndex(0);
  if (cmbIndicator->currentText().trimmed().isEmpty()) cmbIndicator->setEditText(indicator);
  if (bSubpopInUse && cmbSubpop->currentText().trimmed().isEmpty()) {
    const QString subpop = !Calc().sCalcSubgroup.isEmpty() ? Calc().sCalcSubgroup
                                                            : (cmbSubpop->count() > 0 ? cmbSubpop->itemText(0) : QString());
    cmbSubpop->setEditText(subpop);
  }
  if (bUnitInUse && txtUnit->text().trimmed().isEmpty())
    txtUnit->setText(cnQuorSel().Scalar(QStringLiteral("SELECT Unit FROM _Data WHERE [Indicator] = ? LIMIT 1"), {indicator})
                         .toString());
  if (txtDecimals->text().trimmed().isEmpty()) txtDecimals->setText(QStringLiteral("2"));
  if (iCalcType == 3) {
    if (txtScaleMin->text().trimmed().isEmpty()) txtScaleMin->setText(QStringLiteral("0"));
    if (txtScaleMax->text().trimmed().isEmpty()) txtScaleMax->setText(QStringLiteral("100"));
  }
}

}  // namespace qv::calc
