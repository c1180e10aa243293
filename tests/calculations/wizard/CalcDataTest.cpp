// The calculation wizard's copy of the data view's rows: exactly the rows the view shows under
// its filter, and a refill that lands whole or not at all; made at once, or read in blocks on the
// read worker's connection and written a few hundred rows at a time on the working database's own, as
// the wizard's opening makes it.
#include <QtTest>

#include "calculations/ground/CalcData.h"
#include "core/Database.h"
#include "core/SelectionData.h"
#include "dataview/DataViewFixture.h"
#include "platform/sql/ReadWorker.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::calc;

namespace {

QStringList DataRows() {
  return test::DataViewFixture::Rows(
      "SELECT Indicator, Subpop, Unit, TimePeriod, AreaId, Source, DataValue FROM _Data ORDER BY 1, 2, 4, 5, 6, 7");
}

// The same rows straight from the tables, for the rows the condition keeps.
QStringList ExpectedRows(const QString& condition) {
  return test::DataViewFixture::Rows(
      "SELECT IUS.Indicator, IUS.Subpop, IUS.Unit, T.TimePeriod, A.AreaId, IUS.Source, D.Datavalue "
      "FROM _SelIUSNId IUS JOIN Data D ON D.IUSNId = IUS.IUSNId AND D.SourceNId = IUS.SourceNId "
      "JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId "
      "WHERE IUS.Deleted = 0 AND " +
      condition + " ORDER BY 1, 2, 4, 5, 6, 7");
}

// _Data refilled as the wizard's opening does it, in blocks of 300 rows written 256 at
// a time (each Write call with no time to spare stops after one run of rows).
bool RefillInBlocks(const DataFilter& filter, QString* why) {
  sql::Connection* reader = QuorSelReads().ConnectionWhileIdle();
  if (!reader) reader = &cnQuorSel();
  DataRowBlocks blocks;
  DataTableWriter writer(cnQuorSel());
  if (!writer.IsOpen()) {
    *why = writer.Error();
    return false;
  }
  const sql::Error read = ReadDataRows(
      *reader, filter, blocks, [] { return false; }, {}, 300);
  if (!read.ok()) {
    *why = read.description;
    return false;
  }
  writer.EndOfRows();
  while (!blocks.Empty() || writer.Pending()) {
    if (!writer.Write(blocks, 0)) {
      *why = writer.Error();
      return false;
    }
  }
  if (writer.Commit()) return true;
  *why = writer.Error();
  return false;
}

bool Refill(bool inBlocks, const DataFilter& filter, QString* why = nullptr) {
  QString ignored;
  return inBlocks ? RefillInBlocks(filter, why ? why : &ignored) : CreateDataTable(cnQuorSel(), filter, why);
}

void AtOnceOrInBlocks() {
  QTest::addColumn<bool>("inBlocks");
  QTest::newRow("at once") << false;
  QTest::newRow("in blocks") << true;
}

}  // namespace

class CalcDataTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // The rows the view shows: removed pairs (Deleted) and rows outside the filter stay out.
  void holdsTheRowsTheDataViewShows_data() { AtOnceOrInBlocks(); }
  void holdsTheRowsTheDataViewShows() {
    QFETCH(bool, inBlocks);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId IN (4, 5, 6, 22)", "1 = 1", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute("UPDATE _SelIUSNId SET Deleted = 1 WHERE IUSNId = 22"));
    const QVariant cache = cn.Scalar("PRAGMA main.cache_size");
    QVERIFY(Refill(inBlocks, DataFilter{}));
    // The working database keeps its page cache for the steps that follow.
    QCOMPARE(cn.Scalar("PRAGMA main.cache_size"), cache);
    // More rows than a block, and than a run of rows written at once.
    QVERIFY(DataRows().size() > 256);
    QCOMPARE(DataRows(), ExpectedRows("1 = 1"));
    QVERIFY(!DataRows().join(' ').contains("Total population"));

    const QStringList ids = test::DataViewFixture::Rows(
        "SELECT D.RowNId FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
        "WHERE IUS.Deleted = 0 ORDER BY D.RowNId LIMIT 4");
    QCOMPARE(ids.size(), 4);
    QList<qint64> kept;
    for (const QString& id : ids) kept << id.toLongLong();
    QVERIFY(Refill(inBlocks, DataFilter{{kept[0], kept[1]}, kept}));
    QCOMPARE(DataRows(), ExpectedRows("D.RowNId IN (" + ids[2] + "," + ids[3] + ")"));
    QCOMPARE(DataRows().size(), 2);
  }

  // A refill that fails leaves the rows of the last one.
  void aFailedRefillKeepsTheRowsItHad_data() { AtOnceOrInBlocks(); }
  void aFailedRefillKeepsTheRowsItHad() {
    QFETCH(bool, inBlocks);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId IN (4, 5)", "1 = 1", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    QVERIFY(CreateDataTable(cn, DataFilter{}));
    const QStringList before = DataRows();
    QVERIFY(!before.isEmpty());

    QString why;
    // The engine refuses the new rows half way: the emptying is undone too.
    QVERIFY(fx.Select("IUS.IUSNId = 6", "1 = 0", "1 = 0"));
    QVERIFY(cn.Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON _Data WHEN NEW.Subpop = 'Male' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QVariant cache = cn.Scalar("PRAGMA main.cache_size");
    QVERIFY(!Refill(inBlocks, DataFilter{}, &why));
    QVERIFY2(why.contains("refused"), qPrintable(why));
    QCOMPARE(DataRows(), before);
    QCOMPARE(cn.Scalar("PRAGMA main.cache_size"), cache);
    QVERIFY(cn.Execute("DROP TRIGGER temp.refuse"));
  }
};

QTEST_MAIN(CalcDataTest)
#include "CalcDataTest.moc"
