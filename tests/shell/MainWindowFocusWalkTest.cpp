// Tab and Shift+Tab round the real main window on each step, on the sample and on the uneven
// database, as a keyboard user goes: every stop the keyboard lands on is on screen, has a size,
// and is drawn otherwise while it has the keyboard than once the keyboard has moved on, so the
// user always sees where the keyboard is; and where the keyboard lands once a database opens.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/StateReset.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"
#include "ui/FocusFrames.h"
#include "KeyboardInMainWindow.h"

using namespace qv;
using namespace qv::test;

namespace {

// A stop as a fault names it: its name, or its class and the nearest named parent.
QString Named(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName();
  const QString name = QString::fromLatin1(w->metaObject()->className());
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (!p->objectName().isEmpty()) return name + " in " + p->objectName();
  return name;
}

// What keeps a user from seeing `stop`, or an empty text.
QString HiddenStop(QWidget* stop) {
  if (!stop->isVisible()) return "hidden";
  if (stop->width() <= 0 || stop->height() <= 0) return "no size";
  if (stop->visibleRegion().isEmpty()) return "out of sight";
  return {};
}

// Fewer strongly changed pixels than this and the keyboard's place cannot be told at a glance
// (a dotted frame round the smallest page tab changes about 25).
constexpr int kSeenMark = 20;

// The Tab (or Shift+Tab) key as the keyboard sends it.
void TabKey(frmMain& w, bool backwards) { UserKey(w, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier); }

}  // namespace

class MainWindowFocusWalkTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QtMainWindowTest::initTestCase();
    ui::UseFocusFrames();  // as the program's start does
  }

  // A database chosen in the address bar: the keyboard lands in the indicator step's tree, shown
  // by a mark, with nothing picked and nothing read (the list of indicators stays empty).
  void theKeyboardIsSeenInTheFirstStepOnceADatabaseOpens_data() {
    QTest::addColumn<QString>("database");
    QTest::newRow("Sample") << "Sample";
    QTest::newRow("Uneven") << "Uneven";
  }
  void theKeyboardIsSeenInTheFirstStepOnceADatabaseOpens() {
    QFETCH(QString, database);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QComboBox* box = AddressBox(*w);
    box->setFocus(Qt::TabFocusReason);
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), database);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY2(r.ShownKeys().isEmpty(), qPrintable(r.ShownKeys().join(',')));
    QTRY_COMPARE(QFileInfo(App().sDatabasePath).fileName(), database + ".mdb");
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QWidget* step = w->LoadedChild("frmIndicators");
    auto* tree = qobject_cast<ui::KeyedTreeView*>(QApplication::focusWidget());
    QVERIFY2(tree && step->isAncestorOf(tree),
             qPrintable("the keyboard is on " + (QApplication::focusWidget() ? Named(QApplication::focusWidget())
                                                                             : QString("nothing"))));
    QVERIFY(HiddenStop(tree).isEmpty());
    QVERIFY(tree->Nodes().Count() > 0);
    QVERIFY2(tree->selectionModel()->selectedIndexes().isEmpty(), "a node is picked");
    auto* available = step->findChild<ui::KeyedListView*>("lstAvailable");
    QVERIFY(available);
    QCOMPARE(available->Items().Count(), 0);
    // The tree shows the keyboard: it is drawn otherwise once the keyboard is in the address box.
    const QImage focused = tree->grab().toImage();
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(!tree->hasFocus());
    QVERIFY2(StronglyChanged(tree->grab().toImage(), focused) >= kSeenMark, "the tree shows no mark of the keyboard");
    QVERIFY2(tree->selectionModel()->selectedIndexes().isEmpty(), "a node is picked");
    QCOMPARE(available->Items().Count(), 0);
    ExitMainWindow(w, r);
  }

  // Shift+Tab visits the stops Tab visits, in the reverse order: from the sound switch on the start
  // page, and from the indicator step's button once a step is open (the address bar's Go button
  // among them).
  void shiftTabRetracesTab_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("onStep");
    QTest::newRow("start page") << "Sample" << false;
    QTest::newRow("Sample, indicator step") << "Sample" << true;
    QTest::newRow("Uneven, indicator step") << "Uneven" << true;
  }
  void shiftTabRetracesTab() {
    QFETCH(QString, database);
    QFETCH(bool, onStep);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QWidget* from = StatusBar(*w)->Panel(4);
    if (onStep) {
      QVERIFY(OpenSmallSelection(*w, r, database));
      from = StepButton(*w, 0);
    }
    const auto round = [&](bool backwards) {
      QStringList stops;
      from->setFocus(Qt::TabFocusReason);
      for (int i = 0; i < 120; ++i) {
        TabKey(*w, backwards);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == from) break;
        stops << Named(focus);
      }
      return stops;
    };
    const QStringList forward = round(false);
    QStringList backward = round(true);
    std::reverse(backward.begin(), backward.end());
    QVERIFY(forward.contains("picGo"));
    QVERIFY2(backward == forward, qPrintable("Tab: " + forward.join(", ") + "\nShift+Tab reversed: " + backward.join(", ")));
    ExitMainWindow(w, r);
  }

  // Each step, the area step's map, and each page of the data view, walked from the step's button
  // round the window and back to it.
  void everyStopShowsTheKeyboard_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("tab");  // the tab of the step shown by the keyboard, or none
    QTest::addColumn<bool>("backwards");
    struct Place {
      QString tag;
      int step;
      QString tab;
      bool both;  // walked both ways, or by Tab alone
    };
    std::vector<Place> places = {{"indicators", 0, "", true}, {"time", 1, "", true}, {"areas", 2, "", true},
                                 {"areas, map", 2, "lblAreaOptions_1", true}, {"data", 3, "", true}};
    // The data view's other pages (its last tab opens the gallery, no page).
    for (int page = 1; page <= 7; ++page)
      places.push_back({QString("data page %1").arg(page), 3, QString("lblDataOptions_%1").arg(page), false});
    for (const char* database : {"Sample", "Uneven"})
      for (const Place& place : places)
        for (bool backwards : {false, true})
          if (!backwards || place.both)
            QTest::addRow("%s, %s, %s", database, qPrintable(place.tag), backwards ? "Shift+Tab" : "Tab")
                << database << place.step << place.tab << backwards;
  }
  void everyStopShowsTheKeyboard() {
    QFETCH(QString, database);
    QFETCH(int, step);
    QFETCH(QString, tab);
    QFETCH(bool, backwards);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(OpenSmallSelection(*w, r, database));
    QLabel* button = StepButton(*w, size_t(step));
    button->setFocus(Qt::TabFocusReason);
    UserKey(*w, Qt::Key_Return);
    QVERIFY2(r.ShownKeys().isEmpty(), qPrintable(r.ShownKeys().join(',')));
    QCOMPARE(NavigationStateRef().iCurrentStep, step);
    if (!tab.isEmpty()) {
      auto* label = w->LoadedChild(StepWindowName(step))->findChild<QWidget*>(tab);
      QVERIFY(label);
      // A row of tabs is one stop: Tab reaches the row, the arrows the tab.
      const QString row = tab.left(tab.lastIndexOf('_') + 1);
      for (int i = 0; i < 120 && !(QApplication::focusWidget() && QApplication::focusWidget()->objectName().startsWith(row));
           ++i)
        TabKey(*w, false);
      for (int i = 0; i < 10 && QApplication::focusWidget() != label; ++i) UserKey(*w, Qt::Key_Right);
      QCOMPARE(QApplication::focusWidget(), label);
      UserKey(*w, Qt::Key_Space);
      QVERIFY2(r.ShownKeys().isEmpty(), qPrintable(r.ShownKeys().join(',')));
    }
    // Round the window from the step's button, back to it.
    button->setFocus(Qt::TabFocusReason);
    QStringList faults;
    QWidget* previous = button;
    QImage previousFocused = button->grab().toImage();
    int stops = 0;
    for (; stops < 120; ++stops) {
      TabKey(*w, backwards);
      QWidget* focus = QApplication::focusWidget();
      QVERIFY2(focus && focus->window() == w.get(), "the keyboard left the window");
      // The stop just left is drawn otherwise now that the keyboard has moved on.
      if (previous->isVisible() && StronglyChanged(previous->grab().toImage(), previousFocused) < kSeenMark)
        faults << Named(previous) + ": no mark a user sees while it has the keyboard";
      if (focus == button) break;
      const QString hidden = HiddenStop(focus);
      if (!hidden.isEmpty()) faults << Named(focus) + ": " + hidden;
      previous = focus;
      previousFocused = focus->grab().toImage();
    }
    QVERIFY2(stops < 120, "the walk never came back to the step's button");
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(MainWindowFocusWalkTest)
#include "MainWindowFocusWalkTest.moc"
