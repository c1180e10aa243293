// The data view's long commands (a sort, Refresh, the Sources page's lists) interrupted every way
// a user can, with the read worker on its own thread, under the sanitizers: the toolbar's Stop,
// Esc, the main window closed, another step chosen, another database opened, File > Exit; the
// Statistics, Units and Subgroups pages' reads stopped by Stop and Esc; and each page's read,
// left to end, drawn on the screen without the mouse.
// Whatever the interruption, the window is handed back at once, shows what it showed before (or
// is gone), and the command's late end reaches nothing: neither a window that is gone nor the
// rows of another database.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include "app/Wiring.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "dataview/DataStepInMainWindow.h"
#include "dataview/DataViewControls.h"
#include "dataview/DataPage.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/ReadWorker.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/QueryRows.h"
#include "support/SlowWorkerData.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"

using namespace qv;
using namespace qv::test;

namespace {

QStringList ShownOrder(const ui::DataGridModel& g) {
  QStringList ids;
  for (int row = 1; row <= g.MaxRows(); ++row) ids << g.Text(dataview::colRowNID, row);
  return ids;
}

// The rows of the selection in the grid's starting order, from the tables themselves: "period|area code".
const char* const kSelectionRows =
    "SELECT T.TimePeriod, A.AreaID FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = "
    "D.SourceNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = "
    "D.TimePeriodNId ORDER BY A.AreaID, T.TimePeriod";

// What the grid shows the user in a row: "period|area code".
QString ShownRow(QAbstractItemView& grid, int row) {
  return grid.model()->index(row, dataview::colTimePeriod - 1).data().toString() + "|" +
         grid.model()->index(row, dataview::colAreaID - 1).data().toString();
}

}  // namespace

class WorkInterruptionTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:

  // Esc stops the view's read wherever the keyboard is in the main window, however the read was
  // started: from the toolbar's Refresh pressed with the keyboard (the keyboard stays on the
  // toolbar), from a page tab (the Statistics page, with the keyboard or the mouse), or by a
  // heading, with the keyboard then in the address box or on a step button.
  void escAnywhereInTheMainWindowStopsTheRead_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("where");
    for (const char* start : {"Refresh by keyboard", "page tab by keyboard", "page tab by mouse", "heading"})
      for (const char* where : {"where the keyboard is", "address box", "step button"})
        QTest::addRow("%s, Esc %s", start, where) << start << where;
  }
  void escAnywhereInTheMainWindowStopsTheRead() {
    QFETCH(QString, start);
    QFETCH(QString, where);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_, frmMain::LoadResult::Running, QString(), nullptr,
                             [](frmMain& main) { WireMainWindow(main); });
    w->resize(1280, 760);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QPointer<frmData> data = OpenDataStepInMainWindow(*w, "IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1");
    QVERIFY(data);
    // The user's keys, as the window system hands them to the active window.
    const auto key = [&w](Qt::Key k) { QTest::keyClick(w->windowHandle(), k); };
    {
      testsupport::SlowWorkerData slow(20000);
      QVERIFY(slow.ok());
      if (start == "Refresh by keyboard") {
        test::ToolButton(*w, 3)->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
      } else if (start == "page tab by keyboard") {
        DataOptionOf(*data, 1)->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
      } else if (start == "page tab by mouse") {
        test::AddressBox(*w)->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(DataOptionOf(*data, 1), Qt::LeftButton);
      } else {
        QHeaderView* h = DataGridOf(*data)->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(4) + 4, h->height() / 2));
      }
      QVERIFY2(data->Working(), "the read did not run beside the window");
      if (where == "address box") test::AddressBox(*w)->setFocus(Qt::MouseFocusReason);
      if (where == "step button") test::StepButton(*w, 1)->setFocus(Qt::TabFocusReason);
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus && focus->window() == w.get());
      key(Qt::Key_Escape);
      const bool stopped = !data->Working();
      const int readAtStop = slow.Reads();
      if (!stopped) data->StopWork();  // the test ends without waiting for the slow read
      QVERIFY2(stopped, qPrintable("Esc on " + focus->objectName() + " left the read running"));
      // The statement itself was stopped: once the worker is done, it read at most the row it
      // was on, however slowly the machine ran it until then.
      QuorSelReads().Finish();
      QVERIFY2(slow.Reads() <= readAtStop + 2,
               qPrintable(QString("%1 rows read after the stop").arg(slow.Reads() - readAtStop)));
      QCOMPARE(test::StatusBar(*w)->PanelText(1), GetString("DATA WORK STOPPED"));
      // The step is still the data view: Esc stopped the read, nothing else.
      QCOMPARE(NavigationStateRef().iCurrentStep, 3);
    }
    ExitMainWindow(w, r);
  }
  // A page read on the worker draws its rows on the screen once it ends, the mouse untouched:
  // what the window shows of the page is what the page draws of its rows.
  void aPageReadDrawsItsRowsWhenItEnds_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("byMouse");
    for (int page : {1, 2, 3, 4}) QTest::addRow("page %d, mouse", page) << page << true;
    QTest::addRow("page 3, keyboard") << 3 << false;
  }
  void aPageReadDrawsItsRowsWhenItEnds() {
    QFETCH(int, page);
    QFETCH(bool, byMouse);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_, frmMain::LoadResult::Running, QString(), nullptr,
                             [](frmMain& main) { WireMainWindow(main); });
    w->resize(1280, 760);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QPointer<frmData> data = OpenDataStepInMainWindow(*w, "IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1");
    QVERIFY(data);
    QWidget* shown = page == 1 ? static_cast<QWidget*>(DataStatsOf(*data)->viewport())
                               : static_cast<QWidget*>(AvailableListOf(*data, page - 2)->viewport());
    {
      testsupport::SlowWorkerData slow(3000);
      QVERIFY(slow.ok());
      if (byMouse) {
        QTest::mouseClick(DataOptionOf(*data, page), Qt::LeftButton);
      } else {
        DataOptionOf(*data, page)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
      }
      QVERIFY2(data->Working(), "the read did not run beside the window");
      QTRY_VERIFY_WITH_TIMEOUT(!data->Working(), 20000);
    }
    // The page holds rows: a blank screen would not match a blank page here.
    QAbstractItemView* view = page == 1 ? static_cast<QAbstractItemView*>(DataStatsOf(*data))
                                        : static_cast<QAbstractItemView*>(AvailableListOf(*data, page - 2));
    QVERIFY(view->model()->rowCount() > 0);
    QTest::qWait(100);
    const QPoint at = shown->mapTo(w.get(), QPoint(0, 0));
    const QImage screen = w->screen()->grabWindow(w->winId(), at.x(), at.y(), shown->width(), shown->height()).toImage();
    const QImage drawn = shown->grab().toImage();
    QCOMPARE(screen.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    ExitMainWindow(w, r);
  }
  void anInterruptedCommandLeavesTheViewAsItWasOrGone_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("interruption");
    for (const char* command : {"sort", "refresh", "sources page"})
      for (const char* interruption : {"Stop", "Esc", "close the window", "change step", "switch database", "quit"})
        QTest::addRow("%s, %s", command, interruption) << command << interruption;
    // The other pages that read on the worker, stopped by the toolbar's Stop and by Esc.
    for (const char* command : {"statistics page", "units page", "subgroups page"})
      for (const char* interruption : {"Stop", "Esc"})
        QTest::addRow("%s, %s", command, interruption) << command << interruption;
  }

  void anInterruptedCommandLeavesTheViewAsItWasOrGone() {
    QFETCH(QString, command);
    QFETCH(QString, interruption);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_, frmMain::LoadResult::Running, QString(), nullptr,
                             [](frmMain& main) { WireMainWindow(main); });
    w->resize(1280, 760);
    QPointer<frmData> data = OpenDataStepInMainWindow(*w, "IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1");
    QVERIFY(data);
    const ui::DataGridModel& g = DataGridOf(*data)->Grid();
    // The user's own changes to the view, which a stopped command keeps: the first row removed
    // from the grid, and a series excluded (flagged as the lists page flags it).
    const QStringList selection = QueryRows(cnQuorSel(), kSelectionRows);
    QVERIFY(selection.size() > 3);
    DataGridOf(*data)->SetBlockSelection(-1, 1, -1, 1);
    data->View_Grid_PopUpMenuOptions(0);
    const QString removed = data->RemovedDataRows();
    QVERIFY(!removed.isEmpty());
    QVERIFY(cnQuorSel().Execute("UPDATE _SelIUSNId SET Deleted = 1 WHERE IUSNId = 33"));
    const QString pairs = "SELECT IUSNId, SourceNId, Deleted FROM _SelIUSNId ORDER BY IUSNId, SourceNId";
    const QStringList flags = QueryRows(cnQuorSel(), pairs);
    QVERIFY(flags.join(",").contains("|1"));
    const QStringList before = ShownOrder(g);
    QCOMPARE(before.size(), selection.size() - 1);
    // The page the command opens (none for a sort or Refresh), and what its lists or grid show,
    // never read so far.
    const int page = command == "statistics page" ? 1
                     : command == "sources page"  ? 2
                     : command == "units page"    ? 3
                     : command == "subgroups page" ? 4
                                                   : 0;
    const auto sources = [&data, page] {
      if (page == 1) return QString::number(DataStatsOf(*data)->model()->rowCount());
      const int k = page >= 2 ? page - 2 : 0;
      return AvailableListOf(*data, k)->Items().Keys().join(' ') + "/" +
             SelectedListOf(*data, k)->Items().Keys().join(' ');
    };
    const QString listed = sources();
    {
      // Every row of Data read slowly on the worker's own thread, so the command is still
      // running when it is interrupted; let go (the worker waited for) at the end of the block.
      testsupport::SlowWorkerData slow(20000);
      QVERIFY(slow.ok());
      if (command == "sort") {
        QHeaderView* h = DataGridOf(*data)->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(4) + 4, h->height() / 2));
      } else if (page > 0) {
        QTest::mouseClick(DataOptionOf(*data, page), Qt::LeftButton);
      } else {
        QTest::mouseClick(test::ToolButton(*w, 3), Qt::LeftButton);
      }
      QVERIFY2(data->Working(), "the command did not run beside the window");
      const sql::ConnectionHandle working = QuorSelHandle();

      if (interruption == "Stop") QTest::mouseClick(test::ToolButton(*w, 2), Qt::LeftButton);
      if (interruption == "Esc") {
        // In the view: the toolbar's button keeps the focus after a click on it.
        if (page == 0)
          QTest::mouseClick(DataGridOf(*data)->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      }
      if (interruption == "change step") QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
      if (interruption == "switch database") QVERIFY(OpenDatabase(app_->sampleDatabase()));
      if (interruption == "close the window") {
        r.Queue("034", GetStringOr("Yes", "Yes"));
        QVERIFY(w->close());
      }
      if (interruption == "quit") {
        r.Queue("034", GetStringOr("Yes", "Yes"));
        test::Menu(*w, "mnuFileExit")->trigger();
      }

      if (interruption == "close the window" || interruption == "quit") {
        QVERIFY(!w->isVisible());
        w.reset();
        QVERIFY(!data);
        // The program's end stops what its windows left on the worker (the worker's own end
        // cancels it); here the process goes on, so it is stopped as that end would.
        QuorSelReads().Cancel();
      } else if (interruption == "switch database") {
        // Stopped as the working database goes: handed back once the statement has seen it.
        QTRY_VERIFY_WITH_TIMEOUT(!data->Working(), 20000);
      } else {
        // Handed back at once, before the statement has read its rows.
        QVERIFY(!data || !data->Working());
      }
      const int readAtStop = slow.Reads();
      // The command's late end, delivered now, finds nothing to reach.
      QuorSelReads().Finish();
      QVERIFY2(slow.Reads() <= readAtStop + 2,
               qPrintable(QString("%1 rows read after the stop").arg(slow.Reads() - readAtStop)));
      QCoreApplication::processEvents();
      if (interruption == "switch database") QVERIFY(!working.IsCurrent());
    }
    if (!w) return;
    if (interruption == "change step") {
      QCOMPARE(NavigationStateRef().iCurrentStep, 2);
      ExitMainWindow(w, r);
      return;
    }
    // The rows as they were: the late end of the command (of the old database, once another
    // was opened) shows nothing.
    QVERIFY(data);
    QVERIFY(!data->Working());
    // Refresh or sort, the grid shows what it showed: the selection's rows less the one removed,
    // with the removed row and the excluded series kept for the next command.
    QCOMPARE(ShownOrder(g), before);
    QAbstractItemView& grid = *DataGridOf(*data);
    QCOMPARE(grid.model()->rowCount(), selection.size() - 1);
    QCOMPARE(ShownRow(grid, 0), selection[1]);
    QCOMPARE(ShownRow(grid, grid.model()->rowCount() - 1), selection.back());
    QCOMPARE(data->RemovedDataRows(), removed);
    if (interruption != "switch database") QCOMPARE(QueryRows(cnQuorSel(), pairs), flags);
    QCOMPARE(g.Picture(5, 0), QString());
    QCOMPARE(sources(), listed);
    QCOMPARE(test::StatusBar(*w)->PanelText(1), GetString("DATA WORK STOPPED"));
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(WorkInterruptionTest)
#include "WorkInterruptionTest.moc"
