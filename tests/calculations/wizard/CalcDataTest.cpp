// The calculation wizard's copy of the data view's rows: exactly the rows the view shows, the
// view's filter read as row numbers only, and a refill that lands whole or not at all.
#include <QtTest>

#include "calculations/wizard/CalcData.h"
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
  void theFilterIsReadAsRowNumbersOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QList<qint64>>("excluded");
    QTest::addColumn<QList<qint64>>("only");  // {-1}: no such condition
    QTest::newRow("empty") << "" << true << QList<qint64>{} << QList<qint64>{-1};
    QTest::newRow("removed rows") << " AND D.RowNID not in(3,5, 8) " << true << QList<qint64>{3, 5, 8}
                                  << QList<qint64>{-1};
    QTest::newRow("removed and most recent") << " AND D.RowNID not in(3) AND D.RowNId in (4,9) " << true
                                             << QList<qint64>{3} << QList<qint64>{4, 9};
    QTest::newRow("two in lists meet") << " AND D.RowNId in (1,2,3) AND D.RowNId in (2,3,4)" << true
                                       << QList<qint64>{} << QList<qint64>{2, 3};
    QTest::newRow("a statement after it") << " AND D.RowNID not in(3); DROP TABLE Data" << false
                                          << QList<qint64>{} << QList<qint64>{};
    QTest::newRow("a sub-select") << " AND D.RowNId in (SELECT RowNId FROM Data)" << false << QList<qint64>{}
                                  << QList<qint64>{};
    QTest::newRow("another condition") << " AND D.Datavalue > 0" << false << QList<qint64>{} << QList<qint64>{};
    QTest::newRow("an OR") << " AND D.RowNId in (1) OR 1=1" << false << QList<qint64>{} << QList<qint64>{};
  }
  void theFilterIsReadAsRowNumbersOnly() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QList<qint64>, excluded);
    QFETCH(QList<qint64>, only);
    const std::optional<DataRowFilter> f = ParseDataFilter(text);
    QCOMPARE(f.has_value(), readable);
    if (!f) return;
    QCOMPARE(f->excluded, excluded);
    if (only == QList<qint64>{-1})
      QVERIFY(!f->onlyThese);
    else
      QCOMPARE(*f->onlyThese, only);
  }

  // The rows the view shows: removed pairs (Deleted) and rows outside the filter stay out.
  void holdsTheRowsTheDataViewShows() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId IN (4, 5, 6, 22)", "1 = 1", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute("UPDATE _SelIUSNId SET Deleted = 1 WHERE IUSNId = 22"));
    QVERIFY(CreateDataTable(cn, QString()));
    QVERIFY(DataRows().size() > 10);
    QCOMPARE(DataRows(), ExpectedRows("1 = 1"));
    QVERIFY(!DataRows().join(' ').contains("Total population"));

    const QStringList ids = test::DataViewFixture::Rows(
        "SELECT D.RowNId FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
        "WHERE IUS.Deleted = 0 ORDER BY D.RowNId LIMIT 4");
    QCOMPARE(ids.size(), 4);
    const QString removed = ids[0] + "," + ids[1];
    QVERIFY(CreateDataTable(cn, " AND D.RowNID not in(" + removed + ") AND D.RowNId in (" + ids.join(',') + ")"));
    QCOMPARE(DataRows(), ExpectedRows("D.RowNId IN (" + ids[2] + "," + ids[3] + ")"));
    QCOMPARE(DataRows().size(), 2);
  }

  // A refill that fails leaves the rows of the last one; an unreadable filter changes nothing.
  void aFailedRefillKeepsTheRowsItHad() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId IN (4, 5)", "1 = 1", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    QVERIFY(CreateDataTable(cn, QString()));
    const QStringList before = DataRows();
    QVERIFY(!before.isEmpty());

    QString why;
    QVERIFY(!CreateDataTable(cn, " AND 1 = 1; DELETE FROM _Data", &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(DataRows(), before);

    // The engine refuses the new rows half way: the emptying is undone too.
    QVERIFY(fx.Select("IUS.IUSNId = 6", "1 = 0", "1 = 0"));
    QVERIFY(cn.Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON _Data WHEN NEW.Subpop = 'Male' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QVERIFY(!CreateDataTable(cn, QString(), &why));
    QVERIFY2(why.contains("refused"), qPrintable(why));
    QCOMPARE(DataRows(), before);
    QVERIFY(cn.Execute("DROP TRIGGER temp.refuse"));
  }
};

QTEST_MAIN(CalcDataTest)
#include "CalcDataTest.moc"
