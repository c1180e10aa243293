// The calculation wizard's copy of the data view's rows: exactly the rows the view shows under
// its filter, and a refill that lands whole or not at all.
#include <QtTest>

#include "calculations/ground/CalcData.h"
#include "core/SelectionData.h"
#include "dataview/DataViewFixture.h"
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

}  // namespace

class CalcDataTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // The rows the view shows: removed pairs (Deleted) and rows outside the filter stay out.
  void holdsTheRowsTheDataViewShows() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId IN (4, 5, 6, 22)", "1 = 1", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute("UPDATE _SelIUSNId SET Deleted = 1 WHERE IUSNId = 22"));
    QVERIFY(CreateDataTable(cn, DataFilter{}));
    QVERIFY(DataRows().size() > 10);
    QCOMPARE(DataRows(), ExpectedRows("1 = 1"));
    QVERIFY(!DataRows().join(' ').contains("Total population"));

    const QStringList ids = test::DataViewFixture::Rows(
        "SELECT D.RowNId FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
        "WHERE IUS.Deleted = 0 ORDER BY D.RowNId LIMIT 4");
    QCOMPARE(ids.size(), 4);
    QList<qint64> kept;
    for (const QString& id : ids) kept << id.toLongLong();
    QVERIFY(CreateDataTable(cn, DataFilter{{kept[0], kept[1]}, kept}));
    QCOMPARE(DataRows(), ExpectedRows("D.RowNId IN (" + ids[2] + "," + ids[3] + ")"));
    QCOMPARE(DataRows().size(), 2);
  }

  // A refill that fails leaves the rows of the last one.
  void aFailedRefillKeepsTheRowsItHad() {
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
    QVERIFY(!CreateDataTable(cn, DataFilter{}, &why));
    QVERIFY2(why.contains("refused"), qPrintable(why));
    QCOMPARE(DataRows(), before);
    QVERIFY(cn.Execute("DROP TRIGGER temp.refuse"));
  }
};

QTEST_MAIN(CalcDataTest)
#include "CalcDataTest.moc"
