// The main window's start-up and shut-down: the load (one copy per user, the application
// folder from "/a", settings, texts, toolbar, menus, the database to open, the address bar,
// the timer), the initialisation of the process state, the exit question and what the exit
// writes and releases.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QDirIterator>
#include <QFont>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>

#include "core/ErrorReport.h"
#include "core/Database.h"
#include "core/FileHelpers.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/Pictures.h"
#include "core/QuorSettings.h"
#include "core/SelectionChanges.h"
#include "core/Startup.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/HelpFiles.h"
#include "core/MainWindowLink.h"
#include "core/WindowHooks.h"
#include "platform/fs/Fs.h"
#include "preferences/PreferenceChanges.h"
#include "platform/instance/Instance.h"
#include "platform/sound/SoundPlayer.h"
#include "shell/DesktopHooks.h"
#include "shell/ShellSettings.h"
#include "shell/frmDocumentViewer.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/LocalizeMenus.h"
#include "ui/Messages.h"
#include "ui/Progress.h"

namespace qv {

namespace {

// True when the desktop has a program for .xlsx workbooks: a desktop entry that declares the
// type, or LibreOffice on the path (its packages made for machines without a desktop install
// no entries).
bool DesktopHasSpreadsheetProgram() {
  for (const char* program : {"soffice", "libreoffice"})
    if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) return true;
  // A desktop entry of an installed program that declares the workbook type.
  const QByteArray type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (!f.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("MimeType=") && line.contains(type)) return true;
      }
    }
  }
  return false;
}

}  // namespace

frmMain::LoadResult frmMain::MDIForm_Load(const QString& commandLine) {
  AppState& a = App();
  // 1. One copy per user: a second start brings the copy that runs to the front, where the user
  // looks for it, and ends.
  single_ = std::make_unique<instance::SingleInstance>(QStringLiteral("Quorvel"));
  if (!single_->IsFirst()) {
    single_.reset();
    return instance::SendRequest(QStringLiteral("Quorvel"), "show") ? LoadResult::EndRunningCopyShown
                                                                    : LoadResult::EndRunningCopyUnreachable;
  }
  secondStarts_ =
      std::make_unique<instance::RequestListener>(QStringLiteral("Quorvel"), [this](const QByteArray& request) {
        if (request == "show") ComeToFront();
      });
  // Every file this run writes, in any folder, stands in the journal while it is being written.
  UsePendingWriteJournal();
  // 2, 3. The application folder comes only from "/a".
  a.bIsWindowsNT = IsWindowsNT();
  a.sAppPath = GetCommandLineSwitch(QStringLiteral("/a"), kAttrDirectory, commandLine);
  // 5. Settings, texts, icon, history, temporary folder, sound, favourites.
  Initialize();
  if (endRequested_) return LoadResult::EndWithMessage;
  // A page the desktop has no program for is shown in a window of our own.
  SetDocumentFallback([self = QPointer<frmMain>(this)](const QString& target) {
    frmDocumentViewer::ShowDocument(self.data(), target);
  });
  // 6, 7.
  ChangeToolBar();
  SetFormFont();
  // The window opens over most of the screen, as the product's window did; a small screen
  // (the start page's small layout is made for 640 pixels) gives it the whole screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    resize(avail.width() <= 800 ? avail.size() : avail.size() * 9 / 10);
    move(avail.center() - rect().center());
  }
  show();
  // Showing activates the window (where a window manager says so only later).
  Form_Activate();
  {
    Hourglass busy;
    // 9.
    SetHelpFile();
    LocalizeMenus(*this, [](const QString& key) { return GetString(key); });
    // 10. The custom menus, in the product font and the language's charset.
    a.bUseCustomControls = true;
    InstallCustomMenu();
    // 11 to 13.
    sbStatusBar->SetPanelStyle(2, PanelStatusBar::sbrText);
    sbStatusBar->SetPanelStyle(3, PanelStatusBar::sbrText);
    lblAddress->setText(GetString(QStringLiteral("ADDRESS")));
    ResizeAddressBarControls();  // the caption's width moves the box, even behind a message at start-up
    for (int step = 0; step < 4; ++step) qv::SetStepButtonNormal(step);
  }
  // 15, 16. The database: the last one used, else the default one of the data folder.
  QString missingSample;
  a.bDatabaseOpened = false;
  a.bDatabaseReady = true;
  a.bLanguageInDatabase = true;
  if (!a.sDatabasePath.trimmed().isEmpty()) {
    a.bDatabaseOpened = true;
    if (!qv::OpenDatabase(a.sDatabasePath)) {
      // A recorded database that fails validation is not usable: it is not ready, and it is
      // not written back as the last database used.
      a.bDatabaseReady = false;
      invalidRecordedDatabase_ = a.sDatabasePath;
    }
    if (a.bLanguageInDatabase && PrefsRef().bSkipSplash && a.bDatabaseReady) {
      NavigationStateRef().iCurrentStep = 0;
      qv::GoToIndicatorsStep();
    } else {
      a.bStartPageShown = true;
      ShowStartPage();
    }
  } else {
    a.bStartPageShown = true;
    ShowStartPage();
    const QString defaultFile = DataFolderPath() + QLatin1Char('/') + ShellSettingsRef().sDefaultDatabaseName;
    const bool sampleNamed = !ShellSettingsRef().sDefaultDatabaseName.trimmed().isEmpty();
    if (sampleNamed && fs::FileExists(defaultFile)) {
      a.sDatabasePath = fs::ResolvePath(defaultFile);
      if (!qv::OpenDatabase(a.sDatabasePath)) a.bDatabaseReady = false;
    } else {
      a.sDatabasePath = ShellSettingsRef().sDefaultDatabase;
      // The sample the settings name is not installed: told once the window is up, so the user
      // knows why nothing is open.
      if (sampleNamed) missingSample = fs::NormalizePath(defaultFile);
    }
  }
  // The page showed before the database opened: its option follows the database now.
  if (auto* page = qobject_cast<frmSplash*>(LoadedChild(QStringLiteral("frmSplash")))) page->ApplyDatabaseRule();
  // 17.
  bFillingAddressBar = true;
  FillAddressBar();
  bFillingAddressBar = false;
  // 18.
  if (a.sDatabasePath.toUpper() == ShellSettingsRef().sDefaultDatabase.toUpper())
    a.bDatabaseReady = false;
  else
    focusNextChild();
  // 19, 20. A missing spreadsheet program only costs a message.
  sbStatusBar->repaint();
  const DesktopHooks& desktop = DesktopHooksRef();
  const bool spreadsheet = desktop.spreadsheetPresent ? desktop.spreadsheetPresent() : DesktopHasSpreadsheetProgram();
  if (!spreadsheet) qv::ShowMessage(QStringLiteral("046"), msg::kOK, msg::kInformation);
  if (!missingSample.isEmpty()) {
    Failure notice(Error(kErrFileNotFound, QStringLiteral("No file at %1").arg(missingSample)),
                   QStringLiteral("MDIForm_Load"), QStringLiteral("SAMPLE DATABASE MISSING"), msg::kInformation);
    notice.args = QStringList{QDir::toNativeSeparators(missingSample)};
    TellNotice(notice);
  }
  // 21, 22.
  Timer1.start(1000);
  ResizeAddressBarControls();
  cmbAddress->lineEdit()->setSelection(0, 0);
  // The activation that follows the load gives the clock panels their date and time styles
  // (step 11 made them plain text); no window manager has to send it.
  Form_Activate();
  return LoadResult::Running;
}

void frmMain::ComeToFront() {
  if (unloaded_ || !isVisible()) return;
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
  // A box or dialog open over the window stays above it and keeps the keyboard.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }
}

void frmMain::Initialize() {
  AppState& a = App();
  // Reported errors reach the error box bound by the program (shown only when forced from now on).
  a.bSuppressErrors = true;
  FillLanguageArray();
  // A missing settings file or cache folder ends the program after its message (the box the
  // program bound): the load stops and the caller ends the run.
  const bool settingsRead = ReadQuorINIFile();
  if (!settingsRead || endRequested_) {
    endRequested_ = true;
    return;
  }
  InstallCoreHooks();
  prefs::LoadPreferences();
  // One copy runs per user, so a pending file no writer holds is what a killed write left;
  // the journal names those written outside the program's own folders.
  RemoveUnfinishedWrites();
  ReadTranslateFile();
  TranslateQtTexts();
  const QPixmap icon = LoadPicture(ShellSettingsRef().sAppIcon);
  if (!icon.isNull()) setWindowIcon(QIcon(icon));
  QGuiApplication::setApplicationDisplayName(ShellSettingsRef().sProductName);
  setWindowTitle(ShellSettingsRef().sProductName);
  const QPixmap banner = LoadPicture(ShellSettingsRef().sProductBannerImage);
  if (!banner.isNull()) picBanner1->setPixmap(banner);
  SetToolTipParam();
  NavigationStateRef().sNavigationHistory = QStringList{QString()};
  NavigationStateRef().iCurrentStep = -1;
  iHoverStep = -1;
  RaiseSelectionChanged();
  DeleteFolderIfExists(a.sTempPath);
  CreateDirectory(a.sTempPath);
  SetGoPicture(QStringLiteral("MAIN_go.gif"));
  if (mnu_Help.size() > 5 && mnu_Help[5])
    mnu_Help[5]->setText(QStringLiteral("About ") + ShellSettingsRef().sProductName);
  const DesktopHooks& desktop = DesktopHooksRef();
  BackgroundSoundRef().oSoundPlayer =
      desktop.createSoundPlayer ? desktop.createSoundPlayer() : sound::CreateMediaPlayer();
  // Muted before it starts, so a muted run never lets out a first moment of sound.
  if (BackgroundSoundRef().oSoundPlayer) BackgroundSoundRef().oSoundPlayer->SetMuted(PrefsRef().bMute);
  OpenSoundFile();
  ShowSoundState();
  LoadFavoritesMenu();
  a.sMapFilesFolder = a.sTempPath + QStringLiteral("/MData_/MFiles_/");
}

void frmMain::SetFormFont() {
  const AppState& a = App();
  setTheFont(this);
  LayoutToolbar();
  QFont f = cmbAddress->font();
  f.setFamily(ShellSettingsRef().sDefaultFont);
  if (ShellSettingsRef().bUseDefaultFontSize &&
      a.sLanguageCode.toUpper() != ShellSettingsRef().sEnglishColumn.toUpper() &&
      ShellSettingsRef().iDefaultFontSize > 0)
    f.setPointSize(ShellSettingsRef().iDefaultFontSize);
  cmbAddress->setFont(f);
  SizeStatusPanels();
  // The step buttons draw their names in the interface font (setTheFont leaves pictures alone);
  // the buttons take the size the names need.
  for (QLabel* b : picBannerButtons) {
    QFont stepFont = b->font();
    if (!PrefsRef().sFontName.trimmed().isEmpty()) stepFont.setFamily(PrefsRef().sFontName);
    if (PrefsRef().iFontSize > 0) stepFont.setPointSize(PrefsRef().iFontSize);
    stepFont.setItalic(PrefsRef().iFontStyle == 1 || PrefsRef().iFontStyle == 3);
    stepFont.setBold(PrefsRef().iFontStyle == 2 || PrefsRef().iFontStyle == 3);
    b->setFont(stepFont);
  }
  LayoutStepButtons();
}

void frmMain::Form_Activate() {
  const AppState& a = App();
  setWindowTitle(ShellSettingsRef().sProductName);
  const bool plain = !a.sLanguageCode.isEmpty() && ShellSettingsRef().sCustomToolTip.contains(a.sLanguageCode);
  sbStatusBar->SetPanelStyle(2, plain ? PanelStatusBar::sbrText : PanelStatusBar::sbrDate);
  sbStatusBar->SetPanelStyle(3, plain ? PanelStatusBar::sbrText : PanelStatusBar::sbrTime);
  if (cmbAddress->lineEdit()) cmbAddress->lineEdit()->setSelection(0, 0);
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (unloaded_ || QueryUnload()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool frmMain::QueryUnload() {
  AppState& a = App();
  if (isMinimized()) showMaximized();
  if (qv::ShowMessage(QStringLiteral("034"), msg::kYesNo, msg::kQuestion) != msg::kYes) return false;
  Hourglass busy;
  // The preferences carry the database into the next run; a recorded database that failed
  // validation at start-up and is still the current one is not written back.
  const QString current = a.sDatabasePath;
  if (!invalidRecordedDatabase_.isEmpty() && current == invalidRecordedDatabase_) a.sDatabasePath.clear();
  prefs::KeepPreferences(QStringLiteral("QueryUnload"));
  a.sDatabasePath = current;
  cnQuorSel().Close();
  if (ShellSettingsRef().sCustomToolTip.contains(a.sLanguageCode)) UninstallCustomMenu();
  Picture1->setParent(this);
  Picture1->hide();
  if (BackgroundSoundRef().oSoundPlayer) BackgroundSoundRef().oSoundPlayer->Stop();
  BackgroundSoundRef().oSoundPlayer.reset();
  for (int step = 0; step < 4; ++step)
    if (IStepWindow* w = LoadedStep(StepWindowName(step))) w->ShutDown();
  DeleteFolderIfExists(a.sTempPath + QStringLiteral("/MData_"));
  ReleaseLanguageTexts();
  DeleteMapTempFolder();
  CloseProgressWindow();
  Timer1.stop();
  unloaded_ = true;
  return true;
}

void frmMain::InstallCoreHooks() {
  BindMainWindowLink(this);
  WindowHooks h = WindowHooksRef();
  // Each hook reaches the window while it lives, and nothing once it is being destroyed.
  const std::shared_ptr<frmMain*> target = hookTarget_;
  h.goToHome = [target] {
    if (frmMain* w = *target) w->GoToHome();
  };
  h.unloadStepWindows = [target] {
    if (frmMain* w = *target)
      for (const char* n : {"frmIndicators", "frmTime", "frmAreas", "frmData"}) w->UnloadChild(QString::fromLatin1(n));
  };
  h.showProgressBar = [target](int max) {
    if (frmMain* w = *target) {
      w->PB_Child->setTextVisible(false);
      ShowProgressBar(max, w->PB_Child, w->sbStatusBar, 0, true);
    }
  };
  // Long work moves the bar at each of its turns, where the window's timers are held: the
  // clock panels are brought up to date with it, so they go on showing the time.
  h.setProgressValue = [target](int value) {
    if (frmMain* w = *target) {
      SetProgressValue(value, w->PB_Child);
      w->sbStatusBar->RefreshClock();
    }
  };
  h.setProgressCaption = [target](const QString& caption) {
    if (frmMain* w = *target) {
      w->PB_Child->setFormat(caption);
      w->PB_Child->setTextVisible(!caption.isEmpty());
    }
  };
  h.endProgressBar = [target] {
    if (frmMain* w = *target) EndProgressBar(w->PB_Child, true);
  };
  h.showMessage = [](const QString& key, msg::Buttons buttons, msg::Icon icon) {
    return qv::ShowMessage(key, buttons, icon);
  };
  h.defaultPointer = [] {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  };
  BindWindowHooks(std::move(h));
}

}  // namespace qv
