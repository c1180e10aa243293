// The distinct indicator, unit and subgroup work tables, and crosstab headings back to names.
#include "DbCoreFixture.h"
#include "core/CrosstabKeys.h"

using namespace qv;
using qv::test::DbCoreTest;

class CrosstabTest : public DbCoreTest {
 protected:
  void SetUp() override {
    DbCoreTest::SetUp();
    ASSERT_TRUE(OpenDatabase(Sample("User.mdb")));
    // A selection of every combination with a source, every period and the first areas.
    ASSERT_TRUE(cnQuorSel().ExecuteScript(
        "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId, Source) "
        "SELECT IUS.IUSNId, I.IndicatorGId, I.Indicator, U.UnitGId, U.Unit, SP.SubpopGId, SP.Subpop, S.SourceNId, S.Source "
        "FROM Indicator_Unit_subpop IUS JOIN Indicator I ON I.IndicatorGId = IUS.IndicatorGId "
        "JOIN Unit U ON U.UnitGId = IUS.UnitGId JOIN Subpop SP ON SP.SubpopGId = IUS.SubpopGId "
        "JOIN Indicator_Source IS1 ON IS1.IUSNId = IUS.IUSNId JOIN Source S ON S.SourceNId = IS1.SourceNId;"
        "INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) SELECT TimePeriodNId, TimePeriod FROM TimePeriod;"
        "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
        "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area WHERE AreaLevel <= 2;"))
        << cnQuorSel().LastError().description.toStdString();
  }
  void TearDown() override {
    cnQuorSel().ExecuteScript("DELETE FROM _SelIUSNId; DELETE FROM _SelTimePeriod; DELETE FROM _SelArea;");
    DbCoreTest::TearDown();
  }
};

TEST_F(CrosstabTest, DistinctTablesAreRefilledInNameOrderOnlyWhenTheSelectionChanged) {
  CrosstabWorkStateRef().bIUSSelectionChanged = true;
  CreateDistinctIUSTables();
  EXPECT_FALSE(CrosstabWorkStateRef().bIUSSelectionChanged);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(',').toStdString();
  sql::Connection& cn = cnQuorSel();
  struct Table {
    const char* sql;
    const char* distinct;
  } tables[] = {
      {"SELECT [Indicator] FROM _Indicator ORDER BY IndicatorNId",
       "SELECT DISTINCT [Indicator] FROM _SelIUSNId ORDER BY 1"},
      {"SELECT Unit FROM _Unit ORDER BY UnitNId", "SELECT DISTINCT Unit FROM _SelIUSNId ORDER BY 1"},
      {"SELECT Subpop FROM _Subpop ORDER BY SubpopNId", "SELECT DISTINCT Subpop FROM _SelIUSNId ORDER BY 1"},
  };
  for (const auto& t : tables) {
    const QStringList rows = Rows(cn, t.sql);
    EXPECT_GT(rows.size(), 1) << t.sql;
    EXPECT_EQ(rows, Rows(cn, t.distinct)) << t.sql;
  }
  // Without a change nothing runs: rows removed by hand stay removed.
  ASSERT_TRUE(cn.Execute("DELETE FROM _Unit"));
  CreateDistinctIUSTables();
  EXPECT_EQ(Rows(cn, "SELECT count(*) FROM _Unit"), QStringList{"0"});
}

// The refill is one unit: a statement that fails leaves the three tables as they were, keeps the
// flag for the next try, and hands back the error.
TEST_F(CrosstabTest, AFailedRefillChangesNothingAndKeepsItsFlag) {
  sql::Connection& cn = cnQuorSel();
  bool changed = true;
  ASSERT_TRUE(CreateDistinctIUSTables(cn, changed).ok());
  const QStringList indicators = Rows(cn, "SELECT [Indicator] FROM _Indicator ORDER BY IndicatorNId");
  const QStringList units = Rows(cn, "SELECT Unit FROM _Unit ORDER BY UnitNId");
  ASSERT_GT(indicators.size(), 1);
  // A smaller selection, and a subgroup table that can no longer be emptied.
  ASSERT_TRUE(cn.Execute("DELETE FROM _SelIUSNId WHERE IUSNId <> (SELECT min(IUSNId) FROM _SelIUSNId)"));
  ASSERT_TRUE(cn.Execute("CREATE TRIGGER keep BEFORE DELETE ON _Subpop BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  changed = true;
  errors_.clear();
  const Error e = CreateDistinctIUSTables(cn, changed);
  EXPECT_FALSE(e.ok());
  EXPECT_TRUE(changed);
  EXPECT_EQ(Rows(cn, "SELECT [Indicator] FROM _Indicator ORDER BY IndicatorNId"), indicators);
  EXPECT_EQ(Rows(cn, "SELECT Unit FROM _Unit ORDER BY UnitNId"), units);
  EXPECT_FALSE(errors_.isEmpty());
  // Once the statement can run again, the next refill lands and clears the flag.
  ASSERT_TRUE(cn.Execute("DROP TRIGGER keep"));
  EXPECT_TRUE(CreateDistinctIUSTables(cn, changed).ok());
  EXPECT_FALSE(changed);
  EXPECT_EQ(Rows(cn, "SELECT count(*) FROM _Indicator"), QStringList{"1"});
}

TEST_F(CrosstabTest, HeadingsDecodeToNames) {
  CrosstabWorkStateRef().bIUSSelectionChanged = true;
  CreateDistinctIUSTables();
  sql::Connection& cn = cnQuorSel();
  const QString indicator =
      Rows(cn, "SELECT [Indicator] FROM _Indicator WHERE IndicatorNId = (SELECT min(IndicatorNId) FROM _Indicator)")
          .value(0);
  const QString indicatorId = Rows(cn, "SELECT min(IndicatorNId) FROM _Indicator").value(0);
  const QStringList period =
      Rows(cn, "SELECT TimePeriodNId, TimePeriod FROM _SelTimePeriod ORDER BY TimePeriod DESC LIMIT 1");
  const QStringList area = Rows(cn, "SELECT AreaNId, AreaID, AreaName FROM _SelArea ORDER BY AreaNId LIMIT 1");
  ASSERT_EQ(period.size(), 1);
  ASSERT_EQ(area.size(), 1);
  const QString sep = kHeadingSeparator, keys = kKeySeparator;
  const QString areaNId = area[0].section('|', 0, 0);

  bool ok = false;
  EXPECT_EQ(DecodeCrosstabHeading("IUS.[Indicator]" + keys + "t.timeperiod",
                                  indicatorId + sep + period[0].section('|', 0, 0), &ok),
            indicator + sep + period[0].section('|', 1));
  EXPECT_TRUE(ok);
  // Both area keys pivot on the area's number; extra heading parts are ignored.
  EXPECT_EQ(DecodeCrosstabHeading("a.areaid" + keys + "a.areaname", areaNId + sep + areaNId + sep + "999", &ok),
            area[0].section('|', 1, 1) + sep + area[0].section('|', 2, 2));
  EXPECT_TRUE(ok);
  EXPECT_EQ(DecodeCrosstabHeading("", "1", &ok), "");
  EXPECT_TRUE(ok);
  // Fewer parts than fields, or a part that is no number, fails to the caller.
  DecodeCrosstabHeading("a.areaid" + keys + "a.areaname", areaNId, &ok);
  EXPECT_FALSE(ok);
  DecodeCrosstabHeading("a.areaid", "1 OR 1=1", &ok);
  EXPECT_FALSE(ok);
}
