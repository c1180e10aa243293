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

using namespace qv;
using namespace qv::test;

namespace {

// The main window on the sample, shown and active.
std::unique_ptr<frmMain> ShowMainWindow(const AppFixture& app) {
  auto w = StartMainWindow(app);
  w->resize(900, 640);
  w->show();
  if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
  return w;
}

// The keyboard is in the indicator step, on one of its lists or trees.
bool KeyboardInIndicatorStep(frmMain& w, QString* where) {
  QWidget* focus = QApplication::focusWidget();
  *where = QString("the keyboard is on %1").arg(focus ? focus->objectName() : "nothing");
  return focus && w.ActiveChildName() == "frmIndicators" && w.LoadedChild("frmIndicators")->isAncestorOf(focus) &&
         qobject_cast<QAbstractItemView*>(focus);
}

}  // namespace

class StepButtonKeysTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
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
