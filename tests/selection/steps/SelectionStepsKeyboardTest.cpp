// The three selection steps inside the real main window driven by the keyboard alone: the
// indicator step's classification tabs, the area step's Name and Map tabs and the period lists'
// buttons are reached by Tab and pressed by Space or Return (or an access key), and the Menu key
// and Shift+F10 open the menus of the trees and lists at their current item, whose entries then
// work. What they do lands in the selection tables, counted with plain SQL. Screen readers find
// these controls by their captions, never by their internal names.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "app/Wiring.h"
#include "core/Database.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "selection/StepControls.h"
#include "selection/areas/frmAreas.h"
#include "selection/indicators/frmIndicators.h"
#include "selection/time/frmTime.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/KeyMenus.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/StateReset.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"

using namespace qv;
using namespace qv::test;

namespace {

frmIndicators* Indicators(frmMain& w) { return qobject_cast<frmIndicators*>(w.LoadedChild("frmIndicators")); }
frmTime* Time(frmMain& w) { return qobject_cast<frmTime*>(w.LoadedChild("frmTime")); }
areas::frmAreas* Areas(frmMain& w) { return qobject_cast<areas::frmAreas*>(w.LoadedChild("frmAreas")); }

int Rows(const QString& sql) { return cnQuorSel().Scalar(sql).toInt(); }

QWidget* Focused() { return QApplication::focusWidget(); }

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = Focused();
  QVERIFY(target);
  QTest::keyClick(target, key, modifiers);
}

// Tab (or Shift+Tab) until `wanted` has the focus; false when `most` presses do not reach it.
bool TabTo(QWidget* wanted, bool backwards = false, int most = 40) {
  for (int i = 0; i < most && Focused() != wanted; ++i)
    QTest::keyClick(Focused(), backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
  return Focused() == wanted;
}

// Shows the main window at the top left in a size that fits the screen, and makes it the active
// window; false when it does not become active.
bool ShowActive(frmMain& w) {
  w.resize(780, 560);
  w.move(0, 0);
  w.show();
  w.activateWindow();
  return QTest::qWaitForWindowActive(&w);
}

// An accessible name a screen reader can read out: not empty, not the control's internal name.
QString NameProblem(QWidget* w) {
  const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
  if (name.trimmed().isEmpty()) return w->objectName() + " has no name";
  if (name == w->objectName()) return w->objectName() + " is named by its internal name";
  return {};
}

// The controls Tab reaches from `start`, in order, once round the window (Tab back at `start`).
QList<QWidget*> TabRound(QWidget* start, int most = 60) {
  QList<QWidget*> round;
  start->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < most && Focused(); ++i) {
    round << Focused();
    QTest::keyClick(Focused(), Qt::Key_Tab);
    if (Focused() == start) break;
  }
  return round;
}

// The stops of a Tab round a screen reader names with nothing (a bare container taking the focus).
QStringList UnnamedStops(const QList<QWidget*>& round) {
  QStringList unnamed;
  for (QWidget* w : round)
    if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()) +
                     " is a Tab stop without a name";
  return unnamed;
}

// What keeps a pane's heading from a keyboard user: Tab does not reach it, reaches it after its
// list, or draws no focus on it.
QString HeadingProblem(const QList<QWidget*>& round, QPushButton* heading, QWidget* list) {
  const qsizetype at = round.indexOf(heading);
  if (at < 0) return heading->objectName() + " is not reached by Tab";
  if (round.indexOf(list) < at) return heading->objectName() + " is reached after its list";
  list->setFocus(Qt::TabFocusReason);
  const QImage unfocused = heading->grab().toImage();
  if (!TabTo(heading, true)) return heading->objectName() + " is not reached by Shift+Tab from its list";
  if (heading->grab().toImage() == unfocused) return heading->objectName() + " is drawn without the focus";
  return {};
}

}  // namespace

class SelectionStepsKeyboardTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
  void init() {
    QtMainWindowTest::init();
    SetQuorSelConnection(nullptr);
  }
  void cleanup() {
    SetQuorSelConnection(nullptr);
    QtMainWindowTest::cleanup();
  }

  // The classifications are tabs: Shift+Tab reaches Sector, Return shows the sectors; Shift+Tab
  // from their tree reaches Goal, its focus drawn, and Space shows the goals' tree. The trees and the picture buttons are named by captions.
  // The Menu key on a sector opens the tree's menu there, and Select All from it selects the
  // sector's indicators; Shift+F10 in the available list opens its menu, whose Select All
  // selects every indicator listed.
  void theIndicatorStepByKeyboard() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(Start(*w));
    frmIndicators* ind = Indicators(*w);
    QVERIFY(ind);
    // Shift+Tab from the available list reaches the row of tabs at the tab shown; Home goes to
    // the Sector tab, and Return shows the sectors.
    QLabel* sectorTab = lblIndicatorOptions(*ind)[0];
    lstAvailable(*ind)->setFocus();
    QVERIFY2(TabTo(lblIndicatorOptions(*ind)[static_cast<size_t>(ind->CurrentIndicatorOption())], true),
             "Shift+Tab never reached the tab shown");
    Press(Qt::Key_Home);
    QCOMPARE(Focused(), static_cast<QWidget*>(sectorTab));
    QCOMPARE(QAccessible::queryAccessibleInterface(sectorTab)->role(), QAccessible::PageTab);
    Press(Qt::Key_Return);
    QCOMPARE(ind->CurrentIndicatorOption(), 0);
    ui::KeyedTreeView* sectors = TV_IND(*ind);
    QVERIFY(sectors && sectors->isVisible());
    QStringList problems;
    for (QWidget* c :
         std::initializer_list<QWidget*>{sectors, lstAvailable(*ind), lstSelected(*ind), cmdAllFilter(*ind),
                                         cmdAvlFilter(*ind), cmdAvailableIcon(*ind), cmdSelectedIcon(*ind)})
      if (const QString p = NameProblem(c); !p.isEmpty()) problems << p;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // Named by its classification, apart from the tab of that name.
    QCOMPARE(sectors->accessibleName(), GetString("IND TREE LIST").arg(sectorTab->text()));
    QVERIFY(sectors->accessibleName() != sectorTab->text());

    // The row of tabs is one Tab stop, the tab shown: Shift+Tab from where the step put the
    // focus reaches the Sector tab, and Tab or Shift+Tab from it leaves the row. Right moves to
    // the Goal tab, drawn with the focus, and Space shows the goals; Left goes back.
    QLabel* goal = lblIndicatorOptions(*ind)[1];
    const QImage unfocused = goal->grab().toImage();
    QVERIFY2(TabTo(sectorTab, true), "Shift+Tab never reached the Sector tab");
    for (Qt::KeyboardModifiers back : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      Press(Qt::Key_Tab, back);
      const std::vector<QLabel*> tabs = lblIndicatorOptions(*ind);
      QVERIFY2(std::find(tabs.begin(), tabs.end(), Focused()) == tabs.end(), qPrintable(Focused()->objectName()));
      QVERIFY2(TabTo(sectorTab, back == Qt::NoModifier), "Tab never came back to the Sector tab");
    }
    Press(Qt::Key_Right);
    QCOMPARE(Focused(), static_cast<QWidget*>(goal));
    QVERIFY2(goal->grab().toImage() != unfocused, "the focus is not drawn on the tab");
    Press(Qt::Key_Space);
    QCOMPARE(ind->CurrentIndicatorOption(), 1);
    QVERIFY(TV_GOALS(*ind) && TV_GOALS(*ind)->isVisible());
    QVERIFY(!sectors->isVisible());
    QVERIFY(TabTo(goal, true));
    Press(Qt::Key_Left);
    QCOMPARE(Focused(), static_cast<QWidget*>(sectorTab));
    Press(Qt::Key_Space);
    QCOMPARE(ind->CurrentIndicatorOption(), 0);
    QVERIFY(sectors->isVisible());

    // The first sector, made current with the arrows.
    sectors->setFocus();
    Press(Qt::Key_Home);
    Press(Qt::Key_Down);
    const QString sector = sectors->SelectedNode();
    QVERIFY(!sector.isEmpty());
    QRect cell = CurrentCell(sectors);
    Opened o = PressForMenu(*w, "mnu_PUPM_IND", Qt::Key_Menu, Qt::NoModifier,
                            [&w] { w->PopupEntries("mnu_PUP_IND_SelectAll")[0]->trigger(); });
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));
    const int chosen = lstSelected(*ind)->Items().Count();
    QVERIFY(chosen > 0);
    QCOMPARE(chosen, Rows("SELECT COUNT(DISTINCT IndicatorGId) FROM _SelIUSNId"));

    // The available list: every indicator of the sector is chosen already; Remove All from the
    // selected list's menu, then Select All from the available list's.
    QVERIFY(TabTo(lstSelected(*ind)));
    Press(Qt::Key_Down);
    cell = CurrentCell(lstSelected(*ind));
    o = PressForMenu(*w, "mnu_pop_ind_selected", Qt::Key_F10, Qt::ShiftModifier,
                     [&w] { w->PopupEntries("mnu_popup_ind_sel_Options")[0]->trigger(); });
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));
    QCOMPARE(lstSelected(*ind)->Items().Count(), 0);
    QCOMPARE(Rows("SELECT COUNT(*) FROM _SelIUSNId"), 0);
    QVERIFY(TabTo(lstAvailable(*ind), true));
    QVERIFY(lstAvailable(*ind)->Items().Count() > 0);
    Press(Qt::Key_Down);
    cell = CurrentCell(lstAvailable(*ind));
    o = PressForMenu(*w, "mnu_popup_Ind_Avl", Qt::Key_F10, Qt::ShiftModifier,
                     [&w] { w->PopupEntries("mnu_popup_ind_avl_Options")[0]->trigger(); });
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));
    QCOMPARE(lstSelected(*ind)->Items().Count(), chosen);
    QCOMPARE(Rows("SELECT COUNT(DISTINCT IndicatorGId) FROM _SelIUSNId"), chosen);
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // Tab into the available list marks an indicator without highlighting it; Return chooses that
  // indicator, as a double click on it does.
  void returnChoosesTheMarkedIndicator() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    frmIndicators* ind = ShowClassificationByKeys(*w, 0, Qt::Key_Return);
    QVERIFY2(ind, "Shift+Tab and Return never showed the sectors");
    ui::KeyedTreeView* sectors = TV_IND(*ind);
    QVERIFY(sectors && sectors->isVisible());
    sectors->setFocus();
    Press(Qt::Key_Home);
    Press(Qt::Key_Down);
    QVERIFY(lstAvailable(*ind)->Items().Count() > 0);
    QVERIFY(TabTo(lstAvailable(*ind)));
    QVERIFY(lstAvailable(*ind)->SelectedItem() > 0);
    QVERIFY(lstAvailable(*ind)->HighlightedKeys().isEmpty());
    Press(Qt::Key_Return);
    QCOMPARE(lstSelected(*ind)->Items().Count(), 1);
    QCOMPARE(Rows("SELECT COUNT(DISTINCT IndicatorGId) FROM _SelIUSNId"), 1);
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // Select All of the tree's menu moves what the available list shows. On the goals' root,
  // which lists nothing, the Menu key opens the menu with Select All disabled, and choosing it
  // does nothing and shows nothing; on a node that lists indicators, Shift+F10 opens it enabled.
  void treeSelectAllWithNothingListedIsDisabled() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    frmIndicators* ind = ShowClassificationByKeys(*w, 1, Qt::Key_Space);
    QVERIFY2(ind, "Shift+Tab and Space never showed the goals");
    ui::KeyedTreeView* goals = TV_GOALS(*ind);
    QVERIFY(goals && goals->isVisible());
    goals->setFocus();
    Press(Qt::Key_Home);
    QCOMPARE(goals->SelectedNode(), goals->Nodes().KeyAt(1));
    QCOMPARE(lstAvailable(*ind)->Items().Count(), 0);
    QAction* selectAll = w->PopupEntries("mnu_PUP_IND_SelectAll")[0];
    bool enabled = true;
    Opened o = PressForMenu(*w, "mnu_PUPM_IND", Qt::Key_Menu, Qt::NoModifier, [&] {
      enabled = selectAll->isEnabled();
      selectAll->trigger();
    });
    QVERIFY2(HangsFrom(o, CurrentCell(goals)), qPrintable(Describe(o, CurrentCell(goals))));
    QVERIFY2(!enabled, "Select All is offered with nothing listed");
    QCOMPARE(lstSelected(*ind)->Items().Count(), 0);
    QCOMPARE(Rows("SELECT COUNT(*) FROM _SelIUSNId"), 0);
    QVERIFY(r.ShownKeys().isEmpty());

    // Down the tree to the first node that lists indicators: there Select All is offered and works.
    for (int i = 0; i < 12 && lstAvailable(*ind)->Items().Count() == 0; ++i) {
      Press(Qt::Key_Right);
      Press(Qt::Key_Down);
    }
    const int listed = lstAvailable(*ind)->Items().Count();
    QVERIFY(listed > 0);
    o = PressForMenu(*w, "mnu_PUPM_IND", Qt::Key_F10, Qt::ShiftModifier, [&] {
      enabled = selectAll->isEnabled();
      selectAll->trigger();
    });
    QVERIFY(o.any && o.container);
    QVERIFY(enabled);
    QCOMPARE(lstSelected(*ind)->Items().Count(), listed);
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // A step opened from the start page by the keyboard (Tab to its picture, Return) takes the
  // focus into its first list or tree, so the user goes on there rather than on the toolbar.
  void aStepOpenedFromTheStartPageTakesTheFocus_data() {
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("window");
    QTest::newRow("Indicator") << 0 << "frmIndicators";
    QTest::newRow("Time periods") << 1 << "frmTime";
    QTest::newRow("Areas") << 2 << "frmAreas";
    // Nothing is chosen yet: the data picture leads to the indicator step.
    QTest::newRow("Data, nothing chosen") << 3 << "frmIndicators";
  }
  void aStepOpenedFromTheStartPageTakesTheFocus() {
    QFETCH(int, picture);
    QFETCH(QString, window);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(ShowActive(*w));
    auto* page = qobject_cast<frmSplash*>(w->LoadedChild("frmSplash"));
    QVERIFY2(page && page->isVisible(), "the start page is not shown");
    QLabel* icon = test::Child<QLabel>(page, "picIndicators" + QString::number(static_cast<size_t>(picture)));
    QVERIFY2(TabTo(icon, false, 80), "Tab never reached the step's picture");
    Press(Qt::Key_Return);
    QWidget* step = w->LoadedChild(window);
    QVERIFY(step && step->isVisible());
    QWidget* focus = Focused();
    const QString where = focus ? (focus->objectName().isEmpty() ? QString(focus->metaObject()->className())
                                                                  : focus->objectName())
                                : QString("nowhere");
    QVERIFY2(focus && step->isAncestorOf(focus) && qobject_cast<QAbstractItemView*>(focus) && focus->isVisible(),
             qPrintable("the focus is on " + where));
    ExitMainWindow(w, r);
  }

  // A step shown while another window is active (a wizard that opened a new database) takes
  // the main window's focus from the page it replaces: back in the main window, the keyboard is
  // in the step's first list or tree.
  void aStepShownBehindAnotherWindowTakesTheFocus() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(Start(*w));
    StepButton(*w, 1)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Space);
    frmTime* time = Time(*w);
    QVERIFY(time && time->isVisible());
    lstAvailable(*time)->setFocus(Qt::TabFocusReason);
    QCOMPARE(Focused(), lstAvailable(*time));
    const auto activate = [](QWidget* window) {
      window->activateWindow();
      QApplication::setActiveWindow(window);
      return QTest::qWaitForWindowActive(window);
    };
    {
      QDialog other;
      other.show();
      QVERIFY(activate(&other));
      GoToStep(0);
    }
    QVERIFY(activate(w.get()));
    frmIndicators* ind = Indicators(*w);
    QVERIFY(ind && ind->isVisible());
    QWidget* focus = Focused();
    QVERIFY2(focus && ind->isAncestorOf(focus) && qobject_cast<QAbstractItemView*>(focus),
             qPrintable("the focus is on " + (focus ? focus->objectName() : QString("nothing"))));
    ExitMainWindow(w, r);
  }

  // Every Tab stop of the main window on the start page and on each selection step shows where
  // the focus is: the stop is drawn otherwise when it has the focus than when it has not.
  void everyTabStopShowsTheFocus() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(ShowActive(*w));
    QStringList problems;
    const auto look = [&](const QString& page) {
      for (QWidget* stop : TabRound(AddressBox(*w), 120)) {
        QWidget* elsewhere =
            stop == AddressBox(*w) ? Child<QWidget>(*w, "picGo") : static_cast<QWidget*>(AddressBox(*w));
        elsewhere->setFocus(Qt::TabFocusReason);
        const QImage unfocused = stop->grab().toImage();
        stop->setFocus(Qt::TabFocusReason);
        if (stop->grab().toImage() == unfocused)
          problems << page + ": " +
                          (stop->objectName().isEmpty() ? QString(stop->metaObject()->className()) : stop->objectName());
      }
    };
    look("start page");
    auto* page = qobject_cast<frmSplash*>(w->LoadedChild("frmSplash"));
    QVERIFY(page);
    test::Child<QLabel>(page, "picIndicators0")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
    look("indicators");
    for (int step : {1, 2}) {
      StepButton(*w, static_cast<size_t>(step))->setFocus(Qt::TabFocusReason);
      Press(Qt::Key_Space);
      look(step == 1 ? "periods" : "areas");
    }
    QVERIFY2(problems.isEmpty(), qPrintable("drawn the same with and without the focus: " + problems.join(", ")));
    ExitMainWindow(w, r);
  }

  // The headings over the indicator step's panes and the period lists are reached by Tab, each
  // before its list, and drawn with the focus, and every Tab stop has a name; Space on a heading does what a click does: the
  // Available heading sorts the indicators the other way round and hands the focus to the list,
  // a period heading sorts its periods.
  void theListHeadingsByKeyboard() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(Start(*w));
    frmIndicators* ind = Indicators(*w);
    QVERIFY(ind && TV_IND(*ind));
    QCOMPARE(PrefsRef().lIndicatorSelectBy, 0L);
    // The indicators of the first sector with more than one, in the available list.
    lstAvailable(*ind)->setFocus();
    QVERIFY(TabTo(lblIndicatorOptions(*ind)[static_cast<size_t>(ind->CurrentIndicatorOption())], true));
    Press(Qt::Key_Home);
    Press(Qt::Key_Return);
    QVERIFY(TV_IND(*ind)->isVisible());
    TV_IND(*ind)->setFocus();
    Press(Qt::Key_Home);
    ui::KeyedListView* available = lstAvailable(*ind);
    for (int i = 0; i < 20 && available->Items().Count() < 2 && Focused() == TV_IND(*ind); ++i) Press(Qt::Key_Down);
    const int count = available->Items().Count();
    QVERIFY(count > 1);
    QStringList problems;
    const QList<QWidget*> round = TabRound(test::AddressBox(*w));
    problems += UnnamedStops(round);
    for (auto [heading, list] :
         std::initializer_list<std::pair<QPushButton*, QWidget*>>{{cmdSelections(*ind), TV_IND(*ind)},
                                                                  {cmdAvailable(*ind), lstAvailable(*ind)},
                                                                  {cmdSelected(*ind), lstSelected(*ind)}})
      if (const QString p = HeadingProblem(round, heading, list); !p.isEmpty()) problems << p;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    const QString first = available->Items().Text(1), last = available->Items().Text(count);
    QVERIFY(first != last);
    QVERIFY(TabTo(cmdAvailable(*ind), true));
    Press(Qt::Key_Space);
    QCOMPARE(available->Items().Text(1), last);
    QCOMPARE(available->Items().Text(count), first);
    QCOMPARE(Focused(), lstAvailable(*ind));

    QTest::mouseClick(test::StepButton(*w, 1), Qt::LeftButton);
    frmTime* time = Time(*w);
    QVERIFY(time && time->isVisible());
    ui::KeyedListView* periodList = lstAvailable(*time);
    const int periodCount = periodList->Items().Count();
    QVERIFY(periodCount > 1);
    // Once round the main window from its address box, through the step.
    const QList<QWidget*> periodRound = TabRound(test::AddressBox(*w));
    problems += UnnamedStops(periodRound);
    for (int i = 0; i < 2; ++i)
      if (const QString p =
              HeadingProblem(periodRound, cmdSortButtons(*time)[i], i == 0 ? lstAvailable(*time) : lstSelected(*time));
          !p.isEmpty())
        problems << p;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    const QString earliest = periodList->Items().Text(1);
    lstAvailable(*time)->setFocus(Qt::TabFocusReason);
    QVERIFY(TabTo(cmdSortButtons(*time)[0], true));
    Press(Qt::Key_Space);
    QCOMPARE(periodList->Items().Text(periodCount), earliest);
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // The period lists' buttons are reached by Tab and named by what they do and their list; Space
  // on the sort button turns the available list's order round. The Menu key in the available
  // list opens its menu at the current period; Select All from it chooses every period.
  void theTimeStepByKeyboard() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(Start(*w));
    QTest::mouseClick(test::StepButton(*w, 1), Qt::LeftButton);
    frmTime* time = Time(*w);
    QVERIFY(time && time->isVisible());
    QStringList problems;
    for (QWidget* c : std::initializer_list<QWidget*>{cmdAvailableIcon(*time), cmdAllFilter(*time),
                                                      cmdSelectedIcon(*time), lstAvailable(*time), lstSelected(*time)})
      if (const QString p = NameProblem(c); !p.isEmpty()) problems << p;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    QVERIFY(cmdAvailableIcon(*time)->accessibleName() != cmdSortButtons(*time)[0]->accessibleName());

    ui::KeyedListView* available = lstAvailable(*time);
    const int periods = available->Items().Count();
    QVERIFY(periods > 1);
    const QString first = available->Items().Text(1);
    available->setFocus();
    QVERIFY2(TabTo(cmdAvailableIcon(*time), true), "Shift+Tab never reached the available list's sort button");
    Press(Qt::Key_Space);
    QCOMPARE(available->Items().Text(periods), first);
    QVERIFY2(TabTo(cmdAllFilter(*time)), "Tab never reached the auto select button");
    QVERIFY2(TabTo(cmdSelectedIcon(*time)), "Tab never reached the selected list's sort button");

    available->setFocus();
    Press(Qt::Key_Home);
    Press(Qt::Key_Down);
    const QRect cell = CurrentCell(available);
    const Opened o = PressForMenu(*w, "mnu_popup_Ind_Avl", Qt::Key_Menu, Qt::NoModifier,
                                  [&w] { w->PopupEntries("mnu_popup_ind_avl_Options")[0]->trigger(); });
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));
    QCOMPARE(lstSelected(*time)->Items().Count(), periods);
    QCOMPARE(Rows("SELECT COUNT(*) FROM _SelTimePeriod"), periods);
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

  // On the area step, in English and in French, each access key of the window belongs to one
  // control or menu, the Name and Map tabs have one each that shows its option, and the map is
  // heard by a name no other control of the window has.
  void theAreaStepsAccessKeys_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English [en]";
    QTest::newRow("French") << "French [fr]";
  }
  void theAreaStepsAccessKeys() {
    QFETCH(QString, language);
    QVERIFY(UseInterfaceLanguage(*app_, language));
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(Start(*w));
    StepButton(*w, 2)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Space);
    areas::frmAreas* area = Areas(*w);
    QVERIFY(area && area->isVisible());

    // Who owns each key: the menu bar's menus, and every control in sight that marks one.
    QMap<QKeySequence, QStringList> owners;
    for (QMenuBar* bar : w->findChildren<QMenuBar*>())
      for (QAction* menu : bar->actions())
        if (menu->isVisible() && !QKeySequence::mnemonic(menu->text()).isEmpty())
          owners[QKeySequence::mnemonic(menu->text())] << menu->text();
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!c->isVisible()) continue;
      QString caption;
      if (auto* tab = qobject_cast<ui::TabLabel*>(c))
        caption = tab->HasAccessKey() ? tab->Caption() : QString();
      else if (auto* button = qobject_cast<QAbstractButton*>(c))
        caption = button->text();
      else if (auto* label = qobject_cast<QLabel*>(c); label && label->buddy())
        caption = label->text();
      if (!QKeySequence::mnemonic(caption).isEmpty()) owners[QKeySequence::mnemonic(caption)] << caption;
    }
    QStringList shared;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
      if (it.value().size() > 1) shared << it.key().toString() + ": " + it.value().join(", ");
    QVERIFY2(shared.isEmpty(), qPrintable("keys with several owners: " + shared.join("; ")));

    auto* name = qobject_cast<ui::TabLabel*>(lblAreaOptions(*area)[0]);
    auto* map = qobject_cast<ui::TabLabel*>(lblAreaOptions(*area)[1]);
    QVERIFY(name && map);
    for (auto [tab, option] : {std::pair{map, 1}, std::pair{name, 0}}) {
      QVERIFY2(tab->HasAccessKey(), qPrintable(tab->text() + " has no access key"));
      const QKeySequence key = QKeySequence::mnemonic(tab->Caption());
      TV_Areas(*area)->setFocus();
      QTest::keySequence(Focused(), key);
      QCOMPARE(area->CurrentAreaOption(), option);
    }

    // The map is heard by a name of its own: not the Map tab's, nor the map wizard's map's.
    auto* areaMap = Child(area, "AreaMap");
    const QString heard = areaMap->accessibleName();
    QVERIFY(!heard.isEmpty());
    QVERIFY(heard != GetString("GALLERY Map"));
    for (QWidget* c : w->findChildren<QWidget*>())
      QVERIFY2(c == areaMap || c->accessibleName() != heard, qPrintable(c->objectName() + " is also heard as " + heard));
    ExitMainWindow(w, r);
  }

  // Name and Map are tabs: Tab reaches Map and Space shows the map; Alt+N, the Name caption's
  // access key, shows the list again. Shift+F10 on a region of the tree opens the level menu
  // there; its entry for the areas with data one level below chooses them (counted with SQL); the Menu key in
  // the selected list opens its menu at the current area.
  void theAreaStepByKeyboard() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(Start(*w));
    QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
    areas::frmAreas* area = Areas(*w);
    QVERIFY(area && area->isVisible());
    QCOMPARE(area->CurrentAreaOption(), 0);
    QLabel* map = lblAreaOptions(*area)[1];
    QVERIFY(map->isVisible());
    TV_Areas(*area)->setFocus();
    // The two tabs are one stop, at the option shown; the arrows go along it.
    QVERIFY2(TabTo(lblAreaOptions(*area)[0], true), "Shift+Tab never reached the Name tab");
    Press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(map));
    QCOMPARE(QAccessible::queryAccessibleInterface(map)->role(), QAccessible::PageTab);
    Press(Qt::Key_Space);
    QCOMPARE(area->CurrentAreaOption(), 1);
    QVERIFY(AreaMap(*area)->isVisible());
    Press(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(area->CurrentAreaOption(), 0);
    QVERIFY(!AreaMap(*area)->isVisible());
    QVERIFY(lstAvailable1(*area)->isVisible());
    // From the map's own tools too: the pan tool reached by Tab and pressed, then Alt+N.
    map->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Space);
    QCOMPARE(area->CurrentAreaOption(), 1);
    QVERIFY2(TabTo(CmdToolBar(*area)[3]), "Tab never reached the map's pan tool");
    Press(Qt::Key_Space);
    Press(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(area->CurrentAreaOption(), 0);
    QVERIFY(lstAvailable1(*area)->isVisible());

    // The first region below the world.
    ui::KeyedTreeView* tree = TV_Areas(*area);
    tree->setFocus();
    Press(Qt::Key_Home);
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    const QString region = tree->SelectedNode();
    QVERIFY(region.startsWith('A'));
    // A node's key is "A" and the area's code.
    const QString code = region.mid(1);
    const int level = cnQuorSel().Scalar("SELECT AreaLevel FROM Area_en WHERE AreaID = ?", {code}).toInt();
    QVERIFY(level > 0);
    // The level below the region: the areas with data (what the enabled entry chooses).
    const int below = Rows(QString("SELECT COUNT(*) FROM Area_en A WHERE AreaLevel = %1 AND AreaID LIKE '%2%' AND "
                                   "EXISTS (SELECT 1 FROM Data D WHERE D.AreaNId = A.AreaNId)")
                               .arg(level + 1)
                               .arg(code));
    QVERIFY(below > 0);
    QRect cell = CurrentCell(tree);
    static const char* const levelMenus[] = {"mnu_popup_Area_Regions_Options", "mnu_popup_Area_Countries_Options",
                                             "mnu_popup_Area_1SubNat_Options"};
    const QString entries = QString::fromLatin1(levelMenus[std::clamp(level, 0, 2)]);
    Opened o = PressForMenu(*w, "mnu_POPUP_AREA_OPTIONS", Qt::Key_F10, Qt::ShiftModifier,
                            [&w, entries] { w->PopupEntries(entries)[1]->trigger(); });
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));
    QCOMPARE(lstSelected1(*area)->Items().Count(), below);
    QCOMPARE(Rows("SELECT COUNT(*) FROM _SelArea"), below);

    // The selected list's menu at its current area: Remove All empties it.
    QVERIFY(TabTo(lstSelected1(*area)));
    Press(Qt::Key_Down);
    cell = CurrentCell(lstSelected1(*area));
    o = PressForMenu(*w, "mnu_pop_ind_selected", Qt::Key_Menu, Qt::NoModifier,
                     [&w] { w->PopupEntries("mnu_popup_ind_sel_Options")[0]->trigger(); });
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));
    QCOMPARE(lstSelected1(*area)->Items().Count(), 0);
    QCOMPARE(Rows("SELECT COUNT(*) FROM _SelArea"), 0);
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

 private:
  // The indicator step from the home page, in a window that fits the screen (a menu is placed
  // where it is asked to be), active as a desktop leaves it.
  bool Start(frmMain& w) {
    w.resize(780, 560);
    w.move(0, 0);
    if (!OpenIndicatorsFromHome()) return false;
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
  }

  // The indicator step with the classification of tab `option` shown from the keyboard:
  // Shift+Tab from the available list to the row of tabs, Right to its tab, then `key`. Null
  // where a stage fails.
  frmIndicators* ShowClassificationByKeys(frmMain& w, size_t option, Qt::Key key) {
    if (!Start(w)) return nullptr;
    frmIndicators* ind = Indicators(w);
    if (!ind) return nullptr;
    lstAvailable(*ind)->setFocus();
    if (!TabTo(lblIndicatorOptions(*ind)[static_cast<size_t>(ind->CurrentIndicatorOption())], true)) return nullptr;
    for (int i = 0; i < 7 && Focused() != lblIndicatorOptions(*ind)[option]; ++i)
      QTest::keyClick(Focused(), Qt::Key_Right);
    if (Focused() != lblIndicatorOptions(*ind)[option]) return nullptr;
    QTest::keyClick(Focused(), key);
    return ind;
  }
};

QTEST_MAIN(SelectionStepsKeyboardTest)
#include "SelectionStepsKeyboardTest.moc"
