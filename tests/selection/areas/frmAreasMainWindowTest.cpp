// The area step inside the real main window: reached by the step navigation, its popups are the
// main window's menus (chosen here as a user picks an entry), and its changes land in _SelArea.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <QtTest>
#include <QTimer>

#include <functional>

#include "app/Wiring.h"
#include "core/Language.h"
#include "core/MainWindowLink.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "selection/StepControls.h"
#include "selection/areas/frmAreas.h"
#include "shell/FavouriteFixture.h"
#include "shell/StepWindows.h"
#include "shell/frmMain.h"
#include "shell/frmPrint.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/KeyboardWalk.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"
#include "ui/KeyedListView.h"
#include "ui/PanelStatusBar.h"

using namespace qv;
using namespace qv::test;

namespace {

// Picks entry `entry` of the level entry `level` (or, with level -1, entry `entry` of the
// popup itself) once the popup is open, as the user would, and closes it.
void PickFromPopup(int level, int entry, QStringList* seen) {
  QTimer::singleShot(50, [=] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QList<QAction*> actions;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isVisible()) actions << a;
    if (level >= 0 && level < actions.size() && actions[level]->menu()) {
      *seen << actions[level]->text();
      QAction* pick = actions[level]->menu()->actions().value(entry);
      menu->close();
      if (pick && pick->isEnabled()) pick->trigger();
    } else if (level < 0) {
      QList<QAction*> all = menu->actions();
      menu->close();
      if (QAction* pick = all.value(entry); pick && pick->isEnabled()) pick->trigger();
    } else {
      menu->close();
    }
  });
}

// True when `wanted` appears in `seen` in its order, other entries between allowed.
bool InOrder(const QList<QPair<int, int>>& seen, const QList<QPair<int, int>>& wanted) {
  int at = 0;
  for (const auto& s : seen)
    if (at < wanted.size() && s == wanted[at]) ++at;
  return at == wanted.size();
}

// Double-clicks row `row` (from 0) of a list as the user does.
void DoubleClickRow(ui::KeyedListView* list, int row) {
  const QRect rect = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

}  // namespace

class frmAreasMainWindowTest : public qv::test::QtStateTest {
  Q_OBJECT
  // The main window allows one copy per user: a runtime folder of its own keeps the main
  // windows of tests running at the same time apart.
  QTemporaryDir runtime_;

 private slots:
  void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }
  void theStepWorksInsideTheMainWindow() {
    FavouriteFixture fx;
    FillLanguageArray();
    ReadTranslateFile();
    fx.OpenSample();
    QVERIFY(fx.ok && fx.lastError.isEmpty());
    PrefsRef().lDataExistsMode = 1;
    PrefsRef().sDataExistsFilter.clear();
    SettingsRef().sAreaTabs = {true, true};
    BindStepWindows({});
    InstallSubsystemWindows();
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    auto w = std::make_unique<frmMain>();
    WireMainWindow(*w);  // as the program binds its main window
    BindMainWindowLink(w.get());
    w->resize(1100, 760);
    w->show();
    GoToStep(2);
    QCOMPARE(w->ActiveChildName(), QString("frmAreas"));
    auto* step = qobject_cast<areas::frmAreas*>(w->LoadedChild("frmAreas"));
    QVERIFY(step);
    // The sample's four levels: four level entries of the area-level menu.
    int levels = 0;
    for (QAction* a : w->PopupEntries("mnu_popup_Area_sel_Options")) levels += a->isVisible() ? 1 : 0;
    QCOMPARE(levels, 4);

    // Right click on region 001, "Select Countries", all: its countries are chosen.
    const QModelIndex node = TV_Areas(*step)->Nodes().IndexOf("A001");
    QStringList seen;
    PickFromPopup(1, 0, &seen);
    QTest::mouseClick(TV_Areas(*step)->viewport(), Qt::RightButton, {}, TV_Areas(*step)->visualRect(node).center());
    QTRY_COMPARE(lstSelected1(*step)->Items().Count(), 2);
    QCOMPARE(seen.size(), 1);
    QStringList codes;
    sql::Recordset rs = cnQuorSel().Query("SELECT AreaID FROM _SelArea ORDER BY AreaID");
    for (; !rs.Eof(); rs.MoveNext()) codes << rs.Value(0).toString();
    QCOMPARE(codes, (QStringList{"001001", "001002"}));
    QCOMPARE(w->LoadedStep("frmAreas")->SelectedCount(), 2);

    // File > Print: the chosen areas under the area heading, in the print preview.
    QStringList printed;
    // The preview is a modal window: the responder shows it to the test.
    answers.QueueAction("frmPrint", [&](QWidget* d) {
      auto* dlg = qobject_cast<frmPrint*>(d);
      if (!dlg) return QVariant();
      dlg->show();
      if (!dlg->View()->Current()) return QVariant();
      const sheet::Sheet& s = *dlg->View()->Current();
      for (int r = 1; r <= s.LastUsedRow(); ++r) printed << s.DisplayText(r, 1) + "|" + s.DisplayText(r, 2);
      dlg->OKButton()->click();
      return QVariant();
    });
    test::Menu(*w, "mnuFilePrint")->trigger();
    QCOMPARE(printed.size(), 3);
    QVERIFY(printed[1].contains("001001") || printed[1].contains(lstSelected1(*step)->Items().Text(1)));

    // The selected list's popup: Clear All.
    PickFromPopup(-1, 0, &seen);
    QTest::mouseClick(lstSelected1(*step)->viewport(), Qt::RightButton, {},
                      lstSelected1(*step)->visualRect(lstSelected1(*step)->model()->index(0, 0)).center());
    QTRY_COMPARE(lstSelected1(*step)->Items().Count(), 0);
    QCOMPARE(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelArea").toInt(), 0);
    // The entries are enabled again once the popup has closed.
    QVERIFY(w->PopupEntries("mnu_popup_ind_sel_Options")[0]->isEnabled());

    BindMainWindowLink(nullptr);
    w.reset();
    BindStepWindows({});
  }

  // The level menu by the keyboard alone, in English and in French: the Menu key on a region of
  // the tree opens it, and the access keys choose a level and an entry: the countries, all of
  // them; the region's countries land in _SelArea.
  void theLevelMenuIsChosenByItsAccessKeys_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("English") << QString() << QString("Northern") << QStringList{"C", "A"};
    QTest::newRow("French") << QString("French [fr]") << QString("R") << QStringList{"P", "T"};
  }
  void theLevelMenuIsChosenByItsAccessKeys() {
    QFETCH(QString, language);
    QFETCH(QString, region);
    QFETCH(QStringList, keys);
    ResetApp();
    AppFixture app;
    QVERIFY(app.ok());
    if (!language.isEmpty()) QVERIFY(UseInterfaceLanguage(app, language));
    BindStepWindows({});
    InstallSubsystemWindows();
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    auto w = StartMainWindow(app);
    QVERIFY(OpenIndicatorsFromHome());
    // Every area listed, with data or without: "all areas" of a level can be chosen.
    PrefsRef().lDataExistsMode = 1;
    PrefsRef().sDataExistsFilter.clear();
    QVERIFY(test::Activate(w.get()));
    GoToStep(2);
    auto* step = qobject_cast<areas::frmAreas*>(w->LoadedChild("frmAreas"));
    QVERIFY(step);
    QVERIFY(test::TabTo(TV_Areas(*step)));
    QTest::keyClicks(TV_Areas(*step), region);
    QCOMPARE(TV_Areas(*step)->SelectedNode(), QString("A001"));
    // Each key typed into the menu open at the time: the level's letter, then, once its submenu
    // is open, the entry's. A menu left open is closed, so that the test goes on to fail.
    QList<QMenu*> menus;
    std::function<void(QStringList, int)> typeInto = [&](QStringList left, int tries) {
      QTimer::singleShot(50, [&, left, tries]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        if (tries > 40) {
          while (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
          return;
        }
        if (left.isEmpty() || (!menus.isEmpty() && menus.last() == menu)) {
          typeInto(left, tries + 1);  // the submenu is not open yet, or the entry not yet run
          return;
        }
        menus << menu;
        QTest::keyClicks(menu, left.takeFirst());
        typeInto(left, tries + 1);
      });
    };
    typeInto(keys, 0);
    test::Press(Qt::Key_Menu);
    QTRY_COMPARE(lstSelected1(*step)->Items().Count(), 2);
    QCOMPARE(menus.size(), 2);
    QStringList codes;
    for (sql::Recordset rs = cnQuorSel().Query("SELECT AreaID FROM _SelArea ORDER BY AreaID"); !rs.Eof(); rs.MoveNext())
      codes << rs.Value(0).toString();
    QCOMPARE(codes, (QStringList{"001001", "001002"}));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    ExitMainWindow(w, r);
    BindStepWindows({});
  }

  // The step's long work shows its stages in the main window's status-bar progress bar (its
  // maximum and value at each change while visible), and the bar is hidden again once the
  // work is done: reading the regions at the first showing, opening a region, the
  // area-level popup, and both auto selections.
  void theProgressBarShowsTheLongWorkAndHidesAfter() {
    ResetApp();
    AppFixture app;
    QVERIFY(app.ok());
    BindStepWindows({});
    InstallSubsystemWindows();
    responder::ScopedResponder r;
    auto w = StartMainWindow(app);
    QVERIFY(OpenIndicatorsFromHome());
    PrefsRef().bShowAutoSelectForm = false;
    // What the user sees change: the bar's maximum and value while it is visible.
    QList<QPair<int, int>> seen;
    connect(test::Child<QProgressBar>(*w, "PB_Child"), &QProgressBar::valueChanged, w.get(), [&](int value) {
      if (test::Child<QProgressBar>(*w, "PB_Child")->isVisible())
        seen << qMakePair(test::Child<QProgressBar>(*w, "PB_Child")->maximum(), value);
    });
    auto step = [&] { return qobject_cast<areas::frmAreas*>(w->LoadedChild("frmAreas")); };
    // The rows counted: the areas the available list ends with.
    auto listed = [&] {
      const int n = lstAvailable1(*step())->Items().Count();
      return QList<QPair<int, int>>{{n, n}};
    };
    struct Case {
      const char* work;
      std::function<void()> run;
      std::function<QList<QPair<int, int>>()> stages;
    };
    const QList<Case> cases{
        {"first showing", [&] { QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton); },
         [&] {
           return listed() + QList<QPair<int, int>>{{100, 60}, {100, 100}};
         }},
        {"opening a region",
         [&] {
           const QModelIndex node =
               TV_Areas(*step())->Nodes().IndexOf(TV_Areas(*step())->Nodes().Children("___").value(0));
           QTest::mouseClick(TV_Areas(*step())->viewport(), Qt::LeftButton, {},
                             TV_Areas(*step())->visualRect(node).center());
         },
         listed},
        {"countries from the area-level popup",
         [&] {
           int index = 0;
           step()->PopupCommand("mnu_popup_Area_Options", 1, index);
         },
         [] {
           return QList<QPair<int, int>>{{100, 20}, {100, 50}, {100, 60}, {100, 80}, {100, 90}};
         }},
        {"areas with data below the node", [&] { QTest::mouseClick(cmdAvlFilter(*step()), Qt::LeftButton); },
         [] {
           return QList<QPair<int, int>>{{100, 20}, {100, 80}, {100, 90}, {100, 100}};
         }},
        {"areas with data for the selection", [&] { QTest::mouseClick(cmdAllFilter(*step()), Qt::LeftButton); },
         [] {
           return QList<QPair<int, int>>{{100, 30}, {100, 70}, {100, 90}, {100, 100}};
         }},
    };
    for (const Case& c : cases) {
      seen.clear();
      c.run();
      QVERIFY2(step(), c.work);
      const QList<QPair<int, int>> stages = c.stages();
      QVERIFY2(stages.first().first > 0, c.work);
      QString shown;
      for (const auto& s : seen) shown += QString(" %1/%2").arg(s.second).arg(s.first);
      QVERIFY2(InOrder(seen, stages), qPrintable(QString(c.work) + ":" + shown));
      QVERIFY2(
          !test::Child<QProgressBar>(*w, "PB_Child")->isVisible() && !test::Child<QWidget>(*w, "Picture1")->isVisible(),
          c.work);
    }
    QVERIFY(lstSelected1(*step())->Items().Count() > 0);
    disconnect(test::Child<QProgressBar>(*w, "PB_Child"), nullptr, w.get(), nullptr);
    ExitMainWindow(w, r);
    BindStepWindows({});
  }

  // The main window makes the selection steps' windows ahead of time while the user is on
  // another page: hidden, the area step lists nothing and leaves its step button alone until the
  // user chooses it, and then lists the regions and the selection of the database open. Opening
  // another database drops the windows of the old one and makes new ones; so does a restart.
  void theStepMadeAheadListsTheDatabaseOpenWhenChosen() {
    ResetApp();
    AppFixture app;
    QVERIFY(app.ok());
    const QString other = app.dataDir() + "/Other.mdb";
    QVERIFY(QFile::copy(app.sampleDatabase(), other));
    QVERIFY(
        sql::Connection::Open(other)->Execute("UPDATE Area_en SET AreaName = 'Renamed Region' WHERE AreaID = '001'"));
    BindStepWindows({});
    InstallSubsystemWindows();
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    auto regions = [](areas::frmAreas* step) {
      QStringList names;
      for (int i = 1; i <= lstAvailable1(*step)->Items().Count(); ++i) names << lstAvailable1(*step)->Items().Text(i);
      names.sort();
      return names;
    };
    // The event loop's idle turns make the windows; the page the user looks at stays.
    auto madeAhead = [&](frmMain& w, const QString& page) {
      QTRY_VERIFY_WITH_TIMEOUT(w.LoadedChild("frmAreas"), 2000);
      auto* step = qobject_cast<areas::frmAreas*>(w.LoadedChild("frmAreas"));
      QVERIFY(w.LoadedChild("frmIndicators"));
      QCOMPARE(w.ActiveChildName(), page);
      QVERIFY(!step->isVisible());
      QVERIFY(NavigationStateRef().iCurrentStep != 2);
      QCOMPARE(lstAvailable1(*step)->Items().Count(), 0);
      QCOMPARE(lstSelected1(*step)->Items().Count(), 0);
      // A window made ahead says nothing in the status bar over the start page.
      if (page == "frmSplash") QCOMPARE(test::StatusBar(w)->PanelText(1), QString());
    };
    auto areaStep = [](frmMain& w) { return QPointer(qobject_cast<areas::frmAreas*>(w.LoadedChild("frmAreas"))); };
    auto choose = [&](frmMain& w) {
      QTest::mouseClick(test::StepButton(w, 2), Qt::LeftButton);
      QCOMPARE(w.ActiveChildName(), QString("frmAreas"));
    };
    // The regions with data, as the step lists them.
    const QStringList sample{"Northern Region", "Southern Region"};
    const QStringList renamed{"Renamed Region", "Southern Region"};

    auto w = StartMainWindow(app);
    madeAhead(*w, "frmSplash");
    if (QTest::currentTestFailed()) return;
    QPointer<areas::frmAreas> first = areaStep(*w);
    QVERIFY(OpenIndicatorsFromHome());
    // The indicator step, made ahead, says its option once it shows.
    QVERIFY(!test::StatusBar(*w)->PanelText(1).isEmpty());
    choose(*w);
    QCOMPARE(w->LoadedChild("frmAreas"), first.data());
    QCOMPARE(regions(first), sample);

    // Another database through the address box: the indicator step shows at once, the area
    // step is made again for the new database and lists its regions when chosen.
    QPointer<QWidget> firstIndicators = w->LoadedChild("frmIndicators");
    test::AddressBox(*w)->setEditText(other);
    QTest::keyClick(test::AddressBox(*w)->lineEdit(), Qt::Key_Return);
    QVERIFY(!first);
    QVERIFY(!firstIndicators);
    madeAhead(*w, "frmIndicators");
    if (QTest::currentTestFailed()) return;
    QPointer<areas::frmAreas> second = areaStep(*w);
    choose(*w);
    QCOMPARE(regions(second), renamed);
    DoubleClickRow(lstAvailable1(*second), renamed.indexOf("Renamed Region"));
    QCOMPARE(lstSelected1(*second)->Items().Count(), 1);
    ExitMainWindow(w, r);

    // A restart on the database last used: the window made ahead shows its selection.
    ResetApp();
    SetQuorSelConnection(nullptr);
    r.Queue("*", "OK");
    w = StartMainWindow(app);
    QVERIFY(App().bDatabaseOpened);
    madeAhead(*w, "frmSplash");
    if (QTest::currentTestFailed()) return;
    QPointer<areas::frmAreas> third = areaStep(*w);
    QVERIFY(OpenIndicatorsFromHome());
    choose(*w);
    QCOMPARE(regions(third), renamed);
    QCOMPARE(lstSelected1(*third)->Items().Count(), 1);
    QCOMPARE(lstSelected1(*third)->Items().Text(1), QString("Renamed Region"));
    QCOMPARE(cnQuorSel().Scalar("SELECT AreaName FROM _SelArea").toString(), QString("Renamed Region"));
    ExitMainWindow(w, r);
    BindStepWindows({});
  }
};

QTEST_MAIN(frmAreasMainWindowTest)
#include "frmAreasMainWindowTest.moc"
