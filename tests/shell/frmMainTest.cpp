// The main window driven offscreen on a fixture application folder: start-up and its refusals,
// the start page it shows, the address box and the Help menu, back and forward along the
// steps, home, the data-folder timer, the sound switch and the exit question with what it writes.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegion>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <utility>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/HelpFiles.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "preferences/PrefFile.h"
#include "core/State.h"
#include "platform/instance/Instance.h"
#include "platform/responder/Responder.h"
#include "shell/DesktopHooks.h"
#include "shell/MinuteTicks.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/AppFixture.h"
#include "support/FailureLog.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"
#include "selection/queries/SearchTargets.h"
#include "ui/PanelStatusBar.h"

using namespace qv;

namespace {

class FakePlayer : public sound::SoundPlayer {
 public:
  int opened = 0;
  bool playing = false;
  double position = 0, length = 0;
  bool Open(const QString&) override {
    ++opened;
    playing = true;
    return true;
  }
  void Stop() override { playing = false; }
  bool IsPlaying() const override { return playing; }
  double Position() const override { return position; }
  double Length() const override { return length; }
};

}  // namespace

class frmMainTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;
  std::unique_ptr<test::AppFixture> app_;
  FakePlayer* player_ = nullptr;

  QString Prefix() const { return "qv://Quorvel 6.0/"; }

  std::unique_ptr<frmMain> Start(frmMain::LoadResult expect = frmMain::LoadResult::Running,
                                 const QString& commandLine = QString()) {
    return test::StartMainWindow(*app_, expect, commandLine, [this] {
      auto p = std::make_unique<FakePlayer>();
      player_ = p.get();
      return p;
    });
  }

  static QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  static void Exit(std::unique_ptr<frmMain>& w, responder::ScopedResponder& r) { test::ExitMainWindow(w, r); }

  // The indicator step's side of the search, as the program's wiring binds it: a search lists.
  static void BindListingSearch() {
    SearchTargets targets;
    targets.currentIndicatorOption = [] { return 0; };
    targets.fillAvailableIndicators = [](const IndicatorSearch&) {};
    BindSearchTargets(std::move(targets));
  }

  // A copy of the sample in the data folder without the English tables and their Language row;
  // French, the one left, is its default.
  void MakeDatabaseWithoutEnglish(const QString& name) {
    const QString noEnglish = app_->dataDir() + "/" + name;
    QVERIFY(QFile::copy(app_->sampleDatabase(), noEnglish));
    const auto sqlite = [&noEnglish](const QString& statement) {
      QProcess p;
      p.start("sqlite3", {noEnglish, statement});
      return p.waitForFinished() && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString("!");
    };
    const QStringList english =
        sqlite("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%\\_en' ESCAPE '\\'")
            .split('\n', Qt::SkipEmptyParts);
    QVERIFY(english.size() > 5 && !english.contains("!"));
    QString drop = "DELETE FROM Language WHERE LanguageName = 'English [en]';"
                   " UPDATE Language SET LanguageDefault = 1;";
    for (const QString& table : english) drop += " DROP TABLE [" + table + "];";
    QCOMPARE(sqlite(drop), QString());
  }

 private slots:
  void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }
  void init() {
    QtStateTest::init();
    app_ = std::make_unique<test::AppFixture>();
    QVERIFY(app_->ok());
  }
  void cleanup() { app_.reset(); }

  void withoutAppFolderTheRunEndsWithMessage002() {
    responder::ScopedResponder r;
    auto w = Start(frmMain::LoadResult::EndWithMessage, "");
    QCOMPARE(r.ShownKeys(), QStringList{"002"});
    QVERIFY(!w->isVisible());
  }

  // A run that ends without its shut-down (a crash) while another database than the default is
  // open starts again on that database, whose selection the selection database still holds.
  void aCrashRestartsOnTheDatabaseTheSelectionBelongsTo() {
    QVERIFY(QFile::copy(app_->sampleDatabase(), app_->dataDir() + "/Other.mdb"));
    responder::ScopedResponder r;
    auto w = Start();
    test::AddressBox(*w)->setEditText("Other");
    QTest::keyClick(test::AddressBox(*w)->lineEdit(), Qt::Key_Return);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QVERIFY(App().sDatabasePath.endsWith("/Other.mdb"));
    QVERIFY(cnQuorSel().Execute("INSERT INTO _SelIUSNId (IUSNId, SourceNId) VALUES (1, 1), (2, 1)"));
    QVERIFY(cnQuorSel().Execute("INSERT INTO _SelArea (AreaNId, AreaID) VALUES (1, '001')"));
    const QString selections = App().sCachePath + "/UserSelections.mdb";
    const auto count = [&selections](const char* table) {
      QProcess sqlite;
      sqlite.start("sqlite3", {selections, QString("SELECT count(*) FROM %1").arg(table)});
      return sqlite.waitForFinished() ? sqlite.readAllStandardOutput().trimmed() : QByteArray("<sqlite3 failed>");
    };

    w.reset();  // no exit question, nothing written at shut-down
    ResetApp();
    w = Start();
    QVERIFY2(App().sDatabasePath.endsWith("/Other.mdb"), qPrintable(App().sDatabasePath));
    QCOMPARE(test::AddressBox(*w)->currentText(), Prefix() + "Other.mdb");
    QCOMPARE(count("_SelIUSNId"), QByteArray("2"));
    QCOMPARE(count("_SelArea"), QByteArray("1"));
    QVERIFY(App().bDatabaseOpened);
    Exit(w, r);
  }

  // The captions beside the toolbar's pictures and Qt's own dialogs speak the interface
  // language; each button is as wide as its caption.
  void theToolbarAndQtsDialogsSpeakTheInterfaceLanguage() {
    struct Case {
      const char* language;
      QStringList captions;  // back, search, favourites
      QString cancel;        // the file dialog's cancel button
    } cases[] = {
        {"English [en]", {"Back ", "Search ", "Favorites "}, "Cancel"},
        {"French [fr]", {"Précédent ", "Rechercher ", "Favoris "}, "Annuler"},
        {"English [en]", {"Back ", "Search ", "Favorites "}, "Cancel"},
    };
    responder::ScopedResponder r;
    for (const Case& c : cases) {
      if (!App().sCachePath.isEmpty()) {
        App().sLanguageCode = c.language;
        QVERIFY(WritePrefINIFile().ok());
      }
      auto w = Start();
      QCOMPARE(App().sLanguageCode, QString(c.language));
      int i = 0;
      for (int button : {0, 5, 6}) {
        QToolButton* b = test::ToolButton(*w, size_t(button));
        QCOMPARE(b->text(), c.captions[i++]);
        QVERIFY(b->width() >= b->sizeHint().width());
      }
      QFileDialog files;
      files.setOption(QFileDialog::DontUseNativeDialog);
      auto* buttons = files.findChild<QDialogButtonBox*>();
      QVERIFY(buttons && buttons->button(QDialogButtonBox::Cancel));
      QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'), c.cancel);
      Exit(w, r);
    }
  }

  // A second copy shows nothing of its own and ends: it asks the copy that runs to come to the
  // front, minimised or behind another window as it may be; a copy that does not answer is said
  // to be so.
  void aSecondCopyBringsTheRunningOneToTheFront() {
    responder::ScopedResponder r;
    auto first = Start();
    QWidget other;
    other.show();
    first->showMinimized();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    auto second = std::make_unique<frmMain>();
    QCOMPARE(second->MDIForm_Load("/a " + app_->appDir()), frmMain::LoadResult::EndRunningCopyShown);
    QVERIFY(!second->isVisible());
    QTRY_VERIFY(first->isActiveWindow());
    QVERIFY(!first->isMinimized());
    QVERIFY(r.ShownKeys().isEmpty());
    second.reset();
    Exit(first, r);
    r.Clear();
    // A lock held by a copy that does not listen.
    instance::SingleInstance silent("Quorvel");
    QVERIFY(silent.IsFirst());
    auto third = Start(frmMain::LoadResult::EndRunningCopyUnreachable);
    QVERIFY(r.ShownKeys().isEmpty());
    QVERIFY(!third->isVisible());
  }

  // Without a recorded database the start opens the sample; where the sample is not installed
  // the user is told so, by its path, and the box shows that no database is open.
  void aMissingSampleDatabaseIsTold() {
    const QString sample = app_->sampleDatabase();
    QVERIFY(QFile::remove(sample));
    responder::ScopedResponder r;
    auto w = Start();
    const QString told = GetString("SAMPLE DATABASE MISSING").arg(QDir::toNativeSeparators(sample));
    QVERIFY(told.contains(QDir::toNativeSeparators(sample)));
    QCOMPARE(r.ShownKeys(), QStringList{told});
    QCOMPARE(r.Shown()[0].details.value("icon").toInt(), int(msg::kInformation));
    QVERIFY(!App().bDatabaseReady);
    QCOMPARE(test::AddressBox(*w)->currentText(), SettingsRef().sDefaultDatabase);
    QCOMPARE(w->ActiveChildName(), QString("frmSplash"));
    Exit(w, r);
  }

  void startsOnTheSampleDatabase() {
    responder::ScopedResponder r;
    auto w = Start();
    const AppState& a = App();
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Quorvel"));
    QVERIFY(w->minimumSizeHint().width() < 800);  // the wide banner picture never widens it
    QCOMPARE(NavigationStateRef().iCurrentStep, -1);
    QCOMPARE(NavigationStateRef().sNavigationHistory, QStringList{QString()});
    QVERIFY(a.bDatabaseReady);
    QCOMPARE(w->ActiveChildName(), QString("frmSplash"));
    QVERIFY(!test::Child<QLabel>(*w, "picBanner1")->isVisible());
    QCOMPARE(test::AddressBox(*w)->currentText(), Prefix() + "Sample.mdb");
    QCOMPARE(test::StatusBar(*w)->Style(2), PanelStatusBar::sbrDate);
    QCOMPARE(test::StatusBar(*w)->Style(3), PanelStatusBar::sbrTime);
    QCOMPARE(test::Child<QTimer>(*w, "Timer1")->interval(), 1000);
    QVERIFY(test::Child<QTimer>(*w, "Timer1")->isActive());
    // Pictures by name, back and forward dimmed while nothing has been visited.
    QCOMPARE(test::ToolButton(*w, 0)->property("picture").toString(), QString("tlb_xp_back_d.gif"));
    QVERIFY(!test::ToolButton(*w, 0)->icon().isNull());
    QCOMPARE(test::ToolButton(*w, 10)->property("picture").toString(), QString("tlb_xp_edit_d.gif"));
    QVERIFY(!test::ToolButton(*w, 0)->accessibleName().isEmpty());
    QCOMPARE(test::StepButton(*w, 0)->property("picture").toString(), QString("[en]_ButtonIndicators.jpg"));
    QVERIFY(!test::Child<QLabel>(*w, "lblAddress")->text().isEmpty());
    // The address bar: the box after the label, the Go button beside it as tall as the box and
    // 120 twips (8 px) from the right; a wider window gives the box the extra width.
    const auto checkBar = [&] {
      const QRect box = test::AddressBox(*w)->geometry(), go = test::Child<QToolButton>(*w, "picGo")->geometry();
      QVERIFY(box.left() > test::Child<QLabel>(*w, "lblAddress")->geometry().right());
      QCOMPARE(go.height(), box.height());
      QCOMPARE(go.top(), box.top());
      QVERIFY(go.left() > box.right() && go.left() - box.right() <= 2);
      QCOMPARE(test::Child<QToolButton>(*w, "picGo")->parentWidget()->width() - go.right() - 1, 8);
    };
    checkBar();
    const int boxWidth = test::AddressBox(*w)->width();
    w->resize(w->width() + 100, w->height());
    QTRY_COMPARE(test::AddressBox(*w)->width(), boxWidth + 100);
    checkBar();
    QVERIFY(player_ && player_->opened >= 1);
    QVERIFY2(QFile::exists(PrefsRef().sSoundFile), qPrintable(PrefsRef().sSoundFile));  // the program's own sound ships
    // The temporary folder exists and is empty.
    QVERIFY(QDir(a.sTempPath).exists());
    QVERIFY(QDir(a.sTempPath).isEmpty());
    // What a run leaves there is gone at the next start, and the folder is there, empty.
    const QString temp = a.sTempPath;
    QVERIFY(QDir(temp).mkpath("Left/Inner"));
    QFile(temp + "/DataView.xlsx").open(QIODevice::WriteOnly);
    QFile(temp + "/Left/Inner/Map.shp").open(QIODevice::WriteOnly);
    Exit(w, r);
    QVERIFY(QFile::exists(temp + "/DataView.xlsx"));
    w = Start();
    QCOMPARE(App().sTempPath, temp);
    QVERIFY(QDir(temp).exists());
    QVERIFY(QDir(temp).isEmpty());
    Exit(w, r);
  }

  // Without a spreadsheet program the start-up says so ("046"); the address bar behind that
  // box already shows its whole caption.
  void noSpreadsheetProgramIsToldOverAFinishedAddressBar() {
    responder::ScopedResponder r;
    auto w = std::make_unique<frmMain>();
    DesktopHooks desktop;
    desktop.spreadsheetPresent = [] { return false; };
    desktop.createSoundPlayer = [] { return std::make_unique<FakePlayer>(); };
    BindDesktopHooks(std::move(desktop));
    bool captionWhole = false;
    r.QueueAction("046", [&](QWidget*) {
      captionWhole =
          test::Child<QLabel>(*w, "lblAddress")->width() >= test::Child<QLabel>(*w, "lblAddress")->sizeHint().width() &&
          test::AddressBox(*w)->geometry().left() > test::Child<QLabel>(*w, "lblAddress")->geometry().right();
      return QVariant("OK");
    });
    QCOMPARE(w->MDIForm_Load("/a " + app_->appDir()), frmMain::LoadResult::Running);
    QVERIFY(r.ShownKeys().contains("046"));
    QVERIFY(captionWhole);
    Exit(w, r);
  }

  void startsOnTheStartPageWhoseDataLinkOpensTheIndicatorStep() {
    responder::ScopedResponder r;
    auto w = Start();
    QPointer<frmSplash> page = qobject_cast<frmSplash*>(w->LoadedChild("frmSplash"));
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QCOMPARE(w->ActiveChildName(), QString("frmSplash"));
    // Every column header and every step picture's caption shows its text.
    const QStringList headers = {
        test::Child<QLabel>(page, "lbl_FP_Header0")->text(), test::Child<QLabel>(page, "lbl_FP_Header1")->text(),
        test::Child<QLabel>(page, "lbl_FP_Header2")->text(), test::Child<QLabel>(page, "lbl_FP_Header3")->text()};
    QVERIFY2(!headers.contains(QString()), qPrintable(headers.join("|")));
    QCOMPARE(test::Child<QLabel>(page, "lbl_FP_Header1")->text(), QString("Data"));
    QCOMPARE(test::Child<QLabel>(page, "lbl_FP_Data0")->text(), QString("Search"));
    const QStringList captions = {
        test::Child<QLabel>(page, "lblPicCaption0")->text(), test::Child<QLabel>(page, "lblPicCaption1")->text(),
        test::Child<QLabel>(page, "lblPicCaption2")->text(), test::Child<QLabel>(page, "lblPicCaption3")->text()};
    QCOMPARE(captions, (QStringList{"Indicator", "Time periods", "Areas", "Data"}));
    // The default database opened behind the page: its start-up option is live from the first
    // click on its caption, before anything else has touched the window.
    QVERIFY(test::Child<QCheckBox>(page, "chkShowOnStartup")->isEnabled());
    QTest::mouseClick(test::Child<QLabel>(page, "lblShowOnStartUp"), Qt::LeftButton);
    QVERIFY(!test::Child<QCheckBox>(page, "chkShowOnStartup")->isChecked());
    QVERIFY(PrefsRef().bSkipSplash);

    // The page closes from inside its own click: gone from sight at once, deleted afterwards
    // (the search box over the step lists what it finds).
    BindListingSearch();
    r.QueueAction("frmSearch", [](QWidget* box) {
      box->findChild<QLineEdit*>("txtSearchCriteria")->setText("a");
      QTest::keyClick(box->findChild<QLineEdit*>("txtSearchCriteria"), Qt::Key_Return);
      return QVariant();
    });
    QTest::mouseClick(test::Child<QLabel>(page, "lbl_FP_Data0"), Qt::LeftButton);
    QVERIFY(page.isNull() || !page->isVisible());
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QVERIFY(test::Child<QLabel>(*w, "picBanner1")->isVisible());
    QTRY_VERIFY(page.isNull());
    QVERIFY(!w->LoadedChild("frmSplash"));
    // Home builds a fresh page.
    w->Toolbar1_Click(4);
    page = qobject_cast<frmSplash*>(w->LoadedChild("frmSplash"));
    QVERIFY(page);
    QCOMPARE(w->ActiveChildName(), QString("frmSplash"));
    // Home again before the closing page is gone keeps it.
    QTest::mouseClick(test::Child<QLabel>(page, "lbl_FP_Data0"), Qt::LeftButton);
    w->Toolbar1_Click(4);
    QCoreApplication::processEvents();
    QVERIFY(page && page->isVisible());
    QCOMPARE(w->ActiveChildName(), QString("frmSplash"));
    Exit(w, r);
  }

  // The start page's Search link opens the search box; closing it without a search (Cancel, or
  // Esc) leaves the user on the start page as it was. A search that lists what it found goes on to
  // the indicator step.
  void aCancelledSearchLeavesTheStartPageAsItWas() {
    const std::pair<const char*, std::function<void(QDialog*)>> closes[] = {
        {"Cancel", [](QDialog* box) { QTest::mouseClick(box->findChild<QPushButton*>("CmdCancel"), Qt::LeftButton); }},
        {"Esc", [](QDialog* box) { QTest::keyClick(box->findChild<QLineEdit*>("txtSearchCriteria"), Qt::Key_Escape); }},
        {"a search", [](QDialog* box) {
           box->findChild<QLineEdit*>("txtSearchCriteria")->setText("a");
           QTest::keyClick(box->findChild<QLineEdit*>("txtSearchCriteria"), Qt::Key_Return);
           QTest::mouseClick(box->findChild<QPushButton*>("CmdCancel"), Qt::LeftButton);
         }},
    };
    responder::ScopedResponder r;
    auto w = Start();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    BindListingSearch();
    for (const auto& [way, close] : closes) {
      const bool searched = QString(way) == "a search";
      QVERIFY(w->LoadedChild("frmSplash"));
      const QStringList history = NavigationStateRef().sNavigationHistory;
      const int step = NavigationStateRef().iCurrentStep;
      bool shown = false;
      r.QueueAction("frmSearch", [&, close = close](QWidget* dialog) {
        shown = true;
        close(qobject_cast<QDialog*>(dialog));
        return QVariant();
      });
      QTest::mouseClick(test::Child<QLabel>(*w->LoadedChild("frmSplash"), "lbl_FP_Data0"), Qt::LeftButton);
      QTRY_VERIFY2(shown, way);
      QCoreApplication::processEvents();
      QVERIFY2(r.ShownKeys() == QStringList{"frmSearch"}, qPrintable(r.ShownKeys().join(',')));
      r.Clear();
      if (searched) {
        QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
        QCOMPARE(NavigationStateRef().iCurrentStep, 0);
        break;
      }
      QVERIFY2(w->ActiveChildName() == "frmSplash", way);
      QWidget* page = w->LoadedChild("frmSplash");
      QVERIFY(page && page->isVisible());
      QVERIFY2(!test::Child<QLabel>(*w, "picBanner1")->isVisible(), way);
      QCOMPARE(NavigationStateRef().iCurrentStep, step);
      QCOMPARE(NavigationStateRef().sNavigationHistory, history);
      QVERIFY(!test::ToolButton(*w, 0)->isEnabled());
    }
    Exit(w, r);
  }

  // However the indicator step is reached from the start page, File > Print is on there and
  // Ctrl+P reaches it: a database opened in the address box, the data link, Enter on the page
  // and the step picture alike.
  void printIsOnInTheIndicatorStepHoweverItIsReached() {
    responder::ScopedResponder r;
    auto w = Start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const auto page = [&w] { return qobject_cast<frmSplash*>(w->LoadedChild("frmSplash")); };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"database opened in the address box",
         [&] {
           test::AddressBox(*w)->setEditText("Sample");
           QTest::keyClick(test::AddressBox(*w)->lineEdit(), Qt::Key_Return);
         }},
        {"data link", [&] { QTest::mouseClick(test::Child<QLabel>(page(), "lbl_FP_Data0"), Qt::LeftButton); }},
        {"Enter on the start page", [&] { QTest::keyClick(page(), Qt::Key_Return); }},
        {"step picture", [&] { QTest::mouseClick(test::Child<QLabel>(page(), "picIndicators0"), Qt::LeftButton); }},
    };
    QSignalSpy printed(test::Menu(*w, "mnuFilePrint"), &QAction::triggered);
    for (const auto& [way, go] : ways) {
      w->GoToHome();
      QVERIFY(page());
      QVERIFY(!test::Menu(*w, "mnuFilePrint")->isEnabled());
      go();
      QVERIFY(r.ShownKeys().isEmpty());
      QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
      QVERIFY2(test::Menu(*w, "mnuFilePrint")->isEnabled(), way);
      printed.clear();
      QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
      QVERIFY2(printed.count() == 1, way);
    }
    Exit(w, r);
  }

  // A database without the tables of the interface language: once its notice is accepted with
  // Done, the start page's ways into the steps say so, not that no database is chosen, and no
  // step opens on it; a database that has the language but is not ready is still asked for.
  void afterDoneTheStartPageSaysTheDatabaseLacksTheLanguage() {
    MakeDatabaseWithoutEnglish("NoEnglish.mdb");
    if (QTest::currentTestFailed()) return;
    responder::ScopedResponder r;
    auto w = Start();
    const auto page = [&w] { return qobject_cast<frmSplash*>(w->LoadedChild("frmSplash")); };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"data link", [&] { QTest::mouseClick(test::Child<QLabel>(page(), "lbl_FP_Data0"), Qt::LeftButton); }},
        {"step picture", [&] { QTest::mouseClick(test::Child<QLabel>(page(), "picIndicators2"), Qt::LeftButton); }},
        {"toolbar Search", [&] { w->Toolbar1_Click(5); }},
        {"Enter on the start page", [&] { QTest::keyClick(page(), Qt::Key_Return); }},
    };
    r.QueueAction("frmLanguage", [](QWidget* dialog) {
      QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    test::AddressBox(*w)->setEditText("NoEnglish");
    QTest::keyClick(test::AddressBox(*w)->lineEdit(), Qt::Key_Return);
    QCOMPARE(r.ShownKeys(), QStringList{"frmLanguage"});
    QVERIFY(App().bLanguageInDatabase);
    QVERIFY(!App().bDatabaseReady);
    for (const auto& [way, go] : ways) {
      r.Clear();
      r.Queue("*", "OK");
      go();
      QVERIFY2(r.ShownKeys() == QStringList{"DATABASE LACKS LANGUAGE"}, qPrintable(QString(way) + ": " + r.ShownKeys().join(',')));
      QCOMPARE(w->ActiveChildName(), QString("frmSplash"));
    }
    // The text says what is wrong in the interface language.
    QVERIFY(GetString("DATABASE LACKS LANGUAGE").contains("no tables in the interface language"));
    // The sample has the language: without a ready database the page asks for one, as before.
    App().sDatabasePath = app_->sampleDatabase();
    r.Clear();
    r.Queue("*", "OK");
    QTest::mouseClick(test::Child<QLabel>(page(), "lbl_FP_Data0"), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"026"});
    Exit(w, r);
  }

  // The data step's Save As opens in the documents folder, and in the home folder where the
  // home has none: never in whatever folder the program was started from.
  void saveAsOpensInTheDocumentsOrElseTheHomeFolder() {
    QTemporaryDir home;
    struct Restore {
      QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
      ~Restore() {
        qputenv("HOME", home);
        if (config.isNull())
          qunsetenv("XDG_CONFIG_HOME");
        else
          qputenv("XDG_CONFIG_HOME", config);
      }
    } restore;
    responder::ScopedResponder r;
    auto w = Start();
    w->ShowChild("frmData");
    test::Menu(*w, "mnuFileSaveAs")->setEnabled(true);
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    // The second time the documents folder is gone, so the one offered first is not kept.
    const struct {
      bool documents;
      QString folder;
    } cases[] = {{true, home.path() + "/Documents"}, {false, home.path()}};
    for (const auto& c : cases) {
      if (c.documents)
        QVERIFY(QDir(home.path()).mkdir("Documents"));
      else
        QVERIFY(QDir(home.path()).rmdir("Documents"));
      r.Clear();
      r.Queue("mnuFileSaveAs", QString());  // cancelled
      test::Menu(*w, "mnuFileSaveAs")->trigger();
      QCOMPARE(r.ShownKeys(), QStringList{"mnuFileSaveAs"});
      QCOMPARE(r.Shown().first().text, c.folder);
    }
    Exit(w, r);
  }

  void theAddressBoxOpensWhatIsTyped() {
    const QString bad = app_->path("bad.mdb");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    struct Case {
      QString typed;
      QStringList messages;
      QString child;
      bool opened;
      bool ready;
    } cases[] = {
        {"sample", {}, "frmIndicators", true, true},
        {bad, {"316"}, "frmSplash", false, true},  // a refused file changes nothing else
        {"Missing", {"025"}, "frmSplash", false, true},  // nor does a name that is no file
    };
    for (const Case& c : cases) {
      ResetApp();
      responder::ScopedResponder r;
      auto w = Start();
      const QString before = App().sDatabasePath;
      App().sDatabasePath = "elsewhere";  // only a database that opens replaces it
      test::AddressBox(*w)->setEditText(c.typed);
      QTest::keyClick(test::AddressBox(*w)->lineEdit(), Qt::Key_Return);
      QCOMPARE(r.ShownKeys(), c.messages);
      QCOMPARE(w->ActiveChildName(), c.child);
      QCOMPARE(App().sDatabasePath, c.opened ? before : QString("elsewhere"));
      QCOMPARE(App().bDatabaseReady, c.ready);
      QCOMPARE(test::Child<QLabel>(*w, "picBanner1")->isVisible(), c.opened);
      Exit(w, r);
    }
  }

  // Typing in the address box and pressing Enter (or the keypad's Enter) opens what is typed;
  // the keys go to the box as the user's keys do. A refused name leaves the open database on show.
  void enterInTheRealAddressBoxOpensWhatIsTyped() {
    responder::ScopedResponder r;
    auto w = Start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    };
    for (const Key& k : {Key{Qt::Key_Return, Qt::NoModifier}, Key{Qt::Key_Enter, Qt::KeypadModifier}}) {
      w->GoToHome();
      App().sDatabasePath = "elsewhere";  // only a database that opens replaces it
      test::AddressBox(*w)->setFocus();
      test::AddressBox(*w)->lineEdit()->selectAll();
      QTest::keyClicks(test::AddressBox(*w), "sample");
      QCOMPARE(test::AddressBox(*w)->currentText(), QString("sample"));
      QTest::keyClick(test::AddressBox(*w), k.key, k.modifiers);
      QCOMPARE(App().sDatabasePath, app_->sampleDatabase());
      QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    }
    r.Clear();
    r.Queue("*", "OK");
    test::AddressBox(*w)->lineEdit()->selectAll();
    QTest::keyClicks(test::AddressBox(*w), "notes.txt");
    QTest::keyClick(test::AddressBox(*w), Qt::Key_Return);
    QCOMPARE(r.ShownKeys(), QStringList{"025"});
    QCOMPARE(test::AddressBox(*w)->currentText(), Prefix() + "Sample.mdb");
    Exit(w, r);
  }

  // A Go on a name that is no file is refused with "025" and changes nothing: the database that
  // is open stays open, on the step the user was in, with its selection, and the box names it.
  void aGoOnAMissingFileKeepsTheOpenDatabaseAndItsSelection() {
    responder::ScopedResponder r;
    auto w = Start();
    test::AddressBox(*w)->setEditText("sample");
    QTest::keyClick(test::AddressBox(*w)->lineEdit(), Qt::Key_Return);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    const QString open = App().sDatabasePath;
    QVERIFY(cnQuorSel().Execute("INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
                                "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area LIMIT 3"));
    for (const QString& typed : {QString("Missing"), app_->path("Missing.mdb")}) {
      r.Clear();
      test::AddressBox(*w)->setEditText(typed);
      QTest::mouseClick(test::Child<QToolButton>(*w, "picGo"), Qt::LeftButton);
      QCOMPARE(r.ShownKeys(), QStringList{"025"});
      QCOMPARE(App().sDatabasePath, open);
      QVERIFY(App().bDatabaseReady);
      QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
      QVERIFY(test::Child<QLabel>(*w, "picBanner1")->isVisible());
      QCOMPARE(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelArea").toInt(), 3);
      QCOMPARE(test::AddressBox(*w)->currentText(), Prefix() + "Sample.mdb");
    }
    Exit(w, r);
  }

  // The Go button is pressed from the keyboard and through the accessibility interface as well.
  void goButtonByKeyboardAndScreenReader() {
    responder::ScopedResponder r;
    auto w = Start();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(test::Child<QToolButton>(*w, "picGo")->focusPolicy() & Qt::TabFocus);
    QVERIFY(!test::Child<QToolButton>(*w, "picGo")->accessibleName().isEmpty());
    auto pressWith = [&](const std::function<void()>& press) {
      w->GoToHome();
      App().sDatabasePath = "elsewhere";
      test::AddressBox(*w)->setEditText("sample");
      press();
      QTRY_COMPARE(App().sDatabasePath, app_->sampleDatabase());
      QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    };
    pressWith([&] { QTest::keyClick(test::Child<QToolButton>(*w, "picGo"), Qt::Key_Space); });
    pressWith([&] { QTest::keyClick(test::Child<QToolButton>(*w, "picGo"), Qt::Key_Return); });
    pressWith([&] {
      QAccessibleInterface* go = QAccessible::queryAccessibleInterface(test::Child<QToolButton>(*w, "picGo"));
      QVERIFY(go && go->actionInterface());
      go->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    // The mouse opens on the press, once: the click that follows the release opens nothing more.
    pressWith([&] { QTest::mouseClick(test::Child<QToolButton>(*w, "picGo"), Qt::LeftButton); });
    App().sDatabasePath = "after the click";
    QTest::qWait(50);
    QCOMPARE(App().sDatabasePath, QString("after the click"));
    // The edit button and the step buttons have names for the screen reader too; the edit
    // button's is not the Edit menu's.
    QCOMPARE(test::ToolButton(*w, 10)->accessibleName(), QString("Edit (not available)"));
    for (QLabel* b : test::Entries<QLabel>(*w, "picBannerButtons")) {
      QAccessibleInterface* step = QAccessible::queryAccessibleInterface(b);
      QVERIFY(step && step->actionInterface());
      QCOMPARE(step->role(), QAccessible::Button);
      QVERIFY(!step->text(QAccessible::Name).isEmpty());
    }
    Exit(w, r);
  }

  // The Go button opens on a left press what the address box names; a database that lacks the
  // interface language brings up the language notice, once; another button opens nothing.
  void goOpensWhatTheBoxNamesOnALeftPress() {
    MakeDatabaseWithoutEnglish("NoEnglish.mdb");
    if (QTest::currentTestFailed()) return;
    responder::ScopedResponder r;
    auto w = Start();
    r.Queue("frmLanguage", QVariant());
    test::AddressBox(*w)->setEditText("NoEnglish");
    w->picGo_MouseDown(Qt::RightButton);
    QCOMPARE(App().sDatabasePath, app_->sampleDatabase());
    QVERIFY(r.ShownKeys().isEmpty());
    QTest::mousePress(test::Child<QToolButton>(*w, "picGo"), Qt::LeftButton);
    QTest::mouseRelease(test::Child<QToolButton>(*w, "picGo"), Qt::LeftButton);
    QCOMPARE(App().sDatabasePath, app_->dataDir() + "/NoEnglish.mdb");
    QVERIFY(!App().bLanguageInDatabase);
    QCOMPARE(r.ShownKeys(), QStringList{"frmLanguage"});
    // The sample again: it has the language, so no notice.
    r.Clear();
    test::AddressBox(*w)->setEditText("Sample");
    QTest::mouseClick(test::Child<QToolButton>(*w, "picGo"), Qt::LeftButton);
    QCOMPARE(App().sDatabasePath, app_->sampleDatabase());
    QVERIFY(App().bLanguageInDatabase);
    QVERIFY(r.ShownKeys().isEmpty());
    // Named by its full path, the database opens without passing through the box's entry: the
    // Go button gives the notice.
    r.Queue("frmLanguage", QVariant());
    test::AddressBox(*w)->setEditText(app_->dataDir() + "/NoEnglish.mdb");
    QTest::mouseClick(test::Child<QToolButton>(*w, "picGo"), Qt::LeftButton);
    QVERIFY(!App().bLanguageInDatabase);
    QCOMPARE(r.ShownKeys(), QStringList{"frmLanguage"});
    Exit(w, r);
  }

  // Commands whose windows are not built yet say so instead of doing nothing.
  void commandsWithoutTheirWindowSaySo() {
    responder::ScopedResponder r;
    auto w = Start();
    QList<QAction*> commands{test::Menu(*w, "mnuFilemnu_Properties"),
                             test::Entry<QAction>(*w, "mnu_Gallery_Options", 0)};
    for (QAction* a : test::Entries<QAction>(*w, "mnuInfoSheets"))
      if (a && !a->isSeparator() && !a->menu()) commands << a;
    for (QAction* a : commands) {
      r.Clear();
      r.Queue("NOT YET AVAILABLE", "OK");
      QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
      a->trigger();
      QCOMPARE(r.ShownKeys(), QStringList{"NOT YET AVAILABLE"});
    }
    QVERIFY(!GetString("NOT YET AVAILABLE").isEmpty());
    // The start page's Presentations link likewise; its Images link opens the pictures that
    // ship with the program.
    auto* page = qobject_cast<frmSplash*>(w->LoadedChild("frmSplash"));
    QVERIFY(page);
    r.Clear();
    r.Queue("NOT YET AVAILABLE", "OK");
    QTest::mousePress(test::Child<QLabel>(page, "lbl_FP_GALL0"), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"NOT YET AVAILABLE"});
    QStringList opened;
    SetDocumentOpener([&opened](const QString& target) { opened << target; });
    r.Clear();
    QTest::mousePress(test::Child<QLabel>(page, "lbl_FP_GALL2"), Qt::LeftButton);
    SetDocumentOpener({});
    QVERIFY(r.ShownKeys().isEmpty());
    QCOMPARE(opened, QStringList{App().sAppPath + "/" + SettingsRef().sCommonGraphicsFolder + "/Flash/Images"});
    Exit(w, r);
  }

  void menuEntriesReachTheirPagesAndWindows() {
    QStringList opened;
    SetDocumentOpener([&opened](const QString& target) { opened << target; });
    responder::ScopedResponder r;
    // Help contents and tour in the language of the run.
    for (const QString language : {"English en", "French fr"}) {
      if (language.startsWith("French")) {
        App().sLanguageCode = "French [fr]";
        QVERIFY(WritePrefINIFile().ok());
        ClearHelpFile();
      }
      auto w = Start();
      opened.clear();
      test::Entry<QAction>(*w, "mnu_Help", 0)->trigger();
      test::Entry<QAction>(*w, "mnu_Help", 2)->trigger();
      QCOMPARE(opened.size(), 2);
      QVERIFY2(opened[0].endsWith("/Help/Manual " + language + ".htm"), qPrintable(opened[0]));
      QVERIFY2(opened[1].endsWith("/Tour/Tour " + language + ".htm"), qPrintable(opened[1]));
      if (language.startsWith("French")) {
        // The gallery's pictures ship with the program: Images opens their folder, and every
        // picture in it loads. A folder the user removed is told as missing. Then the
        // favourites window from the data step.
        const QString images = App().sAppPath + "/" + SettingsRef().sCommonGraphicsFolder + "/Flash/Images";
        opened.clear();
        r.Clear();
        test::Entry<QAction>(*w, "mnu_Gallery_Options", 2)->trigger();
        QVERIFY(r.ShownKeys().isEmpty());
        QCOMPARE(opened, QStringList{images});
        const QStringList pictures = QDir(images).entryList(QDir::Files);
        QVERIFY2(pictures.size() >= 5, qPrintable(pictures.join(',')));
        for (const QString& picture : pictures) {
          const QImage shown(images + "/" + picture);
          QVERIFY2(!shown.isNull() && shown.width() >= 300, qPrintable(picture));
        }
        QVERIFY(QDir(images).removeRecursively());
        opened.clear();
        r.Queue("PICTURES FOLDER MISSING", "OK");
        test::Entry<QAction>(*w, "mnu_Gallery_Options", 2)->trigger();
        QCOMPARE(r.ShownKeys(), QStringList{"PICTURES FOLDER MISSING"});
        QVERIFY(GetString("PICTURES FOLDER MISSING").contains("Flash/Images"));
        QVERIFY(opened.isEmpty());
        w->ShowChild("frmData");
        test::Menu(*w, "mnumnu_Favoritesmnu_AddFavorites")->setEnabled(true);
        r.Queue("frmFavourites", QDialog::Rejected);
        test::Menu(*w, "mnumnu_Favoritesmnu_AddFavorites")->trigger();
        QVERIFY(r.ShownKeys().contains("frmFavourites"));
      }
      Exit(w, r);
    }
    SetDocumentOpener({});
  }

  void backAndForwardFollowTheSteps() {
    responder::ScopedResponder r;
    auto w = Start();
    QVERIFY(OpenIndicatorsFromHome());
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QVERIFY(test::Child<QLabel>(*w, "picBanner1")->isVisible());
    // The step in view shows its button pressed.
    QCOMPARE(test::StepButton(*w, 0)->property("picture").toString(), QString("[en]_ButtonIndicatorsDn.jpg"));
    // Alt+D in a step goes to the address box with its text selected.
    QTest::keyClick(w->LoadedChild("frmIndicators"), Qt::Key_D, Qt::AltModifier);
    QCOMPARE(test::AddressBox(*w)->lineEdit()->selectedText(), test::AddressBox(*w)->currentText());
    GoToStep(1);
    GoToStep(2);
    QCOMPARE(w->ActiveChildName(), QString("frmAreas"));
    QCOMPARE(test::StepButton(*w, 2)->property("picture").toString(), QString("[en]_ButtonAreasDn.jpg"));
    QCOMPARE(test::StepButton(*w, 0)->property("picture").toString(), QString("[en]_ButtonIndicators.jpg"));
    w->Toolbar1_Click(0);
    w->Toolbar1_Click(0);
    QCOMPARE(NavigationStateRef().iCurrentStep, 0);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QVERIFY(!test::ToolButton(*w, 0)->isEnabled());
    QCOMPARE(test::ToolButton(*w, 0)->property("picture").toString(), QString("tlb_xp_back_d.gif"));
    QVERIFY(test::ToolButton(*w, 1)->isEnabled());
    w->Toolbar1_Click(1);
    QCOMPARE(NavigationStateRef().iCurrentStep, 1);
    QVERIFY(test::ToolButton(*w, 0)->isEnabled());
    w->Toolbar1_Click(1);
    QCOMPARE(NavigationStateRef().iCurrentStep, 2);
    QVERIFY(!test::ToolButton(*w, 1)->isEnabled());
    QCOMPARE(test::ToolButton(*w, 1)->property("picture").toString(), QString("tlb_xp_forward_d.gif"));

    // A jump from Indicators to Areas, then back: Time, with the history cut to it.
    GoToStep(0);
    w->RestoreBlanks();
    GoToStep(0);
    GoToStep(2);
    QCOMPARE(NavigationStateRef().sNavigationHistory, (QStringList{"frmIndicators", "", "frmAreas"}));
    w->Toolbar1_Click(0);
    QCOMPARE(NavigationStateRef().iCurrentStep, 1);
    QCOMPARE(NavigationStateRef().sNavigationHistory, (QStringList{"frmIndicators", "frmTime"}));
    QVERIFY(!test::ToolButton(*w, 1)->isEnabled());

    // The Indicators step button from Time: back stays enabled at step 0 (the history reaches
    // step 1); a click on it there only disables it.
    QTest::mouseClick(test::StepButton(*w, 0), Qt::LeftButton);
    QCOMPARE(NavigationStateRef().iCurrentStep, 0);
    QVERIFY(test::ToolButton(*w, 0)->isEnabled());
    QVERIFY(test::ToolButton(*w, 1)->isEnabled());
    QTest::mouseClick(test::ToolButton(*w, 0), Qt::LeftButton);
    QCOMPARE(NavigationStateRef().iCurrentStep, 0);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QVERIFY(!test::ToolButton(*w, 0)->isEnabled());
    QCOMPARE(test::ToolButton(*w, 0)->property("picture").toString(), QString("tlb_xp_back_d.gif"));
    QTest::mouseClick(test::ToolButton(*w, 1), Qt::LeftButton);
    QCOMPARE(NavigationStateRef().iCurrentStep, 1);

    // Stop, history, mail and edit do nothing.
    for (int i : {2, 7, 8, 10}) w->Toolbar1_Click(i);
    QCOMPARE(NavigationStateRef().iCurrentStep, 1);

    // Home: the start page, no banner, back and forward off, search on; the history stays.
    w->Toolbar1_Click(4);
    QCOMPARE(NavigationStateRef().iCurrentStep, -1);
    QCOMPARE(w->ActiveChildName(), QString("frmSplash"));
    QVERIFY(!test::Child<QLabel>(*w, "picBanner1")->isVisible());
    QVERIFY(!test::ToolButton(*w, 0)->isEnabled() && !test::ToolButton(*w, 1)->isEnabled());
    QVERIFY(test::ToolButton(*w, 5)->isEnabled());
    QCOMPARE(NavigationStateRef().sNavigationHistory.size(), 2);
    // Search from the start page opens the indicator step.
    w->Toolbar1_Click(5);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    Exit(w, r);
  }

  // The pointer over a step button gives it its hover picture, and the current step's button
  // keeps its pressed one; moving on to another button or onto the banner gives it back its
  // normal picture. The Go button shows its hover picture until the pointer is over the banner.
  void stepButtonsAndGoFollowThePointer() {
    responder::ScopedResponder r;
    auto w = Start();
    QVERIFY(OpenIndicatorsFromHome());
    QLabel* banner = test::Child<QLabel>(*w, "picBanner1");
    QToolButton* go = test::Child<QToolButton>(*w, "picGo");
    auto button = [&](int step) { return test::StepButton(*w, size_t(step)); };
    auto picture = [&](int step) { return button(step)->property("picture").toString(); };
    // The one step button showing its hover picture; -1 for none.
    auto hovered = [&] {
      int at = -1;
      for (int step = 0; step < 4; ++step)
        if (picture(step).endsWith("H.jpg")) at = at == -1 ? step : -2;
      return at;
    };
    auto over = [&](QWidget* widget) { QTest::mouseMove(widget, QPoint(3, widget->height() / 2)); };
    // No button held (an earlier test may have left one pressed), from a place of the banner
    // that no earlier test left the pointer at.
    QTest::mouseRelease(banner, Qt::LeftButton, {}, QPoint(banner->width() - 7, 3));
    QTest::mouseMove(banner, QPoint(banner->width() - 9, 4));
    over(button(2));
    QCOMPARE(picture(2), QString("[en]_ButtonAreasH.jpg"));
    QCOMPARE(hovered(), 2);
    over(button(1));
    QCOMPARE(picture(1), QString("[en]_ButtonYearsH.jpg"));
    QCOMPARE(picture(2), QString("[en]_ButtonAreas.jpg"));
    over(button(0));
    QCOMPARE(picture(0), QString("[en]_ButtonIndicatorsDn.jpg"));
    QCOMPARE(picture(1), QString("[en]_ButtonYears.jpg"));
    over(button(3));
    QCOMPARE(picture(3), QString("[en]_ButtonDataH.jpg"));
    QTest::mouseMove(banner, QPoint(banner->width() - 5, 5));
    QCOMPARE(picture(3), QString("[en]_ButtonData.jpg"));
    QCOMPARE(hovered(), -1);
    over(go);
    QCOMPARE(go->property("picture").toString(), QString("MAIN_go_h.gif"));
    QTest::mouseMove(banner, QPoint(banner->width() - 5, 5));
    QCOMPARE(go->property("picture").toString(), QString("MAIN_go.gif"));
    Exit(w, r);
  }

  void searchFromTheStartPageNeedsADatabase() {
    responder::ScopedResponder r;
    auto w = Start();
    App().bDatabaseReady = false;
    w->Toolbar1_Click(5);
    QVERIFY(r.ShownKeys().contains("026"));
    QCOMPARE(w->ActiveChildName(), QString("frmSplash"));
    Exit(w, r);
  }

  void timerMirrorsTheDataFolder() {
    responder::ScopedResponder r;
    auto w = Start();
    const QString data = app_->dataDir();
    QFile::copy(app_->sampleDatabase(), data + "/Copy.mdb");
    QFile(data + "/readme.txt").open(QIODevice::WriteOnly);
    QFile(data + "/COPY.MDB").open(QIODevice::WriteOnly);  // differs only in case
    test::AddressBox(*w)->addItem("/elsewhere/Other.mdb");
    w->Timer1_Timer();
    QStringList items = Items(test::AddressBox(*w));
    QVERIFY(QFile::exists(data + "/.keep"));  // the shipped folder's marker
    // Databases only: neither the note nor the marker is offered as one.
    QVERIFY(!items.contains(Prefix() + "readme.txt"));
    QVERIFY(!items.contains(Prefix() + ".keep"));
    // The two databases the folder ships (the sample and the uneven one) and one entry for the copy.
    QCOMPARE(items.filter(Prefix()).size(), 3);
    QVERIFY(items.contains(Prefix() + "Uneven.mdb"));
    QCOMPARE(test::AddressBox(*w)->currentText(), Prefix() + "Sample.mdb");

    QFile::remove(data + "/readme.txt");
    w->Timer1_Timer();
    items = Items(test::AddressBox(*w));
    QCOMPARE(items.filter("copy.mdb", Qt::CaseInsensitive).size(), 1);  // either file stands for it
    QVERIFY(items.contains("/elsewhere/Other.mdb"));
    QFile::remove(data + "/Copy.mdb");
    QFile::remove(data + "/COPY.MDB");
    w->Timer1_Timer();
    QCOMPARE(Items(test::AddressBox(*w)).filter("copy.mdb", Qt::CaseInsensitive).size(), 0);
    Exit(w, r);
  }

  // The clock panel's style is set again at the 60th tick and every 59 after it: plain text for
  // a language the setting "CustomToolTip" lists, the time for any other.
  // The minute of the clock panel: up at the 60th tick from the start, then every 59.
  void minuteTicksUpAtTheSixtiethThenEveryFiftyNinth() {
    MinuteTicks ticks;
    QList<int> up;
    for (int tick = 1; tick <= 60 + 59 + 59; ++tick)
      if (ticks.Tick()) up << tick;
    QCOMPARE(up, (QList<int>{60, 119, 178}));
  }

  void clockPanelStyleOnceAMinute_data() {
    QTest::addColumn<bool>("listed");
    QTest::newRow("language listed") << true;
    QTest::newRow("language not listed") << false;
  }
  void clockPanelStyleOnceAMinute() {
    QFETCH(bool, listed);
    responder::ScopedResponder r;
    auto w = Start();
    AppState& a = App();
    SettingsRef().sCustomToolTip = listed ? "[xx],[yy]," + a.sLanguageCode : QString("[xx],[yy]");
    const PanelStatusBar::PanelStyle expected = listed ? PanelStatusBar::sbrText : PanelStatusBar::sbrTime;
    const PanelStatusBar::PanelStyle other = listed ? PanelStatusBar::sbrTime : PanelStatusBar::sbrText;
    PanelStatusBar* bar = test::StatusBar(*w);
    // The window has counted its own ticks since it started: tick until the minute is up, which
    // starts it afresh (the count itself is MinuteTicks', checked below).
    test::Child<QTimer>(*w, "Timer1")->stop();
    bar->SetPanelStyle(3, other);
    for (int tick = 0; tick < 60 && bar->Style(3) == other; ++tick) w->Timer1_Timer();
    QCOMPARE(bar->Style(3), expected);
    for (int minute = 0; minute < 2; ++minute) {
      bar->SetPanelStyle(3, other);
      for (int tick = 1; tick < 59; ++tick) w->Timer1_Timer();
      QCOMPARE(bar->Style(3), other);
      w->Timer1_Timer();
      QCOMPARE(bar->Style(3), expected);
    }
    Exit(w, r);
  }

  // At a large bold font the status bar's date, clock and sound panels still show their texts
  // whole ("10:17 AM", not "10:17 AN"); the first panel gives them the room.
  void theClockAndDatePanelsFitALargeBoldFont() {
    responder::ScopedResponder r;
    auto w = Start();
    PrefsRef().iFontSize = 20;
    PrefsRef().iFontStyle = 2;  // bold
    w->SetFormFont();
    for (const int width : {1000, 800}) {
      w->resize(width, 600);
      QCoreApplication::processEvents();
      PanelStatusBar* bar = test::StatusBar(*w);
      for (int i = 2; i <= 4; ++i) {
        QLabel* panel = bar->Panel(i);
        if (panel->text().isEmpty()) continue;
        QVERIFY2(panel->font().pointSize() == 20 && panel->font().bold(), qPrintable(panel->objectName()));
        const int need = panel->fontMetrics().horizontalAdvance(panel->text()) + 2 * panel->frameWidth() + panel->indent();
        QVERIFY2(panel->contentsRect().width() + 2 * panel->frameWidth() >= need,
                 qPrintable(QString("%1 \"%2\" is %3 pixels wide, needs %4")
                                .arg(panel->objectName(), panel->text()).arg(panel->width()).arg(need)));
      }
      QVERIFY(bar->Panel(1)->width() > width / 3);
    }
    Exit(w, r);
  }

  // The step buttons show the steps' names in the interface font the user chose, in the
  // interface language: at the default size and at 20 pt bold each name fits whole inside its
  // button, the button stands whole inside the banner and the window, and no two overlap.
  void theStepButtonsShowTheirNamesInTheInterfaceFont() {
    struct Case {
      const char* language;
      int size, style;
      QStringList names;
    } cases[] = {
        {"English [en]", 8, 0, {"Indicators", "Time Periods", "Areas", "Data"}},
        {"English [en]", 20, 2, {"Indicators", "Time Periods", "Areas", "Data"}},
        {"French [fr]", 8, 0, {"Indicateurs", "Périodes", "Zones", "Données"}},
        {"French [fr]", 20, 2, {"Indicateurs", "Périodes", "Zones", "Données"}},
    };
    responder::ScopedResponder r;
    if (App().sCachePath.isEmpty()) {  // the preferences file's folder is known once started
      auto first = Start();
      Exit(first, r);
    }
    for (const Case& c : cases) {
      App().sLanguageCode = c.language;
      QVERIFY(WritePrefINIFile().ok());
      auto w = Start();
      QVERIFY(OpenIndicatorsFromHome());
      PrefsRef().iFontSize = static_cast<std::int16_t>(c.size);
      PrefsRef().iFontStyle = static_cast<std::int16_t>(c.style);
      w->SetFormFont();
      QLabel* banner = test::Child<QLabel>(*w, "picBanner1");
      for (const int width : {1000, 800}) {
        w->resize(width, 600);
        QCoreApplication::processEvents();
        QRect previous;
        for (int step = 0; step < 4; ++step) {
          QLabel* b = test::StepButton(*w, size_t(step));
          const QString name = QString("%1, %2 pt, step %3, %4 pixels").arg(c.language).arg(c.size).arg(step).arg(width);
          QCOMPARE(b->text(), c.names[step]);
          QCOMPARE(b->font().pointSize(), c.size);
          QCOMPARE(b->font().bold(), c.style == 2);
          // The name's whole width and height in the font the button draws with.
          const QFontMetrics fm(b->font());
          QVERIFY2(b->width() >= fm.horizontalAdvance(b->text()) + 8 && b->height() >= fm.height(),
                   qPrintable(name + QString(": %1x%2 for a name of %3x%4")
                                         .arg(b->width()).arg(b->height())
                                         .arg(fm.horizontalAdvance(b->text())).arg(fm.height())));
          // Drawn whole: not cut by the banner or the window.
          QVERIFY2(b->isVisible() && b->visibleRegion().contains(b->rect()),
                   qPrintable(name + QString(": drawn %1 of %2")
                                         .arg(QString::number(b->visibleRegion().boundingRect().width()) + "x" +
                                              QString::number(b->visibleRegion().boundingRect().height()))
                                         .arg(QString::number(b->width()) + "x" + QString::number(b->height()))));
          QVERIFY2(banner->rect().contains(b->geometry()), qPrintable(name));
          QVERIFY2(!b->geometry().intersects(previous), qPrintable(name));
          previous = b->geometry();
        }
      }
      Exit(w, r);
    }
    App().sLanguageCode = "English [en]";
    PrefsRef().iFontSize = 8;
    PrefsRef().iFontStyle = 0;
    QVERIFY(WritePrefINIFile().ok());
  }

  void soundRepeatsAndPanelFourMutes() {
    responder::ScopedResponder r;
    auto w = Start();
    if (PrefsRef().bMute) w->sbStatusBar_PanelClick(4);
    QVERIFY(!PrefsRef().bMute);
    const int opened = player_->opened;
    player_->playing = true;
    player_->length = 10;
    player_->position = 3;
    w->Timer1_Timer();
    QCOMPARE(player_->opened, opened);
    player_->position = 9.5;  // within a second of the end
    w->Timer1_Timer();
    QCOMPARE(player_->opened, opened + 1);
    player_->playing = false;
    w->Timer1_Timer();
    QCOMPARE(player_->opened, opened + 2);

    w->sbStatusBar_PanelClick(2);
    QVERIFY(!PrefsRef().bMute);
    QVERIFY(!player_->IsMuted());
    // Muted: the player plays on unheard and the timer still repeats it.
    QTest::mouseClick(test::StatusBar(*w)->Panel(4), Qt::LeftButton);
    QVERIFY(PrefsRef().bMute);
    QVERIFY(player_->IsMuted());
    QVERIFY(player_->playing);
    QCOMPARE(test::StatusBar(*w)->Panel(4)->accessibleName(), QString("Sound muted: press to turn on"));
    player_->playing = false;
    w->Timer1_Timer();
    QCOMPARE(player_->opened, opened + 3);
    QVERIFY(player_->playing && player_->IsMuted());
    w->sbStatusBar_PanelClick(4);
    QVERIFY(!PrefsRef().bMute);
    QVERIFY(!player_->IsMuted());
    QCOMPARE(player_->opened, opened + 3);  // unmuting is heard at once, not a restart
    QCOMPARE(test::StatusBar(*w)->Panel(4)->accessibleName(), QString("Sound on: press to mute"));
    // The keyboard reaches the switch too: Space on panel 4, and not on the clock's panels.
    QTest::keyClick(test::StatusBar(*w)->Panel(3), Qt::Key_Space);
    QVERIFY(!PrefsRef().bMute);
    QTest::keyClick(test::StatusBar(*w)->Panel(4), Qt::Key_Space);
    QVERIFY(PrefsRef().bMute);
    QTest::keyClick(test::StatusBar(*w)->Panel(4), Qt::Key_Return);
    QVERIFY(!PrefsRef().bMute);

    // MUTE kept in the preferences: the next run opens the sound muted.
    w->sbStatusBar_PanelClick(4);
    Exit(w, r);
    w = Start();
    QVERIFY(PrefsRef().bMute);
    QVERIFY(player_->opened >= 1 && player_->playing && player_->IsMuted());
    Exit(w, r);
  }

  // A screen reader is told of the sound switch as a button, not as the picture it shows, named
  // by what it does now, and can press it.
  void theSoundSwitchIsAButtonToScreenReaders() {
    responder::ScopedResponder r;
    auto w = Start();
    if (PrefsRef().bMute) w->sbStatusBar_PanelClick(4);
    QLabel* sound = test::StatusBar(*w)->Panel(4);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(sound);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::Button);
    QCOMPARE(reader->text(QAccessible::Name), QString("Sound on: press to mute"));
    QAccessibleActionInterface* actions = reader->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(PrefsRef().bMute);
    QCOMPARE(reader->text(QAccessible::Name), QString("Sound muted: press to turn on"));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!PrefsRef().bMute);
    Exit(w, r);
  }

  void exitAsksAndWritesOnlyOnYes() {
    responder::ScopedResponder r;
    auto w = Start();
    const QString pref = App().sCachePath + "/Pref.ini";
    QFile::remove(pref);
    r.Queue("034", "No");
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(!QFile::exists(pref));
    const QString sample = App().sDatabasePath;
    Exit(w, r);
    QVERIFY(QFile::exists(pref));
    App().sDatabasePath.clear();
    ReadPrefINIFile();
    QCOMPARE(App().sDatabasePath, sample);
  }

  // Preferences that cannot be written (a folder where Pref.ini belongs) are told once in
  // words of the interface language where the database they would keep is opened from the
  // address bar, and again at exit; each recorded under its command with the message and logged.
  void preferencesThatCannotBeKeptAreTold_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("words");
    QTest::newRow("English") << "English [en]"
                             << "The preferences could not be saved: Pref.ini in your data folder %1 cannot be "
                                "written. The next start will not remember the database open now or your latest "
                                "choices.";
    QTest::newRow("French") << "French [fr]"
                            << "Les préférences n'ont pas pu être enregistrées\u00a0: Pref.ini dans votre dossier de "
                               "données %1 ne peut pas être écrit. Le prochain démarrage ne retrouvera ni la base "
                               "ouverte maintenant ni vos derniers choix.";
  }
  void preferencesThatCannotBeKeptAreTold() {
    QFETCH(QString, language);
    QFETCH(QString, words);
    QVERIFY(QFile::copy(app_->sampleDatabase(), app_->dataDir() + "/Other.mdb"));
    responder::ScopedResponder r;
    auto w = Start();
    App().sLanguageCode = language;
    ReadTranslateFile();
    const QString pref = App().sCachePath + "/Pref.ini";
    QFile::remove(pref);
    QVERIFY(QDir().mkpath(pref));
    // The box names the folder that holds the file, where the user must look.
    words = words.arg(QFileInfo(pref).absolutePath());
    const test::FailureLog failures;
    const auto toldOnce = [&](const std::function<void()>& act, const QString& procedure) {
      ClearLastError();
      const qsizetype before = r.Shown().size();
      r.Queue("PREF NOT KEPT", "OK");
      act();
      QStringList told;
      for (qsizetype i = before; i < r.Shown().size(); ++i)
        if (r.Shown()[i].key != "034") told << r.Shown()[i].text;
      if (told != QStringList{words}) return "told: " + told.join(" | ");
      return failures.RecordedOnce(procedure, "PREF NOT KEPT");
    };
    QString amiss = toldOnce(
        [&] {
          test::AddressBox(*w)->setEditText("Other");
          QTest::keyClick(test::AddressBox(*w)->lineEdit(), Qt::Key_Return);
        },
        "RememberOpenDatabase");
    QVERIFY2(amiss.isEmpty(), qPrintable(amiss));
    QVERIFY(App().sDatabasePath.endsWith("/Other.mdb"));
    amiss = toldOnce([&] { Exit(w, r); }, "QueryUnload");
    QVERIFY2(amiss.isEmpty(), qPrintable(amiss));
    QVERIFY(QDir(pref).removeRecursively());
  }

  void anInvalidRecordedDatabaseIsNotReadyNorWrittenBack() {
    responder::ScopedResponder r;
    {
      auto w = Start();
      Exit(w, r);
    }
    // A file that exists but is no indicator database.
    const QString bad = app_->path("bad.mdb");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    App().sDatabasePath = bad;
    PrefsRef().bSkipSplash = true;
    QVERIFY(WritePrefINIFile().ok());

    auto w = Start();
    QVERIFY2(r.ShownKeys().contains("316"), qPrintable(r.ShownKeys().join(",") + " " + App().sDatabasePath));
    QVERIFY(!App().bDatabaseReady);
    QCOMPARE(App().sDatabasePath, bad);
    QCOMPARE(w->ActiveChildName(), QString("frmSplash"));
    Exit(w, r);
    App().sDatabasePath = "x";
    ReadPrefINIFile();
    QVERIFY(App().sDatabasePath.isEmpty());
  }
};

QTEST_MAIN(frmMainTest)
#include "frmMainTest.moc"
