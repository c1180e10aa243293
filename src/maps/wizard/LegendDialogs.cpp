/*
 * Builds the modal dialogs that edit a legend: a break value, a size, a label with its font, and
 * the choice of a palette file. The first three share a base that makes OK and Cancel, leaves the
 * work of OK to the derived class and holds the answer in entered. Each of these constructors
 * builds its body and then calls Finish; Prepare loads the text to edit, and entered holds a value
 * only once OK has taken one. The palette dialog stands apart: its answer is sTemplateFile, and
 * its three tick boxes live in the shared map module state, which outlasts the dialog.
 */
#include "maps/wizard/LegendDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "components/tooltip/clsToolTip.h"
#include "core/Language.h"
#include "core/State.h"
#include "maps/classify/BoundFormat.h"
#include "maps/layers/MapState.h"
#include "maps/wizard/MapWizardSettings.h"
#include "maps/wizard/Palette.h"
#include "platform/responder/Responder.h"
#include "platform/sql/JetFunctions.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"

namespace qv::mapwizard {

namespace {

// A key without a text shows as itself, so a control never comes up blank.
QString CaptionOrKey(const QString& key) {
  QString t = GetString(key);
  return t.isEmpty() ? key : t;
}

// An up-down button's name: the text of `key` (or the key) with the caption of the box it steps.
QString CellStepName(const QString& key, const QString& caption) {
  QString t = CaptionOrKey(key);
  // QString::arg needs a place marker, or the caption would be lost. A text "Up" with the caption
  // "Size" first becomes "%1 Up" and then "Size Up".
  if (!t.contains(QLatin1String("%1"))) t = QStringLiteral("%1 ") + t;
  return t.arg(caption);
}

// Unlike CaptionOrKey there is no fall back to the key here: the tip gets whatever GetString
// gives.
QList<DialogTip> Tips(const QList<QPair<QWidget*, QString>>& keys) {
  QList<DialogTip> tips;
  for (const auto& [control, key] : keys) tips.append({control, GetString(key)});
  return tips;
}

// The default font of the settings on a box that shows numbers.
void DefaultFont(QWidget* box) {
  // Starting from the box's present font changes only the family and the size. An empty family, a
  // size switched off or a size of zero or less leaves that part as it was.
  QFont f = box->font();
  if (!MapWizardSettingsRef().sDefaultFont.isEmpty()) f.setFamily(MapWizardSettingsRef().sDefaultFont);
  if (MapWizardSettingsRef().bUseDefaultFontSize && MapWizardSettingsRef().iDefaultFontSize > 0)
    f.setPointSize(MapWizardSettingsRef().iDefaultFontSize);
  box->setFont(f);
}

}  // namespace

// The base only creates the buttons; Finish puts them into the layout. Cancel is wired here for
// every derived dialog, while each derived constructor must connect cmdOK itself, since only it
// knows what to check and store.
LegendCellDialog::LegendCellDialog(QWidget* owner, const QString& name, const QString& title) : QDialog(owner) {
  setObjectName(name);
  setWindowTitle(title);
  setModal(true);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  CmdCancel = new QPushButton(GetStringOr(QStringLiteral("CANCEL BUTTON"), QStringLiteral("Cancel")), this);
  CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
  connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

LegendCellDialog::~LegendCellDialog() = default;

void LegendCellDialog::Fill(QLineEdit* box, const QString& text) {
  // Clearing the earlier answer first lets one dialog serve many cells: after Cancel, entered is
  // empty and not the value of the last cell.
  entered.reset();
  box->setText(text);
  // With the whole text selected, the first key typed replaces the old value.
  box->selectAll();
  box->setFocus();
}

// Called once by each derived constructor, after its body is built, because it sets the dialog's
// layout and then applies the window font and the tips. The tip list is taken by value, so the
// entries for OK and Cancel can be added to the ones passed in.
void LegendCellDialog::Finish(QWidget* body, QList<QPair<QWidget*, QString>> tipKeys) {
  auto* column = new QVBoxLayout(this);
  column->addWidget(body, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(CmdCancel);
  column->addLayout(buttons);
  Hourglass wait;
  setTheFont(this);
  tipKeys.append({cmdOK, QStringLiteral("OK BUTTON")});
  tipKeys.append({CmdCancel, QStringLiteral("CANCEL BUTTON")});
  tips_ = AttachDialogTips(this, Tips(tipKeys));
}

frmMAPFrom_To::frmMAPFrom_To(QWidget* owner)
    : LegendCellDialog(owner, QStringLiteral("frmMAPFrom_To"), GetStringOr(QStringLiteral("MAP CUSTOM TITLE"), QStringLiteral("Custom"))) {
  auto* body = new QWidget(this);
  auto* row = new QVBoxLayout(body);
  lblBreak = new QLabel(CaptionOrKey(QStringLiteral("From - To Break")), body);
  txtBreak = new QLineEdit(body);
  txtBreak->setObjectName(QStringLiteral("txtBreak"));
  lblBreak->setBuddy(txtBreak);
  row->addWidget(lblBreak);
  row->addWidget(txtBreak);
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // A text that is no number is told, and the dialog stays for the user to mend it.
    if (!classify::BoundNumber(txtBreak->text().trimmed(), classify::NumberStyle::Current())) {
      ShowMessage(QStringLiteral("MAP BOUND NOT A NUMBER"), msg::kOK, msg::kInformation);
      txtBreak->setFocus();
      txtBreak->selectAll();
      return;
    }
    // The text is stored as typed apart from outer blanks, not as the parsed number: " 12.5 " is
    // kept as "12.5".
    entered = txtBreak->text().trimmed();
    accept();
  });
  Finish(body, {});
  // Comes after Finish, whose setTheFont works on the whole window, so that the settings' font has
  // the last word on this box.
  DefaultFont(txtBreak);
}

void frmMAPFrom_To::Prepare(const QString& text) { Fill(txtBreak, text); }

frmMAPSizeCustomize::frmMAPSizeCustomize(QWidget* owner)
    : LegendCellDialog(owner, QStringLiteral("frmMAPSizeCustomize"),
                       GetStringOr(QStringLiteral("MAP CUSTOM SIZE TITLE"), QStringLiteral("Custom Size"))) {
  auto* body = new QGroupBox(this);
  body->setObjectName(QStringLiteral("framBuffer"));
  auto* row = new QHBoxLayout(body);
  lblDescription = new QLabel(CaptionOrKey(QStringLiteral("MAP ENTER SIZE")), body);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  txtSizeModify = new QLineEdit(body);
  txtSizeModify->setObjectName(QStringLiteral("txtSizeModify"));
  // Only digits pass; backspace and deletion stay free.
  txtSizeModify->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtSizeModify));
  lblDescription->setBuddy(txtSizeModify);
  UpDownUp = new QPushButton(QStringLiteral("▲"), body);
  UpDownDown = new QPushButton(QStringLiteral("▼"), body);
  UpDownUp->setObjectName(QStringLiteral("UpDownUp"));
  UpDownDown->setObjectName(QStringLiteral("UpDownDown"));
  for (QPushButton* b : {UpDownUp, UpDownDown}) b->setFixedWidth(24);
  // Named by the box they step, as its caption names it.
  QString caption = lblDescription->text();
  // Takes the shortcut mark and the closing colon or blanks off, so that "&Size: " is read out as
  // "Size". The loop is needed because colon and blanks may come in either order.
  caption.remove(QLatin1Char('&'));
  while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QLatin1Char(' '))) caption.chop(1);
  txtSizeModify->setAccessibleName(caption);
  // The buttons show only an arrow, so the accessible name has to carry both the direction and the
  // box.
  UpDownUp->setAccessibleName(CellStepName(QStringLiteral("MAP UP ONE"), caption));
  UpDownDown->setAccessibleName(CellStepName(QStringLiteral("MAP DOWN ONE"), caption));
  row->addWidget(lblDescription);
  row->addWidget(txtSizeModify, 1);
  row->addWidget(UpDownUp);
  row->addWidget(UpDownDown);
  connect(UpDownUp, &QPushButton::clicked, this, [this] {
    // Val gives 0 for an empty box, so the first press makes it 1. 249 goes to 250, and at 250 the
    // press does nothing. The cast drops a fraction before the step: 12.7 becomes 13.
    const double v = sql::vb::Val(txtSizeModify->text());
    if (v != 250) txtSizeModify->setText(QString::number(qint64(v) + 1));
  });
  connect(UpDownDown, &QPushButton::clicked, this, [this] {
    // The same reading as for the up button, with 0 as the stop: 1 goes to 0, and an empty box
    // stays empty.
    const double v = sql::vb::Val(txtSizeModify->text());
    if (v != 0) txtSizeModify->setText(QString::number(qint64(v) - 1));
  });
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // Zero or an empty box closes the dialog as accepted but leaves entered without a value. A
    // caller therefore has to look at entered and not only at the dialog's result.
    if (sql::vb::Val(txtSizeModify->text()) != 0) entered = txtSizeModify->text();
    accept();
  });
  Finish(body, {{lblDescription, QStringLiteral("Size Customize Description")}});
  DefaultFont(txtSizeModify);
}

void frmMAPSizeCustomize::Prepare(const QString& text) { Fill(txtSizeModify, text); }

frmMAPLabelCustomize::frmMAPLabelCustomize(QWidget* owner)
    : LegendCellDialog(owner, QStringLiteral("frmMAPLabelCustomize"),
                       GetStringOr(QStringLiteral("MAP CUSTOM LABELS TITLE"), QStringLiteral("Custom Labels"))) {
  auto* body = new QWidget(this);
  auto* row = new QHBoxLayout(body);
  txtLabelModify = new QLineEdit(body);
  txtLabelModify->setObjectName(QStringLiteral("txtLabelModify"));
  txtLabelModify->setMinimumWidth(240);
  txtLabelModify->setAccessibleName(windowTitle());  // the dialog's one field, named as the dialog
  cmdLblFont = new QPushButton(GetStringOr(QStringLiteral("TABLE FONT"), QStringLiteral("Font...")), body);
  cmdLblFont->setObjectName(QStringLiteral("cmdLblFont"));
  row->addWidget(txtLabelModify, 1);
  row->addWidget(cmdLblFont);
  connect(cmdLblFont, &QPushButton::clicked, this, [this] {
    // The font choice starts from the cell's font given to Prepare. When no font comes back, that
    // same font is applied to the box.
    const std::optional<QFont> chosen = responder::GetFont(QStringLiteral("dlgCommonDialog"), this, cellFont_);
    const QFont from = chosen.value_or(cellFont_);
    // Only family, bold, italic, underline and size are carried over; other traits stay as the box
    // has them. The size is held to 20 points at most, so 36 becomes 20. A font sized in pixels
    // reports a point size of -1 and gets 8.
    QFont f = txtLabelModify->font();
    f.setFamily(from.family());
    f.setBold(from.bold());
    f.setItalic(from.italic());
    f.setUnderline(from.underline());
    // Larger labels would not fit the legend's rows.
    f.setPointSizeF(std::min(from.pointSizeF() > 0 ? from.pointSizeF() : 8.0, 20.0));
    txtLabelModify->setFont(f);
  });
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // Taken without trimming or checks, so an emptied box gives an empty text, which differs from
    // the missing value after Cancel.
    entered = txtLabelModify->text();
    accept();
  });
  // The font is the label's own: the window's font does not replace it.
  Finish(body, {{cmdLblFont, QStringLiteral("COMM_Font")}});
}

// Hides QWidget::font, which is not virtual: through a pointer to QWidget the caller would get the
// window's font instead. It reports the box's present font however the dialog was closed.
QFont frmMAPLabelCustomize::font() const { return txtLabelModify->font(); }

void frmMAPLabelCustomize::Prepare(const QString& text, const QFont& cellFont) {
  // Kept as the starting point and the fallback of the font button, apart from the box's font,
  // which that button changes.
  cellFont_ = cellFont;
  txtLabelModify->setFont(cellFont);
  Fill(txtLabelModify, text);
}

frmMAPPaletteCustomize::frmMAPPaletteCustomize(QWidget* owner) : QDialog(owner) {
  Hourglass wait;
  setObjectName(QStringLiteral("frmMAPPaletteCustomize"));
  setWindowTitle(GetStringOr(QStringLiteral("MAP CUSTOM PALETTES TITLE"), QStringLiteral("Custom Palettes")));
  setModal(true);
  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  FileSourcePath = new QListWidget(this);
  FileSourcePath->setObjectName(QStringLiteral("FileSourcePath"));
  FileSourcePath->setSelectionMode(QAbstractItemView::SingleSelection);
  FileSourcePath->setAccessibleName(windowTitle());  // the palettes to choose from
  // The palette folder's "*.plf" files; a missing folder gives an empty list.
  const QDir folder(PaletteFolder());
  for (const QString& name : folder.entryList({QStringLiteral("*.plf")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    FileSourcePath->addItem(name);
  auto* files = new QVBoxLayout;
  files->addWidget(FileSourcePath, 1);
  // A palette saved elsewhere is found through the file dialog and joins the list.
  cmdBrowse = new QPushButton(CaptionOrKey(QStringLiteral("MAP PALETTE BROWSE")), this);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  // Otherwise the button would become the default while it has the focus, and Enter would open the
  // file dialog instead of pressing OK.
  cmdBrowse->setAutoDefault(false);
  files->addWidget(cmdBrowse, 0, Qt::AlignLeft);
  top->addLayout(files, 1);
  FrameLRC = new QGroupBox(this);
  FrameLRC->setObjectName(QStringLiteral("FrameLRC"));
  auto* boxes = new QVBoxLayout(FrameLRC);
  // The index decides the meaning: 0 is labels, 1 range, 2 colour. The captions, the loading of
  // the flags below and cmdOK_Click all depend on this order.
  for (size_t i = 0; i < 3; ++i) {
    chkLabelColour[i] = new QCheckBox(FrameLRC);
    chkLabelColour[i]->setObjectName(QStringLiteral("chkLabelColour%1").arg(i));
    boxes->addWidget(chkLabelColour[i]);
  }
  boxes->addStretch(1);
  top->addWidget(FrameLRC);
  column->addLayout(top, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  CmdCancel = new QPushButton(GetStringOr(QStringLiteral("CANCEL BUTTON"), QStringLiteral("Cancel")), this);
  CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
  buttons->addWidget(cmdOK);
  buttons->addWidget(CmdCancel);
  column->addLayout(buttons);

  tips_ = AttachDialogTips(this, Tips({{cmdOK, QStringLiteral("OK BUTTON")}, {CmdCancel, QStringLiteral("CANCEL BUTTON")}}));
  setTheFont(this);
  // The preferred font goes to the file list alone, after setTheFont so that it is not
  // overwritten. Without a preferred family, the preferred size is not used either.
  if (!PrefsRef().sFontName.isEmpty()) {
    QFont f = FileSourcePath->font();
    f.setFamily(PrefsRef().sFontName);
    if (PrefsRef().iFontSize > 0) f.setPointSize(PrefsRef().iFontSize);
    FileSourcePath->setFont(f);
  }
  // "Label" holds the map tool's tip sentence; the boxes take the palette's own part names.
  const char* captions[] = {"MAP PALETTE LABELS", "Range", "COMM_Color"};
  for (size_t i = 0; i < 3; ++i) chkLabelColour[i]->setText(CaptionOrKey(QString::fromLatin1(captions[i])));
  // Nothing is selected yet; the selection handler below enables OK as soon as a row is chosen.
  cmdOK->setEnabled(false);
  maps::MapModuleState& m = maps::MapModule();
  // Zero means no choice has been kept yet, so all boxes start ticked, and the mark set there
  // makes later openings show the stored flags. The flag numbers do not follow the box order:
  // boxes 0, 1 and 2 go with flags 2, 3 and 1, the same as in cmdOK_Click.
  if (m.iMapStyleFlagsSet != 0) {
    chkLabelColour[0]->setChecked(m.iMapStyleFlag2);
    chkLabelColour[1]->setChecked(m.iMapStyleFlag3);
    chkLabelColour[2]->setChecked(m.iMapStyleFlag1);
  } else {
    for (QCheckBox* c : chkLabelColour) c->setChecked(true);
    m.iMapStyleFlagsSet = 1;
  }
  connect(FileSourcePath, &QListWidget::itemSelectionChanged, this,
          [this] { cmdOK->setEnabled(!FileSourcePath->selectedItems().isEmpty()); });
  connect(FileSourcePath, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, &frmMAPPaletteCustomize::cmdOK_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &frmMAPPaletteCustomize::CmdCancel_Click);
  connect(cmdBrowse, &QPushButton::clicked, this, &frmMAPPaletteCustomize::cmdBrowse_Click);
}

void frmMAPPaletteCustomize::cmdBrowse_Click() {
  // Where palettes were last saved or taken from, while that folder is there.
  const QString last = maps::MapModule().sPaletteFolder;
  const QString start = !last.isEmpty() && QFileInfo(last).isDir() ? last : PaletteFolder();
  const QString path = responder::GetOpenFileName(QStringLiteral("dlgCommonDialog"), this, windowTitle(), start,
                                                  PaletteFileFilter());
  // Leaving the file dialog without a file changes neither the list nor the remembered folder.
  if (path.isEmpty()) return;
  maps::MapModule().sPaletteFolder = QFileInfo(path).absolutePath();
  // The file shows by its full path and is chosen; OK takes it as a file of the folder.
  const QString full = QFileInfo(path).absoluteFilePath();
  // MatchFixedString compares the whole text without regard to case, so browsing to the same file
  // twice reuses its row. A new item is given the list as parent, which adds it to the list and
  // makes the list its owner.
  QList<QListWidgetItem*> same = FileSourcePath->findItems(full, Qt::MatchFixedString);
  QListWidgetItem* item = same.isEmpty() ? new QListWidgetItem(full, FileSourcePath) : same.front();
  // The path in the user data marks the row as a file from elsewhere, which cmdOK_Click takes as
  // it is.
  item->setData(Qt::UserRole, full);
  // Selecting the row fires itemSelectionChanged, and that enables OK.
  FileSourcePath->setCurrentItem(item);
  item->setSelected(true);
}

frmMAPPaletteCustomize::~frmMAPPaletteCustomize() = default;

void frmMAPPaletteCustomize::cmdOK_Click() {
  const QList<QListWidgetItem*> chosen = FileSourcePath->selectedItems();
  // Guards front() below, which must not be called on an empty list.
  if (chosen.isEmpty()) return;
  const QString elsewhere = chosen.front()->data(Qt::UserRole).toString();
  // A row "blue.plf" without user data becomes the full path of that file in the palette folder; a
  // browsed row already holds its full path.
  sTemplateFile = elsewhere.isEmpty() ? QDir(PaletteFolder()).absoluteFilePath(chosen.front()->text()) : elsewhere;
  maps::MapModuleState& m = maps::MapModule();
  // The flags are written before accept, so they are up to date when the caller goes on. Box and
  // flag numbers pair up as in the constructor.
  m.iMapStyleFlag2 = chkLabelColour[0]->isChecked();
  m.iMapStyleFlag3 = chkLabelColour[1]->isChecked();
  m.iMapStyleFlag1 = chkLabelColour[2]->isChecked();
  accept();
}

void frmMAPPaletteCustomize::CmdCancel_Click() {
  maps::MapModuleState& m = maps::MapModule();
  // Cancel clears the three part choices in the shared state, while iMapStyleFlagsSet stays as it
  // is, so the constructor's first-time ticking does not come back. sTemplateFile is left alone.
  m.iMapStyleFlag1 = m.iMapStyleFlag2 = m.iMapStyleFlag3 = false;
  reject();
}

}  // namespace qv::mapwizard
