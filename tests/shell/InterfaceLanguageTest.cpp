// The main window's small windows started in French as a user starts the program: each shows
// no English text that has a French text of its own (titles, captions, tooltips, accessible
// names), and the status bar's date is written as the interface language writes dates.
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "shell/frmAbout.h"
#include "shell/frmDisclaimer.h"
#include "shell/frmFavourites.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/EnglishLeft.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"
#include "ui/PanelStatusBar.h"

using namespace qv;

class InterfaceLanguageTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;
  std::unique_ptr<test::AppFixture> app_;

 private slots:
  void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }
  void init() {
    QtStateTest::init();
    app_ = std::make_unique<test::AppFixture>();
    QVERIFY(app_->ok());
  }
  void cleanup() { app_.reset(); }

  // The sweep itself finds an English caption planted in a French window, and passes a text
  // that is the same in both languages.
  void theSweepFindsAPlantedEnglishCaption() {
    const test::EnglishTable english(app_->languageDir() + "/QV_French [fr].mdb");
    QVERIFY(english.ok());
    QWidget window;
    window.setWindowTitle("Quorvel");
    auto* same = new QPushButton("OK", &window);
    same->setObjectName("cmdSame");
    QCOMPARE(test::EnglishLeftIn(&window, english), QStringList());
    auto* planted = new QPushButton("&Cancel", &window);
    planted->setObjectName("cmdPlanted");
    auto* named = new QLabel(&window);
    named->setObjectName("lblNamed");
    named->setAccessibleName("Version 2 - Add Favorite");
    window.setWindowTitle("About Quorvel 6.0");
    QCOMPARE(test::EnglishLeftIn(&window, english),
             (QStringList{"QWidget title: About Quorvel 6.0", "cmdPlanted text: &Cancel",
                          "lblNamed accessible name: Version 2 - Add Favorite"}));
  }

  // Each small window of the main window, opened as its menu opens it, in French.
  void smallWindowsShowNoEnglish() {
    QVERIFY(test::UseInterfaceLanguage(*app_, "French [fr]"));
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    QCOMPARE(App().sLanguageCode, QString("French [fr]"));
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    QVERIFY(english.ok());
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"about", [&] { return std::make_unique<frmAbout>(w.get()); }},
        {"disclaimer", [&] { return std::make_unique<frmDisclaimer>(w.get()); }},
        {"favourites", [&] { return std::make_unique<frmFavourites>(*w, frmFavourites::Sources{}); }},
    };
    for (const auto& [name, make] : windows) {
      std::unique_ptr<QWidget> window = make();
      window->show();
      QVERIFY2(!window->windowTitle().isEmpty(), name);
      const QStringList left = test::EnglishLeftIn(window.get(), english);
      QVERIFY2(left.isEmpty(), qPrintable(QString(name) + ": " + left.join("; ")));
      // The French captions, longer than the English, still fit their buttons.
      for (const QPushButton* b : window->findChildren<QPushButton*>())
        QVERIFY2(b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) < b->width() - 8,
                 qPrintable(QString(name) + ": " + b->text()));
    }
    // The main window itself, with its menus and the start page.
    const QStringList left = test::EnglishLeftIn(w.get(), english);
    QVERIFY2(left.isEmpty(), qPrintable("main window: " + left.join("; ")));
    {
      frmAbout about(w.get());
      QCOMPARE(about.windowTitle(), QString("À propos de Quorvel 6.0"));
      QCOMPARE(test::Child<QPushButton>(about, "cmdSysInfo")->text(), QString("&Système..."));
    }
    test::ExitMainWindow(w, r);
  }

  // The status bar's date in the interface language's way: day, month and year as French writes
  // them in French, as English writes them in English.
  void theStatusBarDateFollowsTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::newRow("French") << "French [fr]"
                            << "fr";
    QTest::newRow("English") << "English [en]"
                             << "en";
  }
  void theStatusBarDateFollowsTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QVERIFY(test::UseInterfaceLanguage(*app_, language));
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    QDate day;
    QString shown;
    // Read the date the clock shows on the day it shows it (a test run may pass midnight).
    do {
      day = QDate::currentDate();
      test::StatusBar(*w)->RefreshClock();
      shown = test::StatusBar(*w)->Panel(2)->text();
    } while (day != QDate::currentDate());
    QCOMPARE(shown, QLocale(locale).toString(day, QLocale::ShortFormat));
    test::ExitMainWindow(w, r);
  }
};

QTEST_MAIN(InterfaceLanguageTest)
#include "InterfaceLanguageTest.moc"
