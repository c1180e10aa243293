// The rows of page tabs in the real main window, on the sample and on the uneven database: the
// indicator step's classifications, the area step's Name and Map, and the data view's pages. Each
// row is one Tab stop with the arrows along it, and a choice by a click or by Space or Return
// leaves the keyboard on the tab chosen, drawn with its mark, never on the tool bar or in a pane
// the choice shows.
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QStringList>
#include <QtTest>

#include <memory>

#include "core/Navigation.h"
#include "core/Database.h"
#include "core/State.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "platform/sql/ReadWorker.h"
#include "selection/areas/frmAreas.h"
#include "selection/indicators/frmIndicators.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/StateReset.h"
#include "ui/FocusFrames.h"
#include "KeyboardInMainWindow.h"

using namespace qv;
using namespace qv::test;

namespace {

// A dotted frame round the smallest tab changes about 25 pixels strongly.
constexpr int kSeenMark = 20;

struct Row {
  int step;
  QString prefix;  // the tabs' names less their number
  int count;
};

const Row kIndicators{0, "lblIndicatorOptions_", 7};
const Row kAreas{2, "lblAreaOptions_", 2};
const Row kData{3, "lblDataOptions_", 9};

QLabel* Tab(QWidget* step, const Row& row, int i) { return step->findChild<QLabel*>(row.prefix + QString::number(i)); }

// The tab of the row that has the keyboard, or -1.
int FocusedTab(QWidget* step, const Row& row) {
  for (int i = 0; i < row.count; ++i)
    if (Tab(step, row, i) && Tab(step, row, i)->hasFocus()) return i;
  return -1;
}

// The page shown in the row.
int ShownPage(QWidget* step, const Row& row) {
  if (auto* s = qobject_cast<frmIndicators*>(step)) return s->CurrentIndicatorOption();
  if (auto* s = qobject_cast<areas::frmAreas*>(step)) return s->CurrentAreaOption();
  if (auto* s = qobject_cast<frmData*>(step)) return s->CurrentDataOption();
  Q_UNUSED(row);
  return -1;
}

// The keyboard's place as a fault names it.
QString FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus) return "nothing";
  return focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className()) : focus->objectName();
}

// A control of the page shown that takes the keyboard, a list, tree or grid first.
QWidget* PageControl(QWidget* step, const Row& row) {
  QWidget* first = nullptr;
  for (QWidget* w : step->findChildren<QWidget*>()) {
    if (w->objectName().startsWith(row.prefix) || !w->isVisible() || !w->isEnabled() ||
        !(w->focusPolicy() & Qt::TabFocus))
      continue;
    if (qobject_cast<QAbstractItemView*>(w)) return w;
    if (!first) first = w;
  }
  return first;
}

}  // namespace

class TabRowKeysTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QtMainWindowTest::initTestCase();
    ui::UseFocusFrames();  // as the program's start does
  }

  // Each case: the row, what the user does ("click N" on tab N, "page" to put the keyboard in the
  // page shown, "row" to reach the row by Shift+Tab from there, or a key), the tab that has the
  // keyboard after, and the page shown.
  void theKeyboardStaysOnTheRow_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("shown");
    struct Case {
      const char* tag;
      int row;  // 0 indicators, 1 areas, 2 data
      QStringList actions;
      int focused, shown;
    };
    const Case cases[] = {
        {"classification, Return on Theme", 0, {"click 0", "page", "row", "Right", "Right", "Right", "Return"}, 3, 3},
        {"classification, click on Sector after Theme", 0, {"click 3", "page", "click 0"}, 0, 0},
        {"classification, click on Conceptual Framework", 0, {"page", "click 2"}, 2, 2},
        {"classification, Space on Conceptual Framework", 0, {"click 0", "page", "row", "Right", "Right", "Space"}, 2, 2},
        {"classification, End moves only", 0, {"click 0", "page", "row", "End"}, 6, 0},
        {"area, click on Map from the list", 1, {"page", "click 1"}, 1, 1},
        {"area, Right then Space", 1, {"row", "Right", "Space"}, 1, 1},
        {"area, Left round the end then Home", 1, {"row", "Left", "Home"}, 0, 0},
        {"area, back to Name by Return", 1, {"click 1", "page", "row", "Left", "Return"}, 0, 0},
        {"data, click on Statistics from the grid", 2, {"page", "click 1"}, 1, 1},
        {"data, click on View from Presentations", 2, {"click 7", "page", "click 0"}, 0, 0},
        {"data, click on Sources from the grid", 2, {"page", "click 2"}, 2, 2},
        {"data, Right Right Return", 2, {"row", "Right", "Right", "Return"}, 2, 2},
        {"data, Home from Sort moves only", 2, {"click 5", "Home"}, 0, 5},
        {"data, End and Left", 2, {"row", "End", "Left", "Space"}, 7, 7},
    };
    for (const char* database : {"Sample", "Uneven"})
      for (const Case& c : cases)
        QTest::addRow("%s, %s", database, c.tag) << database << c.row << c.actions << c.focused << c.shown;
  }
  void theKeyboardStaysOnTheRow() {
    QFETCH(QString, database);
    QFETCH(int, row);
    QFETCH(QStringList, actions);
    QFETCH(int, focused);
    QFETCH(int, shown);
    const Row& r = row == 0 ? kIndicators : row == 1 ? kAreas : kData;
    responder::ScopedResponder responder;
    auto w = StartMainWindow(*app_);
    QWidget* step = OpenStepByItsButton(*w, responder, database, r.step);
    QVERIFY(step);
    for (const QString& action : actions) {
      if (action.startsWith("click ")) {
        QLabel* tab = Tab(step, r, action.mid(6).toInt());
        QVERIFY(tab && tab->isVisible());
        QTest::mouseClick(tab, Qt::LeftButton);
      } else if (action == "page") {
        QWidget* control = PageControl(step, r);
        QVERIFY(control);
        control->setFocus(Qt::TabFocusReason);
      } else if (action == "row") {
        // Shift+Tab from the page reaches the row at the tab shown.
        for (int i = 0; i < 60 && FocusedTab(step, r) < 0; ++i) UserKey(*w, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY2(FocusedTab(step, r) == ShownPage(step, r), qPrintable("Shift+Tab reached " + FocusName()));
      } else {
        const Qt::Key key = action == "Right"    ? Qt::Key_Right
                            : action == "Left"   ? Qt::Key_Left
                            : action == "Home"   ? Qt::Key_Home
                            : action == "End"    ? Qt::Key_End
                            : action == "Space"  ? Qt::Key_Space
                                                 : Qt::Key_Return;
        UserKey(*w, key);
      }
      QApplication::processEvents();
      QVERIFY2(responder.ShownKeys().isEmpty(), qPrintable(responder.ShownKeys().join(',')));
      QCOMPARE(NavigationStateRef().iCurrentStep, r.step);
    }
    QVERIFY2(FocusedTab(step, r) == focused, qPrintable("the keyboard is on " + FocusName()));
    QCOMPARE(ShownPage(step, r), shown);
    // The tab shows the keyboard: drawn otherwise once Tab has taken the keyboard out of the row,
    // in one stop.
    QLabel* tab = Tab(step, r, focused);
    const QImage marked = tab->grab().toImage();
    UserKey(*w, Qt::Key_Tab);
    QVERIFY2(FocusedTab(step, r) < 0 && step->isAncestorOf(QApplication::focusWidget()),
             qPrintable("Tab went to " + FocusName()));
    QVERIFY2(StronglyChanged(tab->grab().toImage(), marked) >= kSeenMark, "the tab shows no mark of the keyboard");
    // Shift+Tab comes back to the row at the tab shown.
    UserKey(*w, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY2(FocusedTab(step, r) == shown, qPrintable("Shift+Tab went to " + FocusName()));
    ExitMainWindow(w, responder);
  }

  // The area step's access keys, from the available list and from the map's Full Extent tool:
  // each shows its page and gives the keyboard to the page's main control, the Name page's
  // available list and the Map page's map, where the arrows pan the region drawn.
  void anAreaAccessKeyTakesTheKeyboardIntoItsPage_data() {
    QTest::addColumn<QString>("database");
    for (const char* database : {"Sample", "Uneven"}) QTest::newRow(database) << database;
  }
  void anAreaAccessKeyTakesTheKeyboardIntoItsPage() {
    QFETCH(QString, database);
    responder::ScopedResponder responder;
    auto w = StartMainWindow(*app_);
    auto* step = qobject_cast<areas::frmAreas*>(OpenStepByItsButton(*w, responder, database, kAreas.step));
    QVERIFY(step);
    auto* name = qobject_cast<ui::TabLabel*>(Tab(step, kAreas, 0));
    auto* map = qobject_cast<ui::TabLabel*>(Tab(step, kAreas, 1));
    QVERIFY(name && map && name->HasAccessKey() && map->HasAccessKey());
    QWidget* list = step->findChild<QWidget*>("lstAvailable1");
    QWidget* drawn = step->findChild<QWidget*>("AreaMap");
    QWidget* fullExtent = step->findChild<QWidget*>("CmdToolBar_0");
    QVERIFY(list && drawn && fullExtent);
    const auto press = [&w](const ui::TabLabel* tab) {
      const QKeyCombination key = QKeySequence::mnemonic(tab->Caption())[0];
      UserKey(*w, key.key(), key.keyboardModifiers());
      QApplication::processEvents();
    };

    // The first region below the world, for the map to draw.
    QWidget* tree = step->findChild<QWidget*>("TV_Areas");
    QVERIFY(tree);
    tree->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Down}) UserKey(*w, key);

    list->setFocus(Qt::TabFocusReason);
    press(map);
    QCOMPARE(step->CurrentAreaOption(), 1);
    QVERIFY2(drawn->isVisible() && drawn->hasFocus(), qPrintable("Alt+M left the keyboard on " + FocusName()));
    const QImage before = drawn->grab().toImage();
    UserKey(*w, Qt::Key_Right);
    QVERIFY2(StronglyChanged(drawn->grab().toImage(), before) > 0, "Right did not pan the map");

    press(name);
    QCOMPARE(step->CurrentAreaOption(), 0);
    QVERIFY2(list->isVisible() && list->hasFocus(), qPrintable("Alt+N left the keyboard on " + FocusName()));

    press(map);
    fullExtent->setFocus(Qt::TabFocusReason);
    press(name);
    QCOMPARE(step->CurrentAreaOption(), 0);
    QVERIFY2(list->hasFocus(), qPrintable("Alt+N from Full Extent left the keyboard on " + FocusName()));
    QVERIFY2(responder.ShownKeys().isEmpty(), qPrintable(responder.ShownKeys().join(',')));
    ExitMainWindow(w, responder);
  }

  // A list page read on the worker's own thread: its read ends after the click has been handled,
  // and the keyboard is still on the tab clicked then, not on the page's list.
  void aListPageReadBesideTheWindowLeavesTheKeyboardOnItsTab_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("page");
    for (const char* database : {"Sample", "Uneven"})
      for (int page : {2, 3, 4}) QTest::addRow("%s, page %d", database, page) << database << page;
  }
  void aListPageReadBesideTheWindowLeavesTheKeyboardOnItsTab() {
    QFETCH(QString, database);
    QFETCH(int, page);
    responder::ScopedResponder responder;
    auto w = StartMainWindow(*app_);
    auto* data = qobject_cast<frmData*>(OpenStepByItsButton(*w, responder, database, kData.step));
    QVERIFY(data);
    sql::ReadWorker::SetRunInline(false);
    QWidget* grid = PageControl(data, kData);
    QVERIFY(grid);
    grid->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(Tab(data, kData, page), Qt::LeftButton);
    QTRY_VERIFY(!QuorSelReads().Busy());
    // The read's end is told to the window by a queued call.
    QTest::qWait(100);
    QCOMPARE(ShownPage(data, kData), page);
    QVERIFY2(FocusedTab(data, kData) == page, qPrintable("the keyboard is on " + FocusName()));
    QVERIFY2(responder.ShownKeys().isEmpty(), qPrintable(responder.ShownKeys().join(',')));
    sql::ReadWorker::SetRunInline(true);
    ExitMainWindow(w, responder);
  }
};

QTEST_MAIN(TabRowKeysTest)
#include "TabRowKeysTest.moc"
