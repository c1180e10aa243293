/*
 * Shows the save page of a wizard, copies the wizard's temporary workbook into the gallery folder
 * and tells the wizard how it ended. ShowForWizard fills the fields from the hand-off, loads and
 * runs the dialog, then returns closeStatus_. The gallery folder lives in
 * PrefsRef().sGalleryCustomFolder: the list and the save both read it there, while the text field
 * only displays it. Back, Cancel and a finished save leave through Finish, which sets unloading_
 * so that closeEvent and reject do not ask again.
 */
#include "gallery/frmSaveGalleryAdvance.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

#include <tuple>

#include "components/tooltip/clsToolTip.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "gallery/GallerySettings.h"
#include "ui/PopupOwners.h"
#include "gallery/GalleryFolder.h"
#include "gallery/GalleryNames.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "ui/Captions.h"
#include "ui/DialogLayout.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/WindowTips.h"

namespace qv {

frmSaveGalleryAdvance::frmSaveGalleryAdvance(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSaveGalleryAdvance"));
  // The dialog is still hidden, so Qt holds the resize event back until it is shown. resizeEvent
  // therefore reaches ArrangeControls only after the widgets below exist.
  resize(TwipsToPx(9495), TwipsToPx(6960));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  FramContainer = new QFrame(this);
  FramContainer->setObjectName(QStringLiteral("FramContainer"));
  lblGalleryLocation = new QLabel(QStringLiteral("Gallery Location"), FramContainer);
  lblGalleryLocation->setObjectName(QStringLiteral("lblGalleryLocation"));
  lblGalleryLocation->setGeometry(TwipsRect(180, 180, 3000, 255));
  txtGallLocation = new QLineEdit(FramContainer);
  txtGallLocation->setObjectName(QStringLiteral("txtGallLocation"));
  txtGallLocation->setReadOnly(true);
  picBrowse = new QWidget(FramContainer);
  picBrowse->setObjectName(QStringLiteral("picBrowse"));
  picBrowse->resize(TwipsToPx(345), TwipsToPx(345));
  cmdBrowse = DialogButton(picBrowse, QStringLiteral("cmdBrowse"), QStringLiteral("..."), TwipsRect(0, 0, 345, 345));
  lblPresentationName = new QLabel(QStringLiteral("Presentation Name"), FramContainer);
  lblPresentationName->setObjectName(QStringLiteral("lblPresentationName"));
  lblPresentationName->setGeometry(TwipsRect(180, 840, 3000, 255));
  txtPresentationName = new QLineEdit(FramContainer);
  txtPresentationName->setObjectName(QStringLiteral("txtPresentationName"));
  lstPresentations = new QTreeWidget(FramContainer);
  lstPresentations->setObjectName(QStringLiteral("lstPresentations"));
  framCBNS = new QFrame(this);
  framCBNS->setObjectName(QStringLiteral("framCBNS"));
  picNavigationButtons = new QWidget(framCBNS);
  picNavigationButtons->setObjectName(QStringLiteral("picNavigationButtons"));
  std::tie(CmdCancel, CmdBack, CmdNext, CmdFinish) = WizardNavigationButtons(picNavigationButtons);
  // Enter saves, as the default button is pressed for it.
  CmdFinish->setDefault(true);
  StatusBar1 = new PanelStatusBar(1, this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

  connect(cmdBrowse, &QPushButton::clicked, this, &frmSaveGalleryAdvance::cmdBrowse_Click);
  connect(CmdFinish, &QPushButton::clicked, this, &frmSaveGalleryAdvance::CmdFinish_Click);
  connect(CmdBack, &QPushButton::clicked, this, &frmSaveGalleryAdvance::CmdBack_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &frmSaveGalleryAdvance::CmdCancel_Click);
  connect(lstPresentations, &QTreeWidget::itemClicked, this, [this] { lstPresentations_ItemClick(); });
}

frmSaveGalleryAdvance::~frmSaveGalleryAdvance() = default;

int frmSaveGalleryAdvance::ShowForWizard(QWidget* wizard, GalleryHandOff& handOff) {
  frmSaveGalleryAdvance dialog(wizard);
  // The hand-off must be copied before Form_Load, which takes the window title from FormCaption
  // and runs only once.
  dialog.PresentationType = handOff.presentationType;
  dialog.SourceFile = handOff.sourceFile;
  dialog.FileTitle = handOff.fileTitle;
  dialog.FormCaption = handOff.formCaption;
  // The dialog is the wizard's next page: it lies exactly over the wizard, so nothing of the
  // wizard's own bar shows around it.
  if (handOff.maximized)
    dialog.setWindowState(Qt::WindowMaximized);
  else if (wizard)
    dialog.setGeometry(wizard->window()->geometry());
  dialog.Form_Load();
  responder::Exec(QStringLiteral("frmSaveGalleryAdvance"), &dialog);
  // Written back on every outcome, so a window maximised or restored here is known to the wizard.
  handOff.maximized = dialog.isMaximized() || (dialog.windowState() & Qt::WindowMaximized);
  // The status is returned rather than the dialog's result code, because closing the window after
  // confirming gives Rejected with status 1.
  return dialog.CloseStatus();
}

// Prepares the dialog once. ShowForWizard calls it before the dialog runs and showEvent calls it
// again, so loaded_ turns the second call into a no-op and a typed name is not cleared.
void frmSaveGalleryAdvance::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  Hourglass wait;
  setWindowTitle(FormCaption);
  // Initialize: the window key, the captions, the tips and fonts; Next stays off.
  PopupOwnerStateRef().sCurrentPresentation = QStringLiteral("SAVE_PRES");
  if (parentWidget()) setWindowIcon(parentWidget()->window()->windowIcon());
  lblGalleryLocation->setText(SetCaption(QStringLiteral("GALLERY Location")));
  lblPresentationName->setText(SetCaption(QStringLiteral("GALLERY PPT Name")));
  // The wizard's buttons, in the interface language as the wizard's own steps show them.
  for (const auto& [button, key, english] :
       {std::tuple{CmdCancel, "WIZARD CANCEL", "&Cancel"}, std::tuple{CmdBack, "WIZARD BACK", "< &Back"},
        std::tuple{CmdNext, "WIZARD NEXT", "&Next >"}, std::tuple{CmdFinish, "WIZARD FINISH", "&Save"}}) {
    // The second text is the English fallback for a key without a translation.
    button->setText(GetStringOr(QLatin1String(key), QLatin1String(english)));
    // Heard as every wizard's: "Back", not "< Back".
    button->setAccessibleName(
        QString(button->text()).remove(QLatin1Char('&')).remove(QLatin1Char('<')).remove(QLatin1Char('>')).trimmed());
  }
  lblGalleryLocation->setBuddy(txtGallLocation);
  lblPresentationName->setBuddy(txtPresentationName);
  // The labels' access keys reach their fields; a screen reader hears the labels without marks.
  txtGallLocation->setAccessibleName(WithoutAccessKeys(lblGalleryLocation->text()));
  txtPresentationName->setAccessibleName(WithoutAccessKeys(lblPresentationName->text()));
  // Its caption is dots: a screen reader hears what it does.
  cmdBrowse->setAccessibleName(GetStringOr(QStringLiteral("BROWSE"), QStringLiteral("Browse")));
  // Must come before GetPresentationsFromGallery, which uses this name as the list's header text.
  lstPresentations->setAccessibleName(
      GetStringOr(QStringLiteral("GALLERY AVAILABLE"), QStringLiteral("Available Presentations")));
  SetToolTipParam();
  setTheFont(this);
  // Applied after setTheFont so the gallery font wins in these three widgets. Only the family is
  // replaced; size and style stay as they were.
  const QString font = GallerySettingsRef().sDefaultFont;
  if (!font.isEmpty())
    for (QWidget* w : {static_cast<QWidget*>(txtGallLocation), static_cast<QWidget*>(txtPresentationName),
                       static_cast<QWidget*>(lstPresentations)}) {
      QFont f = w->font();
      f.setFamily(font);
      w->setFont(f);
    }
  // This is the last step, so Next is shown for the wizard's look but has no handler connected.
  CmdNext->setEnabled(false);
  GetPresentationsFromGallery();
  txtGallLocation->setText(PrefsRef().sGalleryCustomFolder);
  txtPresentationName->clear();
  ArrangeControls();
}

// Rebuilds the list from the folder in the preferences. The list is cleared first, so a blank or
// vanished folder leaves it empty rather than showing the previous folder's items.
void frmSaveGalleryAdvance::GetPresentationsFromGallery() {
  Hourglass wait;
  lstPresentations->clear();
  lstPresentations->setColumnCount(1);
  lstPresentations->setHeaderLabels({lstPresentations->accessibleName()});
  lstPresentations->setHeaderHidden(true);
  lstPresentations->setRootIsDecorated(false);
  lstPresentations->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstPresentations->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QDir dir(fs::ResolvePath(PrefsRef().sGalleryCustomFolder));
  // The blank test is separate because QDir takes an empty path as the current directory, which
  // exists.
  if (PrefsRef().sGalleryCustomFolder.trimmed().isEmpty() || !dir.exists()) return;
  // Files only, in the order the folder gives them; the first file of a name wins.
  QSet<QString> keys;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
    // Files for which ListTextOfFile gives no text are skipped. Keys are compared exactly, so
    // texts that differ only in case are both listed.
    const auto text = gallery::ListTextOfFile(name);
    if (!text || keys.contains(*text)) continue;
    keys.insert(*text);
    auto* item = new QTreeWidgetItem(lstPresentations, {*text});
    item->setData(0, Qt::UserRole, *text);
  }
}

void frmSaveGalleryAdvance::lstPresentations_ItemClick() {
  // Several rows can be selected, and the first selected one supplies the name, which need not be
  // the row just clicked. A click that clears the selection keeps the name already in the field.
  const auto selected = lstPresentations->selectedItems();
  if (selected.isEmpty()) return;
  txtPresentationName->setText(selected.front()->text(0));
}

void frmSaveGalleryAdvance::cmdBrowse_Click() {
  const QString folder = gallery::ChooseGalleryFolder(this);
  // An empty answer means no folder was chosen; field and list stay as they are.
  if (folder.isEmpty()) return;
  txtGallLocation->setText(folder);
  // Rereads the preference, not the field, so this counts on ChooseGalleryFolder having stored the
  // choice there.
  GetPresentationsFromGallery();
}

// Checks the name, the folder and any existing item in that order, then copies. Every early return
// leaves the dialog open for another try; only a successful copy reaches Finish.
void frmSaveGalleryAdvance::CmdFinish_Click() {
  const QString name = txtPresentationName->text();
  if (!gallery::IsAllowedPresentationName(GetUnicodeText(name))) {
    ShowMessage(QStringLiteral("037"), msg::kOK, msg::kInformation);
    txtPresentationName->setFocus();
    return;
  }
  // Changes the member itself, so a second try starts from the name already replaced.
  SourceFile = ReplaceInvalidFileChars(SourceFile);
  const QString source = App().sTempPath + QLatin1Char('/') + SourceFile.trimmed() + QStringLiteral(".xlsx");
  const QString folder = PrefsRef().sGalleryCustomFolder;
  // Tested again here because the folder can disappear after the list was filled.
  if (folder.trimmed().isEmpty() || !fs::DirExists(folder)) {
    gallery::TellGalleryFolderMissing(QStringLiteral("GALLERY SAVE NO FOLDER"), folder,
                                      QStringLiteral("CmdFinish_Click"));
    return;
  }
  const QString target = gallery::GalleryFileName(fs::ResolvePath(folder), name, PresentationType);
  if (fs::Exists(target)) {
    if (ShowMessage(QStringLiteral("285"), msg::kYesNo, msg::kQuestion) != msg::kYes) {
      txtPresentationName->setFocus();
      return;
    }
  }
  // The old item is replaced only by a complete copy; a copy that fails keeps it and says so.
  Error error;
  {
    // The block limits the hourglass to the copy, so it is gone before ReportFailure shows its
    // message.
    Hourglass wait;
    // The first test that fails sets the error, and no copy is tried then. A missing workbook is
    // reported before a target that is a folder.
    if (!fs::FileExists(source))
      error = Error(kErrFileNotFound, QStringLiteral("%1 does not exist").arg(source));
    else if (fs::DirExists(target))
      error = Error(kErrPathFileAccess, QStringLiteral("%1 is a folder").arg(target));
    else
      error = fs::CopyFile(fs::ResolvePath(source), target, true);
  }
  if (!error.ok()) {
    ReportFailure({error, QStringLiteral("CmdFinish_Click"), QStringLiteral("GALLERY SAVE FAILED"), msg::kExclamation,
                   error.description});
    txtPresentationName->setFocus();
    return;
  }
  Finish(1);
}

// Asks nothing, since going back does not end the wizard.
void frmSaveGalleryAdvance::CmdBack_Click() { Finish(0); }

// Status 1 is also what a save gives: for the wizard both mean that it is over.
void frmSaveGalleryAdvance::CmdCancel_Click() {
  if (ConfirmCancel()) Finish(1);
}

bool frmSaveGalleryAdvance::ConfirmCancel() {
  return ShowMessage(QStringLiteral("006"), msg::kYesNo, msg::kQuestion) == msg::kYes;
}

// Both members are set before done(), which may send a close event; without unloading_ that event
// would bring up the cancel question. Status 0 gives Rejected, 1 gives Accepted.
void frmSaveGalleryAdvance::Finish(int status) {
  closeStatus_ = status;
  unloading_ = true;
  done(status == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void frmSaveGalleryAdvance::closeEvent(QCloseEvent* event) {
  // The dialog's own unloading asks nothing; any other close is a cancel to confirm.
  if (unloading_) {
    event->accept();
    return;
  }
  if (ConfirmCancel()) {
    closeStatus_ = 1;
    // Set before the base call, because QDialog::closeEvent calls reject() on a visible dialog and
    // the override would otherwise ask a second time.
    unloading_ = true;
    event->accept();
    QDialog::closeEvent(event);
  } else {
    // Refusing the event keeps the dialog open after a No.
    event->ignore();
  }
}

// Reached from Escape and from QDialog::closeEvent. A confirmed cancel goes on through Finish and
// done(), so it does not come back here.
void frmSaveGalleryAdvance::reject() {
  if (unloading_)
    QDialog::reject();
  else
    CmdCancel_Click();
}

void frmSaveGalleryAdvance::showEvent(QShowEvent* event) {
  // Covers a dialog shown by other means than ShowForWizard.
  Form_Load();
  QDialog::showEvent(event);
}

void frmSaveGalleryAdvance::changeEvent(QEvent* event) {
  // The event comes on losing activation as well as gaining it, hence the second test. The key is
  // shared state, so it is claimed again whenever this window becomes active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    PopupOwnerStateRef().sCurrentPresentation = QStringLiteral("SAVE_PRES");
  QDialog::changeEvent(event);
}

void frmSaveGalleryAdvance::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ArrangeControls();
}

void frmSaveGalleryAdvance::SetToolTipParam() {
  // Old tips are dropped first, so a repeated call cannot leave two sets. An English interface
  // gets none.
  tips_.reset();
  if (InterfaceIsEnglish()) return;
  tips_ = AttachDialogTips(this, {{CmdBack, SetCaption(QStringLiteral("COMM_BACK"))},
                                  {CmdCancel, SetCaption(QStringLiteral("CANCEL BUTTON"))},
                                  {CmdFinish, SetCaption(QStringLiteral("Comm_Save"))},
                                  {CmdNext, SetCaption(QStringLiteral("COMM_NEXT"))},
                                  {cmdBrowse, SetCaption(QStringLiteral("BROWSE"))}});
}

// The layout in twips: design places in the normal state, stretched to the window when
// maximised. The status bar runs along the bottom edge.
void frmSaveGalleryAdvance::ArrangeControls() {
  // A minimised window has no useful size to lay out.
  if (isMinimized()) return;
  const int w = PxToTwips(width()), h = PxToTwips(height());
  const int statusHeight = 330;
  StatusBar1->setGeometry(0, height() - TwipsToPx(statusHeight), width(), TwipsToPx(statusHeight));
  const bool max = isMaximized() || (windowState() & Qt::WindowMaximized);
  int frameTop = 0, frameWidth = 9480, frameHeight = 6075 - 90, cbnsTop = 5895, cbnsWidth = 9480;
  int listWidth = 9090, listHeight = 4335, nameWidth = 9090;
  if (max) {
    frameWidth = w - 60;
    // With h = 10000 the frame is 8625 high, the button frame starts at 8525 and the list, from
    // 1485 and 7040 high, ends exactly there. Changing one of these constants means checking the
    // others.
    frameHeight = h - 675 - statusHeight - 280 - 90;
    cbnsTop = frameTop + frameHeight - 100;
    cbnsWidth = w - 60;
    listWidth = w - 2 * 165 - 20;
    nameWidth = listWidth;
    listHeight = frameHeight - 100 - 1485;
  }
  FramContainer->setGeometry(TwipsRect(10, frameTop, frameWidth, frameHeight));
  framCBNS->setGeometry(TwipsRect(10, cbnsTop, cbnsWidth, 675));
  // Maximised, the buttons keep 30 twips from the right edge of their frame; otherwise they sit at
  // their design place.
  picNavigationButtons->setGeometry(TwipsRect(max ? cbnsWidth - 5190 - 30 : 4230, 180, 5190, 465));
  // Leaves room for the browse button: in the normal state the field is 8770 wide and the button
  // runs from 8980 to 9325 within 9480.
  const int locationWidth = cbnsWidth - 165 - 345 - 200;
  txtGallLocation->setGeometry(TwipsRect(165, 435, locationWidth, 345));
  picBrowse->move(TwipsToPx(165 + locationWidth + 45), TwipsToPx(435));
  txtPresentationName->setGeometry(TwipsRect(165, 1095, nameWidth, 345));
  // The floor of 300 keeps a very low maximised window from giving the list a negative height.
  lstPresentations->setGeometry(TwipsRect(165, 1485, listWidth, std::max(300, listHeight)));
  // Follows setGeometry because it reads the list's new width.
  lstPresentations->setColumnWidth(0, std::max(0, lstPresentations->width() - TwipsToPx(100)));
}

}  // namespace qv
