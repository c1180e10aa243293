// The paging state machine over results of several sizes, with the keys that change its
// direction at different moments: every result row ends up in the grid exactly once, in its
// place, and only the placeholder row is ever removed.
#include <QSet>
#include <QtTest>

#include "dataview/DataPaging.h"
#include "ui/DataGridModel.h"

using namespace qv;
using namespace qv::dataview;

namespace {

// A result of `rows` rows whose row i (from 0) shows "r<i+1>" in column 1.
DataPager::PageMaker FakeResult(qint64 rows, int* pagesBuilt = nullptr) {
  return [rows, pagesBuilt](qint64 first, int count) {
    PageRows page;
    for (qint64 r = first; r < first + count && r < rows; ++r)
      page.rows.append(QStringList{QStringLiteral("r%1").arg(r + 1), QString::number(r)});
    if (pagesBuilt) ++*pagesBuilt;
    return page;
  };
}

enum Keys { kForward, kEndAfterFirst, kEndHomeAfterFirst, kEndBeforeFirst, kEndHomeSameTick, kEndTwice };

// Steps until paging is done (with a bound, so a fault cannot hang the test).
int Drain(DataPager& pager) {
  int steps = 0;
  while (!pager.State().bPagingDone && steps < 10000) {
    pager.Step();
    ++steps;
  }
  return steps;
}

}  // namespace

class DataPagingTest : public QObject {
  Q_OBJECT
 private slots:
  void everyRowLandsOnceInItsPlace_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("keys");
    const char* names[] = {"forward",
                           "Ctrl+End after the first page",
                           "Ctrl+End, Ctrl+Home",
                           "Ctrl+End before the first page",
                           "Ctrl+End and Ctrl+Home in one tick",
                           "Ctrl+End twice"};
    QTest::addColumn<bool>("remove");
    for (int rows : {0, 1, 49, 50, 51, 99, 100, 1000})
      for (int keys = kForward; keys <= kEndTwice; ++keys)
        for (bool remove : {false, true})
          QTest::addRow("%d rows, %s%s", rows, names[keys], remove ? ", rows removed" : "")
              << rows << keys << remove;
  }
  // With `remove`, every third row the grid holds (loaded or not) is removed after the keys,
  // and again one step later: the rest still lands once, in order.
  void everyRowLandsOnceInItsPlace() {
    QFETCH(int, rows);
    QFETCH(int, keys);
    QFETCH(bool, remove);
    ui::DataGridModel grid;
    grid.SetMaxCols(12);
    DataPager pager(grid);
    pager.Reset(rows, FakeResult(rows));
    if (keys == kEndBeforeFirst)
      pager.ToEnd();
    else
      pager.Step();
    if (keys == kEndAfterFirst || keys == kEndTwice) pager.ToEnd();
    if (keys == kEndHomeSameTick) {
      pager.ToEnd();
      pager.ToHome();
    }
    if (keys == kEndHomeAfterFirst) {
      pager.ToEnd();
      pager.Step();
      pager.Step();
      pager.ToHome();
    }
    if (keys == kEndTwice) {
      pager.Step();
      pager.ToEnd();
    }
    QSet<qint64> removed;
    auto removeSome = [&] {
      std::vector<int> some;
      for (int r = 1; r < grid.MaxRows(); r += 3) some.push_back(r);
      for (qint64 r : pager.Remove(some)) {
        QVERIFY(!removed.contains(r));
        removed.insert(r);
      }
    };
    if (remove) {
      removeSome();
      pager.Step();
      removeSome();
    }
    Drain(pager);
    QVERIFY(pager.State().bPagingDone);
    QCOMPARE(grid.MaxRows(), rows - removed.size());
    QCOMPARE(grid.HiddenRowCount(), 0);
    int r = 0;
    for (int i = 0; i < rows; ++i)
      if (!removed.contains(i)) QCOMPARE(grid.Text(1, ++r), QStringLiteral("r%1").arg(i + 1));
    QCOMPARE(pager.State().lRowsLoaded, rows);
  }

  // The grid between steps: a placeholder row stands last and hidden until paging is done.
  void thePlaceholderRowStaysLastAndHiddenWhilePaging() {
    ui::DataGridModel grid;
    grid.SetMaxCols(12);
    DataPager pager(grid);
    pager.Reset(120, FakeResult(120));
    pager.Step();
    QCOMPARE(grid.MaxRows(), 51);
    QVERIFY(grid.RowHidden(51));
    QVERIFY(grid.Text(1, 51).isEmpty());
    pager.Step();
    QCOMPARE(grid.MaxRows(), 101);
    QVERIFY(grid.RowHidden(101));
    pager.Step();
    QCOMPARE(grid.MaxRows(), 121);
    QVERIFY(!pager.State().bPagingDone);
    pager.Step();  // finds the end: only the placeholder goes
    QVERIFY(pager.State().bPagingDone);
    QCOMPARE(grid.MaxRows(), 120);
    QCOMPARE(grid.Text(1, 120), QStringLiteral("r120"));
  }

  // Ctrl+End on 1,000 rows with 50 loaded: the grid grows to the full count plus the
  // placeholder, the end fills upwards while the top stays as loaded.
  void ctrlEndFillsTheBottomFirst() {
    ui::DataGridModel grid;
    grid.SetMaxCols(12);
    DataPager pager(grid);
    pager.Reset(1000, FakeResult(1000));
    pager.Step();
    pager.ToEnd();
    pager.Step();
    QCOMPARE(grid.MaxRows(), 1001);
    QVERIFY(grid.RowHidden(1001));
    QCOMPARE(grid.Text(1, 951), QStringLiteral("r951"));
    QCOMPARE(grid.Text(1, 1000), QStringLiteral("r1000"));
    QVERIFY(grid.Text(1, 950).isEmpty());
    QCOMPARE(grid.Text(1, 50), QStringLiteral("r50"));
    pager.Step();
    QCOMPARE(grid.Text(1, 901), QStringLiteral("r901"));
    QVERIFY(grid.Text(1, 900).isEmpty());
  }

  void keysAfterPagingIsDoneChangeNothing() {
    ui::DataGridModel grid;
    DataPager pager(grid);
    pager.Reset(30, FakeResult(30));
    Drain(pager);
    const PagingState before = pager.State();
    pager.ToEnd();
    pager.ToHome();
    QVERIFY(!pager.Step());
    QCOMPARE(pager.State().bPagingForward, before.bPagingForward);
    QCOMPARE(pager.State().bRowCountKnown, before.bRowCountKnown);
    QCOMPARE(grid.MaxRows(), 30);
  }

  // A released pager (a new query is being set up) pastes nothing more.
  void aReleasedPagerPastesNothing() {
    ui::DataGridModel grid;
    DataPager pager(grid);
    int built = 0;
    pager.Reset(500, FakeResult(500, &built));
    pager.Step();
    pager.Release();
    QVERIFY(!pager.Step());
    QCOMPARE(built, 1);
    QCOMPARE(grid.MaxRows(), 51);
  }
};

QTEST_MAIN(DataPagingTest)
#include "DataPagingTest.moc"
