// The address bar's database choice; see AddressBar.h.
#include "shell/AddressBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QModelIndex>
#include <QScopedValueRollback>
#include <QTimer>

#include "core/ErrorReport.h"
#include "core/Database.h"
#include "core/MainWindowLink.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "platform/fs/Fs.h"
#include "preferences/PreferenceChanges.h"
#include "shell/DataFolderWatch.h"
#include "shell/ShellSettings.h"
#include "shell/frmLanguage.h"
#include "ui/ComboByLabel.h"
#include "ui/Messages.h"

namespace qv {

namespace {

// The data folder's files, in name order (the order the list shows them in).
QStringList DataFolderFiles(const QString& dataFolder) {
  return QDir(fs::ResolvePath(dataFolder)).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QString AddressPrefix() {
  return LocalAddressPrefix(ShellSettingsRef().sLocalAddressCaption, ShellSettingsRef().sProductName,
                            ShellSettingsRef().sProductVersion);
}

bool HasMdbExtension(const QString& path) { return path.right(4).toUpper() == QLatin1String(".MDB"); }

}  // namespace

QString DataFolderPath() {
  return App().sAppPath + QLatin1Char('/') + fs::NormalizePath(ShellSettingsRef().sDataFolder);
}

QString AddressForm(const QString& fileName) { return AddressPrefix() + fileName; }

StartupFill StartupAddressFill(const QString& dataFolder, const QString& databasePath) {
  StartupFill fill;
  const QString path = fs::NormalizePath(databasePath.trimmed());
  const QString fileName = path.isEmpty() ? QString() : path.section(QLatin1Char('/'), -1);
  for (const QString& name : DataFolderFiles(dataFolder)) {
    const QString upper = name.toUpper();
    // Databases only, whatever the case of their extension; the working and gallery databases
    // are the program's own.
    if (IsDatabaseFileName(name) && upper != QLatin1String("QUORSEL.MDB") && upper != QLatin1String("GALLERY.MDB"))
      fill.entries << AddressForm(name);
  }
  QString folder = path;
  folder.remove(QLatin1Char('/') + fileName);
  if (!fileName.isEmpty() && folder == fs::NormalizePath(dataFolder)) {
    fill.selected = static_cast<int>(fill.entries.indexOf(AddressForm(fileName)));
  } else if (databasePath.toUpper() == ShellSettingsRef().sDefaultDatabase.toUpper()) {
    fill.text = databasePath;
  } else {
    fill.entries << databasePath;
    fill.selected = static_cast<int>(fill.entries.size()) - 1;
  }
  return fill;
}

AddressBar::AddressBar(QComboBox* cmbAddress, IAddressBarHost* host, QObject* parent)
    : QObject(parent), cmb_(cmbAddress), host_(host) {
  cmb_->setEditable(true);
  cmb_->setInsertPolicy(QComboBox::NoInsert);
  cmb_->setCompleter(nullptr);
  if (cmb_->accessibleName().isEmpty()) cmb_->setAccessibleName(QStringLiteral("Address"));
  // Heard as the address box, the database it names as its value.
  ui::HearComboByLabel(cmb_);
  // The keys of an editable combo box reach the box itself, which hands them to its line edit
  // past that edit's filters; Enter is caught on both, whichever the key was sent to.
  cmb_->installEventFilter(this);
  cmb_->lineEdit()->installEventFilter(this);
  // The drop-down list keeps the entry it last had current after it closes, and a screen reader
  // takes that entry for the focused one while the user is in the box or elsewhere. Closed, the
  // list holds none; the box makes its own entry current as it opens the list again.
  cmb_->view()->window()->installEventFilter(this);
  connect(cmb_, qOverload<int>(&QComboBox::activated), this, [this](int) { OnAddressClick(); });
}

void AddressBar::FillAtStartup() {
  filling_ = true;
  const StartupFill fill = StartupAddressFill(DataFolderPath(), App().sDatabasePath);
  cmb_->addItems(fill.entries);
  if (fill.selected >= 0)
    cmb_->setCurrentIndex(fill.selected);
  else if (!fill.text.isEmpty())
    cmb_->setEditText(fill.text);
  filling_ = false;
}

int AddressBar::FindEntry(const QString& text, Qt::CaseSensitivity cs) const {
  for (int i = 0; i < cmb_->count(); ++i)
    if (cmb_->itemText(i).compare(text, cs) == 0) return i;
  return -1;
}

bool AddressBar::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == cmb_ || watched == cmb_->lineEdit()) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (!filling_) SelectDataBase();
      return true;
    }
  }
  // Cleared on the next turn: the box reads the list's current entry after the list hides, to
  // choose the entry the user picked.
  if (event->type() == QEvent::Hide && watched == cmb_->view()->window())
    QTimer::singleShot(0, this, [this] {
      if (!cmb_->view()->isVisible())
        cmb_->view()->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
  return QObject::eventFilter(watched, event);
}

void AddressBar::OnAddressClick() {
  if (filling_ || opening_ || cmb_->currentIndex() < 0) return;
  SelectDataBase();
  if (!App().bLanguageInDatabase && fs::FileExists(App().sDatabasePath)) host_->ShowLanguageWindow();
}

void AddressBar::SelectDataBase() {
  const QString text = cmb_->currentText();
  if (text.trimmed().isEmpty() || opening_) return;
  // The box's own entry for the text typed becomes its current one: the box, told its editing
  // finished as the new step takes the keyboard, would otherwise choose that entry once more and
  // open the database again inside this opening (a second indicator step left on screen).
  if (const int entry = FindEntry(text, Qt::CaseSensitive); entry >= 0 && entry != cmb_->currentIndex())
    cmb_->setCurrentIndex(entry);
  QString t = text;
  if (!HasMdbExtension(t)) t += QStringLiteral(".mdb");
  if (t.contains(ShellSettingsRef().sLocalAddressCaption + QStringLiteral("://") + ShellSettingsRef().sProductName)) {
    // Whatever version text stands in the address, the file is the data folder's.
    QString n = t;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    LoadNewMDB(DataFolderPath() + QLatin1Char('/') + n.section(QLatin1Char('/'), -1));
    return;
  }
  for (const QString& name : DataFolderFiles(DataFolderPath())) {
    if (name.toUpper() != t.toUpper()) continue;
    const int entry = FindEntry(AddressForm(t), Qt::CaseInsensitive);
    if (entry >= 0) {
      cmb_->setCurrentIndex(entry);
      OnAddressClick();
      return;
    }
  }
  LoadNewMDB(t);
}

bool AddressBar::FileSelectedISOK(QString& path) {
  if (!HasMdbExtension(path)) {
    host_->ShowMessage(QStringLiteral("025"));
    return false;
  }
  if (fs::FileExists(path) && !QDir::isRelativePath(path)) return true;
  const QString dataFolder = DataFolderPath();
  for (const QString& name : DataFolderFiles(dataFolder)) {
    if (name.toUpper() != path.toUpper()) continue;
    // The file is opened by its path in the data folder; its address is only what the list shows.
    if (FindEntry(AddressForm(path), Qt::CaseSensitive) >= 0) {
      path = dataFolder + QLatin1Char('/') + name;
      return true;
    }
  }
  // A name that is no file is refused as a wrong name is: the database that is open stays open,
  // with its selection and its step, and the box goes on naming it.
  host_->SetWaitCursor(false);
  host_->ShowMessage(QStringLiteral("025"));
  return false;
}

void AddressBar::LoadNewMDB(QString path) {
  if (opening_) return;
  const QScopedValueRollback<bool> opening(opening_, true);
  host_->SetWaitCursor(true);
  // A refused file or database is reported where it is refused, and changes nothing else.
  if (!FileSelectedISOK(path)) {
    ShowOpenDatabase();
    host_->SetWaitCursor(false);
    return;
  }
  OpenAndEnter(path);
}

bool AddressBar::OpenAndEnter(const QString& path) {
  // The new database first: a refused file changes nothing of the user's work.
  if (!host_->OpenDatabase(path)) {
    ShowOpenDatabase();
    host_->SetWaitCursor(false);
    return false;
  }
  if (App().bLanguageInDatabase) {
    App().bDatabaseReady = true;
    RestoreBlanks();
    host_->RememberOpenDatabase();
    host_->SetBannerVisible(true);
    NavigationStateRef().iCurrentStep = 0;
    host_->GoToIndicatorsStep();
    host_->SetSaveAsEnabled(false);
  }
  host_->SetWaitCursor(false);
  return true;
}

bool AddressBar::OpenWrittenDatabase(const QString& path) {
  host_->SetWaitCursor(true);
  const bool opened = OpenAndEnter(path);
  ShowOpenDatabase();
  if (opened && !App().bLanguageInDatabase) host_->ShowLanguageWindow();
  return opened;
}

void AddressBar::ShowOpenDatabase() {
  const AppState& a = App();
  const QString path = fs::NormalizePath(a.sDatabasePath.trimmed());
  const QSignalBlocker quiet(cmb_);
  if (path.isEmpty() || path.compare(ShellSettingsRef().sDefaultDatabase.trimmed(), Qt::CaseInsensitive) == 0) {
    cmb_->setCurrentIndex(-1);
    cmb_->setEditText(ShellSettingsRef().sDefaultDatabase);
    return;
  }
  const QString folder = QDir::cleanPath(path.section(QLatin1Char('/'), 0, -2));
  const bool inDataFolder = folder.compare(QDir::cleanPath(DataFolderPath()), Qt::CaseInsensitive) == 0;
  const QString entry = inDataFolder ? AddressForm(path.section(QLatin1Char('/'), -1)) : a.sDatabasePath;
  const int at = FindEntry(entry, Qt::CaseInsensitive);
  if (at >= 0) cmb_->setCurrentIndex(at);
  // The box may already stand on that entry with the refused text typed over it.
  cmb_->setEditText(at >= 0 ? cmb_->itemText(at) : entry);
}

void AddressBar::RestoreBlanks() {
  // Each step runs whatever happened to the others: none of them stops on a failure.
  host_->SetStepButtonNormal(NavigationStateRef().iCurrentStep);
  for (const char* name : {"FRMINDICATORS", "FRMTIME", "FRMAREAS", "FRMDATA"})
    host_->UnloadStepWindow(QString::fromLatin1(name));
  host_->ClearSelectionTables();
  NavigationStateRef().sNavigationHistory = QStringList{QString()};
  NavigationStateRef().iCurrentStep = 0;
  CodeListStateRef().sCodeList.clear();
  host_->DisableBackForward();
}

bool CoreAddressBarHost::OpenDatabase(const QString& path) { return qv::OpenDatabase(path); }
void CoreAddressBarHost::RememberOpenDatabase() {
  // Without a cache folder there are no preferences to keep the database in.
  if (App().sCachePath.isEmpty()) return;
  prefs::KeepPreferences(QStringLiteral("RememberOpenDatabase"));
}
void CoreAddressBarHost::SetStepButtonNormal(int step) { qv::SetStepButtonNormal(step); }

void CoreAddressBarHost::ClearSelectionTables() {
  for (const char* table : {"_SelIUSNId", "_SelTimeperiod", "_SelArea"})
    cnQuorSel().Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
}

void CoreAddressBarHost::DisableBackForward() {
  IMainWindowLink* link = MainWindowLinkRef();
  if (!link) return;
  link->SetToolbarEnabled(0, false);
  link->SetToolbarEnabled(1, false);
  link->SetToolbarPicture(0, QStringLiteral("tlb_xp_back_d.gif"));
  link->SetToolbarPicture(1, QStringLiteral("tlb_xp_forward_d.gif"));
}

void CoreAddressBarHost::SetBannerVisible(bool visible) {
  if (IMainWindowLink* link = MainWindowLinkRef()) link->SetBannerVisible(visible);
}

void CoreAddressBarHost::GoToIndicatorsStep() { qv::GoToIndicatorsStep(); }

void CoreAddressBarHost::SetSaveAsEnabled(bool enabled) {
  if (IMainWindowLink* link = MainWindowLinkRef()) link->SetMenuState(NavMenu::FileSaveAs, enabled);
}

void CoreAddressBarHost::ShowLanguageWindow() { frmLanguage::ShowModal(); }

void CoreAddressBarHost::ShowMessage(const QString& key) { qv::ShowMessage(key, msg::kOK, msg::kInformation); }

void CoreAddressBarHost::SetWaitCursor(bool wait) {
  if (wait)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

AddressBarLayout ResizeAddressBarControls(const QRect& label, int boxHeight, int goWidth, int windowWidth) {
  // The Part's numbers are twips; the widgets are placed in pixels.
  const int boxTop = 20;
  const int boxLeft = PxToTwips(label.x() + label.width()) + 90;
  const int boxWidth = PxToTwips(windowWidth) - boxLeft - PxToTwips(goWidth) - 120;
  const int goLeft = boxLeft + boxWidth + 10;
  AddressBarLayout l;
  l.box = QRect(TwipsToPx(boxLeft), TwipsToPx(boxTop), std::max(0, TwipsToPx(boxWidth)), boxHeight);
  l.go = QRect(TwipsToPx(goLeft), TwipsToPx(boxTop), goWidth, boxHeight);
  return l;
}

}  // namespace qv
