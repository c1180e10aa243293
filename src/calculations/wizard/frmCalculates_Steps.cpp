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

#include "calculations/aggregate/TransformUnit.h"
#include "calculations/wizard/frmCalculates.h"
#include "calculations/work/CalcKinds.h"
#include "calculations/wizard/NumberKeys.h"
#include "calculations/work/StepDefaults.h"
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

// How a text read from the database is shown in a field.
ShownText ShownLiteral() {
  return [](const QString& text) { return SetCaption(text, nullptr, true); };
}

void SetDirection(QTableWidget* grid, int row, bool high) {
  grid->item(row, 2)->setData(Qt::CheckStateRole, high ? Qt::Checked : Qt::Unchecked);
  grid->item(row, 3)->setText(high ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace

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
  const QList<WeightRow> rows = IndexWeightRows(ListRows(lstSelected_Step1[0]), lstSelected_Step1[0]->Items().ColumnCount() >= 2);
  const int n = int(rows.size());
  grdW->setRowCount(0);
  grdW->setRowCount(n);
  QFont numberFont = grdW->font();
  UseDefaultFontFace(numberFont);
  for (int r = 0; r < n; ++r) {
    grdW->setItem(r, 0, Fixed(rows[r].label));
    auto* weight = new QTableWidgetItem(QString::number(rows[r].weight));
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
  grdUnit->setRowCount(0);
  QFont numberFont = grdUnit->font();
  UseDefaultFontFace(numberFont);
  for (const QString& unit : SourceUnits(cnQuorSel(), SourceIndicator(), ShownLiteral())) {
    const int r = grdUnit->rowCount();
    grdUnit->insertRow(r);
    grdUnit->setItem(r, 0, Fixed(unit));
    auto* factor = new QTableWidgetItem();
    factor->setFont(numberFont);
    grdUnit->setItem(r, 1, factor);
  }
}

void frmCalculates::FillStep2ForSubTotal() {
  QList<bool> ticked;
  for (const QCheckBox* box : chkLevel) ticked << box->isChecked();
  const QString indicator = SourceIndicator().trimmed();
  const SubtotalLevels levels =
      SubtotalLevelsFor(cnQuorSel(), indicator, source_.indicator, ticked, txtDLevel->text().toInt(), ShownLiteral());
  source_ = {indicator, QString(), QString()};
  subtotalSource_ = {levels.sector, levels.className, indicator, QString(), QString()};
  txtDLevel->setText(QString::number(levels.dataLevel));
  for (int i = 0; i < 10; ++i) {
    chkLevel[i]->setEnabled(levels.enabled[i]);
    chkLevel[i]->setChecked(levels.ticked[i]);
  }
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

void frmCalculates::FillStep3ForCalcs() {
  if (!bRefillSaveAs) return;
  bRefillSaveAs = false;
  const bool denominators = StepsOf(iCalcType).second == SecondStep::Denominators;
  const QString shownDecimals = txtDecimals->text().trimmed();
  SaveAsFields f = SaveAsDefaults(cnQuorSel(), iCalcType, ListRows(lstSelected_Step1[0]),
                                  lstSelected_Step1[0]->Items().ColumnCount() >= 2, SaveAsShown(), &source_,
                                  ShownLiteral(), denominators ? ListRows(lstSelected_Step1[1]) : QList<CalcElement>());
  // A unit transformation suggests the decimals that keep its values (0 would turn 775 thousands
  // into 0 millions), as long as the box holds no number the user chose.
  const QVariant suggested = txtDecimals->property("suggestedDecimals");
  if (StepsOf(iCalcType).second == SecondStep::Factors &&
      (shownDecimals.isEmpty() || (suggested.isValid() && shownDecimals == suggested.toString()))) {
    const CalcInput in = Input();
    QList<QPair<QString, QString>> grid;
    for (const UnitFactorText& t : in.factors) grid.append({t.unit, t.factor});
    if (const auto factors = ReadFactors(grid); factors && !in.elements.isEmpty()) {
      f.decimals = QString::number(KeptDecimals(cnQuorSel(), in.elements.first().indicator, *factors));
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
