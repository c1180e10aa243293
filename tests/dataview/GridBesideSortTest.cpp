// The data grid's rows scrolled into view while a sort makes the next result: they are read on
// the page connection, beside the sort, and shown before it ends, whether it runs or was stopped
// by Esc (held part-way, as the engine's sort of a million keys runs on whatever the stop), on
// the sample and on the uneven database.
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Database.h"
#include "core/State.h"
#include "dataview/DataPage.h"
#include "dataview/frmData.h"
#include "platform/sql/ReadWorker.h"
#include "ui/DataGridView.h"
#include "DataViewControls.h"
#include "DataViewFixture.h"
#include "HeldStoppedRead.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

// Area code and period of rows `first` on (from 1), `count` of them, as the grid holds them.
QStringList Shown(const ui::DataGridModel& g, int first, int count) {
  QStringList rows;
  for (int r = first; r < first + count; ++r)
    rows << g.Text(dataview::colAreaID, r) + "|" + g.Text(dataview::colTimePeriod, r);
  return rows;
}


}  // namespace

class GridBesideSortTest : public QtStateTest {
  Q_OBJECT

 private slots:
  void rowsScrolledIntoViewArriveWhileASortRuns_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("stopped");  // Esc pressed while the sort is held
    QTest::newRow("sample, sort running") << "Sample.mdb" << false;
    QTest::newRow("sample, sort stopped by Esc") << "Sample.mdb" << true;
    QTest::newRow("uneven, sort running") << "Uneven.mdb" << false;
    QTest::newRow("uneven, sort stopped by Esc") << "Uneven.mdb" << true;
  }
  void rowsScrolledIntoViewArriveWhileASortRuns() {
    QFETCH(QString, database);
    QFETCH(bool, stopped);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    App().sTempPath = temp.path();
    DataViewFixture f(QString(), database);
    QVERIFY2(f.ok(), qPrintable(f.lastError));
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    frmData w;
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.MakeQryForTheGrid());
    QVERIFY(!QuorSelReads().SharedSchema().isEmpty());
    ui::DataGridView* grid = DataGridOf(w);
    const ui::DataGridModel& g = grid->Grid();
    const int last = g.MaxRows();
    QVERIFY(last > 1000);

    HeldStoppedRead held;
    QVERIFY(held.ok());
    held.Arm();
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(dataview::colDatavalue - 1) + 4, h->height() / 2));
    QVERIFY(w.Working());
    held.WaitUntilHeld();
    if (stopped) {
      QTest::keyClick(grid, Qt::Key_Escape);
      QVERIFY(!w.Working());
      QVERIFY(QuorSelReads().Abandoned());
    }

    // The last rows, never read so far, scrolled into view and drawn.
    const int first = last - 9;
    QVERIFY(!g.IsLoaded(first) && !g.IsLoaded(last));
    grid->scrollTo(grid->model()->index(last - 1, 0), QAbstractItemView::PositionAtBottom);
    grid->viewport()->grab();
    QTRY_VERIFY_WITH_TIMEOUT(g.IsLoaded(last) || held.Released(), 30000);
    QVERIFY2(!held.Released(), "the rows scrolled into view waited behind the sort");
    QVERIFY(g.IsLoaded(first));
    QCOMPARE(Shown(g, first, 10), DataViewFixture::AreaPeriodRows(first - 1, 10));

    held.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Working() && !QuorSelReads().Busy() && !QuorSelReads().Abandoned(), 30000);
    // The sort that ran shows its result; the one stopped leaves the rows as they were.
    QCOMPARE(g.Picture(dataview::colDatavalue, 0), stopped ? QString() : QString("ASC"));
  }
};

QTEST_MAIN(GridBesideSortTest)
#include "GridBesideSortTest.moc"
