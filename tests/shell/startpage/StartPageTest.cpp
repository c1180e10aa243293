// The start page, the language mismatch window, the disclaimer, and the address bar against
// real databases: what the user sees and where each click leads.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>

#include "core/Database.h"
#include "core/HelpFiles.h"
#include "core/Language.h"
#include "core/MainWindowLink.h"
#include "core/SelectionProbe.h"
#include "core/WindowHooks.h"
#include "core/Navigation.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "preferences/PreferencesWindows.h"
#include "shell/StartPageHooks.h"
#include "support/StateReset.h"
#include "ui/Seams.h"
#include "platform/responder/Responder.h"
#include "shell/AddressBar.h"
#include "shell/frmDisclaimer.h"
#include "shell/frmLanguage.h"
#include "shell/frmSplash.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "ui/Messages.h"

using namespace qv;

namespace {

// Takes the main window's place behind IMainWindowLink. It notes the step window on show and the
// order of the calls the tests ask about, while the other calls do nothing, so a page can be
// driven without a real main window.
struct MainWindow : IMainWindowLink {
  // -1 means no step window is open, the same value iCurrentStep has in that case, so stepPictures
  // can hold both against one column.
  int shown = -1;
  // Kept in the order of arrival, since one test checks that the banner comes before the data
  // step.
  QStringList calls;
  void SetToolbarEnabled(int, bool) override {}
  bool ToolbarEnabled(int) const override { return false; }
  void SetToolbarPicture(int, const QString&) override {}
  void SetMenuState(NavMenu, bool) override {}
  void ShowStepWindow(int s) override { shown = s; }
  // Hiding clears the note only for the step that is on show. After ShowStepWindow(1), a late
  // HideStepWindow(0) leaves 1 in place, so the core may hide the old step before or after it
  // shows the new one.
  void HideStepWindow(int s) override {
    if (shown == s) shown = -1;
  }
  // The flag is written as a number, so showing the banner is recorded as "banner 1", the text the
  // banner test looks for.
  void SetBannerVisible(bool v) override { calls << QString("banner %1").arg(v); }
  void SetStepButtonPicture(int, const QString&) override {}
  void LayoutStepButtons() override {}
  void FocusAddressBox(bool) override { calls << "focus address"; }
  void SetToolTipParam() override {}
  void ShowMainWindow() override {}
  int SelectedCount(int) override { return 0; }
  void EnterDataStep(bool) override { calls << "data"; }
};

// The host of the address bar: the real core; the main window's own parts are recorded.
struct Host : CoreAddressBarHost {
  // Points to the list of the test that made the host; that list has to outlive the host.
  QStringList* calls;
  explicit Host(QStringList* c) : calls(c) {}
  // Runs the real opening and then records the file name with the outcome, so "open Sample.mdb 1"
  // is a success and "open Broken.mdb 0" a refusal.
  bool OpenDatabase(const QString& path) override {
    const bool ok = CoreAddressBarHost::OpenDatabase(path);
    *calls << QString("open %1 %2").arg(QFileInfo(path).fileName()).arg(ok);
    return ok;
  }
  // The rows are counted before the real clearing empties the table. "clear 1 areas" therefore
  // proves that a selection made earlier was still there when the clearing began.
  void ClearSelectionTables() override {
    *calls << QString("clear %1 areas").arg(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelArea").toInt());
    CoreAddressBarHost::ClearSelectionTables();
  }
  // Recorded without going on to the core's host, as no step windows exist here; the same holds
  // for the start page and the language window below.
  void UnloadStepWindow(const QString& name) override { *calls << "unload " + name; }
  void ShowStartPage() override { *calls << "start page"; }
  void ShowLanguageWindow() override { *calls << "language window"; }
  void SetWaitCursor(bool) override {}
};

}  // namespace

// Each test builds its pages as locals on top of global state that init() sets up and cleanup()
// unbinds. Settings, preferences, language and hooks have to be in place before the page is made,
// so tests change them first and call Page() afterwards; flags that are read at the click may
// change later.
class StartPageTest : public qv::test::QtStateTest {
  Q_OBJECT

  test::AppFixture* fx = nullptr;
  // The core keeps this object's address from init() until cleanup(). It is reset by assignment,
  // which leaves the address as it is.
  MainWindow main;
  // What the page asked of its hooks, in order: closing, the language window, a search.
  QStringList events;
  // The answers of the selection probe, by table number 0 to 2. Setting rows[1] to false plays a
  // database without periods.
  bool rows[3] = {true, true, true};

  // The two calls take no language as argument, so the code must stand in App() before them.
  // Labels of a page that already exists are not touched here, so build the page afterwards.
  void UseLanguage(const QString& language) {
    App().sLanguageCode = language;
    FillLanguageArray();
    ReadTranslateFile();
  }

  // Builds a page laid out for the given screen width, whatever screen the test runs on. The page
  // is not shown, and a hidden widget gets no resize event yet, so the layout is asked for
  // directly after the resize.
  std::unique_ptr<frmSplash> Page(int screenWidth) {
    auto page = std::make_unique<frmSplash>();
    page->SetScreenWidthForLayout(screenWidth);
    // The window follows the same limit as the page: a width of 640 still counts as small, 641 as
    // large.
    page->resize(screenWidth <= 640 ? 640 : 800, screenWidth <= 640 ? 340 : 440);
    page->LayoutForScreen();
    return page;
  }

  // Binding replaces the whole set, so the current one is copied and one member exchanged; the
  // others stay bound.
  static void SetShowProperties(std::function<void(QWidget*, int)> show) {
    PreferencesWindows windows = PreferencesWindowsRef();
    windows.showProperties = std::move(show);
    BindPreferencesWindows(std::move(windows));
  }

  // Exchanges just the answer to "what stands in the address box". The recorders bound by init()
  // stay, so events still fills.
  static void SetAddressText(std::function<QString()> text) {
    StartPageHooks hooks = StartPageHooksRef();
    hooks.addressText = std::move(text);
    BindStartPageHooks(std::move(hooks));
  }

 private slots:
  // One fixture serves all tests of the class, so a test that moves or alters one of its files has
  // to put it back.
  void initTestCase() {
    fx = new test::AppFixture;
    QVERIFY(fx->ok());
  }
  // The core lets go of the selection connection while the fixture still exists; deleting the
  // fixture first would turn that order round.
  void cleanupTestCase() {
    SetQuorSelConnection(nullptr);
    delete fx;
  }

  // Runs before every test function and again before every data row, so rows cannot lean on one
  // another.
  void init() {
    // QtTest calls the slot of this class, not the base's, so the base's reset has to be called
    // here, and first, or it could undo what follows.
    QtStateTest::init();
    // The reader of the settings file takes no path, so the folder must be known before it is
    // called.
    App().sAppPath = fx->appDir();
    QVERIFY(ReadQuorINIFile());
    UseLanguage("English [en]");
    // A fixed font and size, so that the layout checks start from the same text widths; tests
    // about fonts set their own size.
    PrefsRef().sFontName = "Arial";
    PrefsRef().iFontSize = 9;
    NavigationStateRef().iCurrentStep = -1;
    NavigationStateRef().sNavigationHistory = QStringList{QString()};
    App().sDatabasePath = fx->sampleDatabase();
    // With both flags on and a database path set, nothing stops a step from opening. Tests switch
    // off one condition at a time.
    App().bDatabaseReady = App().bLanguageInDatabase = true;
    main = MainWindow();
    events.clear();
    BindMainWindowLink(&main);
    // stepPictures switches a row off, and the change would otherwise carry over into the next
    // test.
    std::fill(std::begin(rows), std::end(rows), true);
    BindSelectionProbe([this](int t) { return rows[t]; });
    StartPageHooks hooks;
    // Read when the page asks, not now, so a test that changes the database path changes the
    // address along with it.
    hooks.addressText = [] { return App().sDatabasePath; };
    hooks.closeStartPage = [this] { events << "closed"; };
    hooks.showLanguageWindow = [this] { events << "language window"; };
    hooks.search = [this](const QString& kind) { events << "search " + kind; };
    BindStartPageHooks(std::move(hooks));
  }
  // The hooks and the probe hold a pointer to this object and the link points to its member, so
  // they are unbound after each test, also after one that failed.
  void cleanup() {
    BindMainWindowLink(nullptr);
    BindSelectionProbe({});
    BindStartPageHooks({});
  }

  // ---- start page ----

  void layouts_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QSize>("container");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<int>("bottomTop");
    // The panel's width is worked out in whole numbers: (9285 - 3100) / 15 = 6185 / 15 = 412, the
    // remainder dropped. With the next row, one pixel wider, this pins the exact width at which
    // the layout changes.
    QTest::newRow("640 pixels: small") << 640 << QSize(633, 315) << QRect(206, 2, (9285 - 3100) / 15, 81) << 230;
    QTest::newRow("641 pixels: large") << 641 << QSize(761, 411) << QRect(304, 4, 745 - 304, 95) << 312;
  }
  void layouts() {
    QFETCH(int, screen);
    // QTEST below compares each value with the column of that name in the current data row.
    auto page = Page(screen);
    QTEST(test::Child<QFrame>(&*page, "PicContainer")->size(), "container");
    QTEST(test::Child<QFrame>(&*page, "pic_FP_Label_Container")->geometry(), "panel");
    QTEST(test::Child<QFrame>(&*page, "picSplashTop2")->y(), "bottomTop");
    // Centred in the window, captions centred under their pictures, or (where the fonts make
    // two too wide to stand apart so) moved aside, still under their pictures.
    QCOMPARE(test::Child<QFrame>(&*page, "PicContainer")->x(),
             page->width() / 2 - test::Child<QFrame>(&*page, "PicContainer")->width() / 2);
    // The left edge caption i would have if it were centred under its picture, wherever the page
    // really put it.
    const auto centredLeft = [&](int i) {
      return test::Child<QLabel>(&*page, "picIndicators" + QString::number(i))->geometry().center().x() -
             test::Child<QLabel>(&*page, "lblPicCaption" + QString::number(i))->width() / 2;
    };
    bool apart = true;  // when centred
    // Compares the gap between each caption and the one before it, as if both were centred, with
    // the line height plus one. With a line height of 15, a caption ending at 180 and the next
    // starting at 200 leave 20, more than 16, and count as apart. One narrow gap makes the result
    // false for all four.
    for (int i = 1; i < 4; ++i)
      apart =
          apart && centredLeft(i) - (centredLeft(i - 1) +
                                     test::Child<QLabel>(&*page, "lblPicCaption" + QString::number(i - 1))->width()) >
                       test::Child<QLabel>(&*page, "lblPicCaption" + QString::number(i))->fontMetrics().height() + 1;
    for (int i = 0; i < 4; ++i) {
      const QRect caption = test::Child<QLabel>(&*page, "lblPicCaption" + QString::number(i))->geometry(),
                  picture = test::Child<QLabel>(&*page, "picIndicators" + QString::number(i))->geometry();
      // Exact centring is asked for only where there is room for it. The one pixel of play covers
      // the rounding when odd and even widths are halved.
      if (apart)
        QVERIFY(qAbs(caption.center().x() - picture.center().x()) <= 1);
      // Holds in both cases: the caption and its picture share at least one column of pixels.
      QVERIFY(caption.left() <= picture.right() && caption.right() >= picture.left());
    }
  }

  void coloursCaptionsAndPictures() {
    auto page = Page(800);
    QCOMPARE(test::Child<QFrame>(&*page, "picSplashTop0")->palette().color(QPalette::Window), QColor(0, 51, 153));
    QCOMPARE(test::Child<QFrame>(&*page, "pic_FP_Label_Container")->palette().color(QPalette::Window),
             QColor(0, 51, 153));
    // This differs from the 153, 153, 153 that badColourLeavesDesignColour finds, so it shows that
    // the configured colour reached the band.
    QCOMPARE(test::Child<QFrame>(&*page, "picSplashTop2")->palette().color(QPalette::Window), QColor(0, 40, 120));
    QCOMPARE(test::Child<QLabel>(&*page, "lbl_FP_HELP1")->text(),
             QString("Tour"));  // the menu text without its access key
    QCOMPARE(test::Child<QLabel>(&*page, "lbl_FP_HELP0")->text(), QString("Contents"));
    QCOMPARE(test::Child<QLabel>(&*page, "lblShowOnStartUp")->text(), QString("Show this page at start-up"));
    QCOMPARE(test::Child<QLabel>(&*page, "lbl_FP_Header0")->palette().color(QPalette::WindowText), QColor(255, 204, 0));
    QCOMPARE(test::Child<QLabel>(&*page, "lbl_FP_GALL0")->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    for (int i = 0; i < 4; ++i)
      QVERIFY(!test::Child<QLabel>(&*page, "picIndicators" + QString::number(i))->pixmap().isNull());
    QVERIFY(!test::Child<QLabel>(&*page, "picProduct_Image")->pixmap().isNull());
  }

  // Two ways for a colour to be bad: a part that is no number, and a part too few. The band then
  // keeps its design colour as a whole; the readable 10 and 30 are not mixed into it.
  void badColourLeavesDesignColour() {
    SettingsRef().vSplashTopColor = QStringList{"10", "x", "30"};
    SettingsRef().vSplashBottomColor = QStringList{"10", "20"};
    auto page = Page(800);
    QCOMPARE(test::Child<QFrame>(&*page, "picSplashTop0")->palette().color(QPalette::Window), QColor(0, 51, 153));
    QCOMPARE(test::Child<QFrame>(&*page, "picSplashTop2")->palette().color(QPalette::Window), QColor(153, 153, 153));
  }

  // A preference of 14 gives links of 12 points and bold headings of 16.
  void fontsCappedAtTwelvePoints() {
    PrefsRef().iFontSize = 14;
    auto page = Page(800);
    QCOMPARE(test::Child<QLabel>(&*page, "lbl_FP_HELP0")->font().pointSize(), 12);
    QCOMPARE(test::Child<QLabel>(&*page, "lbl_FP_Header0")->font().pointSize(), 16);
    QVERIFY(test::Child<QLabel>(&*page, "lbl_FP_Header0")->font().bold());
    // The cap belongs to the page alone: the user's preference must come out unchanged, or opening
    // the start page would shrink the font elsewhere.
    QCOMPARE(int(PrefsRef().iFontSize), 14);
  }

  // With the largest start-page font, in either language and on either screen, no heading or
  // link reaches into the next column, the row under it or past the panel's edge.
  void headingsKeepApartWithWiderFonts() {
    for (const char* language : {"English [en]", "French [fr]"}) {
      UseLanguage(language);
      // 9 is the size init() sets and 12 the most the page uses, so a larger preference would add
      // no further case.
      for (int size : {9, 12}) for (int screen : {1024, 640}) {
          PrefsRef().iFontSize = std::int16_t(size);
          auto page = Page(screen);
          // The four headings and seven links. They are compared by their geometry, which is
          // relative to the parent, so the checks rely on their lying in the same panel.
          const QList<QLabel*> labels = {
              test::Child<QLabel>(&*page, "lbl_FP_Header0"), test::Child<QLabel>(&*page, "lbl_FP_Header1"),
              test::Child<QLabel>(&*page, "lbl_FP_Header2"), test::Child<QLabel>(&*page, "lbl_FP_Header3"),
              test::Child<QLabel>(&*page, "lbl_FP_IFO0"),    test::Child<QLabel>(&*page, "lbl_FP_IFO1"),
              test::Child<QLabel>(&*page, "lbl_FP_Data0"),   test::Child<QLabel>(&*page, "lbl_FP_GALL0"),
              test::Child<QLabel>(&*page, "lbl_FP_GALL2"),   test::Child<QLabel>(&*page, "lbl_FP_HELP0"),
              test::Child<QLabel>(&*page, "lbl_FP_HELP1")};
          // A label always meets itself, hence a == b. Two rectangles that merely lie side by side
          // share no pixel and do not count as intersecting.
          for (QLabel* a : labels)
            for (QLabel* b : labels)
              QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                       qPrintable(QString("%1 %2pt: %3 meets %4").arg(language).arg(size).arg(a->text(), b->text())));
          // Each column starts right of the widest text of the column before it.
          QVERIFY(test::Child<QLabel>(&*page, "lbl_FP_Header1")->x() >
                  test::Child<QLabel>(&*page, "lbl_FP_IFO0")->geometry().right());
          QVERIFY(test::Child<QLabel>(&*page, "lbl_FP_Header3")->x() >
                  test::Child<QLabel>(&*page, "lbl_FP_GALL0")->geometry().right());
          // Every text lies inside the panel, clear of the product picture.
          QWidget* panel = test::Child<QFrame>(&*page, "pic_FP_Label_Container");
          // In a panel 412 wide the last column is 411, which is why the right edge must stay
          // below the width.
          for (QLabel* l : labels)
            QVERIFY2(l->geometry().right() < panel->width() && l->x() >= 0,
                     qPrintable(QString("%1 %2pt on %3: %4 ends at %5 of %6")
                                    .arg(language)
                                    .arg(size)
                                    .arg(screen)
                                    .arg(l->text())
                                    .arg(l->geometry().right())
                                    .arg(panel->width())));
          QVERIFY(panel->x() > test::Child<QLabel>(&*page, "picProduct_Image")->geometry().right());
      }
    }
  }

  // Every caption of the page as drawn, in either language, in a window of the default size and
  // in a small one: whole inside its label and every frame around it, inside the window, and
  // apart from every other caption; two side by side at least a line's height apart, so that two
  // headings never read as one phrase.
  void captionsStandApart_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QSize>("window");
    for (const char* language : {"English [en]", "French [fr]"}) {
      QTest::newRow(qPrintable(QString("%1, default window").arg(language))) << QString(language) << QSize(1130, 740);
      QTest::newRow(qPrintable(QString("%1, small window").arg(language))) << QString(language) << QSize(640, 360);
    }
  }
  void captionsStandApart() {
    QFETCH(QString, language);
    QFETCH(QSize, window);
    UseLanguage(language);
    frmSplash page;
    // Page() ties the window size to the screen width. Here a large screen is combined with a
    // window of any size, so that a small window on a large screen is covered too.
    page.SetScreenWidthForLayout(1280);
    page.resize(window);
    page.LayoutForScreen();
    // One caption as it is painted: its text, the place the text itself fills rather than its
    // label, and the line height that the required gap is measured by.
    struct Drawn {
      QString text;
      QRect rect;  // in the window
      int lineHeight;
    };
    QList<Drawn> drawn;
    for (QLabel* l : page.findChildren<QLabel*>()) {
      // The page is never shown, so isVisible() would be false for every label. isVisibleTo() asks
      // whether the label would appear if the page were shown.
      if (!l->isVisibleTo(&page) || l->text().isEmpty()) continue;
      const QFontMetrics fm(l->font());
      const QRect own = l->wordWrap() ? fm.boundingRect(l->contentsRect(), int(l->alignment()) | Qt::TextWordWrap, l->text())
                                      : QStyle::alignedRect(Qt::LeftToRight, l->alignment(),
                                                            QSize(fm.horizontalAdvance(l->text()), fm.height()),
                                                            l->contentsRect());
      // A widget is clipped by each of its parents, so the text is checked against the label and
      // every frame up to the page. The page itself ends the loop and is checked next, with its
      // own message.
      for (QWidget* w = l; w != &page; w = w->parentWidget()) {
        const QRect in = QRect(l->mapTo(w, own.topLeft()), own.size());
        QVERIFY2(w->rect().contains(in), qPrintable(QString("\"%1\" is cut by %2").arg(l->text(), w->objectName())));
      }
      // Labels sit in different frames; only in the page's coordinates can they be compared with
      // each other.
      const QRect inPage(l->mapTo(&page, own.topLeft()), own.size());
      QVERIFY2(page.rect().contains(inPage), qPrintable(QString("\"%1\" is cut by the window").arg(l->text())));
      drawn << Drawn{l->text(), inPage, fm.height()};
    }
    // Guards the loops below, which would pass without checking anything if no captions had been
    // found.
    QVERIFY(drawn.size() >= 15);
    for (const Drawn& a : drawn)
      for (const Drawn& b : drawn) {
        // Compared by address, not by text, so two captions that happen to read the same are still
        // held against each other.
        if (&a == &b) continue;
        // Growing one rectangle by a pixel on each side makes mere contact count: a caption ending
        // at 99 and one starting at 100 fail, while a start at 101 passes.
        QVERIFY2(!a.rect.adjusted(-1, -1, 1, 1).intersects(b.rect),
                 qPrintable(QString("\"%1\" touches \"%2\"").arg(a.text, b.text)));
        // True when the two captions share at least one row of pixels.
        const bool sideBySide = a.rect.top() <= b.rect.bottom() && b.rect.top() <= a.rect.bottom();
        if (sideBySide && a.rect.right() < b.rect.left())
          QVERIFY2(b.rect.left() - a.rect.right() > std::max(a.lineHeight, b.lineHeight),
                   qPrintable(QString("\"%1\" and \"%2\" stand %3 pixels apart")
                                  .arg(a.text, b.text)
                                  .arg(b.rect.left() - a.rect.right() - 1)));
      }
  }

  // The product's subtitle under its name speaks the interface language.
  void subtitleFollowsTheLanguage() {
    for (const char* language : {"English [en]", "French [fr]"}) {
      UseLanguage(language);
      auto page = Page(1024);
      QVERIFY(test::Child<QLabel>(&*page, "lblProductSubtitle")->isVisibleTo(page.get()));
      QCOMPARE(test::Child<QLabel>(&*page, "lblProductSubtitle")->text(), GetString("START PAGE SUBTITLE"));
      // The subtitle is a child of the bottom picture, so it moves and disappears together with
      // it.
      QCOMPARE(test::Child<QLabel>(&*page, "lblProductSubtitle")->parentWidget(),
               test::Child<QLabel>(&*page, "picProduct_Image_1"));
    }
    // The loop ended with French, which is still the language here; changing the order of the list
    // would change the expected text.
    QCOMPARE(GetString("START PAGE SUBTITLE"), QString("Navigateur de bases d'indicateurs"));
    // Without its picture the subtitle does not show.
    SettingsRef().sProductImageBottom = " ";
    // A new page is needed, as the setting was changed after the last one was made.
    auto page = Page(1024);
    QVERIFY(!test::Child<QLabel>(&*page, "lblProductSubtitle")->isVisibleTo(page.get()));
  }

  void showOnStartupOption_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("enabled");
    // %SAMPLE% is replaced in the test by the path of the fixture's sample database.
    QTest::newRow("database open") << "%SAMPLE%" << true;
    QTest::newRow("blank") << "  " << false;
    // Here the placeholder is recognised in capitals too. The step pictures are stricter: in
    // stepPictures the same text counts as a chosen database.
    QTest::newRow("placeholder in another case") << "NO DATABASE" << false;
  }
  void showOnStartupOption() {
    QFETCH(QString, database);
    App().sDatabasePath = database.replace("%SAMPLE%", fx->sampleDatabase());
    PrefsRef().bSkipSplash = false;
    auto page = Page(800);
    QTEST(test::Child<QCheckBox>(&*page, "chkShowOnStartup")->isEnabled(), "enabled");
    page->lblShowOnStartUp_Click();
    // With the box enabled, the first click on its label unticks it and the preference becomes
    // true; the second brings it back to false. A disabled box ignores both clicks, so the
    // preference stays false. The expected value is therefore the same as "enabled".
    QCOMPARE(PrefsRef().bSkipSplash, test::Child<QCheckBox>(&*page, "chkShowOnStartup")->isEnabled());
    page->lblShowOnStartUp_Click();
    QCOMPARE(PrefsRef().bSkipSplash, false);
  }

  void optionSwitchedOffHidesBoxAndLabel() {
    SettingsRef().bShowOnStartupOption = false;
    auto page = Page(800);
    QVERIFY(!test::Child<QCheckBox>(&*page, "chkShowOnStartup")->isVisibleTo(page.get()));
    QVERIFY(!test::Child<QLabel>(&*page, "lblShowOnStartUp")->isVisibleTo(page.get()));
  }

  // The box says "show" and the preference says "skip", so a true preference means an empty box.
  void skipSplashClearsTheBoxAndUnloadKeepsIt() {
    PrefsRef().bSkipSplash = true;
    {
      auto page = Page(800);
      QVERIFY(!test::Child<QCheckBox>(&*page, "chkShowOnStartup")->isChecked());
      // Set by hand, so that finding it false after the block proves that the page's destruction
      // cleared it.
      App().bStartPageShown = true;
    }
    // Destroying the page must not write the preference back in either sense.
    QCOMPARE(PrefsRef().bSkipSplash, true);
    QCOMPARE(App().bStartPageShown, false);
  }

  void blankBottomImageKeepsDesignPlace() {
    SettingsRef().sProductImageBottom = " ";
    auto page = Page(800);
    // A size other than the one Page() chose, so the layout runs a second time with new measures
    // and the picture still has to stay at its design position.
    page->resize(900, 500);
    page->LayoutForScreen();
    QCOMPARE(test::Child<QLabel>(&*page, "picProduct_Image_1")->pos(), QPoint(8, 24));
  }

  void stepPictures_data() {
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("language");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("periods");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("step");
    // The last column is -1 wherever no step opens; the page then stays and "closed" is missing
    // from the events.
    QTest::newRow("no database chosen") << 0 << "No database" << true << true << true << QStringList{"026"}
                                        << QStringList{} << -1;
    QTest::newRow("placeholder in another case counts as chosen")
        << 1 << "NO DATABASE" << true << true << true << QStringList{} << QStringList{"closed"} << 1;
    // A missing language brings up the language window instead of a message, and the step does not
    // open behind it.
    QTest::newRow("language missing") << 2 << "x" << false << true << true << QStringList{}
                                      << QStringList{"language window"} << -1;
    QTest::newRow("not ready") << 2 << "x" << true << false << true << QStringList{"026"} << QStringList{} << -1;
    QTest::newRow("areas") << 2 << "x" << true << true << true << QStringList{} << QStringList{"closed"} << 2;
    // The page closes all the same, but message "023" sends the user to step 1, where periods are
    // chosen, instead of step 3.
    QTest::newRow("data without periods ends on the time step")
        << 3 << "x" << true << true << false << QStringList{"023"} << QStringList{"closed"} << 1;
    QTest::newRow("data") << 3 << "x" << true << true << true << QStringList{} << QStringList{"closed"} << 3;
  }
  void stepPictures() {
    QFETCH(QString, address);
    QFETCH(bool, language);
    QFETCH(bool, ready);
    QFETCH(bool, periods);
    QFETCH(int, picture);
    SetAddressText([address] { return address; });
    App().bLanguageInDatabase = language;
    App().bDatabaseReady = ready;
    rows[1] = periods;
    auto page = Page(800);
    responder::ScopedResponder r;
    // An answer for whichever message comes up, so that a message box does not hold up the test.
    r.Queue("*", "OK");
    page->picIndicators_MouseDown(picture, Qt::RightButton);  // only the left button acts
    QVERIFY(events.isEmpty() && r.ShownKeys().isEmpty());
    // A real press on the label, which also covers the way from the label to the handler that the
    // direct call above skips.
    QTest::mousePress(test::Child<QLabel>(&*page, "picIndicators" + QString::number(picture)), Qt::LeftButton);
    QTEST(r.ShownKeys(), "messages");
    QTEST(events, "events");
    QTEST(NavigationStateRef().iCurrentStep, "step");
    // The step window on show has to agree with the core's step number, so both are compared with
    // the same column.
    QTEST(main.shown, "step");
  }

  // The data step may open a long result and paint the windows while it runs: the step banner
  // is in place before it opens, so nothing is drawn without it.
  void theDataPictureShowsTheBannerBeforeTheDataStepOpens() {
    SetAddressText([] { return QString("x"); });
    App().bLanguageInDatabase = true;
    App().bDatabaseReady = true;
    auto page = Page(800);
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    QTest::mousePress(test::Child<QLabel>(&*page, "picIndicators3"), Qt::LeftButton);
    QCOMPARE(NavigationStateRef().iCurrentStep, 3);
    const qsizetype banner = main.calls.indexOf("banner 1");
    const qsizetype data = main.calls.indexOf("data");
    // indexOf() gives -1 for a missing entry, which would pass as "before". Both positions are
    // therefore checked before their order.
    QVERIFY2(data >= 0 && banner >= 0 && banner < data, qPrintable(main.calls.join(", ")));
  }

  // The Search link opens the indicator step and the search box over it, by mouse and by key.
  void theSearchLinkOpensTheSearchBox() {
    for (const bool byKey : {false, true}) {
      // init() does not run between the two passes, so the traces of the mouse pass are removed
      // before the key pass.
      events.clear();
      NavigationStateRef().iCurrentStep = -1;
      auto page = Page(800);
      page->show();
      responder::ScopedResponder r;
      r.Queue("*", "OK");
      QCOMPARE(test::Child<QLabel>(&*page, "lbl_FP_Data0")->text(), GetString("TLB_SEARCH"));
      if (byKey) {
        test::Child<QLabel>(&*page, "lbl_FP_Data0")->setFocus();
        QTest::keyClick(test::Child<QLabel>(&*page, "lbl_FP_Data0"), Qt::Key_Return);
      } else {
        QTest::mouseClick(test::Child<QLabel>(&*page, "lbl_FP_Data0"), Qt::LeftButton);
      }
      QVERIFY2(r.ShownKeys().isEmpty(), qPrintable(r.ShownKeys().join(", ")));
      // The page closes first and the search follows, so that the box opens over the indicator
      // step and not over the start page.
      QCOMPARE(events, (QStringList{"closed", "search IND"}));
      QCOMPARE(NavigationStateRef().iCurrentStep, 0);
    }
  }

  void enterOpensIndicatorsAndDataLinkNeedsADatabase() {
    auto page = Page(800);
    // Switched off after the page was built: the link has to look at the flag when it is clicked.
    App().bDatabaseReady = false;
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    page->lbl_FP_Data_Click();
    QCOMPARE(r.ShownKeys(), QStringList{"026"});
    QVERIFY(events.isEmpty());
    // After the message the keyboard goes to the address box, where a database can be chosen.
    QVERIFY(main.calls.contains("focus address"));
    // The key goes to the page itself, not to a link, and this way has no check for a ready
    // database.
    QTest::keyClick(page.get(), Qt::Key_Return);  // Enter opens the indicators all the same
    QCOMPARE(events, QStringList{"closed"});
    QCOMPARE(NavigationStateRef().iCurrentStep, 0);
    QCOMPARE(main.shown, 0);
  }

  // Every link and step picture is reached with Tab, pressed with Enter or Space, and offered to
  // a screen reader as a link or button that can be pressed.
  void linksAndStepPicturesByKeyboardAndScreenReader() {
    QStringList opened;
    // Links hand their document to this function, which notes the file name and opens nothing
    // outside the test.
    SetDocumentOpener([&](const QString& t) { opened << QFileInfo(t).fileName(); });
    auto page = Page(800);
    page->show();
    page->activateWindow();
    // Tab moves the focus only in an active window, and activation arrives from the window system
    // some time later.
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    QList<QWidget*> actors{test::Child<QLabel>(&*page, "lbl_FP_IFO0"),  test::Child<QLabel>(&*page, "lbl_FP_IFO1"),
                           test::Child<QLabel>(&*page, "lbl_FP_Data0"), test::Child<QLabel>(&*page, "lbl_FP_GALL0"),
                           test::Child<QLabel>(&*page, "lbl_FP_GALL2"), test::Child<QLabel>(&*page, "lbl_FP_HELP0"),
                           test::Child<QLabel>(&*page, "lbl_FP_HELP1")};
    for (int i = 0; i < 4; ++i) actors << test::Child<QLabel>(&*page, "picIndicators" + QString::number(i));
    page->setFocus();
    QSet<QWidget*> reached;
    // Twenty presses for eleven targets leave room for other controls in the Tab order, such as
    // the check box. Going round and visiting a widget twice does no harm in a set, and the order
    // of the visits is not checked.
    for (int i = 0; i < 20; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached << QApplication::focusWidget();
    }
    for (QWidget* w : actors) QVERIFY2(reached.contains(w), qPrintable(w->objectName()));

    // Keys.
    test::Child<QLabel>(&*page, "lbl_FP_HELP1")->setFocus();
    QTest::keyClick(test::Child<QLabel>(&*page, "lbl_FP_HELP1"), Qt::Key_Return);
    // Space does the same as Return. The key is sent straight to this label, though the focus was
    // put on another.
    QTest::keyClick(test::Child<QLabel>(&*page, "lbl_FP_IFO1"), Qt::Key_Space);
    QCOMPARE(opened, (QStringList{"Tour English en.htm", "Product English en.htm"}));

    // The screen reader's view and its press action.
    QAccessibleInterface* organisation =
        QAccessible::queryAccessibleInterface(test::Child<QLabel>(&*page, "lbl_FP_IFO0"));
    QVERIFY(organisation && organisation->actionInterface());
    QCOMPARE(organisation->role(), QAccessible::Link);
    QCOMPARE(organisation->text(QAccessible::Name), test::Child<QLabel>(&*page, "lbl_FP_IFO0")->text());
    QVERIFY(organisation->state().focusable);
    QVERIFY(organisation->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    organisation->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press may take effect only when the event loop runs, so the result is waited for.
    QTRY_COMPARE(opened.size(), 3);
    QCOMPARE(opened.last(), QString("Organization English en.htm"));
    // The opener refers to the local list, so it is taken out while that list still exists.
    SetDocumentOpener({});

    QAccessibleInterface* areas = QAccessible::queryAccessibleInterface(test::Child<QLabel>(&*page, "picIndicators2"));
    QVERIFY(areas && areas->actionInterface());
    QCOMPARE(areas->role(), QAccessible::Button);
    // A picture has no text of its own to read out, so its accessible name must be the caption
    // under it.
    QCOMPARE(areas->text(QAccessible::Name), test::Child<QLabel>(&*page, "lblPicCaption2")->text());
    areas->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(events, QStringList{"closed"});
    QCOMPARE(NavigationStateRef().iCurrentStep, 2);
    // The next press also ends in "closed", so the old entry must go. The same page can be used
    // again because the closing hook only records and does not destroy it.
    events.clear();
    // Enter on the number pad is a key code of its own, different from Return, and has to work as
    // well.
    QTest::keyClick(test::Child<QLabel>(&*page, "picIndicators0"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(events, QStringList{"closed"});
    QCOMPARE(NavigationStateRef().iCurrentStep, 0);
  }

  // The language is chosen for each document separately. Organization and Bottom fall back to
  // English while Product and Tour open in French, all from the same page.
  void linksOpenPagesInTheLanguage() {
    QStringList opened;
    SetDocumentOpener([&](const QString& t) { opened << QFileInfo(t).fileName(); });
    UseLanguage("French [fr]");
    auto page = Page(800);
    page->lbl_FP_IFO_Click(0);  // no French copy: the English one
    page->lbl_FP_IFO_Click(1);
    page->picShowOnStartup_Click();
    page->lbl_FP_HELP_Click(1);
    SetDocumentOpener({});
    QCOMPARE(opened, (QStringList{"Organization English en.htm", "Product French fr.htm", "Bottom English en.htm",
                                  "Tour French fr.htm"}));
  }

  // Pictures of the start page in both layouts and both languages, for looking at.
  void screenshots() {
    const QString dir = qEnvironmentVariable("QUORVEL_SCREENSHOTS");
    for (const char* language : {"English [en]", "French [fr]"}) {
      UseLanguage(language);
      for (int screen : {640, 1024}) {
        auto page = Page(screen);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        const QImage shot = page->grab().toImage();
        QVERIFY(!shot.isNull());
        // Without the environment variable the test only checks that each page can be drawn. With
        // it, the two letters after the bracket go into the name: "French [fr]" at 640 gives
        // startpage-fr-640.png.
        if (!dir.isEmpty())
          shot.save(QString("%1/startpage-%2-%3.png")
                        .arg(dir, QString(language).mid(QString(language).indexOf('[') + 1, 2))
                        .arg(screen));
      }
    }
  }

  // ---- language mismatch ----

  void mismatchWindow() {
    UseLanguage("French [fr]");
    frmLanguage w;
    QCOMPARE(w.windowTitle(), QString("Mismatch"));
    QCOMPARE(test::Child<QLabel>(w, "lblLanguage")->text(), QString("French [fr]"));
    QCOMPARE(test::Child<QGroupBox>(w, "Frame1")->title(), QString("Langue"));
    const QTreeWidget* available = test::Child<QTreeWidget>(w, "lstAvailable");
    QCOMPARE(available->headerItem()->text(0), QString("Disponibles"));
    QStringList names;
    for (int i = 0; i < available->topLevelItemCount(); ++i) names << available->topLevelItem(i)->text(0);
    QVERIFY2(!names.isEmpty(), "the sample database's languages");
    QVERIFY(test::Child<QPushButton>(w, "cmdProperties")->isEnabled());
    // Cleared after the window was made, so that the true value below can only come from the OK
    // button, with which the user accepts the mismatch.
    App().bLanguageInDatabase = false;
    QTest::mouseClick(test::Child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY(App().bLanguageInDatabase);
  }

  void mismatchPropertiesOpenOnLanguageTab() {
    int tab = -1;
    SetShowProperties([&](QWidget*, int t) { tab = t; });
    {
      frmLanguage w;
      App().bLanguageInDatabase = false;
      QTest::mouseClick(test::Child<QPushButton>(w, "cmdProperties"), Qt::LeftButton);
      QCOMPARE(tab, 1);
      // Opening the properties is not an acceptance of the mismatch: only OK sets the flag.
      QVERIFY(!App().bLanguageInDatabase);
    }
    // A window of this name merely has to exist, not be shown. A language window made while it
    // does keeps its Properties button off, so the properties cannot be opened a second time from
    // beneath themselves.
    QWidget properties;
    properties.setObjectName("frmProperties");
    frmLanguage beneath;
    QVERIFY(!test::Child<QPushButton>(beneath, "cmdProperties")->isEnabled());
    // The function refers to the local tab, and cleanup() above does not unbind the preferences
    // windows, so it is removed here.
    SetShowProperties(nullptr);
  }

  // ---- disclaimer ----

  void disclaimer() {
    {
      frmDisclaimer w;
      QCOMPARE(w.windowTitle(), QString("Disclaimer"));
      QVERIFY(test::Child<QTextBrowser>(w, "TXTextControl1")->toPlainText().contains("without warranty"));
      w.show();
      w.resize(900, 700);
      // The text keeps its design place and size although the window has grown to 900 x 700.
      QCOMPARE(test::Child<QTextBrowser>(w, "TXTextControl1")->geometry(), QRect(3, 6, 382, 232));
    }
    // With the document moved away, the window must still open, with empty text. Later tests use
    // the same fixture, so the file is moved back at the end.
    QVERIFY(QFile::rename(frmDisclaimer::DocumentPath(), frmDisclaimer::DocumentPath() + ".away"));
    frmDisclaimer empty;
    QCOMPARE(test::Child<QTextBrowser>(empty, "TXTextControl1")->toPlainText(), QString());
    QVERIFY(QFile::rename(frmDisclaimer::DocumentPath() + ".away", frmDisclaimer::DocumentPath()));
  }

  // ---- address bar on real databases ----

  void addressBarOpensAndRefuses() {
    const QString data = fx->dataDir();
    {
      // The block closes the file, so its content is on disk before it is opened as a database.
      // The extension is a valid one, so the name passes and the refusal comes from the opening
      // itself: "316" and not "025".
      QFile bad(data + "/Broken.mdb");
      QVERIFY(bad.open(QIODevice::WriteOnly));
      bad.write("not a database at all");
    }
    // Starts with the placeholder and no ready database, as on a first start.
    App().sDatabasePath = SettingsRef().sDefaultDatabase;
    App().bDatabaseReady = false;
    // The core's own messages reach the message box the way the main window connects them.
    {
      WindowHooks hooks = WindowHooksRef();
      hooks.showMessage = [](const QString& key, msg::Buttons buttons, msg::Icon icon) {
        return ShowMessage(key, buttons, icon);
      };
      BindWindowHooks(std::move(hooks));
    }
    QStringList calls;
    // The list, the host and the box are declared before the bar that uses them, so they are
    // destroyed after it.
    Host host(&calls);
    QComboBox box;
    AddressBar bar(&box, &host);
    bar.FillAtStartup();
    QCOMPARE(box.currentText(), SettingsRef().sDefaultDatabase);
    responder::ScopedResponder r;
    // More answers than messages expected: one too many is then answered and turns up in
    // ShownKeys() instead of blocking the test.
    for (int i = 0; i < 6; ++i) r.Queue("*", "OK");

    // The sample database: opened first, then the windows and the selection are reset.
    box.setEditText("sample");
    // A bare name in small letters is enough: it is completed to Sample.mdb in the data folder.
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QCOMPARE(calls.value(0), QString("open Sample.mdb 1"));
    // Greater than 0 says two things: the call was made (-1 would mean it was not), and it came
    // after the opening at position 0.
    QVERIFY(calls.indexOf("unload FRMINDICATORS") > 0);
    QVERIFY(App().bDatabaseReady);
    QCOMPARE(App().sDatabasePath, data + "/Sample.mdb");

    // A selection made there is emptied by the next opening, after that opening worked.
    QVERIFY(cnQuorSel().Execute("INSERT INTO _SelArea (AreaNId) VALUES (1)"));
    calls.clear();
    box.setEditText(AddressForm("Sample.mdb"));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QCOMPARE(calls.value(0), QString("open Sample.mdb 1"));
    QVERIFY(calls.contains("clear 1 areas"));
    QCOMPARE(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelArea").toInt(), 0);

    // An invalid file: "316" and nothing else changes, the selection included.
    QVERIFY(cnQuorSel().Execute("INSERT INTO _SelArea (AreaNId) VALUES (2)"));
    calls.clear();
    // Forgets the messages shown so far as well as the answers, so the comparison below sees this
    // step alone and the answers have to be queued again.
    r.Clear();
    for (int i = 0; i < 6; ++i) r.Queue("*", "OK");
    box.setEditText(data + "/Broken.mdb");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QCOMPARE(r.ShownKeys(), QStringList{"316"});
    // The whole list is compared: after the failed opening there is no unloading, no clearing and
    // no start page.
    QCOMPARE(calls, QStringList{"open Broken.mdb 0"});
    QCOMPARE(App().sDatabasePath, data + "/Sample.mdb");
    QCOMPARE(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelArea").toInt(), 1);
    // The box shows the database that stays open, not the refused one.
    QCOMPARE(box.currentText(), AddressForm("Sample.mdb"));

    // A name without the database extension: "025" only, and the box shows the open database.
    r.Clear();
    for (int i = 0; i < 6; ++i) r.Queue("*", "OK");
    box.setEditText(data + "/notes.txt");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QCOMPARE(r.ShownKeys(), QStringList{"025"});
    QCOMPARE(box.currentText(), AddressForm("Sample.mdb"));

    // A missing file: "025" and nothing else changes, the selection included.
    calls.clear();
    r.Clear();
    for (int i = 0; i < 6; ++i) r.Queue("*", "OK");
    box.setEditText(fx->path("nowhere/Gone.mdb"));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QCOMPARE(r.ShownKeys(), QStringList{"025"});
    // Not even an attempt to open is recorded: a missing file is turned away before the host is
    // asked, unlike the broken one above.
    QCOMPARE(calls, QStringList());
    QVERIFY(App().bDatabaseReady);
    QCOMPARE(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelArea").toInt(), 1);
    QCOMPARE(box.currentText(), AddressForm("Sample.mdb"));  // still the open one
    {
      // cleanup() does not touch the window hooks, so the message function is taken out here.
      WindowHooks hooks = WindowHooksRef();
      hooks.showMessage = nullptr;
      BindWindowHooks(std::move(hooks));
    }
  }
};

// Creates the application object the widgets need and runs the slots. The moc include has to
// follow in this file, as the class with Q_OBJECT is declared here and not in a header.
QTEST_MAIN(StartPageTest)
#include "StartPageTest.moc"
