/*
 * Keeps a grid of three ranges and a few setting boxes in step with the records of a ColorCoding
 * shared with the wizard. OpenColorPanelOver finds or makes the panel, waits for stale ranges to
 * be read and then calls Open, which loads the first indicator. Choosing another indicator writes
 * the panel into the old record before the new one is shown, while Apply stores the settings,
 * recomputes the intervals and shows the result. The three colours belong to the whole table and
 * are written as soon as they are picked. The panel's methods count grid rows from 1, Qt's table
 * from 0. One line edit, txtFill, serves as editor for whichever cell is current.
 */
#include "presentations/table/ApplyColorPanel.h"

#include "core/Language.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "core/ValueFormats.h"
#include "platform/responder/Responder.h"
#include "presentations/table/TableSettings.h"
#include "presentations/table/frmTableWizard.h"
#include "ui/WindowTips.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace qv::table {

namespace {

// The language code is trimmed before the comparison, so padding around it does not make English
// look like another language.
bool NotEnglish() { return App().sLanguageCode.trimmed() != TableSettingsRef().sEnglishColumn; }

// Reads a colour kept as one decimal number, the form VbText writes. Text that is not a number is
// passed on as 0.
QColor VbColor(const QString& text) {
  int r = 0, g = 0, b = 0;
  GetRGB(text.toLongLong(), r, g, b);
  return QColor(r, g, b);
}

// Packs red in the lowest byte, then green, then blue: (255, 128, 0) gives 255 + 256 * 128 =
// 33023.
QString VbText(const QColor& c) {
  return QString::number(qint64(c.red()) + 256 * qint64(c.green()) + 65536 * qint64(c.blue()));
}

// A combo or edit box of the panel, named for the tests and labelled by `buddy` (its caption is
// the box's accessible name, and the label's mnemonic moves to the box).
template <typename Box>
Box* LabelledBox(QWidget* panel, const char* name, QLabel* buddy) {
  auto* box = new Box(panel);
  box->setObjectName(QString::fromLatin1(name));
  box->setAccessibleName(buddy->text());
  buddy->setBuddy(box);
  return box;
}

}  // namespace

// The coding is borrowed, not owned: the panel reads and writes through the pointer for its whole
// life, so the coding must outlive it.
ApplyColorPanel::ApplyColorPanel(ColorCoding* coding, QWidget* parent) : QFrame(parent), coding_(coding) {
  setObjectName(QStringLiteral("frmAddColor"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto label = [this](const char* name, const char* key) {
    auto* l = new QLabel(GetString(QString::fromLatin1(key)), this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  lblIndicator = label("lblIndicator", "Comm_Indicator");
  lblMoBreak = label("lblMoBreak", "Method of Breaks");
  lblHighisGood = label("lblHighisGood", "INDEX GRID HIGH");
  lblDecimal = label("lblDecimal", "Comm_DECIMAL");
  lblMin = label("lblMin", "Min");
  lblMax = label("lblMax", "Max");
  cmbIndicator = LabelledBox<QComboBox>(this, "cmbIndicator", lblIndicator);
  cmbBreak = LabelledBox<QComboBox>(this, "cmbBreak", lblMoBreak);
  cmbHighIsGood = LabelledBox<QComboBox>(this, "cmbHighIsGood", lblHighisGood);
  // The position in this list is stored as BreakType and compared with kEqualCount, so the order
  // of the items must match those values.
  cmbBreak->addItems({GetString(QStringLiteral("Equal Count")), GetString(QStringLiteral("Equal Size"))});
  // The position is stored as HighIsGood, and RowColor compares it with kHighIsGoodNo, so this
  // order matters too.
  cmbHighIsGood->addItems({GetString(QStringLiteral("Yes")), GetString(QStringLiteral("No"))});
  txtMinValue = LabelledBox<QLineEdit>(this, "txtMinValue", lblMin);
  txtMaxValue = LabelledBox<QLineEdit>(this, "txtMaxValue", lblMax);
  txtDec = LabelledBox<QLineEdit>(this, "txtDec", lblDecimal);
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  // In the interface language, as the rest of the wizard.
  cmdApply = button("cmdApply", GetStringOr(QStringLiteral("TABLE PANEL APPLY"), QStringLiteral("A&pply")));
  cmdAddOK = button("cmdAddOK", GetStringOr(QStringLiteral("TABLE PANEL OK"), QStringLiteral("&OK")));
  cmdCancelOK = button("cmdCancelOK", GetStringOr(QStringLiteral("TABLE PANEL CANCEL"), QStringLiteral("Cancel")));
  for (QPushButton* b : {cmdApply, cmdAddOK, cmdCancelOK}) b->setAccessibleName(WithoutAccessKeys(b->text()));

  grdAddColor = new QTableWidget(3, 5, this);
  grdAddColor->setObjectName(QStringLiteral("grdAddColor"));
  grdAddColor->setAccessibleName(GetString(QStringLiteral("Apply Color")));
  grdAddColor->verticalHeader()->hide();
  grdAddColor->setSelectionMode(QAbstractItemView::NoSelection);
  // The table's own editing is off because cells are edited through txtFill, which filters the
  // keys.
  grdAddColor->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetColorGridHeader();

  // A child of the viewport, because visualRect gives cell positions in viewport coordinates and
  // ShowCellEditor uses them unchanged.
  txtFill = new QLineEdit(grdAddColor->viewport());
  txtFill->setObjectName(QStringLiteral("txtFill"));
  txtFill->setAccessibleName(GetString(QStringLiteral("Apply Color")));
  QPalette pal = txtFill->palette();
  // With fewer than three colour parts in the settings, the editor keeps its ordinary background.
  if (TableSettingsRef().vGridEditBackColor.size() >= 3)
    pal.setColor(QPalette::Base, QColor(TableSettingsRef().vGridEditBackColor[0].toInt(),
                                        TableSettingsRef().vGridEditBackColor[1].toInt(),
                                        TableSettingsRef().vGridEditBackColor[2].toInt()));
  txtFill->setPalette(pal);
  txtFill->setFrame(false);
  txtFill->hide();
  txtFill->installEventFilter(this);
  // Numbers and labels typed in another language than English show in the default font.
  if (NotEnglish() && !TableSettingsRef().sDefaultFont.isEmpty()) {
    for (QLineEdit* box : {txtFill, txtMaxValue, txtMinValue, txtDec}) {
      QFont f = box->font();
      f.setFamily(TableSettingsRef().sDefaultFont);
      if (TableSettingsRef().bUseDefaultFontSize && TableSettingsRef().iDefaultFontSize > 0)
        f.setPointSize(TableSettingsRef().iDefaultFontSize);
      box->setFont(f);
    }
  }

  auto* form = new QGridLayout;
  form->addWidget(lblIndicator, 0, 0);
  form->addWidget(cmbIndicator, 0, 1, 1, 3);
  form->addWidget(lblMoBreak, 1, 0);
  form->addWidget(cmbBreak, 1, 1);
  form->addWidget(lblHighisGood, 1, 2);
  form->addWidget(cmbHighIsGood, 1, 3);
  form->addWidget(lblMin, 2, 0);
  form->addWidget(txtMinValue, 2, 1);
  form->addWidget(lblMax, 2, 2);
  form->addWidget(txtMaxValue, 2, 3);
  form->addWidget(lblDecimal, 3, 0);
  form->addWidget(txtDec, 3, 1);
  form->addWidget(cmdApply, 3, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdAddOK);
  buttons->addWidget(cmdCancelOK);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(form);
  outer->addWidget(grdAddColor, 1);
  outer->addLayout(buttons);

  // filling_ is set while FillIndicatorCombo rebuilds the list. Without the test, each clear or
  // insert could save and load records halfway through.
  connect(cmbIndicator, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_) IndicatorChosen(index);
  });
  connect(cmdApply, &QPushButton::clicked, this, &ApplyColorPanel::Apply);
  connect(cmdAddOK, &QPushButton::clicked, this, [this] { Close(true); });
  connect(cmdCancelOK, &QPushButton::clicked, this, [this] { Close(false); });
  connect(grdAddColor, &QTableWidget::cellClicked, this, [this](int row, int col) { PickColor(row + 1, col); });
  connect(grdAddColor, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
    // Range, From and To can be edited; Count and Color cannot.
    if (col > 2) return;
    iEditRow = row + 1;
    SetCurrentCell(row + 1, col);
    // Shown once the click has ended, so the grid does not take the focus back from it.
    QTimer::singleShot(0, this, [this] { ShowCellEditor(0, 0, true); });
  });
  // textEdited fires for typing but not for setText, so loading a cell into the editor does not
  // write back to the grid.
  connect(txtFill, &QLineEdit::textEdited, this,
          [this](const QString& text) { SetCellText(iEditRow, CurrentGridCol(), text); });
  connect(txtFill, &QLineEdit::editingFinished, this,
          [this] { SetCellText(iEditRow, CurrentGridCol(), txtFill->text()); });
  // Stays hidden until Open, even when its parent is shown.
  hide();
}

void ApplyColorPanel::SetColorGridHeader() {
  // These five names must keep the order of the grid columns, as must the translated keys below,
  // since cells are addressed by column number.
  QStringList header = QStringLiteral("Range|From|To|Count|Color").split(QLatin1Char('|'));
  if (NotEnglish()) {
    header.clear();
    for (const char* key : {"Range", "From", "To", "TABLE COLOR COUNT", "COMM_Color"})
      header << GetString(QString::fromLatin1(key)).remove(QLatin1Char('&'));
    QFont f = grdAddColor->font();
    f.setFamily(TableSettingsRef().sDefaultFont);
    if (TableSettingsRef().iDefaultFontSize > 0) f.setPointSize(TableSettingsRef().iDefaultFontSize);
    grdAddColor->setFont(f);
  }
  grdAddColor->setHorizontalHeaderLabels(header);
  const int widths[5] = {4050, 1500, 1500, 1000, 1000};
  for (int c = 0; c < 5; ++c) {
    grdAddColor->setColumnWidth(c, TwipsToPx(widths[c]));
    if (QTableWidgetItem* h = grdAddColor->horizontalHeaderItem(c))
      h->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter));
  }
  // The same five widths, 9050 twips together, are summed here, so a change to the widths above
  // must be made in both places.
  grdAddColor->setMinimumWidth(TwipsToPx(4050 + 1500 + 1500 + 1000 + 1000) + 4);
}

// A refused rebuild returns before anything is filled or shown. With no rebuild bound, a stale
// request goes on with the records as they are.
bool ApplyColorPanel::Open(bool stale) {
  if (stale && rebuild_ && !rebuild_()) return false;
  FillIndicatorCombo();
  show();
  raise();
  iEditRow = 1;
  SetCurrentCell(1, 0);
  // Places the editor over the first cell and loads its text without showing it; a double click
  // brings it up.
  ShowCellEditor(0, 0, false);
  return true;
}

void ApplyColorPanel::FillIndicatorCombo() {
  filling_ = true;
  cmbIndicator->clear();
  for (const IndicatorColorRanges& r : coding_->ColorRanges) cmbIndicator->addItem(r.IndicatorName);
  filling_ = false;
  if (cmbIndicator->count() > 0) {
    // The first insert already made item 0 current while filling_ was set, so this call may change
    // nothing and send no signal. IndicatorChosen is therefore called directly, or the first
    // record would not be loaded.
    cmbIndicator->setCurrentIndex(0);
    IndicatorChosen(0);
  }
}

// The save must come before ShowColorRanges, which overwrites the boxes and cells that hold the
// user's edits. An index of -1 means no record has been shown yet, so there is nothing to save.
void ApplyColorPanel::IndicatorChosen(int index) {
  if (index < 0) return;
  if (iColorIndicatorIndex >= 0) SaveColorRangesFromPanel(iColorIndicatorIndex);
  ShowColorRanges(index);
  iColorIndicatorIndex = index;
}

// Copies the settings and the first four columns back into the record. Colours are left out
// because they live in TableColors, not in the record.
void ApplyColorPanel::SaveColorRangesFromPanel(int index) {
  if (index < 0 || index >= int(coding_->ColorRanges.size())) return;
  IndicatorColorRanges& r = coding_->ColorRanges[size_t(index)];
  StoreSettings(r);
  for (int k = 1; k <= 3; ++k) {
    ColorRange& c = r.Ranges[size_t(k - 1)];
    c.Label = CellText(k, 0);
    c.FromValue = CellText(k, 1);
    c.ToValue = CellText(k, 2);
    // Text that is not a whole number becomes 0. ShowColorRanges writes counts without group
    // separators, so they read back unchanged.
    c.Count = CellText(k, 3).toLongLong();
  }
}

void ApplyColorPanel::StoreSettings(IndicatorColorRanges& r) const {
  r.BreakType = cmbBreak->currentIndex();
  r.HighIsGood = cmbHighIsGood->currentIndex();
  // A box that holds no number keeps the record's value.
  if (auto v = BoundNumber(txtMinValue->text(), coding_->style)) r.MinValue = *v;
  if (auto v = BoundNumber(txtMaxValue->text(), coding_->style)) r.MaxValue = *v;
  bool ok = false;
  // Only a whole number is taken: "2" sets two decimals, while "2.5" or an empty box leaves the
  // record as it was.
  const int d = txtDec->text().trimmed().toInt(&ok);
  if (ok) r.Decimals = d;
}

void ApplyColorPanel::ShowColorRanges(int index) {
  if (index < 0 || index >= int(coding_->ColorRanges.size())) return;
  const IndicatorColorRanges& r = coding_->ColorRanges[size_t(index)];
  cmbBreak->setCurrentIndex(r.BreakType);
  cmbHighIsGood->setCurrentIndex(r.HighIsGood);
  txtMinValue->setText(GetNumberFormat(QVariant(r.MinValue), coding_->style.grouped, coding_->style.locale));
  txtMaxValue->setText(GetNumberFormat(QVariant(r.MaxValue), coding_->style.grouped, coding_->style.locale));
  txtDec->setText(QString::number(r.Decimals));
  for (int k = 1; k <= 3; ++k) {
    const ColorRange& c = r.Ranges[size_t(k - 1)];
    SetCellText(k, 0, c.Label);
    SetCellText(k, 1, c.FromValue);
    SetCellText(k, 2, c.ToValue);
    SetCellText(k, 3, QString::number(c.Count));
    // The empty text makes sure the colour cell has an item, since PaintColorCells skips cells
    // without one.
    SetCellText(k, 4, QString());
  }
  // Painting comes after the high-is-good box is set, because RowColor reads the box and not the
  // record.
  PaintColorCells();
}

// Returns a reference into the shared table colours, so PickColor can assign through it. With
// high-is-good on Yes, rows 1, 2, 3 use colours 0, 1, 2. On No the ends swap: row 1 gives 3 - 1 =
// 2, row 3 gives 0, and row 2 keeps 1.
QString& ApplyColorPanel::RowColor(int row) {
  const bool no = cmbHighIsGood->currentIndex() == kHighIsGoodNo;
  int k = row - 1;  // 0..2
  if (no && row != 2) k = 3 - row;
  return coding_->TableColors[size_t(std::clamp(k, 0, 2))];
}

void ApplyColorPanel::PaintColorCells() {
  for (int k = 1; k <= 3; ++k) {
    QTableWidgetItem* item = grdAddColor->item(k - 1, 4);
    if (!item) continue;
    QColor c = VbColor(RowColor(k));
    if (c == QColor(0, 0, 0)) c = QColor(1, 0, 0);  // black shows as the nearest colour
    item->setBackground(c);
  }
}

void ApplyColorPanel::Apply() {
  const int i = cmbIndicator->currentIndex();
  if (i < 0 || i >= int(coding_->ColorRanges.size())) return;
  // The interval methods are given only the index, so the settings must be in the record before
  // they run. Cell texts are not stored here, and ShowColorRanges then replaces them with the
  // record's values.
  StoreSettings(coding_->ColorRanges[size_t(i)]);
  if (cmbBreak->currentIndex() == kEqualCount)
    coding_->GetEqualCountIntervals(i);
  else
    coding_->GetEqualSizeIntervals(i);
  ShowColorRanges(i);
}

// Every cell click arrives here, and the first test lets through only the colour column of the
// three rows.
void ApplyColorPanel::PickColor(int row, int col) {
  if (col != 4 || row < 1 || row > 3) return;
  QTableWidgetItem* item = grdAddColor->item(row - 1, col);
  const QColor initial = item ? item->background().color() : QColor();
  const std::optional<QColor> chosen = responder::GetColor(QStringLiteral("grdAddColor"), this, initial);
  // Leaving the colour dialog without a choice changes neither the table colour nor the cell.
  if (!chosen || !chosen->isValid()) return;
  // The chosen colour is stored as it is, black included; only the cell's background uses the
  // near-black substitute. With high-is-good on No, a pick in row 1 changes colour 2.
  RowColor(row) = VbText(*chosen);
  if (item) item->setBackground(*chosen == QColor(0, 0, 0) ? QColor(1, 0, 0) : *chosen);
}

// Only hides the panel and passes the answer on: nothing is stored or restored here, so acting on
// OK is left to whoever is connected to closed.
void ApplyColorPanel::Close(bool ok) {
  txtFill->hide();
  hide();
  emit closed(ok);
}

// With no current cell Qt gives -1, which becomes row 1, so the result can always be used as a
// grid row.
int ApplyColorPanel::CurrentGridRow() const { return std::max(grdAddColor->currentRow(), 0) + 1; }
int ApplyColorPanel::CurrentGridCol() const { return std::max(grdAddColor->currentColumn(), 0); }

// Positions outside the grid are pulled to its edge, so row 0 becomes 1 and row 5 becomes 3.
void ApplyColorPanel::SetCurrentCell(int row, int col) {
  grdAddColor->setCurrentCell(std::clamp(row, 1, 3) - 1, std::clamp(col, 0, 4));
}

QString ApplyColorPanel::CellText(int row, int col) const {
  const QTableWidgetItem* item = grdAddColor->item(row - 1, col);
  return item ? item->text() : QString();
}

void ApplyColorPanel::SetCellText(int row, int col, const QString& text) {
  // iEditRow is 0 until the panel first opens, so an editor signal before then is dropped here.
  if (row < 1 || row > 3) return;
  QTableWidgetItem* item = grdAddColor->item(row - 1, col);
  if (!item) {
    item = new QTableWidgetItem;
    grdAddColor->setItem(row - 1, col, item);
  }
  item->setText(text);
}

// Column 0 means "stay on the current cell", and the row is then ignored; the callers here pass 0,
// 0 after moving the current cell themselves.
void ApplyColorPanel::ShowCellEditor(int col, int row, bool show) {
  if (col >= 1) SetCurrentCell(row, col);
  const int r = CurrentGridRow() - 1;
  const int c = CurrentGridCol();
  const QRect cell = grdAddColor->visualRect(grdAddColor->model()->index(r, c));
  // One pixel is left on each side so that the grid lines stay visible around the editor.
  txtFill->setGeometry(cell.adjusted(1, 1, -1, -1));
  txtFill->setText(CellText(r + 1, c));
  txtFill->setVisible(show);
  txtFill->raise();
  if (show) {
    txtFill->setFocus();
    txtFill->selectAll();
  }
}

// Here key is a character code. The decimal point follows the style's locale when numbers are
// grouped and is a full stop otherwise. With "1.5" already in the cell a second point gives 0, but
// in an empty text it is let in.
int ApplyColorPanel::FilterNumericKey(int key, const QString& text) const {
  const QChar point = coding_->style.grouped ? coding_->style.locale.decimalPoint().at(0) : QLatin1Char('.');
  if (key >= '0' && key <= '9') return key;
  if (key == Qt::Key_Backspace) return key;
  if (key == point.unicode() && !text.contains(point)) return key;
  return 0;
}

bool ApplyColorPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != txtFill) return QFrame::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) {
    // Leaving the editor by any route keeps what was typed. The event still goes on to the line
    // edit, which needs it for its own focus handling.
    SetCellText(iEditRow, CurrentGridCol(), txtFill->text());
    txtFill->hide();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // The cell is brought up to date before any move, because the editor is about to be loaded with
  // another cell's text.
  SetCellText(iEditRow, CurrentGridCol(), txtFill->text());
  const int row = iEditRow;
  const int col = CurrentGridCol();
  // A freshly shown editor has all its text selected, so Left and Right move between cells at
  // once. After a click into the text they move the caret until it reaches an end.
  const bool allSelected = txtFill->hasSelectedText() && txtFill->selectedText() == txtFill->text();
  int newRow = row, newCol = col;
  bool moved = false;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
      // In row 3 the key is swallowed, which also keeps Return from pressing the default OK button
      // while a cell is being edited.
      if (row < 3)
        newRow = row + 1, moved = true;
      else
        return true;
      break;
    case Qt::Key_Up:
      if (row > 1)
        newRow = row - 1, moved = true;
      else
        return true;
      break;
    case Qt::Key_Right:
      if (txtFill->cursorPosition() == txtFill->text().size() || allSelected) {
        // From the To column the cell stays the same, yet moved is still set, so the editor is
        // reloaded with its text selected.
        if (col < 2) newCol = col + 1;
        moved = true;
      }
      break;
    case Qt::Key_Left:
      if (txtFill->cursorPosition() == 0 || allSelected) {
        if (col == 0) return true;
        newCol = col - 1;
        moved = true;
      }
      break;
    case Qt::Key_F2:
      // Drops the selection and puts the caret at the start, so that Right then walks through the
      // text instead of leaving the cell.
      txtFill->deselect();
      txtFill->setCursorPosition(0);
      txtFill->setFocus();
      iEditRow = CurrentGridRow();
      return true;
    default: break;
  }
  if (moved) {
    SetCurrentCell(newRow, newCol);
    // iEditRow follows the current row at once, since the next edit is written to the row it
    // names.
    iEditRow = CurrentGridRow();
    ShowCellEditor(0, 0, true);
    return true;
  }
  // Typed characters: filtered in From and To, refused in Count and Color.
  const QString typed = key->text();
  // Keys without text, such as Shift, pass through, as do Backspace and Delete in the first three
  // columns.
  if (typed.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
    return col >= 3 && (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete);
  }
  if (col >= 3) return true;
  // A typed character replaces a full selection, so it is judged against an empty text: with all
  // of "1.5" selected, a new point is accepted. Column 0 holds the label and takes any character.
  if (col >= 1 && FilterNumericKey(typed.at(0).unicode(),
                                   txtFill->selectedText() == txtFill->text() ? QString() : txtFill->text()) == 0)
    return true;
  return false;
}

void ApplyColorPanel::SetOkDefault(bool on) { cmdAddOK->setDefault(on); }

namespace {

// The wizard's own caption of the step the panel lies over, in the interface language.
QString OptionsCaption(const frmTableWizard& w) { return w.StepCaption(w.CurrentStep()); }

}  // namespace

void OpenColorPanelOver(QWidget* window) {
  auto* w = qobject_cast<frmTableWizard*>(window);
  // Does nothing for another kind of window, or while the wizard's step is working or deferred.
  if (!w || w->StepWorking() || w->StepDeferred()) return;
  QWidget* page = w->OptionsPage() ? w->OptionsPage() : w;
  // Finds the panel by the object name its constructor sets, so later openings reuse it and do not
  // connect closed a second time.
  auto* panel = page->findChild<ApplyColorPanel*>(QStringLiteral("frmAddColor"), Qt::FindDirectChildrenOnly);
  if (!panel) {
    panel = new ApplyColorPanel(&w->Coding(), page);
    QObject::connect(panel, &ApplyColorPanel::closed, w, [w, panel](bool ok) {
      if (ok) w->ColorCodingChosen();
      // Hands the default button back to the wizard, undoing what the open step below did. The
      // colour coding is switched on before that, and only for OK.
      panel->SetOkDefault(false);
      w->SetNextDefault(true);
      w->setWindowTitle(OptionsCaption(*w));
    });
  }
  // The mark on the panel makes the tips step run once per panel, not at each opening.
  if (!panel->property("tipsAttached").toBool()) {
    // The window's tips take in the panel's controls once it exists.
    panel->setProperty("tipsAttached", true);
    if (!InterfaceIsEnglish()) w->SetToolTipParam();
  }
  w->setWindowTitle(OptionsCaption(*w) + QStringLiteral(" - ") +
                    GetStringOr(QStringLiteral("Apply Color"), QStringLiteral("Apply Color")));
  // The read may end after the panel has been destroyed. The QPointer is then null and the opening
  // step returns at once.
  const QPointer<ApplyColorPanel> shown(panel);
  const auto open = [w, shown] {
    if (!shown) return;
    // The panel is in no layout of the page, so it is sized to cover the page at each opening.
    shown->setGeometry(shown->parentWidget()->rect());
    // Passes false because any stale ranges have already been read by this point.
    shown->Open(false);
    // The wizard's Next gives up the default role before OK takes it, so that Return has one
    // target.
    w->SetNextDefault(false);
    shown->SetOkDefault(true);
  };
  // Stale ranges are read anew on the read worker first; the panel opens once they are in.
  if (w->ColorRangesStale())
    w->ReadColorRanges(open);
  else
    open();
}

}  // namespace qv::table
