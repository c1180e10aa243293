// What the second step and the Save-As step of the calculation wizard start with: the weights
// of a composite index, the units of a transformation, the levels of a subtotal and the names
// of the result. Each is made afresh only on the way forward from the step before, so going
// Back keeps what the user typed.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cmath>
#include <functional>

#include "calculations/wizard/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "calculations/wizard/IndexSubgroup.h"
#include "calculations/wizard/KindSteps.h"
#include "calculations/wizard/NumberKeys.h"
#include "platform/sheet/Formula.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/Twips.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "ui/Captions.h"
#include "platform/sql/JetFunctions.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

namespace qv::calc {

namespace {

QTableWidgetItem* Fixed(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// A cell editor for a number, in the default font, taking digits and one point.
QLineEdit* NumberEditor(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QLatin1String(name));
  QFont f = box->font();
  UseDefaultFontFace(f);
  box->setFont(f);
  // Digits and one "." as the decimal point, whatever the locale; never a sign, so no weight or
  // factor is negative.
  box->installEventFilter(new NumberKeys(box, QStringLiteral("."), true));
  return box;
}

// The weights' editor, laid over the weight cell: Enter and Down write the weight and go on to
// the row below, Up to the row above.
class WeightEditor : public QStyledItemDelegate {
 public:
  explicit WeightEditor(QTableWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    QLineEdit* box = NumberEditor(parent, "txtFill");
    box->installEventFilter(const_cast<WeightEditor*>(this));
    return box;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      const bool down = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
      if (down || key == Qt::Key_Up) {
        const int row = grid_->currentRow();
        emit commitData(box);
        const int to = down ? row + 1 : row - 1;
        if (to < 0 || to >= grid_->rowCount()) return true;  // the text is written; the editor stays
        emit closeEditor(box, QAbstractItemDelegate::NoHint);
        grid_->setCurrentCell(to, 1);
        grid_->editItem(grid_->item(to, 1));
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  QTableWidget* grid_;
};

// The conversion factors' editor: a number, digits and one point only.
class FactorEditor : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return NumberEditor(parent, "txtFillUnit");
  }
};

// The direction cell: its box is a picture of the row's direction flag (column 3), not a box the
// user ticks; a click or Space there goes through ToggleDirection, which refuses a row without a
// weight, so the picture and the flag the index reads never differ.
QTableWidgetItem* DirectionCell() {
  QTableWidgetItem* item = Fixed(QString());
  item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  return item;
}

class DirectionKeys : public QObject {
 public:
  DirectionKeys(QTableWidget* grid, std::function<void(int)> toggle)
      : QObject(grid), grid_(grid), toggle_(std::move(toggle)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && grid_->currentColumn() == 2) {
      toggle_(grid_->currentRow());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QTableWidget* grid_;
  std::function<void(int)> toggle_;
};

void SetDirection(QTableWidget* grid, int row, bool high) {
  grid->item(row, 2)->setData(Qt::CheckStateRole, high ? Qt::Checked : Qt::Unchecked);
  grid->item(row, 3)->setText(high ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace

QList<int> frmCalculates::DefaultWeights(int n) {
  QList<int> weights;
  if (n <= 0) return weights;
  int w = static_cast<int>(std::nearbyint(100.0 / n));
  if (w * (n - 1) > 100) w = 100 / n;
  for (int i = 0; i < n - 1; ++i) weights << w;
  weights << 100 - w * (n - 1);
  return weights;
}

void frmCalculates::SetUpWeightsGrid() {
  grdW->setItemDelegateForColumn(1, new WeightEditor(grdW));
  grdW->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  grdW->setSelectionMode(QAbstractItemView::SingleSelection);
  grdW->setColumnHidden(3, true);
  connect(grdW, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == 2) ToggleDirection(row);
  });
  grdW->installEventFilter(new DirectionKeys(grdW, [this](int row) { ToggleDirection(row); }));
}

void frmCalculates::ToggleDirection(int row) {
  if (row < 0 || row >= grdW->rowCount() || !grdW->item(row, 3)) return;
  // A row without a weight keeps its direction.
  const QTableWidgetItem* weight = grdW->item(row, 1);
  if (!weight || sql::vb::Val(weight->text()) == 0) {
    ShowMessage(QStringLiteral("102"), msg::kOK, msg::kInformation);
    grdW->setCurrentCell(row, 1);
    grdW->setFocus();
    return;
  }
  SetDirection(grdW, row, grdW->item(row, 3)->text() != QLatin1String("1"));
}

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
  grdW->setRowCount(0);
  grdW->setRowCount(n);
  const QList<int> weights = DefaultWeights(n);
  QFont numberFont = grdW->font();
  UseDefaultFontFace(numberFont);
  for (int r = 0; r < n; ++r) {
    const QString label = two ? sel.Text(r + 1).trimmed() + QStringLiteral(" ~ ") + sel.Text(r + 1, 1).trimmed()
                              : sel.Text(r + 1).trimmed();
    grdW->setItem(r, 0, Fixed(label));
    auto* weight = new QTableWidgetItem(QString::number(weights[r]));
    weight->setFont(numberFont);
    grdW->setItem(r, 1, weight);
    grdW->setItem(r, 2, DirectionCell());
    grdW->setItem(r, 3, Fixed(QString()));
    SetDirection(grdW, r, true);
  }
  if (n > 0) grdW->setCurrentCell(0, 1);
}

void frmCalculates::SetUpUnitGrid() {
  grdUnit->setColumnCount(2);
  grdUnit->setHorizontalHeaderLabels(
      {GetString(QStringLiteral("TRANSFORM GRID SOURCE")), GetString(QStringLiteral("TRANSFORM TARGET CONVERSION"))});
  grdUnit->setColumnWidth(0, TwipsToPx(50 * 120));
  grdUnit->setColumnWidth(1, TwipsToPx(20 * 120));
  grdUnit->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  grdUnit->setItemDelegateForColumn(1, new FactorEditor(grdUnit));
}

void frmCalculates::FillStep2ForTUNIT() {
  if (!bRefillUnits) return;
  bRefillUnits = false;
  const QString indicator = SourceIndicator();
  grdUnit->setRowCount(0);
  sql::Recordset rs = cnQuorSel().Query(QStringLiteral("SELECT DISTINCT [Unit] FROM _Data WHERE [Indicator] = ?"), {indicator});
  QFont numberFont = grdUnit->font();
  UseDefaultFontFace(numberFont);
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    const QString unit = SetCaption(rs.Value(0).toString(), nullptr, true);
    const int r = grdUnit->rowCount();
    grdUnit->insertRow(r);
    grdUnit->setItem(r, 0, Fixed(unit));
    auto* factor = new QTableWidgetItem();
    factor->setFont(numberFont);
    grdUnit->setItem(r, 1, factor);
  }
}

void frmCalculates::FillStep2ForSubTotal() {
  const QString indicator = SourceIndicator().trimmed();
  Calc().sCalcName = indicator;
  // The data level is the deepest level of the indicator's areas, whatever order they come in.
  const QVariant longest = cnQuorSel().Scalar(
      QStringLiteral("SELECT MAX(LENGTH(AreaId)) FROM _Data WHERE [Indicator] = ?"), {SourceIndicator()});
  if (!longest.isNull()) txtDLevel->setText(QString::number(longest.toInt() / 3));
  const int dataLevel = txtDLevel->text().toInt();
  // The levels above the data can be chosen, on every showing; the level directly above is
  // ticked when the indicator is new to this step, and the user's ticks stay otherwise.
  const bool newIndicator = indicator != sSubtotalIndicator_;
  sSubtotalIndicator_ = indicator;
  for (int i = 0; i < 10; ++i) {
    const bool usable = i < dataLevel - 1;
    chkLevel[i]->setEnabled(usable);
    if (!usable || newIndicator) chkLevel[i]->setChecked(false);
  }
  if (newIndicator && dataLevel >= 2) chkLevel[dataLevel - 2]->setChecked(true);
  // The sector and class of the indicator, for the data entry sheet.
  sql::Recordset rs = cnQuorSel().Query(
      QStringLiteral("SELECT DISTINCT S1.SectorLabel1, S2.SectorLabel2 FROM _Data AS D "
                     "INNER JOIN Indicator_Sector AS I_S ON D.IndicatorGId = I_S.IndicatorGId "
                     "INNER JOIN SectorLabel2 AS S2 ON I_S.SectorLabel2GId = S2.SectorLabel2GId "
                     "INNER JOIN Sector AS S ON S2.SectorLabel2GId = S.SectorLabel2GId "
                     "INNER JOIN SectorLabel1 AS S1 ON S.SectorLabel1GId = S1.SectorLabel1GId "
                     "WHERE D.[Indicator] = ?"),
      {SourceIndicator()});
  if (rs.IsOpen() && !rs.Eof()) {
    Calc().sCalcCaption = SetCaption(rs.Value(0).toString(), nullptr, true);
    Calc().sCalcCaption2 = SetCaption(rs.Value(1).toString(), nullptr, true);
  }
}

QString frmCalculates::AppendToName(const QString& name, const QString& list) {
  if (list.trimmed().isEmpty()) return name;
  // Whole names: "Male" is not in "[Female] + [Urban]".
  if (list.startsWith(QLatin1Char('[')) ? list.contains(QStringLiteral("[") + name + QStringLiteral("]")) : list == name)
    return list;
  const QString head = list.startsWith(QLatin1Char('[')) ? list : QStringLiteral("[") + list + QStringLiteral("]");
  return head + QStringLiteral(" + [") + name + QStringLiteral("]");
}

namespace {

// The classification of the indicator's rows of _Data: sector, class and the named columns.
const char* const kClassifiedData =
    " FROM _Data AS D INNER JOIN Indicator_Sector AS I_S ON D.IndicatorGId = I_S.IndicatorGId"
    " INNER JOIN SectorLabel2 AS S2 ON I_S.SectorLabel2GId = S2.SectorLabel2GId"
    " INNER JOIN Sector AS S ON S2.SectorLabel2GId = S.SectorLabel2GId"
    " INNER JOIN SectorLabel1 AS S1 ON S1.SectorLabel1GId = S.SectorLabel1GId WHERE D.[Indicator] = ?";

}  // namespace

void frmCalculates::FillStep3ForCalcs() {
  if (!bRefillSaveAs) return;
  bRefillSaveAs = false;
  CalcState& calc = Calc();
  for (QLineEdit* box : {txtDecimals, txtScaleMin, txtScaleMax})
    if (box->text().trimmed().isEmpty())
      box->setText(box == txtScaleMax ? QStringLiteral("100") : QStringLiteral("0"));
  // The source indicator: a new one brings its own sector, class and name.
  const ui::KeyedListModel& sel = lstSelected_Step1[0]->Items();
  const bool withSubpop = sel.Count() > 0 && sel.ColumnCount() >= 2;
  const QString first = sel.Count() > 0 ? sel.Text(1).trimmed() : QString();
  const bool changed = first.compare(calc.sCalcName, Qt::CaseInsensitive) != 0;
  if (changed) calc.sCalcName = first;
  if (withSubpop && sel.Text(1, 1).trimmed().compare(calc.sCalcSubgroup, Qt::CaseInsensitive) != 0)
    calc.sCalcSubgroup = sel.Text(1, 1).trimmed();
  if (changed) {
    sql::Recordset rs = cnQuorSel().Query(
        QStringLiteral("SELECT S1.SectorLabel1, S2.SectorLabel2, D.TimePeriod, D.Source") + QLatin1String(kClassifiedData),
        {calc.sCalcName});
    if (rs.IsOpen() && !rs.Eof()) {
      cmbSector->setEditText(SetCaption(rs.Value(0).toString(), nullptr, true));
      cmbClass->setEditText(SetCaption(rs.Value(1).toString(), nullptr, true));
    }
  }
  if (StepsOf(iCalcType).second == SecondStep::Weights) {
    if (cmbIndicator->currentText().trimmed().isEmpty()) cmbIndicator->setEditText(GetString(QStringLiteral("LOG_INDEX")));
    if (txtUnit->text().trimmed().isEmpty()) txtUnit->setText(GetString(QStringLiteral("LOG_INDEX")));
  } else {
    if (changed) cmbIndicator->setEditText(calc.sCalcName);
    if (txtUnit->text().trimmed().isEmpty()) txtUnit->setText(GetString(QStringLiteral("PERCENT")));
  }
  // The subgroup: those of the chosen rows, or for an index without them, the one each indicator
  // stands for in the index.
  QString list;
  if (withSubpop) {
    for (int i = 1; i <= sel.Count(); ++i) list = AppendToName(sel.Text(i, 1), list);
  } else if (StepsOf(iCalcType).second == SecondStep::Weights) {
    for (int i = 1; i <= sel.Count(); ++i)
      if (const QString subgroup = IndexSubgroup(cnQuorSel(), sel.Text(i)); !subgroup.isEmpty())
        list = AppendToName(SetCaption(subgroup, nullptr, true), list);
  }
  cmbSubpop->setEditText(FitSubgroupName(list.trimmed().isEmpty() ? calc.sCalcSubgroup : list));
  if (txtDecimals->text().trimmed().isEmpty()) txtDecimals->setText(QStringLiteral("0"));
}

void frmCalculates::FillStep3ForFORMULA() {
  if (!bRefillSaveAs) return;
  bRefillSaveAs = false;
  CalcState& calc = Calc();
  txtFormula->setPlainText(FormulaText().trimmed());
  const ui::KeyedListModel& avl = lstAvailable_Step1[0]->Items();
  if (calc.sCalcName.trimmed().isEmpty() && avl.Count() > 0) {
    calc.sCalcName = avl.Text(1);
    calc.sCalcSubgroup = avl.Text(1, 1);
  }
  // The first term's indicator gives sector, class, name and unit, whatever was typed before.
  sql::Recordset rs = cnQuorSel().Query(QStringLiteral("SELECT S1.SectorLabel1, S2.SectorLabel2, D.Subpop, D.Source, "
                                                       "D.Unit, D.TimePeriod") +
                                            QLatin1String(kClassifiedData) + QStringLiteral(" AND D.Subpop = ?"),
                                        {calc.sCalcName, calc.sCalcSubgroup});
  if (rs.IsOpen() && !rs.Eof()) {
    cmbSector->setEditText(SetCaption(rs.Value(0).toString(), nullptr, true));
    cmbClass->setEditText(SetCaption(rs.Value(1).toString(), nullptr, true));
    cmbIndicator->setEditText(calc.sCalcName);
    txtUnit->setText(rs.Value(4).toString());
  }
  // The subgroups of the formula's operands, each once, matched as whole names.
  QString list;
  const qv::Result<sheet::OperandFormula> formula = sheet::OperandFormula::Parse(FormulaText());
  if (formula.ok())
    for (int i = 1; i <= avl.Count(); ++i)
      if (formula.value().IndexOf(avl.Text(i), avl.Text(i, 1)) >= 0) list = AppendToName(avl.Text(i, 1), list);
  cmbSubpop->setEditText(FitSubgroupName(list.trimmed().isEmpty() ? calc.sCalcSubgroup : list));
  if (txtDecimals->text().trimmed().isEmpty()) txtDecimals->setText(QStringLiteral("0"));
}

}  // namespace qv::calc
