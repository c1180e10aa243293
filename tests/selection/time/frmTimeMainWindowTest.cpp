// The time period step inside the real main window on the sample database: the periods listed
// for each DATA_EXISTS mode, every way of choosing and dropping periods and the auto selection
// over the other two selections (tables of cases, the table checked against the list); reached
// from the indicators by the step buttons, on to the areas and back along the history with its
// lists kept; its popups reached through the main window's menus; a selection that survives a
// restart of the program; choosing and dropping by the keyboard alone; the toolbar's Stop
// during the auto selection. Leaves a picture of the step in <bin>/time-step.png.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "app/Wiring.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "selection/StepControls.h"
#include "selection/time/frmTime.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "TimeFixture.h"
#include "support/StateReset.h"
#include "support/KeyboardWalk.h"
#include "support/SlowWorkerData.h"
#include "platform/sql/ReadWorker.h"
#include "core/Database.h"
#include "selection/autoselect/SelectionState.h"

using namespace qv;
using namespace qv::test;

class frmTimeMainWindowTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

  static frmTime* TimeStep(frmMain& w) { return qobject_cast<frmTime*>(w.LoadedChild("frmTime")); }

  // The main window on the sample, in the time period step.
  std::unique_ptr<frmMain> StartInTimeStep() {
    auto w = StartMainWindow(*app_);
    [&] {
      QVERIFY(OpenIndicatorsFromHome());
      QTest::mouseClick(test::StepButton(*w, 1), Qt::LeftButton);
      QVERIFY(TimeStep(*w));
    }();
    return w;
  }

 private slots:
  void init() {
    QtMainWindowTest::init();
    if (QTest::currentTestFailed()) return;
    auto cn = sql::Connection::Open(app_->sampleDatabase());
    QVERIFY(cn->ExecuteScript(kTimePatch));
  }
  void cleanup() {
    frmAutoSelect::Unload();
    QtMainWindowTest::cleanup();
  }

  void theAvailablePeriodsFollowDataExists() {
    responder::ScopedResponder r;
    auto w = StartInTimeStep();
    CheckAvailablePeriods([&] {
      w->UnloadStepWindow("FRMTIME");
      GoToStep(1);
      return TimeStep(*w);
    });
    ExitMainWindow(w, r);
  }

  void everyMoveKeepsTheTableEqualToTheList() {
    responder::ScopedResponder r;
    auto w = StartInTimeStep();
    SelectionFixture::SetDataExists(1);
    w->UnloadStepWindow("FRMTIME");
    GoToStep(1);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    CheckMoves(*TimeStep(*w));
    ExitMainWindow(w, r);
  }

  void autoSelectionOverTheOtherSelections() {
    responder::ScopedResponder r;
    auto w = StartInTimeStep();
    PrefsRef().bShowAutoSelectForm = true;
    CheckAutoSelection(*TimeStep(*w), r);
    ExitMainWindow(w, r);
  }

  void theStepButtonsAndTheHistoryLeadThroughTheStep() {
    responder::ScopedResponder r;
    auto w = StartInTimeStep();
    QCOMPARE(NavigationStateRef().iCurrentStep, 1);
    QCOMPARE(w->ActiveChildName(), QString("frmTime"));
    QCOMPARE(test::StepButton(*w, 1)->property("picture").toString(), QString("[en]_ButtonYearsDn.jpg"));
    frmTime* time = TimeStep(*w);
    QVERIFY(lstAvailable(*time)->Items().Count() > 0);
    QVERIFY(time->AddPeriodToSelection(lstAvailable(*time)->Items().Key(1), lstAvailable(*time)->Items().Text(1)));

    // On to the areas, back to the periods (the same window, its lists kept), back to the
    // indicators, and forward again.
    QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
    QCOMPARE(w->ActiveChildName(), QString("frmAreas"));
    QCOMPARE(NavigationStateRef().sNavigationHistory, (QStringList{"frmIndicators", "frmTime", "frmAreas"}));
    w->Toolbar1_Click(0);
    QCOMPARE(NavigationStateRef().iCurrentStep, 1);
    QCOMPARE(w->ActiveChildName(), QString("frmTime"));
    QCOMPARE(TimeStep(*w), time);
    QCOMPARE(lstSelected(*time)->Items().Count(), 1);
    w->Toolbar1_Click(0);
    QCOMPARE(NavigationStateRef().iCurrentStep, 0);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    w->Toolbar1_Click(1);
    QCOMPARE(w->ActiveChildName(), QString("frmTime"));
    QCOMPARE(test::StepButton(*w, 1)->property("picture").toString(), QString("[en]_ButtonYearsDn.jpg"));

    // Alt+D in the step's lists goes to the address box with its text selected.
    QTest::keyClick(lstAvailable(*time), Qt::Key_D, Qt::AltModifier);
    QCOMPARE(test::AddressBox(*w)->lineEdit()->selectedText(), test::AddressBox(*w)->currentText());

    // A right press on the selected list opens the main window's popup, set up for this step;
    // its count entry reaches the step.
    r.Queue("*", "OK");
    QString states;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (int i : {0, 3, 5, 6}) {
        QAction* e = w->PopupEntries("mnu_popup_ind_sel_Options")[i];
        states += QString("%1%2%3 ").arg(i).arg(e->isVisible() ? "v" : "h").arg(e->isEnabled() ? "e" : "d");
      }
      if (!w->PopupEntries("mnu_popup_ind_sel_Options")[7]->isVisible()) states += "7h";
      w->PopupEntries("mnu_popup_ind_sel_Options")[3]->trigger();
      menu->close();
    });
    QTest::mouseClick(lstSelected(*time)->viewport(), Qt::RightButton, Qt::NoModifier,
                      lstSelected(*time)->visualRect(lstSelected(*time)->model()->index(0, 0)).center());
    QCOMPARE(states, QString("0ve 3ve 5vd 6ve 7h"));
    QCOMPARE(r.ShownKeys().last(), QString("1"));
    w->PopupEntries("mnu_popup_ind_avl_Options")[0]->trigger();
    QCOMPARE(lstSelected(*time)->Items().Count(), lstAvailable(*time)->Items().Count());
    QCOMPARE(TableRows(), ItemRows(lstSelected(*time)));
    // A picture of the step in the main window for a person to look at.
    w->resize(1000, 640);
    QCoreApplication::processEvents();
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/time-step.png"));
    ExitMainWindow(w, r);
  }

  void theSelectionSurvivesARestart() {
    responder::ScopedResponder r;
    QStringList chosen;
    {
      auto w = StartInTimeStep();
      frmTime* time = TimeStep(*w);
      lstAvailable(*time)->HighlightAll();
      lstAvailable(*time)->SetHighlighted(1, false);
      QVERIFY(time->MoveAvailableToSelected(true));
      chosen = Texts(lstSelected(*time));
      QVERIFY(chosen.size() > 1);
      ExitMainWindow(w, r);
    }
    ResetApp();
    auto w = StartInTimeStep();
    QVERIFY(App().bDatabaseOpened);
    frmTime* time = TimeStep(*w);
    QCOMPARE(Texts(lstSelected(*time)), chosen);
    QCOMPARE(TableRows(), ItemRows(lstSelected(*time)));
    ExitMainWindow(w, r);
  }

  // By the keyboard alone from the step's entry, where the first period is marked but none is
  // highlighted: Return chooses the marked period, Down and Return the next; Tab reaches the
  // chosen periods, whose first is marked, and Delete drops it. The lists drawn and the table
  // agree at each press.
  void theKeyboardAloneChoosesAndDropsPeriods() {
    responder::ScopedResponder r;
    auto w = StartInTimeStep();
    frmTime* time = TimeStep(*w);
    QVERIFY(Activate(w.get()));
    QCOMPARE(QApplication::focusWidget(), lstAvailable(*time));
    const ui::KeyedListModel& available = lstAvailable(*time)->Items();
    QVERIFY(available.Count() > 2);
    QVERIFY(lstAvailable(*time)->HighlightedKeys().isEmpty());
    const auto drawn = [](ui::KeyedListView* list) {
      QStringList texts;
      for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex i = list->model()->index(row, 0);
        if (!list->visualRect(i).isEmpty()) texts << i.data().toString();
      }
      return texts;
    };
    Press(Qt::Key_Return);
    QCOMPARE(drawn(lstSelected(*time)), QStringList{available.Text(1)});
    QCOMPARE(TableRows(), ItemRows(lstSelected(*time)));
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    QCOMPARE(drawn(lstSelected(*time)), (QStringList{available.Text(1), available.Text(2)}));
    QCOMPARE(TableRows(), ItemRows(lstSelected(*time)));
    QVERIFY(TabTo(lstSelected(*time)));
    QVERIFY(lstSelected(*time)->HighlightedKeys().isEmpty());
    Press(Qt::Key_Delete);
    QCOMPARE(drawn(lstSelected(*time)), QStringList{available.Text(2)});
    QCOMPARE(TableRows(), ItemRows(lstSelected(*time)));
    ExitMainWindow(w, r);
  }

  // The toolbar's Stop, or Esc wherever the keyboard is in the main window, pressed while the
  // auto selection reads stops it: the chosen periods stay as they were, in the table and the
  // list, also once the worker has ended.
  void aStopInTheMainWindowLeavesTheSelectionAsItWas_data() {
    QTest::addColumn<QString>("stop");
    for (const char* stop : {"toolbar Stop", "Esc where the keyboard is", "Esc in the address box",
                             "Esc on a step button"})
      QTest::newRow(stop) << stop;
  }
  void aStopInTheMainWindowLeavesTheSelectionAsItWas() {
    QFETCH(QString, stop);
    responder::ScopedResponder r;
    auto w = StartInTimeStep();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    frmTime* time = TimeStep(*w);
    PrefsRef().bShowAutoSelectForm = false;
    QVERIFY(SelectionFixture::Select("1 = 1", "0", "0"));
    QVERIFY(time->AddPeriodToSelection(lstAvailable(*time)->Items().Key(1), lstAvailable(*time)->Items().Text(1)));
    const QStringList before = TableRows();
    selection::SelectionStateRef().bSelectionChanged = false;
    {
      testsupport::SlowWorkerData slow(1000);
      QVERIFY(slow.ok());
      QTest::mouseClick(cmdAllFilter(*time), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(slow.Reads() > 0, 20000);
      QVERIFY(time->AutoSelecting());
      if (stop == "toolbar Stop") {
        QTest::mouseClick(test::ToolButton(*w, 2), Qt::LeftButton);
      } else {
        if (stop == "Esc in the address box") test::AddressBox(*w)->setFocus(Qt::MouseFocusReason);
        if (stop == "Esc on a step button") test::StepButton(*w, 2)->setFocus(Qt::TabFocusReason);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == w.get());
        // As the window system hands the key to the active window.
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
      }
      const bool stopped = !time->AutoSelecting();
      if (!stopped) time->StopWork();  // the test ends without waiting for the slow read
      QVERIFY(stopped);
      // Esc stopped the read, nothing else: the step is still the time periods.
      QCOMPARE(NavigationStateRef().iCurrentStep, 1);
      QVERIFY(cmdAllFilter(*time)->isEnabled());
      QCOMPARE(TableRows(), before);
      QCOMPARE(ItemRows(lstSelected(*time)), before);
      QTRY_VERIFY_WITH_TIMEOUT(!QuorSelReads().Busy() && !QuorSelReads().Abandoned(), 30000);
    }
    QCOMPARE(TableRows(), before);
    QCOMPARE(ItemRows(lstSelected(*time)), before);
    QVERIFY(!selection::SelectionStateRef().bSelectionChanged);
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(frmTimeMainWindowTest)
#include "frmTimeMainWindowTest.moc"
