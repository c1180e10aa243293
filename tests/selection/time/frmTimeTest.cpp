// The time period step on its own, driven like a user on the sample database with a host that
// records what it asks of the main window: refused writes, the restore at load, a cancelled or
// failed auto selection, the sort buttons, the popups' entries and commands, the status text,
// layout, fonts and the tip. The tables of cases run through the real main window
// (frmTimeMainWindowTest.cpp).
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>

#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/ReadWorker.h"
#include "selection/StepControls.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "shell/PrintSummaryView.h"
#include "shell/frmPrint.h"
#include "TimeFixture.h"
#include "support/SlowWorkerData.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

// The auto selection over every indicator, asking nothing, every period with data listed.
bool EveryIndicatorWithoutAsking() {
  PrefsRef().bShowAutoSelectForm = false;
  SelectionFixture::SetDataExists(1);
  return SelectionFixture::Select("1 = 1", "0", "0");
}

}  // namespace

class frmTimeTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // The print entry reaches the summary the program binds at start-up.
  void initTestCase() { BindSelectionSummary(&PrintSummaryView); }

  void cleanup() {
    frmAutoSelect::Unload();
    frmAutoSelect::SetIndicatorListCount({});
  }

  void aRefusedWriteChangesNeitherTableNorListAndIsReported() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    SelectionFixture::SetDataExists(1);
    // The selection database refuses the period "2005" and any removal of "2000".
    {
      auto cn = sql::Connection::Open(SelectionDatabasePath());
      QVERIFY(
          cn->ExecuteScript("CREATE TRIGGER refuse_2005 BEFORE INSERT ON _SelTimePeriod WHEN NEW.TimePeriod = '2005' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                            "CREATE TRIGGER keep_2000 BEFORE DELETE ON _SelTimePeriod WHEN OLD.TimePeriod = '2000' "
                            "BEGIN SELECT RAISE(ABORT, 'kept'); END;"));
    }
    RecordingHost host;
    frmTime w;
    QVERIFY(w.AddPeriodToSelection("T1", "2000"));
    QVERIFY(w.AddPeriodToSelection("T2", "2003"));
    const QStringList before = TableRows();
    struct Case {
      const char* what;
      std::function<bool()> act;
      const char* procedure;
    } cases[] = {
        {"one period", [&] { return w.AddPeriodToSelection("T4", "2005"); }, "AddPeriodToSelection"},
        {"all periods", [&] { return w.MoveAvailableToSelected(false); }, "MoveAvailableToSelected"},
        {"the highlighted",
         [&] {
           lstSelected(w)->HighlightAll();
           return w.RemoveSelectedPeriods(true);
         },
         "RemoveSelectedPeriods"},
        {"every chosen period", [&] { return w.RemoveSelectedPeriods(false); }, "RemoveSelectedPeriods"},
    };
    for (const Case& c : cases) {
      ClearLastError();
      QVERIFY2(!c.act(), c.what);
      QVERIFY2(TableRows() == before, c.what);
      QVERIFY2(ItemRows(lstSelected(w)) == before, c.what);
      QCOMPARE(LastError().procedure, QString(c.procedure));
      QVERIFY2(LastError().forced, c.what);  // the user is told
    }
  }

  void theRestoreAtLoadShowsTheStoredTexts() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    QVERIFY(cnQuorSel().Execute("INSERT INTO _SelTimePeriod VALUES (1, 'Year 2000'), (3, '2004-2005')"));
    // Whether or not the start-up reopened the database (after a run that ended abruptly it did
    // not), the list shows what the table holds.
    for (bool reopened : {false, true}) {
      App().bDatabaseOpened = reopened;
      selection::SelectionStateRef().bSelectionChanged = false;
      frmTime w;
      QCOMPARE(Texts(lstSelected(w)), QStringList({"Year 2000", "2004-2005"}));
      QVERIFY(selection::SelectionStateRef().bSelectionChanged);
    }
  }

  // The auto selection reads the periods beside the window: its event loop turns all the while
  // and the step stays live (a click highlights a period and says it), while what would change
  // the chosen periods waits: the button, a double click, Enter, the popups' entries that choose
  // or drop. Once read, the periods chosen are those plain SQL finds on the user's database.
  void theAutoSelectionReadsBesideTheWindow() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    QVERIFY(EveryIndicatorWithoutAsking());
    RecordingHost host;
    frmTime w;
    w.show();
    // The worker's every row of Data slow to read.
    testsupport::SlowWorkerData slow(1000);
    QVERIFY(slow.ok());
    int turns = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&turns] { ++turns; });
    tick.start(0);
    cmdAllFilter(w)->click();
    QTRY_VERIFY_WITH_TIMEOUT(slow.Reads() >= 40 && turns >= 20, 20000);
    QVERIFY(QuorSelReads().Busy());
    QVERIFY(w.AutoSelecting());
    QVERIFY(w.isEnabled() && lstAvailable(w)->isEnabled() && lstSelected(w)->isEnabled());
    QVERIFY(!cmdAllFilter(w)->isEnabled());
    Highlight(lstAvailable(w), {"2003"});
    QCOMPARE(lstAvailable(w)->HighlightedKeys().size(), 1);
    QCOMPARE(host.status, QString("2003"));
    DoubleClick(lstAvailable(w), "2003");
    QTest::keyClick(lstAvailable(w), Qt::Key_Return);
    QCOMPARE(TableRows(), QStringList());
    QCOMPARE(lstSelected(w)->Items().Count(), 0);
    host.whileShown = [&host](const QString&) {
      QVERIFY(!host.available[0]->isEnabled() && !host.available[1]->isEnabled());
      QVERIFY(host.available[3]->isEnabled());
    };
    QTest::mouseClick(lstAvailable(w)->viewport(), Qt::RightButton, Qt::NoModifier,
                      Centre(lstAvailable(w), Position(lstAvailable(w), "2003")));
    QCOMPARE(host.popups, QStringList{"mnu_popup_Ind_Avl"});
    QVERIFY(host.available[0]->isEnabled() && host.available[1]->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!QuorSelReads().Busy(), 30000);
    QVERIFY(!w.AutoSelecting());
    QVERIFY(cmdAllFilter(w)->isEnabled());
    auto user = sql::Connection::Open(fx.app.dataDir() + "/Sample.mdb");
    QVERIFY(user);
    QStringList expected = QueryRows(*user,
                                     "SELECT TimePeriodNId, TimePeriod FROM TimePeriod WHERE TimePeriodNId IN "
                                     "(SELECT TimePeriodNId FROM Data)");
    expected.sort();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(TableRows(), expected);
    QCOMPARE(ItemRows(lstSelected(w)), expected);
    QVERIFY(selection::SelectionStateRef().bSelectionChanged);
  }

  // Esc, the main window's stop and leaving the step stop the auto selection's read at once:
  // the chosen periods stay as they were, in the table and the list, the flag unraised, also
  // once the worker has ended; the step's commands are back, and the next auto selection runs.
  void aStoppedAutoSelectionLeavesTheSelectionAsItWas_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Esc") << 0;
    QTest::newRow("the stop") << 1;
    QTest::newRow("leaving the step") << 2;
  }
  void aStoppedAutoSelectionLeavesTheSelectionAsItWas() {
    QFETCH(int, how);
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    QVERIFY(EveryIndicatorWithoutAsking());
    RecordingHost host;
    frmTime w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.AddPeriodToSelection("T7", "2012"));
    const QStringList before = TableRows();
    {
      testsupport::SlowWorkerData slow(1000);
      QVERIFY(slow.ok());
      selection::SelectionStateRef().bSelectionChanged = false;
      cmdAllFilter(w)->click();
      QTRY_VERIFY_WITH_TIMEOUT(slow.Reads() > 0, 20000);
      QVERIFY(w.AutoSelecting());
      if (how == 0) QTest::keyClick(lstAvailable(w), Qt::Key_Escape);
      if (how == 1) w.StopWork();
      if (how == 2) w.hide();
      QVERIFY(!w.AutoSelecting());
      QVERIFY(cmdAllFilter(w)->isEnabled());
      QCOMPARE(TableRows(), before);
      QCOMPARE(ItemRows(lstSelected(w)), before);
      QTRY_VERIFY_WITH_TIMEOUT(!QuorSelReads().Busy() && !QuorSelReads().Abandoned(), 30000);
      QTest::qWait(50);
    }
    QCOMPARE(TableRows(), before);
    QCOMPARE(ItemRows(lstSelected(w)), before);
    QVERIFY(!selection::SelectionStateRef().bSelectionChanged);
    w.show();
    cmdAllFilter(w)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.AutoSelecting(), 20000);
    QCOMPARE(TableRows(), PeriodsWithData(true, false, PrefsRef().sDataExistsFilter));
  }

  // A read of another window holding the worker (a page of the data view's rows) is not waited
  // for on the window's thread: the command returns at once and its read starts once the worker
  // is free, the step live meanwhile.
  void anAutoSelectionWaitsForTheWorkerBesideTheWindow() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    QVERIFY(EveryIndicatorWithoutAsking());
    RecordingHost host;
    frmTime w;
    w.show();
    sql::ReadWorker::SetRunInline(false);
    const auto inlineAgain = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    QObject other;
    QVERIFY(QuorSelReads().Run(&other, [release, ended](sql::Connection&, sql::ReadProgress&) -> Error {
      for (int i = 0; i < 2000 && !*release; ++i) QThread::msleep(5);
      *ended = true;
      return Error();
    }, [](const sql::ReadWorker::Outcome&) {}));
    cmdAllFilter(w)->click();
    QVERIFY(!*ended);
    QVERIFY(w.AutoSelecting());
    QVERIFY(lstAvailable(w)->isEnabled() && !cmdAllFilter(w)->isEnabled());
    QTest::qWait(30);
    QVERIFY(w.AutoSelecting());
    QCOMPARE(TableRows(), QStringList());
    *release = true;
    QTRY_VERIFY_WITH_TIMEOUT(!w.AutoSelecting(), 20000);
    QVERIFY(*ended);
    QCOMPARE(TableRows(), PeriodsWithData(true, false, PrefsRef().sDataExistsFilter));
    QCOMPARE(ItemRows(lstSelected(w)), TableRows());
  }

  // The auto selection on the uneven database, whose series lack values in some periods and
  // areas (migration has none in 2015, Maré no urban population, Hill Province none at all
  // though flagged with data): the periods chosen are those plain SQL on the user's database
  // finds, 2012 chosen before being replaced.
  void autoSelectionOnTheUnevenDatabase() {
    SelectionFixture fx("English [en]", QString(), "Uneven.mdb");
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    auto user = sql::Connection::Open(fx.app.dataDir() + "/Uneven.mdb");
    QVERIFY(user);
    PrefsRef().bShowAutoSelectForm = false;
    RecordingHost host;
    frmTime w;
    const struct {
      const char *what, *ius, *areas, *data;  // the data rows that count, on the user's database
    } cases[] = {
        {"nothing chosen", "0", "0", "1=1"},
        {"migration", "IUSNId = 11", "0", "IUSNId = 11"},
        {"Kovalia's literacy for men", "IUSNId = 2", "AreaNId = 2", "IUSNId = 2 AND AreaNId = 2"},
        {"Maré's urban population", "IUSNId = 4", "AreaNId = 19", "IUSNId = 4 AND AreaNId = 19"},
        {"Hill Province", "0", "AreaNId = 6", "AreaNId = 6"},
    };
    for (const auto& c : cases) {
      QVERIFY(SelectionFixture::Select(c.ius, c.areas, "0"));
      QVERIFY(w.RemoveSelectedPeriods(false));
      QVERIFY(w.AddPeriodToSelection("T6", "2012"));
      cmdAllFilter(w)->click();
      QStringList expected = QueryRows(*user, QString("SELECT TimePeriodNId, TimePeriod FROM TimePeriod WHERE "
                                                      "TimePeriodNId IN (SELECT TimePeriodNId FROM Data WHERE %1)")
                                                  .arg(c.data));
      expected.sort();
      QVERIFY2(TableRows() == expected, qPrintable(QString(c.what) + ": " + TableRows().join(',')));
      QVERIFY2(ItemRows(lstSelected(w)) == expected, c.what);
    }
  }

  void aCancelledOrFailedAutoSelectionKeepsTheSelection() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    frmTime w;
    QVERIFY(SelectionFixture::Select("IUSNId = 2", "0", "0"));
    QVERIFY(w.AddPeriodToSelection("T1", "2000"));
    const QStringList before = TableRows();
    responder::ScopedResponder answers;

    selection::SelectionStateRef().bSelectionChanged = false;
    answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
      CmdCancel(*static_cast<frmAutoSelect*>(d))->click();
      return {};
    });
    cmdAllFilter(w)->click();
    QCOMPARE(TableRows(), before);
    QCOMPARE(ItemRows(lstSelected(w)), before);
    QVERIFY(!selection::SelectionStateRef().bSelectionChanged);

    // The query cannot run: nothing is emptied and the user is told.
    PrefsRef().bShowAutoSelectForm = false;
    PrefsRef().sDataExistsFilter = "NoSuchColumn <> 0 ";
    ClearLastError();
    cmdAllFilter(w)->click();
    QCOMPARE(TableRows(), before);
    QCOMPARE(ItemRows(lstSelected(w)), before);
    QVERIFY(!selection::SelectionStateRef().bSelectionChanged);
    QCOMPARE(LastError().procedure, QString("cmdAllFilter_Click"));
    QVERIFY(LastError().forced);

    // A period the table refuses: the old selection stays whole.
    SelectionFixture::SetDataExists(1);
    {
      auto cn = sql::Connection::Open(SelectionDatabasePath());
      QVERIFY(
          cn->Execute("CREATE TRIGGER refuse_2003 BEFORE INSERT ON _SelTimePeriod WHEN NEW.TimePeriod = '2003' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    ClearLastError();
    cmdAllFilter(w)->click();
    QCOMPARE(TableRows(), before);
    QCOMPARE(ItemRows(lstSelected(w)), before);
    QVERIFY(!selection::SelectionStateRef().bSelectionChanged);
    QVERIFY(LastError().forced);
  }

  // Indicators listed in the indicator step but without rows in _SelIUSNId (they have no data)
  // cannot restrict the periods: the user is told why and the chosen periods stay, with the
  // question asked or not.
  void indicatorsWithoutRowsLeaveTheSelectionAndSayWhy() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    frmTime w;
    SelectionFixture::SetDataExists(1);
    QVERIFY(SelectionFixture::Select("0", "0", "0"));
    QVERIFY(w.AddPeriodToSelection("T1", "2000"));
    NavigationStateRef().sNavigationHistory = {"frmIndicators", "frmTime"};
    frmAutoSelect::SetIndicatorListCount([] { return 2; });
    for (bool ask : {false, true}) {
      PrefsRef().bShowAutoSelectForm = ask;
      selection::SelectionStateRef().bSelectionChanged = false;
      responder::ScopedResponder answers;
      if (ask)
        answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
          cmdOK(*static_cast<frmAutoSelect*>(d))->click();
          return {};
        });
      answers.Queue("AUTO SELECT NO INDICATOR", "OK");
      cmdAllFilter(w)->click();
      QCOMPARE(answers.ShownKeys().last(), QString("AUTO SELECT NO INDICATOR"));
      QCOMPARE(TableRows(), QStringList({"1|2000"}));
      QCOMPARE(Texts(lstSelected(w)), QStringList({"2000"}));
      QVERIFY(!selection::SelectionStateRef().bSelectionChanged);
    }
    // Clearing the indicators option in the question lets the command run over the areas alone.
    PrefsRef().bShowAutoSelectForm = true;
    responder::ScopedResponder answers;
    answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
      auto* dialog = static_cast<frmAutoSelect*>(d);
      chkOptOne(*dialog)->setChecked(false);
      cmdOK(*dialog)->click();
      return {};
    });
    cmdAllFilter(w)->click();
    QVERIFY(!answers.ShownKeys().contains("AUTO SELECT NO INDICATOR"));
    QVERIFY(lstSelected(w)->Items().Count() > 1);
  }

  void sortButtonsToggleTheOrderAndThePicture() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    SelectionFixture::SetDataExists(2);
    RecordingHost host;
    frmTime w;
    w.resize(800, 500);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.AddPeriodToSelection("T1", "2000"));
    QVERIFY(w.AddPeriodToSelection("T2", "2003"));
    const QString asc = SettingsRef().sSortAscIcon, des = SettingsRef().sSortDesIcon;
    QVERIFY(!asc.isEmpty() && !des.isEmpty());
    QCOMPARE(cmdAvailableIcon(w)->property("picture").toString(), des);
    QVERIFY(!cmdAvailableIcon(w)->icon().isNull());
    const struct {
      QPushButton* button;
      ui::KeyedListView* list;
      QStringList ascending, descending;
    } cases[] = {
        {cmdSortButtons(w)[0], lstAvailable(w), {"2005", "2012"}, {"2012", "2005"}},
        {cmdAvailableIcon(w), lstAvailable(w), {"2005", "2012"}, {"2012", "2005"}},
        {cmdSortButtons(w)[1], lstSelected(w), {"2000", "2003"}, {"2003", "2000"}},
        {cmdSelectedIcon(w), lstSelected(w), {"2000", "2003"}, {"2003", "2000"}},
    };
    for (const auto& c : cases) {
      QPushButton* icon = c.list == lstAvailable(w) ? cmdAvailableIcon(w) : cmdSelectedIcon(w);
      QCOMPARE(Texts(c.list), c.descending);
      QTest::mouseClick(c.button, Qt::LeftButton);
      QCOMPARE(Texts(c.list), c.ascending);
      QCOMPARE(icon->property("picture").toString(), asc);
      QVERIFY(c.list->hasFocus());
      // New items follow the order in force.
      QTest::mouseClick(c.button, Qt::LeftButton);
      QCOMPARE(Texts(c.list), c.descending);
      QCOMPARE(icon->property("picture").toString(), des);
    }
  }

  void popupsAreSetUpForThisStepAndTheirCommandsWork() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    SelectionFixture::SetDataExists(0);
    RecordingHost host;
    frmTime w;
    w.resize(800, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    responder::ScopedResponder answers;
    QString duringShow;
    host.whileShown = [&](const QString&) { duringShow = RecordingHost::States(host.selected); };

    // The selected list's popup on an empty list: choose, count and print are off while it shows.
    QTest::mouseClick(lstSelected(w)->viewport(), Qt::RightButton);
    QCOMPARE(host.popups, QStringList{"mnu_pop_ind_selected"});
    QCOMPARE(duringShow, QString("vd vd vd vd vd vd vd hd vd vd ve ve"));
    QCOMPARE(RecordingHost::States(host.selected), QString("ve ve ve ve ve vd ve hd ve vd ve ve"));
    // A left press prepares the entries without showing the popup.
    QTest::mouseClick(lstAvailable(w)->viewport(), Qt::LeftButton);
    QCOMPARE(RecordingHost::States(host.available), QString("ve ve ve ve ve vd"));
    QTest::mouseClick(lstAvailable(w)->viewport(), Qt::RightButton);
    QCOMPARE(host.popups, QStringList({"mnu_pop_ind_selected", "mnu_popup_Ind_Avl"}));

    // Counts, and the entries that do nothing in this step.
    QVERIFY(w.AddPeriodToSelection("T2", "2003"));
    for (int index : {2, 4, 5}) {
      int i = index;
      w.PopupCommand("mnu_popup_ind_avl_Options", 0, i);
    }
    for (int index : {2, 4, 5, 7, 9, 11}) {
      int i = index;
      w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    }
    QCOMPARE(TableRows(), QStringList{"2|2003"});
    answers.Queue("*", "OK");
    int i = 3;
    w.PopupCommand("mnu_popup_ind_avl_Options", 0, i);
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    QCOMPARE(answers.ShownKeys(), QStringList({"6", "1"}));

    // Print: the chosen periods under the time heading, in the preview.
    // The preview is a modal window: the responder shows it to the test.
    QStringList shown;
    answers.QueueAction("frmPrint", [&](QWidget* d) {
      auto* dlg = qobject_cast<frmPrint*>(d);
      if (!dlg) return QVariant();
      dlg->show();
      if (!dlg->View()->Current()) return QVariant();
      const sheet::Sheet& s = *dlg->View()->Current();
      for (int r = 1; r <= s.LastUsedRow(); ++r) shown << s.DisplayText(r, 1);
      dlg->OKButton()->click();
      return QVariant();
    });
    i = 6;
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    QCOMPARE(shown, QStringList({GetString("Comm_Time"), "2003"}));
    // With an empty list print does nothing.
    i = 0;
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    i = 6;
    answers.Clear();
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    QVERIFY(!answers.ShownKeys().contains("frmPrint"));
  }

  void clickedItemsShowInTheStatusBar() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    frmTime w;
    w.resize(800, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Highlight(lstAvailable(w), {"2008"});
    QCOMPARE(host.status, QString("2008"));
    QVERIFY(w.MoveAvailableToSelected(false));
    Highlight(lstSelected(w), {"2003"});
    QCOMPARE(host.status, QString("2003"));
    // After a removal the list's current item is highlighted and shown.
    QTest::keyClick(lstSelected(w), Qt::Key_Delete);
    const int current = lstSelected(w)->SelectedItem();
    QVERIFY(current > 0);
    QVERIFY(lstSelected(w)->IsHighlighted(current));
    QCOMPARE(host.status, lstSelected(w)->Items().Text(current));
  }

  void layoutFollowsTheWindowAndSurvivesATinyOne() {
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    frmTime w;
    w.resize(TwipsToPx(12000), TwipsToPx(7500));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto tw = [](int px) { return PxToTwips(px); };
    QCOMPARE(SSSplitter1(w)->geometry(),
             QRect(TwipsToPx(-10), TwipsToPx(480), TwipsToPx(12000 - 80), TwipsToPx(7500 - 650)));
    QCOMPARE(picTop(w)->height(), TwipsToPx(465));
    const int P = tw(picLVContainer(w)[0]->width());
    QVERIFY(std::abs(picLVContainer(w)[0]->width() - picLVContainer(w)[1]->width()) <= 2);
    QCOMPARE(cmdSortButtons(w)[0]->width(), TwipsToPx(P - 490 - 490 - 35));
    QCOMPARE(lstAvailable(w)->y(), cmdSortButtons(w)[0]->height());
    QCOMPARE(cmdAvailableIcon(w)->x(),
             TwipsToPx(tw(cmdSortButtons(w)[0]->x()) + tw(cmdSortButtons(w)[0]->width()) - 10));
    QCOMPARE(cmdAllFilter(w)->x(), TwipsToPx(tw(cmdAvailableIcon(w)->x()) + 490 - 3));  // overlapping it
    QCOMPARE(cmdSelectedIcon(w)->x(), TwipsToPx(tw(cmdSortButtons(w)[1]->x()) + tw(cmdSortButtons(w)[1]->width()) + 7));
    QVERIFY(lstAvailable(w)->geometry().bottom() <= picLVContainer(w)[0]->height());
    // Dragging the splitter lays the panes out again.
    SSSplitter1(w)->setSizes({SSSplitter1(w)->width() / 3, 2 * SSSplitter1(w)->width() / 3});
    QCoreApplication::processEvents();
    QCOMPARE(cmdSortButtons(w)[1]->width(), TwipsToPx(tw(picLVContainer(w)[1]->width()) - 490 - 55));
    // Far too small: no error, the window still answers.
    ClearLastError();
    w.resize(30, 20);
    QCoreApplication::processEvents();
    QCOMPARE(ErrorCount(), 0);
  }

  void captionsFontsAndTheAutoSelectTip() {
    const struct {
      const char* language;
      bool customControls;
      bool useDefaultSize;
      int listSize;  // 0: the interface font's size stays
    } cases[] = {
        {"English [en]", true, true, 0},
        {"French [fr]", true, true, 11},
        {"French [fr]", true, false, 0},
        {"French [fr]", false, true, 11},
    };
    for (const auto& c : cases) {
      SelectionFixture fx(c.language);
      QVERIFY2(fx.ok, qPrintable(fx.lastError));
      App().bUseCustomControls = c.customControls;
      SettingsRef().bUseDefaultFontSize = c.useDefaultSize;
      SettingsRef().sDefaultFont = "Courier New";
      SettingsRef().iDefaultFontSize = 11;
      PrefsRef().sFontName = "Liberation Sans";
      PrefsRef().iFontSize = 9;
      RecordingHost host;
      frmTime w;
      w.resize(800, 500);
      const QString label = QString("%1 custom %2 size %3").arg(c.language).arg(c.customControls).arg(c.useDefaultSize);
      QCOMPARE(cmdSortButtons(w)[0]->text(), GetString("AVAILABLE"));
      QCOMPARE(cmdSortButtons(w)[1]->text(), GetString("SELECTED"));
      QVERIFY2(lstAvailable(w)->font().family() == "Courier New", qPrintable(label));
      QVERIFY2(lstSelected(w)->font().pointSize() == (c.listSize ? c.listSize : 9), qPrintable(label));
      const QString tip = GetString("Auto Select");
      QVERIFY(!tip.isEmpty());
      if (c.customControls) {
        QVERIFY2(w.ToolTip(), qPrintable(label));
        QCOMPARE(w.ToolTip()->ToolText(cmdAllFilter(w)), tip);
        QCOMPARE(cmdAllFilter(w)->toolTip(), QString());
      } else {
        QVERIFY2(!w.ToolTip(), qPrintable(label));
        QCOMPARE(cmdAllFilter(w)->toolTip(), tip);
      }
      QCOMPARE(cmdAllFilter(w)->accessibleName(), tip);
      QVERIFY(!cmdAllFilter(w)->icon().isNull());
    }
  }
};

QTEST_MAIN(frmTimeTest)
#include "frmTimeTest.moc"
