// The second step's editors (see SecondStepEditors.h).
#include "calculations/wizard/SecondStepEditors.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "calculations/kinds/TransformUnit.h"
#include "calculations/wizard/NumberKeys.h"
#include "calculations/wizard/frmCalculates.h"
#include "calculations/ground/CalcState.h"
#include "calculations/ground/StepChecks.h"
#include "calculations/ground/StepDefaults.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/Twips.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "ui/Captions.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

namespace qv::calc {

namespace {

QTableWidgetItem* Fixed(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

QString GridText(const QTableWidget* grid, int row, int col) {
  const QTableWidgetItem* item = grid->item(row, col);
  return item ? item->text() : QString();
}

// A label's text as a screen reader names its field by it.
QString Plain(const QString& text) { return QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed(); }

QWidget* NewPage(const SecondStepHost& host, const char* name) {
  auto* page = new QWidget(host.frame);
  page->setObjectName(QLatin1String(name));
  host.frame->layout()->addWidget(page);
  return page;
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

// ---- The per cent: the denominators' lists ----------------------------------------------------

// The page of the second pair of lists, which the wizard's input lists run.
class DenominatorsEditor : public SecondStepEditor {
 public:
  explicit DenominatorsEditor(const SecondStepHost& host) : page_(host.denominators), chosen_(host.chosenDenominators) {
    page_->show();
  }
  QWidget* Page() const override { return page_; }
  bool Show(const CalcInput&) override { return chosen_->Items().Count() > 0; }
  void Gather(CalcInput& input) const override {
    input.Own<DenominatorsInput>().denominators = frmCalculates::ListRows(chosen_);
  }

 private:
  QWidget* page_;
  ui::KeyedListView* chosen_;
};

// ---- The composite index: the weights --------------------------------------------------------

// The weights' editor, laid over the weight cell: Enter and Down write the weight and go on to
// the row below, Up to the row above.
class WeightCellEditor : public QStyledItemDelegate {
 public:
  explicit WeightCellEditor(QTableWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    QLineEdit* box = NumberEditor(parent, "txtFill");
    box->installEventFilter(const_cast<WeightCellEditor*>(this));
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
        // The grid opens the cell's editor as its current cell changes (its edit triggers);
        // asking for it again would fail.
        grid_->setCurrentCell(to, 1);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  QTableWidget* grid_;
};

// Space on the direction column turns the current row's direction.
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

// The direction cell: its box is a picture of the row's direction flag (column 3), not a box the
// user ticks; a click or Space there goes through Toggle, which refuses a row without a weight,
// so the picture and the flag the index reads never differ.
QTableWidgetItem* DirectionCell() {
  QTableWidgetItem* item = Fixed(QString());
  item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  return item;
}

void SetDirection(QTableWidget* grid, int row, bool high) {
  grid->item(row, 2)->setData(Qt::CheckStateRole, high ? Qt::Checked : Qt::Unchecked);
  grid->item(row, 3)->setText(high ? QStringLiteral("1") : QStringLiteral("0"));
}

// The weights grid's columns: the weight and the direction at least 1320 and 1245 twips and
// as wide as their headers (longer in some languages, and bold on the current column), the
// indicator taking the rest of the grid (6450 twips at the window's first size), so the
// direction never hides behind a scroll bar.
void FitWeightColumns(QTableWidget* grid) {
  QHeaderView* header = grid->horizontalHeader();
  QFont bold = header->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  const int margins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
  const int least[3] = {6450, 1320, 1245};
  for (int c = 1; c <= 2; ++c) {
    const QTableWidgetItem* head = grid->horizontalHeaderItem(c);
    const int text = head ? fm.horizontalAdvance(head->text()) + margins : 0;
    grid->setColumnWidth(c, qMax(TwipsToPx(least[c]), text));
  }
  header->setSectionResizeMode(0, QHeaderView::Stretch);
}

class WeightsEditor : public SecondStepEditor {
 public:
  explicit WeightsEditor(const SecondStepHost& host) {
    PicINDEX_Step2 = NewPage(host, "PicINDEX_Step2");
    grdW = new QTableWidget(0, 4, PicINDEX_Step2);
    grdW->setObjectName(QStringLiteral("grdW"));
    grdW->verticalHeader()->hide();
    auto* weights = new WeightCellEditor(grdW);
    grdW->setItemDelegateForColumn(1, weights);
    // Tab and Shift+Tab leave the grid, from a weight being typed too, for the wizard's
    // controls around it; the arrows and Return move between the rows.
    grdW->setTabKeyNavigation(false);
    QObject::connect(weights, &QAbstractItemDelegate::closeEditor, grdW,
                     [this, next = host.focusNext, previous = host.focusPrevious](
                         QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                       if (hint != QAbstractItemDelegate::EditNextItem &&
                           hint != QAbstractItemDelegate::EditPreviousItem)
                         return;
                       const std::function<void()> leave =
                           hint == QAbstractItemDelegate::EditNextItem ? next : previous;
                       QTimer::singleShot(0, grdW, [this, leave] {
                         QWidget* focus = QApplication::focusWidget();
                         if (!leave || !focus || (focus != grdW && !grdW->isAncestorOf(focus))) return;
                         grdW->setFocus(Qt::OtherFocusReason);
                         leave();
                       });
                     });
    grdW->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    grdW->setSelectionMode(QAbstractItemView::SingleSelection);
    grdW->setColumnHidden(3, true);
    QObject::connect(grdW, &QTableWidget::cellClicked, grdW, [this](int row, int column) {
      if (column == 2) Toggle(row);
    });
    grdW->installEventFilter(new DirectionKeys(grdW, [this](int row) { Toggle(row); }));
    (new QVBoxLayout(PicINDEX_Step2))->addWidget(grdW);
  }
  QWidget* Page() const override { return PicINDEX_Step2; }

  void SetUp() override {
    grdW->setHorizontalHeaderLabels({GetString(QStringLiteral("Comm_Indicator")),
                                     GetString(QStringLiteral("INDEX GRID WEIGHT")),
                                     GetString(QStringLiteral("INDEX GRID HIGH")), QString()});
    FitWeightColumns(grdW);
    grdW->setAccessibleName(GetString(QStringLiteral("INDEX GRID WEIGHT")));
  }
  void Leaving(int from) override {
    if (from == 0) refill_ = true;
  }
  bool Show(const CalcInput& chosen) override {
    if (!refill_) return true;
    refill_ = false;
    const QList<WeightRow> rows = IndexWeightRows(chosen.elements, chosen.withSubgroups);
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
    return true;
  }
  void Gather(CalcInput& input) const override {
    QList<IndexWeight>& weights = input.Own<WeightsInput>().weights;
    for (int r = 0; r < grdW->rowCount(); ++r)
      weights.append({GridText(grdW, r, 1), GridText(grdW, r, 3).trimmed() == QLatin1String("1")});
  }
  void Point(const StepCheck& check) override {
    if (check.row >= 0) grdW->setCurrentCell(check.row, 1);
    if (check.focus == StepCheck::Focus::Weights) grdW->setFocus();
  }

 private:
  // Turns row `row`'s direction (0-based) between high and low; refused with "102" while the
  // row has no weight.
  void Toggle(int row) {
    if (row < 0 || row >= grdW->rowCount() || !grdW->item(row, 3)) return;
    const QTableWidgetItem* weight = grdW->item(row, 1);
    if (!weight || sql::vb::Val(weight->text()) == 0) {
      ShowMessage(QStringLiteral("102"), msg::kOK, msg::kInformation);
      grdW->setCurrentCell(row, 1);
      grdW->setFocus();
      return;
    }
    SetDirection(grdW, row, grdW->item(row, 3)->text() != QLatin1String("1"));
  }

  QWidget* PicINDEX_Step2 = nullptr;
  QTableWidget* grdW = nullptr;
  bool refill_ = false;
};

// ---- The unit transformation: the target unit and the factors ----------------------------------

// The conversion factors' editor: a number, digits and one point only.
class FactorCellEditor : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return NumberEditor(parent, "txtFillUnit");
  }
};

class FactorsEditor : public SecondStepEditor {
 public:
  explicit FactorsEditor(const SecondStepHost& host) {
    PicTUNIT_Step2 = NewPage(host, "PicTUNIT_Step2");
    auto* tl = new QGridLayout(PicTUNIT_Step2);
    lblTUnit = new QLabel(PicTUNIT_Step2);
    lblTUnit->setObjectName(QStringLiteral("lblTUnit"));
    rtbTUnit = new QLineEdit(PicTUNIT_Step2);
    rtbTUnit->setObjectName(QStringLiteral("rtbTUnit"));
    lblTUnit->setBuddy(rtbTUnit);
    // A unit typed, even the one offered, is the user's own from then on.
    QObject::connect(rtbTUnit, &QLineEdit::textEdited, rtbTUnit, [this] { offered_.clear(); });
    grdUnit = new QTableWidget(0, 2, PicTUNIT_Step2);
    grdUnit->setObjectName(QStringLiteral("grdUnit"));
    grdUnit->verticalHeader()->hide();
    tl->addWidget(lblTUnit, 0, 0);
    tl->addWidget(rtbTUnit, 0, 1);
    tl->addWidget(grdUnit, 1, 0, 1, 2);
    grdUnit->setColumnCount(2);
    grdUnit->setColumnWidth(0, TwipsToPx(50 * 120));
    grdUnit->setColumnWidth(1, TwipsToPx(20 * 120));
    grdUnit->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    auto* factors = new FactorCellEditor(grdUnit);
    grdUnit->setItemDelegateForColumn(1, factors);
    // Tab and Shift+Tab leave the grid, from a factor being typed too: Shift+Tab reaches the
    // target unit above it rather than going round the grid's cells.
    grdUnit->setTabKeyNavigation(false);
    QObject::connect(factors, &QAbstractItemDelegate::closeEditor, grdUnit,
                     [this, next = host.focusNext](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                       if (hint != QAbstractItemDelegate::EditNextItem &&
                           hint != QAbstractItemDelegate::EditPreviousItem)
                         return;
                       const bool back = hint == QAbstractItemDelegate::EditPreviousItem;
                       QTimer::singleShot(0, grdUnit, [this, back, next] {
                         if (back)
                           rtbTUnit->setFocus(Qt::BacktabFocusReason);
                         else if (grdUnit->hasFocus() && next)
                           next();
                       });
                     });
  }
  QWidget* Page() const override { return PicTUNIT_Step2; }

  void SetUp() override {
    SetCaption(QStringLiteral("TRANSFORM TARGET UNIT"), lblTUnit);
    grdUnit->setHorizontalHeaderLabels(
        {GetString(QStringLiteral("TRANSFORM GRID SOURCE")), GetString(QStringLiteral("TRANSFORM TARGET CONVERSION"))});
    grdUnit->setAccessibleName(GetString(QStringLiteral("TRANSFORM TARGET CONVERSION")));
    rtbTUnit->setAccessibleName(Plain(lblTUnit->text()));
  }
  void ListsRefilled() override {
    rtbTUnit->clear();
    offered_.clear();
  }
  void Leaving(int from) override {
    if (from == 0) refill_ = true;
  }
  bool Show(const CalcInput& chosen) override {
    if (!refill_) return true;
    refill_ = false;
    grdUnit->setRowCount(0);
    QFont numberFont = grdUnit->font();
    UseDefaultFontFace(numberFont);
    const QString source = chosen.elements.isEmpty() ? QString() : chosen.elements.first().indicator;
    const QStringList units = SourceUnits(*chosen.working, source, ShownLiteral());
    // The first unit is offered as the target until one is typed: with its factor 1 the others
    // are brought into it (a factor other than 1 into it is refused when the step is left). An
    // offered unit follows the indicator chosen since; one the user typed is kept.
    const QString shown = rtbTUnit->text();
    if (shown.trimmed().isEmpty() || (!offered_.isEmpty() && shown == offered_)) {
      offered_ = units.value(0);
      rtbTUnit->setText(offered_);
    }
    for (const QString& unit : units) {
      const int r = grdUnit->rowCount();
      grdUnit->insertRow(r);
      grdUnit->setItem(r, 0, Fixed(unit));
      auto* factor = new QTableWidgetItem();
      factor->setFont(numberFont);
      grdUnit->setItem(r, 1, factor);
    }
    return true;
  }
  void Gather(CalcInput& input) const override {
    FactorsInput& typed = input.Own<FactorsInput>();
    typed.targetUnit = rtbTUnit->text();
    for (int r = 0; r < grdUnit->rowCount(); ++r)
      typed.factors.append({GridText(grdUnit, r, 0), GridText(grdUnit, r, 1)});
  }
  void Point(const StepCheck& check) override {
    if (check.focus == StepCheck::Focus::TargetUnit) rtbTUnit->setFocus();
  }
  // The target unit may not be one of the data's units whose factor is not 1: refused, with a
  // message naming the unit.
  bool Accepts(const CalcInput& input) override {
    const QString unit = TargetUnitClash(CalcKindDecl{.inputs = &InputsOf<FactorsInput>}, input);
    if (unit.isEmpty()) return true;
    ShowMessage(GetString(QStringLiteral("CALC TRANSFORM SAME UNIT")).arg(unit), msg::kOK, msg::kExclamation,
                QString(), false);
    rtbTUnit->setFocus();
    rtbTUnit->selectAll();
    return false;
  }
  // The decimals that keep the converted values (0 would turn 775 thousands into 0 millions).
  std::function<QString(sql::Connection&)> SuggestedDecimals(const CalcInput& input) const override {
    QList<QPair<QString, QString>> grid;
    for (const UnitFactorText& t : input.Own<FactorsInput>().factors) grid.append({t.unit, t.factor});
    const auto factors = ReadFactors(grid);
    if (!factors || input.elements.isEmpty()) return {};
    return [indicator = input.elements.first().indicator, factors = *factors](sql::Connection& cn) {
      return QString::number(KeptDecimals(cn, indicator, factors));
    };
  }

 private:
  QWidget* PicTUNIT_Step2 = nullptr;
  QLabel* lblTUnit = nullptr;
  QLineEdit* rtbTUnit = nullptr;
  QTableWidget* grdUnit = nullptr;
  bool refill_ = false;
  QString offered_;  // the unit put in the target box and not typed over since; empty when none
};

// ---- The subtotal: the levels -----------------------------------------------------------------

class LevelsEditor : public SecondStepEditor {
 public:
  explicit LevelsEditor(const SecondStepHost& host) {
    PicSubtotal_Step2 = NewPage(host, "PicSubtotal_Step2");
    auto* sl = new QGridLayout(PicSubtotal_Step2);
    lblLevel[0] = new QLabel(PicSubtotal_Step2);
    lblLevel[0]->setObjectName(QStringLiteral("lblLevel0"));
    txtDLevel = new QLineEdit(PicSubtotal_Step2);
    txtDLevel->setObjectName(QStringLiteral("txtDLevel"));
    txtDLevel->setReadOnly(true);
    lblLevel[1] = new QLabel(PicSubtotal_Step2);
    lblLevel[1]->setObjectName(QStringLiteral("lblLevel1"));
    sl->addWidget(lblLevel[0], 0, 0);
    sl->addWidget(txtDLevel, 0, 1);
    sl->addWidget(lblLevel[1], 1, 0);
    for (int i = 0; i < 10; ++i) {
      chkLevel[i] = new QCheckBox(PicSubtotal_Step2);
      chkLevel[i]->setObjectName(QStringLiteral("chkLevel%1").arg(i));
      sl->addWidget(chkLevel[i], 2 + i / 2, i % 2);
    }
    sl->setRowStretch(7, 1);
  }
  QWidget* Page() const override { return PicSubtotal_Step2; }

  void SetUp() override {
    // The level shows in the default font, as every number box.
    QFont f = txtDLevel->font();
    UseDefaultFontFace(f);
    txtDLevel->setFont(f);
    SetCaption(QStringLiteral("Level"), lblLevel[0]);
    SetCaption(QStringLiteral("Level"), lblLevel[1]);
    for (int i = 0; i < 10; ++i) SetCaption(QStringLiteral("SUBTOTAL LEVEL %1").arg(i + 1), chkLevel[i]);
    txtDLevel->setAccessibleName(Plain(lblLevel[0]->text()));
    for (QCheckBox* box : chkLevel) box->setAccessibleName(Plain(box->text()));
  }
  bool Show(const CalcInput& chosen) override {
    QList<bool> ticked;
    for (const QCheckBox* box : chkLevel) ticked << box->isChecked();
    const QString indicator =
        chosen.elements.isEmpty() ? QString() : chosen.elements.first().indicator.trimmed();
    const SubtotalLevels levels =
        SubtotalLevelsFor(*chosen.working, indicator, previous_, ticked, txtDLevel->text().toInt(), ShownLiteral());
    previous_ = indicator;
    source_ = {levels.sector, levels.className, indicator, QString(), QString()};
    txtDLevel->setText(QString::number(levels.dataLevel));
    for (int i = 0; i < 10; ++i) {
      chkLevel[i]->setEnabled(levels.enabled[i]);
      chkLevel[i]->setChecked(levels.ticked[i]);
    }
    return true;
  }
  void Gather(CalcInput& input) const override {
    LevelsInput& typed = input.Own<LevelsInput>();
    typed.dataLevel = txtDLevel->text().trimmed().toInt();
    for (const QCheckBox* box : chkLevel) {
      typed.levelTicked << box->isChecked();
      typed.levelEnabled << box->isEnabled();
    }
    typed.source = source_;
  }
  bool Accepts(const CalcInput&) override {
    // The preview sets the area-code length of the levels it rolls up to.
    Calc().iCalcOption = 0;
    return true;
  }

 private:
  QWidget* PicSubtotal_Step2 = nullptr;
  QLabel* lblLevel[2] = {};
  QLineEdit* txtDLevel = nullptr;
  QCheckBox* chkLevel[10] = {};
  QString previous_;  // the indicator the levels were last shown for
  CalcNames source_;  // the source indicator: its sector, class and name, which the subtotal keeps
};

}  // namespace

std::unique_ptr<SecondStepEditor> MakeSecondStepEditor(SecondStep which, const SecondStepHost& host) {
  using Maker = std::unique_ptr<SecondStepEditor> (*)(const SecondStepHost&);
  static const std::pair<SecondStep, Maker> kEditors[] = {
      {SecondStep::Denominators, [](const SecondStepHost& h) -> std::unique_ptr<SecondStepEditor> {
         return std::make_unique<DenominatorsEditor>(h);
       }},
      {SecondStep::Weights, [](const SecondStepHost& h) -> std::unique_ptr<SecondStepEditor> {
         return std::make_unique<WeightsEditor>(h);
       }},
      {SecondStep::Factors, [](const SecondStepHost& h) -> std::unique_ptr<SecondStepEditor> {
         return std::make_unique<FactorsEditor>(h);
       }},
      {SecondStep::Levels, [](const SecondStepHost& h) -> std::unique_ptr<SecondStepEditor> {
         return std::make_unique<LevelsEditor>(h);
       }},
  };
  for (const auto& [editor, make] : kEditors)
    if (editor == which) return make(host);
  return std::make_unique<SecondStepEditor>();
}

ShownText ShownLiteral() { return LiteralCaptionNow(); }

}  // namespace qv::calc
