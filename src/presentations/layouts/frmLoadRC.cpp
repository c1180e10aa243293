// The layout picker (see frmLoadRC.h).
#include "presentations/layouts/frmLoadRC.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

#include "components/tooltip/clsToolTip.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "presentations/layouts/LayoutFile.h"
#include "presentations/layouts/LayoutSettings.h"
#include "ui/DialogLayout.h"
#include "ui/DialogTips.h"

namespace qv {

namespace {

// Joins the application path and the settings' folder name, and cleanPath folds doubled
// separators. It does not check that the folder exists: SetFolder passes it through
// ExistingFolder, and AskSavePath makes it first.
QString AppDataFolder() {
  const AppState& a = App();
  return QDir::cleanPath(a.sAppPath + QLatin1Char('/') + LayoutSettingsRef().sAppDataFolder);
}

// The nearest folder that exists, from `folder` upwards (a layout folder not made yet).
QString ExistingFolder(QString folder) {
  QDir dir(folder);
  while (!dir.exists() && !dir.isRoot()) {
    if (!dir.cdUp()) break;
  }
  // Falls back on the root, so that the lists have a starting folder even when the climb found
  // none.
  return dir.exists() ? dir.absolutePath() : QDir::rootPath();
}

// FillFolders adds this row by hand and the activation handler compares the row's text with it, so
// both must use the same constant.
const QString kParent = QStringLiteral("..");

// The file pattern of the layouts of wizard `presentation`.
QString LayoutPattern(QChar presentation) {
  // Callers take the extension with mid(1), so "*.twf" gives ".twf". A pattern must therefore stay
  // one star followed by the dot and extension.
  return presentation == QLatin1Char('G') ? QStringLiteral("*.xyf") : QStringLiteral("*.twf");
}

}  // namespace

frmLoadRC::frmLoadRC(QWidget* owner, QChar presentation) : QDialog(owner) {
  setObjectName(QStringLiteral("frmLoadRC"));
  setWindowTitle(GetStringOr(QStringLiteral("LAYOUT OPEN TITLE"), QStringLiteral("Custom Rows & Columns")));
  setFixedSize(TwipsToPx(6660), TwipsToPx(4575));

  Frame = new QFrame(this);
  Frame->setObjectName(QStringLiteral("Frame"));
  Frame->setFrameShape(QFrame::StyledPanel);
  Frame->setGeometry(TwipsRect(90, 0, 6435, 4035));

  // The lists are children of Frame, so their rectangles count from the frame's corner and Qt
  // deletes them with it.
  DirSourceDir = new QListWidget(Frame);
  DirSourceDir->setObjectName(QStringLiteral("DirSourceDir"));
  DirSourceDir->setAccessibleName(GetStringOr(QStringLiteral("LAYOUT FOLDERS"), QStringLiteral("Folders")));
  DirSourceDir->setGeometry(TwipsRect(360, 300, 2835, 2640));
  DriveSource = new QComboBox(Frame);
  DriveSource->setObjectName(QStringLiteral("DriveSource"));
  DriveSource->setAccessibleName(GetStringOr(QStringLiteral("LAYOUT DRIVES"), QStringLiteral("Drives")));
  DriveSource->setGeometry(TwipsRect(345, 3330, 2835, 345));
  FileSourcePath = new QListWidget(Frame);
  FileSourcePath->setObjectName(QStringLiteral("FileSourcePath"));
  FileSourcePath->setAccessibleName(GetStringOr(QStringLiteral("LAYOUT FILES"), QStringLiteral("Files")));
  FileSourcePath->setGeometry(TwipsRect(3495, 270, 2775, 3465));

  cmdOK = DialogButton(this, QStringLiteral("cmdOK"), GetStringOr(QStringLiteral("LAYOUT OK"), QStringLiteral("&OK")),
                       TwipsRect(4020, 4140, 1230, 345));
  CmdCancel = DialogButton(this, QStringLiteral("CmdCancel"),
                           GetStringOr(QStringLiteral("LAYOUT CANCEL"), QStringLiteral("Cancel")),
                           TwipsRect(5295, 4140, 1230, 345));
  cmdOK->setDefault(true);

  // The folder the lists show, by name: the lists alone show only what lies inside it.
  lblFolder = new QLabel(Frame);
  lblFolder->setObjectName(QStringLiteral("lblFolder"));
  lblFolder->setGeometry(TwipsRect(360, 30, 5910, 240));

  // The pattern goes on before the folder, so the first listing shows layout files only.
  pattern_ = LayoutPattern(presentation);
  // The drives must be in the combo before SetFolder runs, because it looks up the folder's volume
  // among these entries.
  FillDrives();
  // The folder where a layout of this kind was last saved or chosen, else the application's.
  const QString last = layouts::LastLayoutFolder(pattern_.mid(1));
  // A remembered folder may have been removed or unmounted since, so it is used only if it is
  // still a folder.
  SetFolder(!last.isEmpty() && QFileInfo(last).isDir() ? last : AppDataFolder());
  cmdOK->setEnabled(false);
  if (!InterfaceIsEnglish()) SetToolTipParam();

  // The activated signal comes from the user's choice alone, so the setCurrentIndex call in
  // SetFolder does not lead back here.
  connect(DriveSource, &QComboBox::activated, this,
          [this](int index) { SetFolder(DriveSource->itemData(index).toString()); });
  connect(DirSourceDir, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    if (!item) return;
    // SetFolder clears this list and so deletes the item. Its text is read while the argument is
    // built, and the item must not be touched afterwards.
    SetFolder(item->text() == kParent ? QFileInfo(folder_).dir().absolutePath()
                                      : QDir(folder_).absoluteFilePath(item->text()));
  });
  connect(FileSourcePath, &QListWidget::itemSelectionChanged, this,
          [this] { cmdOK->setEnabled(!FileSourcePath->selectedItems().isEmpty()); });
  connect(FileSourcePath, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { cmdOK_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, &frmLoadRC::cmdOK_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmLoadRC::~frmLoadRC() = default;

// Each root is stored both as the text shown and as the item data that SetFolder searches. Volumes
// that are not ready are left out, and a root mounted twice is listed once.
void frmLoadRC::FillDrives() {
  DriveSource->clear();
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath())) roots << volume.rootPath();
  }
  roots.sort();
  for (const QString& root : roots) DriveSource->addItem(root, root);
}

// Every change of folder goes through here, which keeps folder_, the drive, the label and both
// lists in agreement. A missing folder is replaced by one that exists before anything is shown.
void frmLoadRC::SetFolder(const QString& folder) {
  folder_ = ExistingFolder(QDir::cleanPath(folder));
  // The drive list shows the volume the folder is on.
  const QString root = QStorageInfo(folder_).rootPath();
  const int drive = DriveSource->findData(root);
  // A volume that was not listed when the picker was built gives -1, and the combo then keeps its
  // previous entry.
  if (drive >= 0) DriveSource->setCurrentIndex(drive);
  const QString shown = QDir::toNativeSeparators(folder_);
  // Shortening in the middle keeps the drive and the last folder readable. The full path goes to
  // the tooltip and the accessible name.
  lblFolder->setText(lblFolder->fontMetrics().elidedText(shown, Qt::ElideMiddle, lblFolder->width()));
  lblFolder->setToolTip(shown);
  lblFolder->setAccessibleName(shown);
  FillFolders();
  FillFiles();
}

void frmLoadRC::FillFolders() {
  DirSourceDir->clear();
  QDir dir(folder_);
  // A root has nothing above it, so it gets no parent row.
  if (!dir.isRoot()) DirSourceDir->addItem(kParent);
  DirSourceDir->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

// Name filters ignore case unless QDir::CaseSensitive is given, so "PLAN.TWF" is found by "*.twf".
void frmLoadRC::FillFiles() {
  FileSourcePath->clear();
  // Layout files were named on Windows, where the extension matched without case.
  FileSourcePath->addItems(QDir(folder_).entryList({pattern_}, QDir::Files, QDir::Name | QDir::IgnoreCase));
  // The refilled list has no selection, so OK stays off until a file is picked.
  cmdOK->setEnabled(false);
}

// Serves both the OK button and a double click. With nothing selected it leaves the picker open.
// The path is stored before accept, because PickLayoutFile reads it once the modal loop ends.
void frmLoadRC::cmdOK_Click() {
  const QList<QListWidgetItem*> chosen = FileSourcePath->selectedItems();
  if (chosen.isEmpty()) return;
  sTemplateFile = QDir(folder_).absoluteFilePath(chosen.first()->text());
  layouts::RememberLayoutFolder(sTemplateFile);
  accept();
}

// The returned tips object is kept in oToolTip, so the tips live as long as the picker, and a
// second call replaces the first set.
void frmLoadRC::SetToolTipParam() {
  oToolTip = AttachDialogTips(
      this, {{CmdCancel, GetString(QStringLiteral("CANCEL BUTTON"))}, {cmdOK, GetString(QStringLiteral("OK BUTTON"))}});
}

// The picker lives on the stack, so the path is copied out before it is destroyed.
QString frmLoadRC::PickLayoutFile(QWidget* owner, QChar presentation) {
  frmLoadRC picker(owner, presentation);
  if (responder::Exec(QStringLiteral("frmLoadRC"), &picker) != QDialog::Accepted) return QString();
  return picker.sTemplateFile;
}

// Only asks for a path and writes no layout. The folder is made first so that the dialog can open
// in it.
QString frmLoadRC::AskSavePath(QWidget* owner, QChar presentation) {
  const QString folder = AppDataFolder();
  fs::MakePath(folder);
  const QString pattern = LayoutPattern(presentation);
  const QString extension = pattern.mid(1);
  const QString kind = presentation == QLatin1Char('G')
                           ? GetStringOr(QStringLiteral("LAYOUT FILTER GRAPH"), QStringLiteral("Rows and Columns"))
                           : GetStringOr(QStringLiteral("LAYOUT FILTER TABLE"), QStringLiteral("Table Wizard Format"));
  // The pattern is the program's, whatever the language's text says.
  QString path = responder::GetSaveFileName(
      QStringLiteral("SaveLayoutFile"), owner, GetStringOr(QStringLiteral("LAYOUT SAVE TITLE"), QStringLiteral("Save Layout")),
      QDir(folder).filePath(QStringLiteral("Default") + extension), kind + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  // "Plan" becomes "Plan.twf", while "Plan.txt" keeps the suffix the user typed. The test for
  // empty comes first, or a cancelled dialog would return a bare ".twf".
  if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += extension;
  return path;
}

}  // namespace qv
