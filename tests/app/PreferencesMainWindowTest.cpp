// The preferences through the real main window, as a user changes them: the interface
// language switched to French and back through File > Properties (menus, start page and the
// open step follow, the toolbar with the menus before the box that tells of it, and the choice
// survives a restart), and the way out of a French interface on a database that holds English
// only. The metadata sheets browser from the Tools menu.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>

#include "app/Wiring.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/MessageKinds.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "preferences/PreferencesWindows.h"
#include "preferences/frmProperties.h"
#include "shell/frmSplash.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"
#include "shell/StepWindows.h"

using namespace qv;

namespace {

// The preferences windows bound now, without a host maker: a dialog then reaches only the core.
PreferencesWindows WithoutHost() {
  PreferencesWindows windows = PreferencesWindowsRef();
  windows.makeHost = {};
  return windows;
}

// Drives the preferences dialog: checks the page it opened on, picks `language`, presses OK.
responder::Action ChooseLanguage(const QString& language, int expectedTab, bool* sawTab) {
  return [=](QWidget* dialog) -> QVariant {
    auto* d = qobject_cast<frmProperties*>(dialog);
    if (!d) return QVariant(0);
    *sawTab = test::Child<QTabWidget>(*d, "SSTab1")->currentIndex() == expectedTab;
    auto* languages = test::Child<QComboBox>(*d, "cmbLanguages");
    languages->setCurrentIndex(languages->findText(language));
    QTest::mouseClick(test::Child<QPushButton>(*d, "cmdOK"), Qt::LeftButton);
    return QVariant();
  };
}

QString Plain(const QString& key) {
  QString text = GetString(key);
  return text.remove('&');
}

// The main window started as the program starts it, bound to the program's wiring.
std::unique_ptr<frmMain> Start(const test::AppFixture& app) {
  return test::StartMainWindow(app, frmMain::LoadResult::Running, QString(), nullptr, &WireMainWindow);
}

QString StepCaption(frmMain& w, const char* button) {
  QWidget* step = w.LoadedChild("frmIndicators");
  auto* b = step ? step->findChild<QPushButton*>(button) : nullptr;
  return b ? b->text() : QString("<no step>");
}

}  // namespace

class PreferencesMainWindowTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;

 private slots:
  void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }
  void init() {
    QtStateTest::init();
    BindStepWindows({});
    InstallSubsystemWindows();
  }
  void cleanup() {
    BindPreferencesWindows(WithoutHost());
    ResetApp();
  }

  void frenchAndBackThroughFileProperties() {
    test::AppFixture app;
    QVERIFY(app.ok());
    responder::ScopedResponder r;
    auto w = Start(app);
    QCOMPARE(test::Menu(*w, "mnuFile")->text(), QString("&File"));
    w->resize(1100, 760);
    w->picBannerButtons_MouseDown(0, Qt::LeftButton);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QCOMPARE(StepCaption(*w, "cmdAvailable"), GetString("AVAILABLE"));
    const QString englishAvailable = GetString("AVAILABLE");
    const QString address = test::AddressBox(*w)->currentText();
    QVERIFY2(address.contains("://"), qPrintable(address));
    // The interface size the user has; a change of language alone keeps it, and the start
    // page's headings keep theirs.
    const int size = PrefsRef().iFontSize;
    auto* startPage = qobject_cast<frmSplash*>(w->LoadedChild("frmSplash"));
    QVERIFY(startPage);
    const QFont heading = test::Child<QLabel>(startPage, "lbl_FP_Header0")->font();
    QVERIFY(heading.bold());
    QVERIFY(heading.pointSizeF() > test::Child<QLabel>(startPage, "lbl_FP_IFO0")->font().pointSizeF());
    QCOMPARE(w->LoadedChild("frmIndicators")->findChild<QPushButton*>("cmdAvailable")->font().pointSize(), size);

    bool onGeneralPage = false;
    r.QueueAction("frmProperties", ChooseLanguage("French [fr]", 0, &onGeneralPage));
    r.Queue("048", "OK");
    test::Menu(*w, "mnuFilemnu_Properties")->trigger();
    QVERIFY(onGeneralPage);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmProperties", "048"}));
    // The language in force is news, not a warning: told with the information icon.
    QCOMPARE(r.Shown().last().details.value("icon").toInt(), int(msg::kInformation));
    QCOMPARE(App().sLanguageCode, QString("French [fr]"));
    QCOMPARE(test::Menu(*w, "mnuFile")->text(), QString("&Fichier"));
    QCOMPARE(test::Child<QLabel>(*w, "lblAddress")->text(), GetString("ADDRESS"));
    // The start page, shown at start-up, speaks French.
    auto* page = qobject_cast<frmSplash*>(w->LoadedChild("frmSplash"));
    QVERIFY(page);
    QCOMPARE(test::Child<QLabel>(page, "lblShowOnStartUp")->text(), Plain("SHOW ON STARTUP"));
    for (int i = 0; i < 4; ++i) {
      const QLabel* header = test::Child<QLabel>(page, "lbl_FP_Header" + QString::number(i));
      QCOMPARE(header->font().pointSizeF(), heading.pointSizeF());
      QVERIFY(header->font().bold());
    }
    // The database was opened again in the new language: the indicator step shows, captioned in French.
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QVERIFY(GetString("AVAILABLE") != englishAvailable);
    QCOMPARE(StepCaption(*w, "cmdAvailable"), GetString("AVAILABLE"));
    QVERIFY(App().bLanguageInDatabase);
    // The address bar shows the database by its address still, not by its file path.
    QCOMPARE(test::AddressBox(*w)->currentText(), address);
    QCOMPARE(PrefsRef().iFontSize, size);
    QCOMPARE(w->LoadedChild("frmIndicators")->findChild<QPushButton*>("cmdAvailable")->font().pointSize(), size);

    // The next run starts in French.
    test::ExitMainWindow(w, r);
    ResetApp();
    w = Start(app);
    QCOMPARE(App().sLanguageCode, QString("French [fr]"));
    QCOMPARE(test::Menu(*w, "mnuFile")->text(), QString("&Fichier"));

    // And back to English.
    r.Clear();
    r.QueueAction("frmProperties", ChooseLanguage("English [en]", 0, &onGeneralPage));
    r.Queue("048", "OK");
    test::Menu(*w, "mnuFilemnu_Properties")->trigger();
    QCOMPARE(r.ShownKeys(), (QStringList{"frmProperties", "048"}));
    QCOMPARE(test::Menu(*w, "mnuFile")->text(), QString("&File"));
    QCOMPARE(StepCaption(*w, "cmdAvailable"), englishAvailable);
    test::ExitMainWindow(w, r);
  }

  // While the box that tells of the new language shows, the toolbar beside the menu bar already
  // speaks that language as the menus do, its buttons as wide as their new captions; there and
  // back again.
  void theToolbarChangesLanguageWithTheMenusBeforeTheBox() {
    test::AppFixture app;
    QVERIFY(app.ok());
    responder::ScopedResponder r;
    auto w = Start(app);
    w->resize(1100, 760);
    struct Case {
      const char* language;
      const char* file;
      QStringList captions;
    };
    const Case cases[] = {{"French [fr]", "&Fichier", {"Précédent ", "Rechercher ", "Favoris "}},
                          {"English [en]", "&File", {"Back ", "Search ", "Favorites "}}};
    for (const Case& c : cases) {
      QString menu;
      QStringList captions;
      bool wide = true, onGeneralPage = false;
      r.QueueAction("frmProperties", ChooseLanguage(c.language, 0, &onGeneralPage));
      r.QueueAction("048", [&](QWidget*) -> QVariant {
        menu = test::Menu(*w, "mnuFile")->text();
        for (int button : {0, 5, 6}) {
          QToolButton* b = test::ToolButton(*w, size_t(button));
          captions << b->text();
          wide = wide && b->width() >= b->sizeHint().width();
        }
        return QVariant();
      });
      test::Menu(*w, "mnuFilemnu_Properties")->trigger();
      QCOMPARE(r.ShownKeys().mid(r.ShownKeys().size() - 2), (QStringList{"frmProperties", "048"}));
      QCOMPARE(menu, QString(c.file));
      QCOMPARE(captions, c.captions);
      QVERIFY2(wide, c.language);
    }
    test::ExitMainWindow(w, r);
  }

  // Apply keeps the dialog open: its own pages follow the new language at once.
  void applyRecaptionsTheOpenDialog() {
    test::AppFixture app;
    QVERIFY(app.ok());
    responder::ScopedResponder r;
    auto w = Start(app);
    QStringList tabs;
    r.QueueAction("frmProperties", [&](QWidget* dialog) -> QVariant {
      auto* d = qobject_cast<frmProperties*>(dialog);
      if (!d) return QVariant(0);
      tabs << test::Child<QTabWidget>(*d, "SSTab1")->tabText(0);
      auto* languages = test::Child<QComboBox>(*d, "cmbLanguages");
      languages->setCurrentIndex(languages->findText("French [fr]"));
      QTest::mouseClick(test::Child<QPushButton>(*d, "cmdApply"), Qt::LeftButton);
      tabs << test::Child<QTabWidget>(*d, "SSTab1")->tabText(0) << test::Child<QLabel>(*d, "lblName")->text();
      QTest::mouseClick(test::Child<QPushButton>(*d, "CmdCancel"), Qt::LeftButton);
      return QVariant();
    });
    r.Queue("048", "OK");
    test::Menu(*w, "mnuFilemnu_Properties")->trigger();
    QCOMPARE(tabs.size(), 3);
    QCOMPARE(tabs[0], QString("General"));
    QCOMPARE(tabs[1], QString("Général"));
    QCOMPARE(App().sLanguageCode, QString("French [fr]"));
    test::ExitMainWindow(w, r);
  }

  // A font change alone re-captions the open step without opening the database again: the
  // selection made stays.
  void aFontChangeKeepsTheSelection() {
    test::AppFixture app;
    QVERIFY(app.ok());
    responder::ScopedResponder r;
    auto w = Start(app);
    w->picBannerButtons_MouseDown(0, Qt::LeftButton);
    QVERIFY(cnQuorSel().Execute(
        "INSERT INTO _SelIUSNId (IUSNId, SourceNId) SELECT IUSNId, MIN(SourceNId) FROM Data GROUP BY IUSNId LIMIT 2"));
    QWidget* stepBefore = w->LoadedChild("frmIndicators");
    r.QueueAction("frmProperties", [](QWidget* dialog) -> QVariant {
      auto* d = qobject_cast<frmProperties*>(dialog);
      auto* sizes = test::Child<QComboBox>(*d, "cmbFontSize");
      sizes->setCurrentIndex(sizes->findText("12"));
      QTest::mouseClick(test::Child<QPushButton>(*d, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    test::Menu(*w, "mnuFilemnu_Properties")->trigger();
    QCOMPARE(PrefsRef().iFontSize, 12);
    QCOMPARE(w->LoadedChild("frmIndicators"), stepBefore);
    QCOMPARE(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelIUSNId").toInt(), 2);
    QCOMPARE(stepBefore->findChild<QPushButton*>("cmdAvailable")->font().pointSize(), 12);
    QVERIFY(!r.ShownKeys().contains("048"));
    test::ExitMainWindow(w, r);
  }

  // A French interface on a database that holds English only: the language notice (shown when
  // the user opens the database with Go) offers "Properties...", which opens the Language page;
  // the user picks English and goes on.
  void englishOnlyDatabaseInAFrenchInterface() {
    test::AppFixture app;
    QVERIFY(app.ok());
    {
      auto cn = sql::Connection::Open(app.sampleDatabase());
      QVERIFY(cn && cn->IsOpen());
      QStringList french;
      sql::Recordset rs =
          cn->Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%\\_fr' ESCAPE '\\'");
      for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) french << rs.Value(0).toString();
      rs = sql::Recordset();
      QVERIFY(!french.isEmpty());
      for (const QString& t : french) QVERIFY(cn->Execute("DROP TABLE [" + t + "]"));
      QVERIFY(cn->Execute("DELETE FROM [Language] WHERE LanguageName = 'French [fr]'"));
    }
    responder::ScopedResponder r;
    auto w = Start(app);
    App().sLanguageCode = "French [fr]";
    test::ExitMainWindow(w, r);  // the closing writes the preferences
    ResetApp();
    r.Clear();
    r.Queue("frmLanguage", 1);  // a notice at start-up, when there is one, is accepted
    w = Start(app);
    QCOMPARE(test::Menu(*w, "mnuFile")->text(), QString("&Fichier"));
    App().bLanguageInDatabase = false;
    r.Clear();

    bool onLanguagePage = false;
    r.QueueAction("frmLanguage", [](QWidget* notice) -> QVariant {
      QTest::mouseClick(notice->findChild<QPushButton*>("cmdProperties"), Qt::LeftButton);
      return QVariant();
    });
    r.QueueAction("frmProperties", ChooseLanguage("English [en]", 1, &onLanguagePage));
    r.Queue("048", "OK");
    w->picGo_MouseDown(Qt::LeftButton);
    QCOMPARE(r.ShownKeys().mid(0, 3), (QStringList{"frmLanguage", "frmProperties", "048"}));
    QVERIFY(onLanguagePage);
    QCOMPARE(App().sLanguageCode, QString("English [en]"));
    QVERIFY(App().bLanguageInDatabase);
    QCOMPARE(test::Menu(*w, "mnuFile")->text(), QString("&File"));
    // The user goes on: the indicator step opens.
    w->picBannerButtons_MouseDown(0, Qt::LeftButton);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    test::ExitMainWindow(w, r);
  }

  void toolsInformationListsTheSamplesDocuments() {
    test::AppFixture app;
    QVERIFY(app.ok());
    responder::ScopedResponder r;
    auto w = Start(app);
    for (int option = 0; option < 6; ++option) {
      int listed = -1;
      r.QueueAction("frmInformationSheets", [&](QWidget* sheets) -> QVariant {
        listed = sheets->findChild<QTreeWidget*>("lstSource")->topLevelItemCount();
        return QVariant(1);
      });
      test::Entry<QAction>(*w, "mnuInfoSheets", static_cast<size_t>(option))->trigger();
      QVERIFY2(listed > 0, qPrintable(QString::number(option)));
    }
    test::ExitMainWindow(w, r);
  }
};

QTEST_MAIN(PreferencesMainWindowTest)
#include "PreferencesMainWindowTest.moc"
