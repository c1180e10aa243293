// The banner's step buttons pressed with the keyboard alone in the real main window on the sample
// database: the step opens and the keyboard goes on into it, to its first list or grid, drawn
// with the focus, rather than staying on the banner; and after another database is opened from
// a step or chosen in the address bar, the keyboard is in the new indicator step.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QtTest>

#include <iterator>
#include <memory>

#include "core/Navigation.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/StateReset.h"
#include "KeyboardInMainWindow.h"

using namespace qv;
using namespace qv::test;

namespace {

// The keyboard is in the indicator step, on one of its lists or trees.
bool KeyboardInIndicatorStep(frmMain& w, QString* where) {
  QWidget* focus = QApplication::focusWidget();
  *where = QString("the keyboard is on %1").arg(focus ? focus->objectName() : "nothing");
  return focus && w.ActiveChildName() == "frmIndicators" && w.LoadedChild("frmIndicators")->isAncestorOf(focus) &&
         qobject_cast<QAbstractItemView*>(focus);
}



// The step of the banner button that has the keyboard, or -1.
int FocusedStepButton(frmMain& w) {
  for (size_t i = 0; i < 4; ++i)
    if (StepButton(w, i)->hasFocus()) return int(i);
  return -1;
}
}  // namespace

class StepButtonKeysTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:

  // Every step a mouse user can click is reached and opened by the keyboard alone, from every
  // other step, on the sample and on the uneven database: by Tab, by Shift+Tab, or by Shift+Tab
  // to the step row and the arrows along it; the button shows a whole ring while it has the
  // keyboard, and Return shows the step's page.
  void everyStepIsReachedAndOpenedByTheKeyboardAlone_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("way");
    for (const char* database : {"Sample", "Uneven"})
      for (const char* way : {"Tab", "Shift+Tab", "arrows"}) QTest::addRow("%s, %s", database, way) << database << way;
  }
  void everyStepIsReachedAndOpenedByTheKeyboardAlone() {
    QFETCH(QString, database);
    QFETCH(QString, way);
    responder::ScopedResponder r;
    auto w = ShowMainWindow(*app_);
    QVERIFY(w);
    QVERIFY(OpenSmallSelection(*w, r, database));
    // A walk through every ordered pair of steps, the indicator step's included.
    const int walk[] = {0, 1, 2, 3, 2, 1, 3, 0, 2, 0, 3, 1, 0};
    QCOMPARE(NavigationStateRef().iCurrentStep, 0);
    for (size_t leg = 1; leg < std::size(walk); ++leg) {
      const int from = walk[leg - 1], to = walk[leg];
      const QString where = QString("from step %1 to step %2").arg(from).arg(to);
      QLabel* target = StepButton(*w, size_t(to));
      const QImage unfocused = target->grab().toImage();
      if (way == "arrows") {
        for (int i = 0; i < 60 && FocusedStepButton(*w) < 0; ++i) UserKey(*w, Qt::Key_Tab, Qt::ShiftModifier);
        for (int i = 0; i < 4 && FocusedStepButton(*w) >= 0 && FocusedStepButton(*w) != to; ++i) {
          const int at = FocusedStepButton(*w);
          UserKey(*w, at < to ? Qt::Key_Right : Qt::Key_Left);
          QVERIFY2(FocusedStepButton(*w) == at + (at < to ? 1 : -1), qPrintable(where + ": the arrow did not move"));
        }
      } else {
        for (int i = 0; i < 60 && !target->hasFocus(); ++i)
          UserKey(*w, Qt::Key_Tab, way == "Tab" ? Qt::NoModifier : Qt::ShiftModifier);
      }
      QWidget* focus = QApplication::focusWidget();
      QVERIFY2(target->hasFocus(), qPrintable(where + ": the keyboard stops on " +
                                              (focus ? focus->objectName() : QString("nothing"))));
      QVERIFY2(StronglyChanged(target->grab().toImage(), unfocused) >= target->width() + target->height(),
               qPrintable(where + ": the button shows no ring while it has the keyboard"));
      UserKey(*w, Qt::Key_Return);
      QVERIFY2(r.ShownKeys().isEmpty(), qPrintable(where + ": " + r.ShownKeys().join(',')));
      QCOMPARE(NavigationStateRef().iCurrentStep, to);
      QCOMPARE(w->ActiveChildName(), StepWindowName(to));
      for (int step = 0; step < 4; ++step) {
        QWidget* page = w->LoadedChild(StepWindowName(step));
        QVERIFY2((page && page->isVisible()) == (step == to), qPrintable(where + ": the wrong page shows"));
      }
    }
    ExitMainWindow(w, r);
  }
  void theKeyboardGoesIntoTheStepItsButtonOpens_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("first");  // the control that takes the keyboard
    struct Step {
      const char* tag;
      int step;
      const char* window;
      const char* first;
    };
    const Step steps[] = {{"time", 1, "frmTime", "lstAvailable"},
                          {"areas", 2, "frmAreas", "TV_Areas"},
                          {"data", 3, "frmData", "DataGrid"}};
    for (const auto& [name, key] : {std::pair{"Space", Qt::Key_Space}, std::pair{"Return", Qt::Key_Return}})
      for (const Step& s : steps)
        QTest::addRow("%s, %s", s.tag, name) << s.step << int(key) << s.window << s.first;
  }
  void theKeyboardGoesIntoTheStepItsButtonOpens() {
    QFETCH(int, step);
    QFETCH(int, key);
    QFETCH(QString, window);
    QFETCH(QString, first);
    responder::ScopedResponder r;
    auto w = ShowMainWindow(*app_);
    QVERIFY(w);
    QVERIFY(OpenIndicatorsFromHome());
    QString why;
    QVERIFY2(DataViewFixture::SelectInWorkingDatabase("IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1", &why),
             qPrintable(why));
    QLabel* button = StepButton(*w, size_t(step));
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key(key));
    QCOMPARE(NavigationStateRef().iCurrentStep, step);
    QCOMPARE(w->ActiveChildName(), window);
    QVERIFY(r.ShownKeys().isEmpty());
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && focus->objectName() == first,
             qPrintable(QString("the keyboard is on %1").arg(focus ? focus->objectName() : "nothing")));
    auto* view = qobject_cast<QAbstractItemView*>(focus);
    QVERIFY(view && view->isVisible() && !view->visibleRegion().isEmpty());
    // The focus is drawn: the view shows otherwise once the keyboard is elsewhere.
    const QImage withFocus = view->viewport()->grab().toImage();
    QTest::keyClick(view, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    QVERIFY(next && next != view);
    QVERIFY2(view->viewport()->grab().toImage() != withFocus, "the view draws no focus");
    ExitMainWindow(w, r);
  }

  // Another database opened with the keyboard: with Ctrl+O while the keyboard is in a step (the
  // steps are made anew), or chosen in the address bar (its name typed and Return, the Go button,
  // an entry of the list). The keyboard goes on into the new indicator step, not to the toolbar.
  void openingAnotherDatabasePutsTheKeyboardInTheIndicatorStep_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+O from a step") << "open";
    QTest::newRow("typed, Return") << "return";
    QTest::newRow("Go, Space") << "go";
    QTest::newRow("list entry") << "list";
  }
  void openingAnotherDatabasePutsTheKeyboardInTheIndicatorStep() {
    QFETCH(QString, how);
    responder::ScopedResponder r;
    QVERIFY(QFile::copy(app_->sampleDatabase(), app_->dataDir() + "/Other.mdb"));
    auto w = ShowMainWindow(*app_);
    QVERIFY(w);
    if (how == "open") {
      QVERIFY(OpenIndicatorsFromHome());
      QLabel* time = StepButton(*w, 1);
      time->setFocus(Qt::TabFocusReason);
      QTest::keyClick(time, Qt::Key_Space);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString("lstAvailable"));
      r.Queue("mnuFileOpen", app_->dataDir() + "/Other.mdb");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    } else {
      QComboBox* box = AddressBox(*w);
      box->setFocus(Qt::TabFocusReason);
      if (how == "list") {
        // Down moves to the next entry of the list, which opens it.
        const int other = box->findText("Other.mdb", Qt::MatchEndsWith);
        QVERIFY(other >= 0);
        while (box->currentIndex() != other)
          QTest::keyClick(box, box->currentIndex() < other ? Qt::Key_Down : Qt::Key_Up);
      } else {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "Other");
        if (how == "return") {
          QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        } else {
          QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
          QCOMPARE(QApplication::focusWidget()->objectName(), QString("picGo"));
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
      }
    }
    QTRY_VERIFY(App().sDatabasePath.endsWith("Other.mdb"));
    QCOMPARE(r.ShownKeys(), how == "open" ? QStringList{"mnuFileOpen"} : QStringList{});
    QString where;
    QVERIFY2(KeyboardInIndicatorStep(*w, &where), qPrintable(where));
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(StepButtonKeysTest)
#include "StepButtonKeysTest.moc"
