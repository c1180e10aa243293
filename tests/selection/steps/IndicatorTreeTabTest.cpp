// The indicator step's classification trees as Tab stops: Tab goes through each pane before the
// next (its heading, its buttons, then what it shows), so the tree shown under the left pane's
// heading comes right after that heading's button, and it is drawn otherwise with the focus.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "app/Wiring.h"
#include "core/Database.h"
#include "core/Navigation.h"
#include "platform/responder/Responder.h"
#include "selection/StepControls.h"
#include "selection/indicators/frmIndicators.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/StateReset.h"
#include "ui/KeyedTreeView.h"

using namespace qv;
using namespace qv::test;

namespace {

QWidget* Focused() { return QApplication::focusWidget(); }

// The names of the stops Tab reaches from `start`, in order, until it comes back or `most`.
QStringList TabNames(QWidget* start, int most = 40) {
  QStringList names;
  start->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < most && Focused(); ++i) {
    names << Focused()->objectName();
    QTest::keyClick(Focused(), Qt::Key_Tab);
    if (Focused() == start) break;
  }
  return names;
}

}  // namespace

class IndicatorTreeTabTest : public qv::test::QtMainWindowTest {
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

  // Goal, then Sector, shown by their tabs:
  // Tab from the left heading reaches its button, then the tree, then the Available heading;
  // Shift+Tab goes back the same way; the tree is drawn otherwise with the focus.
  void eachTreeIsTheTabStopUnderItsHeading() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(780, 560);
    w->move(0, 0);
    QVERIFY(OpenIndicatorsFromHome());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto* ind = qobject_cast<frmIndicators*>(w->LoadedChild("frmIndicators"));
    QVERIFY(ind);
    QStringList problems;
    for (int option : {1, 0}) {
      lblIndicatorOptions(*ind)[static_cast<size_t>(option)]->setFocus(Qt::TabFocusReason);
      QTest::keyClick(Focused(), Qt::Key_Space);
      QCOMPARE(ind->CurrentIndicatorOption(), option);
      ui::KeyedTreeView* tree = ind->TreeOf(ind->CurrentIndicatorOption());
      QVERIFY(tree && tree->isVisible());
      const QString shown = lblIndicatorOptions(*ind)[static_cast<size_t>(ind->CurrentIndicatorOption())]->text();
      const QStringList round = TabNames(cmdSelections(*ind));
      const QStringList expected = {"cmdSelections", "cmdAllFilter", tree->objectName(), "cmdAvailable"};
      if (round.mid(0, 4) != expected)
        problems << shown + ": Tab went " + round.mid(0, 4).join(" > ") + " instead of " + expected.join(" > ");
      cmdAvailable(*ind)->setFocus(Qt::TabFocusReason);
      QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
      if (Focused() != tree) problems << shown + ": Shift+Tab from the Available heading did not reach the tree";
      cmdAllFilter(*ind)->setFocus(Qt::TabFocusReason);
      const QImage without = tree->grab().toImage();
      tree->setFocus(Qt::TabFocusReason);
      if (tree->grab().toImage() == without) problems << shown + ": the tree is drawn the same with the focus";
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(IndicatorTreeTabTest)
#include "IndicatorTreeTabTest.moc"
