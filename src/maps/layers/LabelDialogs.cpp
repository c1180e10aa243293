/*
 * Runs the two dialogs that set map labels. The first edits one layer: it finds the layer from the
 * grid's current row, writes colour and font into that layer's label symbol as they are picked,
 * and on OK stores field and visibility in the layer entry and redraws the grid's label cell from
 * them. The second builds a label from several fields: they gather in a list widget, and OK either
 * hands a single field back to the map window's combo or copies the list to the shared link, from
 * which the label expression and the database column are then made. Both change state held
 * elsewhere through links whose pointers may be null.
 */
#include "maps/layers/LabelDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/MessageKinds.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "maps/layers/LayerCustomizer.h"
#include "maps/layers/MapLayerSettings.h"
#include "maps/layers/MapState.h"
#include "platform/mapcontrol/Symbol.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "ui/Captions.h"
#include "ui/ComboByLabel.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/KeyboardAccess.h"
#include "ui/PopupOwners.h"
#include "ui/StepWindow.h"

namespace qv::maps {

namespace {

// A fixed text, not looked up through GetString, so this entry reads the same in every language.
const QString kAdvancedLabels = QStringLiteral("Advanced Labels");

// A button without a caption takes its object name as accessible name, so a screen reader still
// has something to say; the colour button then replaces that with a proper phrase.
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAccessibleName(caption.isEmpty() ? name : caption);
  return b;
}

}  // namespace

// The position of an entry depends on the layer: an ordinary layer gets two entries, a theme layer
// six, and seven when advanced labels are in use, with that one last. The texts are translated, so
// callers find an entry by its text rather than by a fixed index.
QStringList LabelFieldEntries(bool themeLayer, bool advancedLabels) {
  QStringList entries{GetString(QStringLiteral("Comm_Area Id")), GetString(QStringLiteral("Comm_Area Name"))};
  if (!themeLayer) return entries;
  for (const char* key : {"Comm_Datavalue", "Subpop", "Comm_Unit", "Comm_Time"}) entries << GetString(QLatin1String(key));
  if (advancedLabels) entries << kAdvancedLabels;
  return entries;
}

// ---- the labels of one layer ----------------------------------------------------------------

frmMapLabels::frmMapLabels(LayerCustomizer& layers, QWidget* parent)
    : QDialog(parent ? parent : layers.Link().owner), layers_(layers) {
  setObjectName(QStringLiteral("frmMapLabels"));
  setWindowTitle(GetStringOr(QStringLiteral("MAP LABELS"), QStringLiteral("Label")));
  auto* grid = new QGridLayout(this);
  chkLabel = new QCheckBox(this);
  chkLabel->setObjectName(QStringLiteral("chkLabel"));
  lblField = new QLabel(this);
  cmbLabelField = new QComboBox(this);
  cmbLabelField->setObjectName(QStringLiteral("cmbLabelField"));
  lblColor = new QLabel(this);
  cmdLabelColor = Button(this, QStringLiteral("cmdLabelColor"), QString());
  cmdLabelColor->setAccessibleName(GetString(QStringLiteral("COMM_Color")));
  cmdLabelColor->setFixedWidth(40);
  cmdLabelFont = Button(this, QStringLiteral("cmdLabelFont"), GetStringOr(QStringLiteral("TABLE FONT"), QStringLiteral("Font...")));
  cmdOKLabel = Button(this, QStringLiteral("cmdOKLabel"), QStringLiteral("OK"));
  cmdOKLabel->setDefault(true);
  grid->addWidget(chkLabel, 0, 0, 1, 3);
  grid->addWidget(lblField, 1, 0);
  grid->addWidget(cmbLabelField, 1, 1, 1, 2);
  grid->addWidget(lblColor, 2, 0);
  grid->addWidget(cmdLabelColor, 2, 1);
  grid->addWidget(cmdLabelFont, 2, 2);
  grid->addWidget(cmdOKLabel, 3, 2);

  // Font and captions come before the buddy and the accessible name below, because the combo's
  // name is derived from the label's final text.
  setTheFont(this);
  SetCaption(QStringLiteral("Label On"), chkLabel);
  SetCaption(QStringLiteral("Field"), lblField);
  SetCaption(QStringLiteral("COMM_Color"), lblColor);
  lblField->setBuddy(cmbLabelField);
  // Named by its label, not by the field it shows.
  cmbLabelField->setAccessibleName(WithoutAccessKeys(lblField->text()).remove(QLatin1Char(':')).trimmed());
  ui::HearComboByLabel(cmbLabelField);
  oToolTip = AttachDialogTips(this, {{cmdLabelFont, GetString(QStringLiteral("COMM_Font"))},
                                     {cmdOKLabel, GetString(QStringLiteral("OK BUTTON"))}});

  // The grid's first two rows are not layers, so grid row 2 is layer 0 and row 5 is layer 3. The
  // index is fixed here for the life of the dialog.
  index_ = layers_.Row() - 2;
  const QString cell = layers_.Grid().Text(layers_.Row(), kColLabel);
  // The cell holds translated text, so it is compared with the translated words. Any other text
  // leaves the box as Qt creates it, unchecked.
  if (cell == GetString(QStringLiteral("Yes"))) chkLabel->setChecked(true);
  else if (cell == GetString(QStringLiteral("No"))) chkLabel->setChecked(false);
  const MapWindowLink& link = layers_.Link();
  // The flag is a pointer into the map window's state and may be null, which counts as advanced
  // labels being off.
  cmbLabelField->addItems(
      LabelFieldEntries(layers_.bThemeLayerSelected, link.UseAdvancedLabels && *link.UseAdvancedLabels));
  const Result<LayerEntry*> entry = MapModule().layers.Entry(index_);
  // A missing entry and a blank stored field are treated alike: both fall back to the area name.
  const QString stored = entry.ok() ? entry.value()->labelField.trimmed() : QString();
  const QString shown = stored.isEmpty() ? GetString(QStringLiteral("Comm_Area Name")) : stored;
  const int at = cmbLabelField->findText(shown);
  // A stored field that is not among the entries, such as a data field on a layer that is not a
  // theme layer, leaves the combo on its first entry.
  if (at >= 0) cmbLabelField->setCurrentIndex(at);
  ShowColour();
  connect(chkLabel, &QCheckBox::toggled, this, [this] { chkLabel_Click(); });
  connect(cmdLabelColor, &QPushButton::clicked, this, &frmMapLabels::cmdLabelColor_Click);
  connect(cmdLabelFont, &QPushButton::clicked, this, &frmMapLabels::cmdLabelFont_Click);
  connect(cmdOKLabel, &QPushButton::clicked, this, &frmMapLabels::cmdOKLabel_Click);
  // The box was set before its signal was connected, so the enabled state of the other controls
  // has to be brought in line once by hand.
  chkLabel_Click();
}

frmMapLabels::~frmMapLabels() = default;

// Only the controls are enabled or disabled; the layer's visibility flag is written by
// cmdOKLabel_Click.
void frmMapLabels::chkLabel_Click() {
  const bool on = chkLabel->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(cmbLabelField), static_cast<QWidget*>(cmdLabelFont),
                     static_cast<QWidget*>(cmdLabelColor)})
    w->setEnabled(on);
}

// The button has no caption and shows the colour as its background. Without a label symbol it
// shows black.
void frmMapLabels::ShowColour() {
  const Result<mapcontrol::TextSymbol*> symbol = MapModule().layers.LabelSymbol(index_);
  const QColor colour = symbol.ok() ? mapcontrol::OleColor(symbol.value()->color) : QColor(Qt::black);
  cmdLabelColor->setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
}

// The colour goes into the layer's symbol as soon as it is picked, and the button is repainted
// from the symbol; the grid cell takes it up only in cmdOKLabel_Click.
void frmMapLabels::cmdLabelColor_Click() {
  Result<mapcontrol::TextSymbol*> symbol = MapModule().layers.LabelSymbol(index_);
  if (!symbol.ok()) return;
  const std::optional<QColor> chosen =
      responder::GetColor(QStringLiteral("dlgCommonDialog"), this, mapcontrol::OleColor(symbol.value()->color));
  if (!chosen) return;  // the colour stays
  symbol.value()->color = mapcontrol::ToOleColor(*chosen);
  ShowColour();
}

void frmMapLabels::cmdLabelFont_Click() {
  Result<mapcontrol::TextSymbol*> symbol = MapModule().layers.LabelSymbol(index_);
  if (!symbol.ok()) return;
  std::optional<QFont> chosen;
  {
    Hourglass wait;
    chosen = responder::GetFont(QStringLiteral("dlgCommonDialog"), this, symbol.value()->font);
  }
  if (!chosen) return;
  // The properties are copied one by one into the existing font, so whatever else that font
  // carries stays as it was.
  QFont& f = symbol.value()->font;
  f.setFamily(chosen->family());
  // Qt reports -1 as the point size of a font sized in pixels; the old size is kept then, as a
  // font cannot take a size of zero or less.
  if (chosen->pointSizeF() > 0) f.setPointSizeF(chosen->pointSizeF());
  f.setBold(chosen->bold());
  f.setItalic(chosen->italic());
  f.setUnderline(chosen->underline());
}

// The layer entry is written first and the cell is then filled from it and from the symbol, so the
// grid shows what was stored. The row is read again here, whereas the layer index dates from the
// opening of the dialog; both must still mean the same layer.
void frmMapLabels::cmdOKLabel_Click() {
  const int row = layers_.Row();
  Result<LayerEntry*> entry = MapModule().layers.Entry(index_);
  // Rows 0 and 1 belong to no layer, and a row at or past Rows() has no cell to write.
  if (entry.ok() && row >= 2 && row < layers_.Grid().Rows()) {
    LayerEntry& e = *entry.value();
    e.labelField = cmbLabelField->currentText();
    e.showLabels = chkLabel->isChecked();
    LayerCell& cell = layers_.Grid().Cell(row, kColLabel);
    cell.text = GetString(e.showLabels ? QStringLiteral("Yes") : QStringLiteral("No"));
    // The label cell shows the label's look (underline aside).
    const mapcontrol::TextSymbol* symbol = MapModule().layers.LabelSymbol(index_).value();
    cell.fontName = symbol->font.family();
    cell.bold = symbol->font.bold();
    cell.italic = symbol->font.italic();
    // A size of 1 or less, including the -1 of a font sized in pixels, is passed to the cell as 0.
    cell.fontSize = symbol->font.pointSizeF() > 1 ? symbol->font.pointSizeF() : 0;
    cell.fore = mapcontrol::OleColor(symbol->color);
    layers_.Grid().Changed(row, kColLabel);
    layers_.SetCurrent(row, kColLabel);
  }
  // Set even when no entry or row was found, so OK marks the layers for applying in either case.
  layers_.cmd.apply = true;
  accept();
}

// ---- the advanced labels --------------------------------------------------------------------

const std::vector<AdvancedFieldDef>& AdvancedFieldCatalogue() {
  // Each key is a column name of _MapData, while the caption is the key of a translated text and
  // must go through GetString before it is shown. WriteAdvancedLabelsTo accepts only the keys
  // listed here, so a new field has to be added here first. The order is also the order of the
  // available list.
  static const std::vector<AdvancedFieldDef> catalogue = {
      {"areaid", "Comm_Area Id"}, {"Areaname", "Comm_Area Name"}, {"datavalue", "Comm_Datavalue"},
      {"subpop", "Subpop"},       {"unit", "Comm_Unit"},          {"timeperiod", "Comm_Time"}};
  return catalogue;
}

// Every field is trimmed and followed by two spaces, the last one included: "areaid" and "unit"
// give Trim(areaid)+'  '+Trim(unit)+'  '. No fields give an empty string.
QString AdvancedLabelExpression(const std::vector<AdvancedField>& fields) {
  QString expression;
  for (const AdvancedField& f : fields)
    expression += (expression.isEmpty() ? QString() : QStringLiteral("+")) + QStringLiteral("Trim(") + f.key +
                  QStringLiteral(")+'  '");
  return expression;
}

// Fills the AdvancedLabels column of every row with one UPDATE. Two fields give two trimmed
// columns, each joined to a bound parameter of two spaces, so the number of parameters always
// equals the number of fields. All keys are checked before the statement runs, so an unknown one
// leaves the table untouched.
Error WriteAdvancedLabelsTo(sql::Connection& cn, const std::vector<AdvancedField>& fields) {
  const QString where = QStringLiteral("WriteAdvancedLabels");
  // Without fields the statement would end at its equals sign, so an empty list counts as success
  // and changes nothing.
  if (fields.empty()) return {};
  QStringList parts;
  QVariantList params;
  for (const AdvancedField& f : fields) {
    const auto& c = AdvancedFieldCatalogue();
    // Column names cannot be bound as parameters, so each key must match the catalogue, in any
    // case of letters, before it is quoted into the statement.
    const bool known = std::any_of(c.begin(), c.end(), [&](const AdvancedFieldDef& d) {
      return f.key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0;
    });
    if (!known) return Error(kErrInvalidArgument, QStringLiteral("Not a field of the map data: ") + f.key, where);
    // "||" keeps the Null of a missing value, so such a row gets no label.
    parts << QStringLiteral("trim(%1) || ?").arg(sql::QuoteIdentifier(f.key));
    params << QStringLiteral("  ");
  }
  if (!cn.Execute(QStringLiteral("UPDATE _MapData SET AdvancedLabels = ") + parts.join(QStringLiteral(" || ")), params))
    return Error(cn.LastError().code, cn.LastError().description, where);
  return {};
}

// The base class is initialised before link_, so link.owner is read before the link is moved away.
// The lists are filled before any signal is connected, so filling them runs none of the handlers.
frmMAPAdvLbl::frmMAPAdvLbl(MapWindowLink link, QWidget* parent)
    : QDialog(parent ? parent : link.owner), link_(std::move(link)) {
  Hourglass wait;
  setObjectName(QStringLiteral("frmMAPAdvLbl"));
  setWindowTitle(GetStringOr(QStringLiteral("MAP ADVANCED LABEL TITLE"), QStringLiteral("Advance Label")));
  auto* outer = new QVBoxLayout(this);
  auto* splitter = new QSplitter(this);
  auto* availableBox = new QWidget(splitter);
  auto* availableCol = new QVBoxLayout(availableBox);
  availableCol->setContentsMargins(0, 0, 0, 0);
  auto* selectedBox = new QWidget(splitter);
  auto* selectedCol = new QVBoxLayout(selectedBox);
  selectedCol->setContentsMargins(0, 0, 0, 0);
  // With no language chosen the two headings use fixed English words instead of a lookup.
  const bool language = !App().sLanguageCode.trimmed().isEmpty();
  auto* availableHead = new QLabel(language ? GetString(QStringLiteral("AVAILABLE")) : QStringLiteral("Available"));
  auto* selectedHead = new QLabel(language ? GetString(QStringLiteral("SELECTED")) : QStringLiteral("Selected"));
  LVAvailable = new QListWidget(availableBox);
  LVAvailable->setObjectName(QStringLiteral("LVAvailable"));
  LVAvailable->setAccessibleName(availableHead->text());
  LVAvailable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LVAvailable->setDragEnabled(true);
  // Dragging goes one way only: this list gives fields and the other takes them. The drop itself
  // is carried out in eventFilter.
  LVAvailable->setDragDropMode(QAbstractItemView::DragOnly);
  LVSelected = new QListWidget(selectedBox);
  LVSelected->setObjectName(QStringLiteral("LVSelected"));
  LVSelected->setAccessibleName(selectedHead->text());
  LVSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LVSelected->setAcceptDrops(true);
  LVSelected->setDragDropMode(QAbstractItemView::DropOnly);
  const QStringList rgb = MapLayerSettingsRef().vSelectedListBackColor;
  // The setting is used only when it has exactly three parts, read as red, green and blue;
  // otherwise the list keeps the palette's own background.
  if (rgb.size() == 3) {
    QPalette p = LVSelected->palette();
    p.setColor(QPalette::Base, QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()));
    LVSelected->setPalette(p);
  }
  availableCol->addWidget(availableHead);
  availableCol->addWidget(LVAvailable);
  selectedCol->addWidget(selectedHead);
  selectedCol->addWidget(LVSelected);
  outer->addWidget(splitter, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdOK = Button(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
  cmdOK->setDefault(true);
  CmdCancel = Button(this, QStringLiteral("CmdCancel"), GetStringOr(QStringLiteral("CANCEL BUTTON"), QStringLiteral("Cancel")));
  buttons->addWidget(cmdOK);
  buttons->addWidget(CmdCancel);
  outer->addLayout(buttons);
  setTheFont(this);
  oToolTip = AttachDialogTips(this, {{cmdOK, GetString(QStringLiteral("OK BUTTON"))},
                                     {CmdCancel, GetString(QStringLiteral("CANCEL BUTTON"))}});

  for (const AdvancedFieldDef& d : AdvancedFieldCatalogue()) {
    auto* item = new QListWidgetItem(GetString(QLatin1String(d.caption)), LVAvailable);
    // The item shows the translated caption and carries the column key beside it; the key is what
    // identifies the field from here on.
    item->setData(Qt::UserRole, QLatin1String(d.key));
  }
  const bool advanced = link_.UseAdvancedLabels && *link_.UseAdvancedLabels;
  // With advanced labels on, the earlier choice is shown again in its order. With them off, the
  // shared list is emptied as soon as the dialog opens, so an old choice does not come back.
  if (link_.lv1) {
    if (advanced)
      for (const AdvancedField& f : *link_.lv1) AddSelectedField(f.text, f.key);
    else
      link_.lv1->clear();
  }
  // With nothing restored, the field shown in the map window's combo becomes the first choice. The
  // combo holds translated texts, so it is matched by caption and the key is taken from the
  // available list.
  if (LVSelected->count() == 0 && link_.cmbLabelField)
    for (int i = 0; i < LVAvailable->count(); ++i)
      if (LVAvailable->item(i)->text() == link_.cmbLabelField->currentText())
        AddSelectedField(LVAvailable->item(i)->text(), LVAvailable->item(i)->data(Qt::UserRole).toString());

  connect(LVAvailable, &QListWidget::itemDoubleClicked, this, [this] { LVAvailable_DblClick(); });
  connect(LVSelected, &QListWidget::itemDoubleClicked, this, [this] { LVSelected_DblClick(); });
  connect(cmdOK, &QPushButton::clicked, this, &frmMAPAdvLbl::cmdOK_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Mouse, drag and drop events reach a list's viewport, whereas key presses reach the list
  // itself, so the selected list is watched in both places.
  for (QWidget* w : {LVAvailable->viewport(), LVSelected->viewport(), static_cast<QWidget*>(LVSelected)})
    w->installEventFilter(this);
  ui::OpenMenuByKeyboard(LVAvailable, [this](const QPoint& at) { OpenPopup(true, at); });
  ui::OpenMenuByKeyboard(LVSelected, [this](const QPoint& at) {
    if (LVSelected->count() > 0) OpenPopup(false, at);
  });
  // The popup menus are not this dialog's own: a chosen command comes back as the menu's name and
  // the entry's index, and goes to the handler of the list it was opened for.
  RegisterPopupOwner(QStringLiteral("frmMAPAdvLbl"), this, [this](const QString& menu, int, int& index) {
    if (menu == QLatin1String("mnu_popup_ind_avl_Options"))
      Lst_AVL_PopUpMenuOptions(index);
    else if (menu == QLatin1String("mnu_popup_ind_sel_Options"))
      Lst_SEL_PopUpMenuOptions(index);
  });
}

frmMAPAdvLbl::~frmMAPAdvLbl() = default;

// Returning true keeps an event from the list; everything not handled here goes on to QDialog.
bool frmMAPAdvLbl::eventFilter(QObject* watched, QEvent* event) {
  const bool available = watched == LVAvailable->viewport();
  if ((available || watched == LVSelected->viewport()) && event->type() == QEvent::MouseButtonPress) {
    // The right button shows the list's popup; the menu keys do the same (OpenMenuByKeyboard).
    auto* press = static_cast<QMouseEvent*>(event);
    // An empty selected list opens no popup, since its commands only remove fields; the keyboard
    // route applies the same test.
    if (press->button() == Qt::RightButton && (available || LVSelected->count() > 0)) {
      OpenPopup(available, QCursor::pos());
      return true;
    }
  }
  if (watched == LVSelected->viewport() && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    // A drag-enter event is a kind of drag-move event in Qt, so one cast serves both. Only drags
    // that began in the available list are accepted.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (drag->source() == LVAvailable) {
      drag->acceptProposedAction();
      return true;
    }
  }
  if (watched == LVSelected->viewport() && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->source() == LVAvailable) {
      // The highlighted fields, from the last to the first, except those already chosen.
      for (int i = LVAvailable->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = LVAvailable->item(i);
        // AddSelectedField appends, so walking from the last to the first puts the highlighted
        // fields in reverse: with the first and third highlighted, the third is added before the
        // first.
        if (item->isSelected()) AddSelectedField(item->text().trimmed(), item->data(Qt::UserRole).toString().trimmed());
      }
      cmdOK->setEnabled(true);
      drop->acceptProposedAction();
    }
    // The drop ends here whatever its source, so the list widget never inserts items of its own,
    // which would get past the check for duplicates.
    return true;
  }
  if (watched == LVSelected && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    LVSelected_KeyDown(key->key(), key->modifiers());
    // Delete and Ctrl+A are used up here, so the list does not act on them a second time; other
    // keys keep their normal use, such as moving the current row.
    return key->key() == Qt::Key_Delete || (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier);
  }
  return QDialog::eventFilter(watched, event);
}

void frmMAPAdvLbl::OpenPopup(bool available, const QPoint& at) {
  // The popups are shared with the steps, so they are put back as they were when it closes.
  const QList<QAction*> avl = PopupEntriesOf(QStringLiteral("mnu_popup_ind_avl_Options"));
  const QList<QAction*> sel = PopupEntriesOf(QStringLiteral("mnu_popup_ind_sel_Options"));
  // These must exist before the first SetPopupEntry call, so that they hold the entries as they
  // were, and must stay in scope until ShowPopup has returned.
  const KeepPopupEntries keptAvl(avl), keptSel(sel);
  if (available) {
    // Entries 0 and 1 are the ones Lst_AVL_PopUpMenuOptions acts on, so they are set apart from
    // the rest.
    for (int i : {0, 1}) SetPopupEntry(avl, i, 1, -1);
    for (int i = 2; i <= 5; ++i) SetPopupEntry(avl, i, -1, 0);
  } else {
    // Likewise, Lst_SEL_PopUpMenuOptions answers only to entries 0 and 1.
    for (int i : {0, 1}) SetPopupEntry(sel, i, 1, -1);
    for (int i : {2, 3}) SetPopupEntry(sel, i, -1, 0);
    for (int i = 4; i <= 11; ++i) SetPopupEntry(sel, i, 0, -1);
  }
  ShowPopup(available, at);
}

void frmMAPAdvLbl::ShowPopup(bool available, const QPoint& at) {
  // The chosen command reaches this dialog while the menu is open; afterwards the lists of the
  // data view below take the commands of the same menus again.
  const QString shownFor = PopupOwnerStateRef().sCurrentPresentation;
  PopupOwnerStateRef().sCurrentPresentation = QStringLiteral("MAP_ADV_LABEL");
  if (IStepHost* host = StepHost())
    host->ShowPopup(available ? QStringLiteral("mnu_popup_Ind_Avl") : QStringLiteral("mnu_pop_ind_selected"), at);
  // The earlier value is put back rather than cleared, and this happens even when there was no
  // host to show the menu.
  PopupOwnerStateRef().sCurrentPresentation = shownFor;
}

// A field is taken once, judged by its key and not its text; a repeat is ignored silently. New
// fields go to the end, and the order of this list is the order within the label.
void frmMAPAdvLbl::AddSelectedField(const QString& text, const QString& key) {
  for (int i = 0; i < LVSelected->count(); ++i)
    if (LVSelected->item(i)->data(Qt::UserRole).toString() == key) return;
  auto* item = new QListWidgetItem(text, LVSelected);
  item->setData(Qt::UserRole, key);
}

void frmMAPAdvLbl::AddAvailableFields(bool highlightedOnly) {
  Hourglass wait;
  for (int i = 0; i < LVAvailable->count(); ++i) {
    QListWidgetItem* item = LVAvailable->item(i);
    if (!highlightedOnly || item->isSelected()) AddSelectedField(item->text(), item->data(Qt::UserRole).toString());
  }
}

// Goes from the last row to the first, because taking a row out moves up those after it and a
// forward walk would skip some. takeItem hands the item to the caller, hence the delete.
void frmMAPAdvLbl::RemoveSelectedFields(bool highlightedOnly) {
  for (int i = LVSelected->count() - 1; i >= 0; --i)
    if (!highlightedOnly || LVSelected->item(i)->isSelected()) delete LVSelected->takeItem(i);
}

// A field whose caption is already chosen ends the call early, so the OK button is left as it is;
// AddSelectedField then checks the key as well.
void frmMAPAdvLbl::LVAvailable_DblClick() {
  QListWidgetItem* current = LVAvailable->currentItem();
  if (!current) return;
  for (int i = 0; i < LVSelected->count(); ++i)
    if (LVSelected->item(i)->text() == current->text()) return;
  AddSelectedField(current->text(), current->data(Qt::UserRole).toString());
  cmdOK->setEnabled(true);
}

void frmMAPAdvLbl::LVSelected_DblClick() {
  if (LVSelected->count() == 0) return;
  if (QListWidgetItem* current = LVSelected->currentItem()) delete LVSelected->takeItem(LVSelected->row(current));
  // Removing the last field by double-click disables OK; adding one by double-click or by a drop
  // enables it again.
  if (LVSelected->count() == 0) cmdOK->setEnabled(false);
}

// Delete removes the highlighted fields unless Ctrl alone is held with it; Ctrl+A highlights them
// all.
void frmMAPAdvLbl::LVSelected_KeyDown(int keyCode, Qt::KeyboardModifiers shift) {
  if (keyCode == Qt::Key_Delete && shift != Qt::ControlModifier) RemoveSelectedFields(true);
  else if (keyCode == Qt::Key_A && shift == Qt::ControlModifier) LVSelected->selectAll();
}

// Entry 0 replaces the whole choice with every field in catalogue order, dropping any order set
// before; entry 1 appends the highlighted fields to what is there.
void frmMAPAdvLbl::Lst_AVL_PopUpMenuOptions(int index) {
  if (index == 0) {
    LVSelected->clear();
    AddAvailableFields(false);
  } else if (index == 1) {
    AddAvailableFields(true);
  }
}

// Entry 0 empties the choice, entry 1 removes the highlighted fields; other indexes do nothing.
void frmMAPAdvLbl::Lst_SEL_PopUpMenuOptions(int index) {
  if (index == 0) RemoveSelectedFields(false);
  else if (index == 1) RemoveSelectedFields(true);
}

// Works from the shared list, not from the widget, so that list must be filled first. The
// expression is set even for an empty list, which clears it, while the table is written only when
// there are fields. A failure is reported to the user and not returned, so the dialog still
// closes.
void frmMAPAdvLbl::WriteAdvancedLabels() {
  const std::vector<AdvancedField> fields = link_.lv1 ? *link_.lv1 : std::vector<AdvancedField>{};
  MapModule().sMapLayerName = AdvancedLabelExpression(fields);
  if (fields.empty()) return;
  if (const Error e = WriteAdvancedLabelsTo(cnQuorSel(), fields); !e.ok())
    ReportFailure({e, QStringLiteral("WriteAdvancedLabels"), QStringLiteral("MAP ADVANCED LABELS NOT SAVED"),
                   msg::kExclamation, e.description});
}

// The number of chosen fields decides the outcome. One field is handed to the map window's combo,
// and neither the shared list nor the table is written; several are copied to the shared list and
// then written out.
void frmMAPAdvLbl::cmdOK_Click() {
  Hourglass wait;
  const int n = LVSelected->count();
  if (n == 0 && link_.ShowLayerLabels) *link_.ShowLayerLabels = false;
  if (link_.LayersCustomized) *link_.LayersCustomized = false;
  if (n == 1) {
    // The one field becomes the label field; the map window's own handling of the list then
    // switches the advanced labels off.
    if (link_.cmbLabelField) {
      const int at = link_.cmbLabelField->findText(LVSelected->item(0)->text());
      // The combo is searched by caption; if it lacks this field, its current entry stays.
      if (at >= 0) link_.cmbLabelField->setCurrentIndex(at);
      if (link_.UseAdvancedLabels) *link_.UseAdvancedLabels = false;
    }
  } else {
    if (link_.UseAdvancedLabels) *link_.UseAdvancedLabels = true;
    if (link_.lv1) {
      // The list is refilled in the order shown, key first and then caption, before
      // WriteAdvancedLabels reads it.
      link_.lv1->clear();
      for (int i = 0; i < n; ++i)
        link_.lv1->push_back({LVSelected->item(i)->data(Qt::UserRole).toString(), LVSelected->item(i)->text()});
    }
    WriteAdvancedLabels();
  }
  accept();
}

}  // namespace qv::maps
