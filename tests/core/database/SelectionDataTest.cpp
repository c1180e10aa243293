// The selection-data query builder against a plain reading of what the selection's data is: the
// rows of the selected pairs (by identifier and source), areas and periods, less the pairs taken
// out and what the data view's filter leaves out.
#include <QSet>

#include "DbCoreFixture.h"
#include "core/SelectionData.h"
#include "platform/sql/Quote.h"

using namespace qv;
using qv::test::DbCoreTest;

namespace {

QSet<QString> RowSet(const QStringList& rows) { return QSet<QString>(rows.begin(), rows.end()); }

// The rows of a statement, each row's fields joined by "|", its values bound by name or by
// position.
template <typename Values>
QStringList BoundRows(sql::Connection& cn, const QString& sql, const Values& values) {
  QStringList rows;
  sql::Recordset rs = cn.Query(sql, values);
  if (!rs.IsOpen()) return {"error: " + cn.LastError().description};
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList fields;
    for (int i = 0; i < rs.FieldCount(); ++i) fields << rs.Value(i).toString();
    rows << fields.join('|');
  }
  return rows;
}

}  // namespace

class SelectionDataTest : public DbCoreTest {
 protected:
  void SetUp() override {
    DbCoreTest::SetUp();
    ASSERT_TRUE(OpenDatabase(Sample("User.mdb")));
    // Every combination with its first source only, every period, the first areas; a few pairs
    // taken out by the data view.
    ASSERT_TRUE(cnQuorSel().ExecuteScript(
        "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId, Source, "
        "RecommendedSource) "
        "SELECT IUS.IUSNId, I.IndicatorGId, I.Indicator, U.UnitGId, U.Unit, SP.SubpopGId, SP.Subpop, S.SourceNId, "
        "S.Source, 0 FROM Indicator_Unit_subpop IUS JOIN Indicator I ON I.IndicatorGId = IUS.IndicatorGId "
        "JOIN Unit U ON U.UnitGId = IUS.UnitGId JOIN Subpop SP ON SP.SubpopGId = IUS.SubpopGId "
        "JOIN Source S ON S.SourceNId = (SELECT Min(SourceNId) FROM Indicator_Source X WHERE X.IUSNId = IUS.IUSNId);"
        "INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) SELECT TimePeriodNId, TimePeriod FROM TimePeriod;"
        "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
        "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area WHERE AreaLevel <= 2;"
        "UPDATE _SelIUSNId SET Deleted = 1 WHERE IUSNId % 3 = 0;"))
        << cnQuorSel().LastError().description.toStdString();
  }
  void TearDown() override {
    cnQuorSel().ExecuteScript(
        "DELETE FROM _SelIUSNId; DELETE FROM _SelTimePeriod; DELETE FROM _SelArea; DELETE FROM _Data; "
        "DELETE FROM _MapData;");
    BindCurrentDataFilter({});
    DbCoreTest::TearDown();
  }

  // The selection's row numbers, read plainly, with `condition` added.
  QSet<QString> Expected(const QString& condition) {
    return RowSet(Rows(cnQuorSel(),
                       "SELECT D.RowNId FROM Data D WHERE EXISTS (SELECT 1 FROM _SelIUSNId S WHERE S.IUSNId = D.IUSNId "
                       "AND S.SourceNId = D.SourceNId " +
                           condition.section('|', 0, 0) +
                           ") AND D.AreaNId IN (SELECT AreaNId FROM _SelArea) "
                           "AND D.TimePeriodNId IN (SELECT TimePeriodNId FROM _SelTimePeriod) " +
                           condition.section('|', 1)));
  }
  // The builder's rows, its values bound by name; the same values bound by position, as a
  // result window or a crosstab binds them, must read the same rows.
  QSet<QString> Built(const SelectionDataQuery& q) {
    const SelectionStatement st = q.Statement();
    const QStringList byName = BoundRows(cnQuorSel(), st.sql, st.bindings);
    EXPECT_EQ(RowSet(BoundRows(cnQuorSel(), st.sql, st.Params())), RowSet(byName)) << st.sql.toStdString();
    return RowSet(byName);
  }
};

TEST_F(SelectionDataTest, TheBuilderReadsExactlyTheSelectionsDataUnderEveryRule) {
  const QStringList some = Rows(cnQuorSel(), "SELECT RowNId FROM Data ORDER BY RowNId LIMIT 40");
  ASSERT_EQ(some.size(), 40);
  const QList<qint64> removed{some[0].toLongLong(), some[5].toLongLong(), some[9].toLongLong()};
  QList<qint64> recent;
  for (int i = 0; i < 40; i += 2) recent << some[i].toLongLong();
  const QString removedSql = "AND D.RowNId NOT IN (" + some[0] + "," + some[5] + "," + some[9] + ")";
  QStringList recentIds;
  for (qint64 r : recent) recentIds << QString::number(r);
  const QString recentSql = "AND D.RowNId IN (" + recentIds.join(',') + ")";
  const QString notDeleted = "AND S.Deleted = 0";
  struct Case {
    const char* name;
    bool keepDeleted;
    bool pairsFirst;
    DataFilter filter;
    QString expected;  // the condition on the pair, "|", the condition on the row
  } cases[] = {
      {"deleted rule", false, false, {}, notDeleted + "|"},
      {"pairs first", false, true, {}, notDeleted + "|"},
      {"whole selection", true, false, {}, "|"},
      {"removed rows", false, false, {removed, {}}, notDeleted + "|" + removedSql},
      {"removed rows, pairs first", false, true, {removed, {}}, notDeleted + "|" + removedSql},
      {"most recent and removed", false, false, {removed, recent}, notDeleted + "|" + removedSql + " " + recentSql},
      {"whole selection, filtered", true, false, {removed, recent}, "|" + removedSql + " " + recentSql},
      {"most recent, pairs first", false, true, {{}, recent}, notDeleted + "|" + recentSql},
  };
  for (const Case& c : cases) {
    SelectionDataQuery q("D.RowNId");
    if (c.keepDeleted) q.KeepDeleted();
    if (c.pairsFirst) q.PairsFirst();
    q.Filter(c.filter);
    // Each list is one bound value, never written into the statement.
    EXPECT_EQ(q.Bindings().size(), int(!c.filter.removedRows.isEmpty()) + int(!c.filter.mostRecentRows.isEmpty()))
        << c.name;
    EXPECT_FALSE(q.Sql().contains("NOT IN (" + QString::number(removed[0]))) << c.name;
    const QSet<QString> expected = Expected(c.expected);
    EXPECT_FALSE(expected.isEmpty()) << c.name;
    EXPECT_EQ(Built(q), expected) << c.name << ": " << q.Sql().toStdString();
  }
  // A further condition, a work-table join, grouping and order keep the same rows.
  SelectionDataQuery grouped("D.IUSNId, Count(*)");
  grouped.Join("INNER JOIN _SelIUSNId AS S2 ON S2.IUSNId = IUS.IUSNId AND S2.SourceNId = IUS.SourceNId")
      .Where("D.Datavalue > 0")
      .Filter(DataFilter{removed, {}})
      .GroupBy("D.IUSNId")
      .OrderBy("D.IUSNId");
  EXPECT_EQ(BoundRows(cnQuorSel(), grouped.Sql(), grouped.Bindings()),
            Rows(cnQuorSel(), "SELECT D.IUSNId, Count(*) FROM Data D JOIN _SelIUSNId S ON S.IUSNId = D.IUSNId AND "
                              "S.SourceNId = D.SourceNId AND S.Deleted = 0 WHERE D.AreaNId IN (SELECT AreaNId FROM "
                              "_SelArea) AND D.Datavalue > 0 " +
                                  removedSql + " GROUP BY D.IUSNId ORDER BY D.IUSNId"));
}

// The list the data view keeps is user-visible text: only whole numbers reach a statement.
TEST_F(SelectionDataTest, OnlyWholeNumbersOfTheRemovedListReachTheStatement) {
  const DataFilter f{DataFilter::ParseRows(" 12, 40 ,x,7) OR 1=1 --,,3"), {}};
  EXPECT_EQ(f.removedRows, (QList<qint64>{12, 40, 3}));
  SelectionDataQuery q("D.RowNId");
  q.Filter(f);
  EXPECT_EQ(q.Bindings(), (QVariantMap{{":removed", "[12,40,3]"}}));
  EXPECT_FALSE(q.Sql().contains("12"));
  // An empty filter adds nothing to the statement.
  EXPECT_EQ(SelectionDataQuery("D.RowNId").Filter(DataFilter{}).Sql(), SelectionDataQuery("D.RowNId").Sql());
  EXPECT_TRUE(SelectionDataQuery("D.RowNId").Filter(DataFilter{}).Bindings().isEmpty());
  EXPECT_TRUE(DataFilter{}.IsEmpty());
  // Unbound, every row is kept; bound, the provider's filter is read each time.
  EXPECT_TRUE(CurrentDataFilter().IsEmpty());
  QList<qint64> rows{5};
  BindCurrentDataFilter([&rows] { return DataFilter{rows, {}}; });
  rows << 6;
  EXPECT_EQ(CurrentDataFilter().removedRows, (QList<qint64>{5, 6}));
}

// _Data receives exactly the rows the data view shows, with their names; _MapData the rows of
// one theme matched by names that travel as values.
TEST_F(SelectionDataTest, TheCalculationAndMapTablesFillFromTheSameRows) {
  sql::Connection& cn = cnQuorSel();
  const QStringList some = Rows(cn, "SELECT RowNId FROM Data ORDER BY RowNId LIMIT 3");
  const DataFilter filter{{some[0].toLongLong(), some[2].toLongLong()}, {}};
  const SelectionStatement insert = DataTableInsert(filter);
  ASSERT_TRUE(cn.Execute(insert.sql, insert.bindings)) << cn.LastError().description.toStdString();
  const SelectionStatement shown = SelectionDataQuery(
                                       "IUS.IndicatorGId, IUS.Subpop, T.TimePeriod, A.AreaId, IUS.Source, D.Datavalue")
                                       .Filter(filter)
                                       .Statement();
  const QStringList rows = Rows(cn, "SELECT IndicatorGId, Subpop, TimePeriod, AreaId, Source, DataValue FROM _Data");
  EXPECT_FALSE(rows.isEmpty());
  EXPECT_EQ(RowSet(rows), RowSet(BoundRows(cn, shown.sql, shown.bindings)));
  EXPECT_EQ(rows.size(), BoundRows(cn, shown.sql, shown.bindings).size());

  // A theme whose names hold an apostrophe: the names are bound, never spliced.
  const QStringList theme =
      Rows(cn, "SELECT Indicator || '|' || Unit || '|' || Subpop FROM _SelIUSNId WHERE Deleted = 0 LIMIT 1")
          .first()
          .split('|');
  ASSERT_TRUE(cn.ExecuteScript("UPDATE _SelIUSNId SET Indicator = Indicator || ''' x' WHERE Indicator = " +
                               sql::QuoteValue(theme[0]) + ";"));
  const QString indicator = theme[0] + "' x";
  for (const bool withSubgroup : {true, false}) {
    ASSERT_TRUE(cn.Execute("DELETE FROM _MapData"));
    const SelectionStatement insert = MapDataInsert(withSubgroup, filter);
    sql::Statement st = cn.Prepare(insert.sql);
    ASSERT_TRUE(st.IsValid()) << cn.LastError().description.toStdString();
    ASSERT_TRUE(st.BindAll(insert.bindings) && st.Bind(":indicator", indicator) && st.Bind(":unit", theme[1]));
    if (withSubgroup) { ASSERT_TRUE(st.Bind(":subgroup", theme[2])); }
    ASSERT_TRUE(st.Execute()) << st.LastError().description.toStdString();
    const QString condition = QString("IUS.[Indicator] = %1 AND IUS.Unit = %2")
                                  .arg(sql::QuoteValue(indicator), sql::QuoteValue(theme[1])) +
                              (withSubgroup ? " AND IUS.Subpop = " + sql::QuoteValue(theme[2]) : QString());
    const SelectionDataQuery read = SelectionDataQuery("A.AreaId, CStr(D.Datavalue)").Where(condition).Filter(filter);
    const QStringList expected = BoundRows(cn, read.Sql(), read.Bindings());
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(RowSet(Rows(cn, "SELECT AreaID, DataValue FROM _MapData")), RowSet(expected));
    // The value as read is kept beside the one rounding will change, and the insert order is by period.
    EXPECT_EQ(Rows(cn, "SELECT count(*) FROM _MapData WHERE DataValue IS NOT Original_DataValue"), QStringList{"0"});
    EXPECT_EQ(Rows(cn, "SELECT TimePeriod FROM _MapData ORDER BY _MapDataID"),
              Rows(cn, "SELECT TimePeriod FROM _MapData ORDER BY TimePeriod, _MapDataID"));
  }
}

// The longest area code of the selection's data: the longest among the selected areas that have
// a row, never an area without one, whatever its code.
TEST_F(SelectionDataTest, TheLongestAreaCodeIsOneWithData) {
  sql::Connection& cn = cnQuorSel();
  const QString withData =
      "SELECT A.AreaID FROM _SelArea A WHERE A.AreaNId IN (SELECT D.AreaNId FROM Data D JOIN _SelIUSNId S ON "
      "S.IUSNId = D.IUSNId AND S.SourceNId = D.SourceNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId)";
  const QString longest = "SELECT Max(Length(AreaID)) FROM (" + withData + ")";
  const QString code = cn.Scalar(LongestAreaCodeQuery()).toString();
  EXPECT_EQ(code.size(), cn.Scalar(longest).toInt());
  EXPECT_TRUE(Rows(cn, withData).contains(code)) << code.toStdString();
  // A longer code on an area without data is passed over; one on an area with data is taken.
  ASSERT_TRUE(cn.Execute("INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
                         "VALUES ('NODATA', 999999, 'NO-DATA-HERE-AT-ALL-XXXXXXXX', 'None', 2)"));
  EXPECT_EQ(cn.Scalar(LongestAreaCodeQuery()).toString().size(), code.size());
  ASSERT_TRUE(cn.Execute("UPDATE _SelArea SET AreaID = 'LONGEST-CODE-WITH-DATA-123' WHERE AreaNId = (SELECT "
                         "D.AreaNId FROM Data D JOIN _SelIUSNId S ON S.IUSNId = D.IUSNId AND S.SourceNId = "
                         "D.SourceNId WHERE D.AreaNId IN (SELECT AreaNId FROM _SelArea) ORDER BY D.RowNId DESC LIMIT 1)"));
  EXPECT_EQ(cn.Scalar(LongestAreaCodeQuery()).toString(), "LONGEST-CODE-WITH-DATA-123");
  ASSERT_TRUE(cn.Execute("DELETE FROM _SelTimePeriod"));
  EXPECT_TRUE(cn.Scalar(LongestAreaCodeQuery()).toString().isEmpty());
}
