// The data grid's rows read on the read worker's own thread: a block is asked for once while it
// is on its way, handed to the grid once it is there, and what arrives after the rows were
// renumbered (a new life) is dropped, never shown.
#include <QtTest>

#include <vector>

#include "core/Database.h"
#include "core/SelectionData.h"
#include "dataview/DataPage.h"
#include "dataview/GridPages.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ResultWindow.h"
#include "DataViewFixture.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

QString Sql() { return SelectionDataQuery(SelectionDataQuery::kGridFields).KeepDeleted().OrderBy("D.RowNId").Sql(); }

// The row identifiers of a block as the grid would show them.
QStringList RowIds(const ui::DataGridModel::SourceRows& read) {
  QStringList ids;
  for (const auto& p : read.packed) {
    const int c = dataview::colRowNID - 1;
    ids << p.text.mid(p.ends[c - 1], p.ends[c] - p.ends[c - 1]);
  }
  return ids;
}

}  // namespace

class GridPagesTest : public QtStateTest {
  Q_OBJECT

 private slots:
  void aBlockArrivesOnceAndOneOfAnEarlierLifeIsDropped_data() {
    QTest::addColumn<bool>("forget");  // the rows renumbered while the block is on its way
    QTest::newRow("arrives") << false;
    QTest::newRow("renumbered meanwhile") << true;
  }
  void aBlockArrivesOnceAndOneOfAnEarlierLifeIsDropped() {
    QFETCH(bool, forget);
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    sql::ReadWorker& reads = QuorSelReads();
    sql::ReadWorker::SetRunInline(false);
    const auto inline_ = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
    auto result = std::make_shared<sql::ResultWindow>(reads.Handle(), Sql());
    QVERIFY(result->IsOpen());
    // What sqlite3 reads: the rows 50 to 99 of the selection in the order of their identifiers.
    QStringList expected;
    sql::Recordset rs = cnQuorSel().Query("SELECT RowNId FROM (" + Sql() + ") LIMIT 50 OFFSET 50");
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) expected << rs.Value(0).toString();
    QCOMPARE(expected.size(), 50);

    int arrived = 0;
    dataview::GridPages pages(reads, result, {}, [&arrived] { ++arrived; });
    std::vector<qint64> rows;
    for (qint64 r = 50; r < 100; ++r) rows.push_back(r);
    // Asked for while the grid paints again and again: once.
    for (int paint = 0; paint < 3; ++paint) QVERIFY(pages.Read(rows).packed.empty());
    QCOMPARE(pages.Asked(), 1);
    if (forget) pages.Forget();
    reads.Finish();
    if (forget) {
      QCOMPARE(arrived, 0);
      // The grid asks again, and the block read for the new life is the one shown.
      QVERIFY(pages.Read(rows).packed.empty());
      QCOMPARE(pages.Asked(), 1);
      reads.Finish();
    }
    QCOMPARE(arrived, 1);
    QCOMPARE(RowIds(pages.Read(rows)), expected);
    // Handed over once: the grid keeps it.
    QCOMPARE(pages.Asked(), 0);
  }
};

QTEST_MAIN(GridPagesTest)
#include "GridPagesTest.moc"
