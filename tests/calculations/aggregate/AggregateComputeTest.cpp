// The unit transformation, the subtotal roll-up and the composite index computed over a small
// working database of our own, checked against plain SQL over the same rows and against values
// worked out by hand; the saved logs recomputed by LibreOffice give the values our evaluator
// gives.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

#include "calculations/kinds/AggregateLogs.h"
#include "calculations/ground/LatestValues.h"
#include "calculations/kinds/SubtotalRollup.h"
#include "calculations/ground/LogWorkbook.h"
#include "calculations/kinds/PreviewSupport.h"
#include "calculations/ground/CalcState.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/sheet/Formula.h"
#include "platform/sql/Connection.h"
#include "platform/sql/SelectInto.h"
#include "SheetTestSupport.h"
#include "support/AppFixture.h"
#include "support/CalcDataTable.h"
#include "support/QueryRows.h"
#include "support/StateTest.h"

using namespace qv;
using namespace qv::calc;

namespace {

class AggregateTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    cn = sql::Connection::Open(dir.filePath("QuorSel.mdb"), sql::Connection::Mode::Create);
    ASSERT_TRUE(cn && cn->IsOpen());
    ASSERT_TRUE(cn->ExecuteScript(
        QString(test::kCalcDataTableSql) +
        "CREATE TABLE Area (AreaId TEXT COLLATE NOCASE, AreaName TEXT COLLATE NOCASE);"));
    place = {dir.path(), "2026-12-14 20/30"};
  }
  void Add(const QString& indicator, const QString& unit, const QString& subpop, const QString& period,
           const QString& area, const QVariant& value, const QString& source = "Census", const QString& name = {}) {
    ASSERT_TRUE(cn->Execute("INSERT INTO _Data (Indicator, Unit, Subpop, TimePeriod, AreaId, AreaName, Source, DataValue)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                            {indicator, unit, subpop, period, area, name.isEmpty() ? "Area " + area : name, source, value}))
        << cn->LastError().description.toStdString();
  }
  QStringList Rows(const QString& sql) { return test::QueryRows(*cn, sql); }

  QTemporaryDir dir;
  std::unique_ptr<sql::Connection> cn;
  LogPlace place;  // where a calculation's log goes, and its stamp
};

// ---- Subtotals ------------------------------------------------------------------------------

// A hierarchy of five levels: two regions, each node with two children, the second child of a
// node below level 1 with three. Every leaf of the data level has two periods (the later one
// counts), subgroups "Total" and "Fe'male" (every fifth area lacks it), its own source.
QStringList Codes(int level) {
  QStringList codes{"001", "002"};
  for (int l = 2; l <= level; ++l) {
    QStringList next;
    for (const QString& c : codes) {
      const int children = c.endsWith("002") && l > 2 ? 3 : 2;
      for (int k = 1; k <= children; ++k) next << c + QString("%1").arg(k, 3, 10, QChar('0'));
    }
    codes = next;
  }
  return codes;
}

struct SubtotalCase {
  int dataLevel;
  int topLevel;  // 0: only the level above the data
};

class SubtotalLevels : public AggregateTest, public ::testing::WithParamInterface<SubtotalCase> {};

TEST_P(SubtotalLevels, EveryLevelIsTheSumOfItsOwnChildrenOnce) {
  const auto [d, t] = GetParam();
  const QStringList leaves = Codes(d);
  for (int i = 0; i < leaves.size(); ++i) {
    const QString& a = leaves[i];
    Add("Pop'n", "Number", "Total", "2000", a, 1.0);
    Add("Pop'n", "Number", "Total", "2005", a, 10.0 + i * 1.25, "S" + a);
    if (i % 5 != 0) Add("Pop'n", "Number", "Fe'male", "2005", a, 100.0 + i, "S" + a);
  }
  // Names for every area above the data but region 002.
  for (int l = 1; l < d; ++l)
    for (const QString& c : Codes(l))
      if (c != "002") { ASSERT_TRUE(cn->Execute("INSERT INTO Area VALUES (?, ?)", {c, "Name " + c})); }

  ASSERT_TRUE(CreateLatestValueTables(*cn, {"Pop'n"}, {"Total", "Fe'male"}));
  SubtotalOutcome out;
  QString why;
  ASSERT_TRUE(BuildSubWiz(*cn, {"Pop'n", d, t}, &out, &why)) << why.toStdString();

  const int top = t > 0 ? t : d - 1;
  for (int l = 1; l < d; ++l) {
    // Plain SQL over the data's own rows of the latest period.
    const QString expected = QString(
        "SELECT substr(AreaId, 1, %1), Subpop, SUM(DataValue), MIN(AreaId) FROM _Data WHERE TimePeriod = '2005' "
        "AND length(AreaId) = %2 GROUP BY 1, 2 ORDER BY 1, 2").arg(3 * l).arg(3 * d);
    QStringList want;
    for (const QString& r : Rows(expected)) {
      const QStringList f = r.split('|');
      want << QStringList{f[0], f[1], f[2], "S" + f[3], f[0] == "002" ? "" : "Name " + f[0]}.join('|');
    }
    const QStringList got = Rows(QString("SELECT AreaId, Subpop, DataValue, Source, IFNULL(AreaName, '') FROM SubWiz "
                                         "WHERE length(AreaId) = %1 ORDER BY 1, 2").arg(3 * l));
    if (l >= top) {
      EXPECT_EQ(got, want) << "level " << l;
    } else {
      EXPECT_TRUE(got.isEmpty()) << "level " << l << " was not asked for";
    }
  }
  EXPECT_EQ(Rows("SELECT DISTINCT TimePeriod || '|' || Unit || '|' || Indicator FROM SubWiz"),
            QStringList{"2005|Number|Pop'n"});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM SubWiz WHERE TRIM(AreaId) = '' OR length(AreaId) >= " + QString::number(3 * d)),
            QStringList{"0"});
  // The unit and source of the last row of the level above the data.
  EXPECT_EQ(out.unit, "Number");
  EXPECT_EQ(out.source, "S" + Rows(QString("SELECT MIN(AreaId) FROM _Data WHERE length(AreaId) = %1 AND substr(AreaId, 1, %2) = "
                                           "(SELECT MAX(substr(AreaId, 1, %2)) FROM _Data)")
                                       .arg(3 * d)
                                       .arg(3 * d - 3))
                                .value(0));
}

INSTANTIATE_TEST_SUITE_P(Depths, SubtotalLevels,
                         ::testing::Values(SubtotalCase{2, 0}, SubtotalCase{3, 0}, SubtotalCase{3, 1}, SubtotalCase{4, 1},
                                           SubtotalCase{4, 2}, SubtotalCase{5, 1}, SubtotalCase{5, 2}, SubtotalCase{5, 3}));

// Parents are named from Area whatever their codes hold: quotes, backslashes and control
// characters, which the names' look-up must pass on as they stand.
TEST_F(AggregateTest, SubtotalNamesParentsWhateverTheirCodesHold) {
  const QStringList parents{"a\"1", "b\\2", "c\t3", "d'4"};
  for (const QString& p : parents) {
    Add("I", "U", "Total", "2005", p + "001", 1.0);
    ASSERT_TRUE(cn->Execute("INSERT INTO Area VALUES (?, ?)", {p, "Name " + p}));
  }
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"I"}, {}));
  ASSERT_TRUE(BuildSubWiz(*cn, {"I", 2, 0}, nullptr));
  EXPECT_EQ(Rows("SELECT S.AreaId, S.AreaName FROM SubWiz S ORDER BY 1"),
            Rows("SELECT AreaId, AreaName FROM Area ORDER BY 1"));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM SubWiz WHERE AreaName IS NULL"), QStringList{"0"});
}

TEST_F(AggregateTest, SubtotalSkipsEmptySumsAndReplacesItsTable) {
  Add("I", "U", "Total", "2005", "001001", 10.0);
  Add("I", "U", "Total", "2005", "001002", 5.0);
  Add("I", "U", "Male", "2005", "001001", QVariant());  // no value: no sum for 001 Male
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"I"}, {}));
  ASSERT_TRUE(BuildSubWiz(*cn, {"I", 2, 0}, nullptr));
  EXPECT_EQ(Rows("SELECT AreaId, Subpop, DataValue FROM SubWiz"), QStringList{"001|Total|15"});
  ASSERT_TRUE(cn->Execute("UPDATE CalcTempNew2 SET DataValue = 1 WHERE DataValue IS NOT NULL"));
  ASSERT_TRUE(BuildSubWiz(*cn, {"I", 2, 0}, nullptr));
  EXPECT_EQ(Rows("SELECT AreaId, Subpop, DataValue FROM SubWiz"), QStringList{"001|Total|2"});
}

// SubWiz is emptied rather than made anew while it has _Data's columns and nothing of its own;
// once _Data has other columns, or SubWiz has an index, it is made again from _Data.
TEST_F(AggregateTest, SubtotalTableFollowsTheDataTable) {
  const auto columns = [&](const QString& table) {
    return Rows("SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || IFNULL(dflt_value, '') FROM pragma_table_info('" +
                table + "') ORDER BY cid");
  };
  Add("I", "U", "Total", "2005", "001001", 10.0);
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"I"}, {}));
  ASSERT_TRUE(BuildSubWiz(*cn, {"I", 2, 0}, nullptr));
  ASSERT_TRUE(cn->Execute("CREATE INDEX SubWizArea ON SubWiz (AreaId)"));
  ASSERT_TRUE(BuildSubWiz(*cn, {"I", 2, 0}, nullptr));
  EXPECT_EQ(Rows("SELECT name FROM sqlite_temp_master WHERE tbl_name = 'SubWiz' AND type = 'index'"), QStringList{});
  ASSERT_TRUE(cn->ExecuteScript("ALTER TABLE _Data ADD COLUMN Extra TEXT DEFAULT 'x';"));
  ASSERT_TRUE(BuildSubWiz(*cn, {"I", 2, 0}, nullptr));
  EXPECT_EQ(columns("SubWiz"), columns("_Data"));
  EXPECT_EQ(Rows("SELECT AreaId, DataValue, Extra FROM SubWiz"), QStringList{"001|10|x"});
  ASSERT_TRUE(BuildSubWiz(*cn, {"I", 2, 0}, nullptr));
  EXPECT_EQ(Rows("SELECT AreaId, DataValue FROM SubWiz"), QStringList{"001|10"});
}

// SubWiz takes _Data's columns however _Data's definition writes its name (each quoting SQLite
// allows, any blanks): a SubWiz with other columns is made again, one with the same columns is
// emptied, never filled twice.
TEST_F(AggregateTest, SubtotalTableFollowsTheDataTableWhateverItsNameQuoting) {
  const QString data = test::kCalcDataTableSql;
  const QString columns = data.mid(data.indexOf('(') + 1).chopped(1);  // the columns and ")", without ";"
  const QString heads[] = {"CREATE TABLE \"_Data\" (", "create table [_Data](", "CREATE TABLE `_Data`(",
                           "CREATE\tTABLE\n_Data(", "  Create  Table  \"_data\"\t("};
  for (const QString& head : heads) {
    SCOPED_TRACE(head.toStdString());
    // A SubWiz of other columns, its definition written the same way.
    QString subWizHead = head;
    subWizHead.replace("_Data", "SubWiz", Qt::CaseInsensitive);
    // SubWiz is a TEMP table of the connection that computes.
    subWizHead.replace(QRegularExpression("table", QRegularExpression::CaseInsensitiveOption), "TEMP TABLE");
    ASSERT_TRUE(cn->ExecuteScript("DROP TABLE IF EXISTS temp.SubWiz; DROP TABLE _Data;"));
    ASSERT_TRUE(cn->Execute(subWizHead + "AreaId TEXT, DataValue REAL)"));
    ASSERT_TRUE(cn->Execute(head + columns));
    Add("I", "U", "Total", "2005", "001001", 10.0);
    ASSERT_TRUE(CreateLatestValueTables(*cn, {"I"}, {}));
    for (int run = 0; run < 2; ++run) {
      ASSERT_TRUE(BuildSubWiz(*cn, {"I", 2, 0}, nullptr));
      EXPECT_EQ(Rows("SELECT name, type FROM pragma_table_info('SubWiz') ORDER BY cid"),
                Rows("SELECT name, type FROM pragma_table_info('_Data') ORDER BY cid"));
      EXPECT_EQ(Rows("SELECT AreaId, Subpop, DataValue FROM SubWiz"), QStringList{"001|Total|10"});
    }
  }
}

// Codes compare without case, as everywhere in the data: children whose codes differ only in
// case share one parent, which takes the first child's code, period and source and its name
// from the area table once.
TEST_F(AggregateTest, SubtotalGroupsCodesWithoutCase) {
  Add("I", "U", "Total", "2004", "a01002", 5.0, "Later");
  Add("I", "U", "Total", "2003", "A01001", 10.0, "First");
  Add("I", "U", "total", "2005", "A01003", 1.5, "Last");
  ASSERT_TRUE(cn->Execute("INSERT INTO Area VALUES ('A01', 'Upper')"));
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"I"}, {}));
  ASSERT_TRUE(BuildSubWiz(*cn, {"i", 2, 0}, nullptr));
  EXPECT_EQ(Rows("SELECT AreaId, AreaName, Subpop, DataValue, TimePeriod, Source FROM SubWiz"),
            QStringList{"A01|Upper|Total|16.5|2003|First"});
}

// The roll-up groups the rows itself; it must give what SQL's grouping without case gives, row
// for row and in the same order: codes and subgroups differing only in case, a Null subgroup
// apart from an empty one, a parent of blanks left out, a parent without name, a code that is
// not ASCII (cut by characters), texts trimmed of blanks, a pair whose values are all Null.
TEST_F(AggregateTest, SubtotalGroupsAsSqlGroupsWithoutCase) {
  ASSERT_TRUE(sql::SelectInto(*cn, "CalcTempNew2", "SELECT * FROM _Data WHERE 0"));
  const QStringList children[] = {{"   001", "   002"}, {"00A001", "00A00x"}, {"00a002", "00a00y"},
                                  {"\u00e9" "01001", "\u00e9" "01002"}, {"0b1001"}, {"0B1002", "0B1003"}};
  const QVariant subgroups[] = {"Total", "total", "Fe'male", QVariant(), "", " Total "};
  int i = 0;
  for (const QStringList& codes : children)
    for (const QString& code : codes)
      for (const QVariant& subgroup : subgroups) {
        ++i;
        const QVariant value = i % 11 == 0 || (code.startsWith("0b1", Qt::CaseInsensitive) && subgroup == "") ? QVariant() : 0.25 * (i % 7);
        ASSERT_TRUE(cn->Execute("INSERT INTO CalcTempNew2 (Indicator, Unit, Subpop, TimePeriod, AreaId, Source, DataValue)"
                                " VALUES ('I', ?, ?, ?, ?, ?, ?)",
                                {QString(" U%1 ").arg(i % 3), subgroup, QString("  %1").arg(2000 + i % 5), code,
                                 QString("S %1 ").arg(i), value}));
      }
  ASSERT_TRUE(cn->ExecuteScript("INSERT INTO Area VALUES ('00a', 'Lower'), ('\u00e9' || '01', 'Accent'), ('0B1', 'B');"));
  ASSERT_TRUE(BuildSubWiz(*cn, {"I", 2, 0}, nullptr));
  const QStringList want = Rows(
      "SELECT quote(substr(MIN(d.AreaId), 1, 3)), quote((SELECT A.AreaName FROM Area A WHERE A.AreaId = substr(d.AreaId, 1, 3))),"
      " quote(trim(d.Subpop, ' ')), quote(trim(d.TimePeriod, ' ')), quote(trim(d.Unit, ' ')), quote(trim(d.Source, ' ')),"
      " SUM(d.DataValue) FROM CalcTempNew2 d WHERE length(d.AreaId) = 6 GROUP BY substr(d.AreaId, 1, 3) COLLATE NOCASE,"
      " d.Subpop HAVING trim(substr(d.AreaId, 1, 3), ' ') <> '' AND SUM(d.DataValue) IS NOT NULL"
      " ORDER BY substr(d.AreaId, 1, 3) COLLATE NOCASE, d.Subpop");
  // Three parents of five subgroups; 0b1 has no value for the empty subgroup.
  EXPECT_EQ(want.size(), 3 * 5 - 1) << want.join("\n").toStdString();
  EXPECT_EQ(Rows("SELECT quote(AreaId), quote(AreaName), quote(Subpop), quote(TimePeriod), quote(Unit), quote(Source), "
                 "DataValue FROM SubWiz ORDER BY rowid"),
            want);
}

// Data at every level of the hierarchy: a region with its own value, a province with its own
// value and districts below it, one without a value whose districts have them, a province whose
// value is Null in its latest period, a level-2 area without children, subgroups that only some
// areas have. Each parent is the sum of its children as written: a child's subtotal where it has
// one, else its own value; so it counts the areas below it that have a value and no valued area
// below them, whatever their level (plain SQL over the hierarchy below, not level by level).
class SubtotalUneven : public AggregateTest, public ::testing::WithParamInterface<int> {};

TEST_P(SubtotalUneven, EveryAreaCountsOnceWhateverItsLevel) {
  const int top = GetParam();
  const struct {
    const char* area;
    const char* subpop;
    const char* period;
    QVariant value;
  } rows[] = {{"001", "Total", "2005", 1000.0},         {"001001", "Total", "2005", 300.0},
              {"001001", "Total", "2001", 9999.0},      {"001001001001", "Total", "2005", 10.0},
              {"001001001002", "Total", "2005", 20.0},  {"001001001002", "Female", "2005", 11.0},
              {"001001002", "Total", "2005", 50.0},     {"001001002", "Female", "2005", 26.0},
              {"001001002001", "Total", "2005", 7.0},   {"001002", "Total", "2005", 40.0},
              {"001002001", "Total", "2005", 5.0},      {"002001", "Total", "2005", QVariant()},
              {"002001", "Total", "2001", 777.0},       {"002001001", "Total", "2005", 9.0},
              {"002001001001", "Total", "2005", 4.0},   {"002001002001", "Total", "2005", 3.5},
              {"002001002001", "Female", "2005", 1.5},  {"002002", "Total", "2005", 30.0},
              {"002002", "Female", "2005", 16.0}};
  for (const auto& r : rows) Add("Pop", "Number", r.subpop, r.period, r.area, r.value);
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"Pop"}, {"Total", "Female"}));
  QString why;
  ASSERT_TRUE(BuildSubWiz(*cn, {"Pop", 4, top}, nullptr, &why)) << why.toStdString();

  // The latest row of each area and subgroup, then for a parent of level l the values of the
  // areas below it that have no valued area below them.
  const QString latest =
      "WITH latest AS (SELECT AreaId, Subpop, DataValue FROM _Data d WHERE TimePeriod = (SELECT MAX(TimePeriod) FROM "
      "_Data e WHERE e.AreaId = d.AreaId AND e.Subpop = d.Subpop) AND DataValue IS NOT NULL) ";
  for (int l = 1; l <= 3; ++l) {
    const QString expected =
        latest + QString("SELECT substr(x.AreaId, 1, %1), x.Subpop, SUM(x.DataValue) FROM latest x WHERE "
                         "length(x.AreaId) > %1 AND NOT EXISTS (SELECT 1 FROM latest y WHERE y.Subpop = x.Subpop AND "
                         "length(y.AreaId) > length(x.AreaId) AND substr(y.AreaId, 1, length(x.AreaId)) = x.AreaId) "
                         "GROUP BY 1, 2 ORDER BY 1, 2")
                     .arg(3 * l);
    const QStringList got = Rows(
        QString("SELECT AreaId, Subpop, DataValue FROM SubWiz WHERE length(AreaId) = %1 ORDER BY 1, 2").arg(3 * l));
    if (l >= (top > 0 ? top : 3)) {
      EXPECT_EQ(got, Rows(expected)) << "level " << l;
    } else {
      EXPECT_TRUE(got.isEmpty()) << "level " << l << " was not asked for";
    }
  }
  // Worked by hand: 001001 counts as its subtotal, 37 (30 + 7), not its own 300, and so does
  // 001001002 within it (7, not its own 50); its women, without a subtotal below it, count with
  // their own 26. The region 002 takes 002002's own values, which has nothing below it.
  if (top == 1) {
    EXPECT_EQ(Rows("SELECT AreaId, Subpop, DataValue FROM SubWiz WHERE length(AreaId) <= 6 ORDER BY 1, 2"),
              (QStringList{"001|Female|37", "001|Total|42", "001001|Female|37", "001001|Total|37",
                           "001002|Total|5", "002|Female|17.5", "002|Total|37.5", "002001|Female|1.5",
                           "002001|Total|7.5"}));
  }
  // Every parent is the sum of its children as written: a child's row of SubWiz, else its own
  // latest value.
  if (top == 1) {
    const QStringList unequal = Rows(
        latest + "SELECT p.AreaId, p.Subpop, p.DataValue, (SELECT SUM(COALESCE(w.DataValue, v.DataValue)) FROM (SELECT "
                 "AreaId, Subpop FROM SubWiz UNION SELECT AreaId, Subpop FROM latest) c LEFT JOIN SubWiz w ON "
                 "w.AreaId = c.AreaId AND w.Subpop = c.Subpop LEFT JOIN latest v ON v.AreaId = c.AreaId AND v.Subpop "
                 "= c.Subpop WHERE c.Subpop = p.Subpop AND length(c.AreaId) = length(p.AreaId) + 3 AND "
                 "substr(c.AreaId, 1, length(p.AreaId)) = p.AreaId) AS s FROM SubWiz p WHERE abs(p.DataValue - s) > 1e-9");
    EXPECT_TRUE(unequal.isEmpty()) << unequal.join('\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(TopLevels, SubtotalUneven, ::testing::Values(0, 1, 2));

TEST_F(AggregateTest, SubtotalLevelChoices) {
  const QList<bool> on{true, false, true, false, false, false, false, false, false, false};
  const QList<bool> firstFour{true, true, true, true, false, false, false, false, false, false};
  EXPECT_EQ(SubtotalLevelLengths(on, firstFour), (QList<int>{3, 9}));
  EXPECT_EQ(SubtotalLevelLengths({false, true, false}, {true, true, true}), QList<int>{6});
  // A box that cannot be ticked ends the scan.
  EXPECT_EQ(SubtotalLevelLengths({true, false, true}, {true, false, true}), QList<int>{3});
  EXPECT_EQ(SubtotalTopLevel(on, 5), 1);
  EXPECT_EQ(SubtotalTopLevel({false, true, true, true}, 5), 2);
  EXPECT_EQ(SubtotalTopLevel({false, false, false, true}, 5), 0);  // level D - 1 alone
}

TEST_F(AggregateTest, SubtotalLogPutsEachValueUnderItsOwnSubgroup) {
  SubtotalLog log;
  log.indicator = "I";
  log.subgroups = {"Female", "Male", "Total"};
  log.rows = {{"001", "North", "Male", 4.5}, {"001", "North", "Total", 9.0}, {"002", "South", "Female", 1.0},
              {"002", "South", "Total", 2.0}};
  auto wb = BuildSubtotalLog(log, place);
  const sheet::Sheet& s = *wb->SheetAt(0);
  EXPECT_EQ(s.DisplayText(10, 3), "Female");
  EXPECT_EQ(s.DisplayText(12, 1), "001");
  EXPECT_TRUE(s.GetValue(12, 3).IsEmpty());
  EXPECT_EQ(s.GetValue(12, 4).number, 4.5);
  EXPECT_EQ(s.GetValue(12, 5).number, 9.0);
  EXPECT_EQ(s.GetValue(13, 3).number, 1.0);
  EXPECT_TRUE(s.GetValue(13, 4).IsEmpty());
  EXPECT_EQ(s.GetValue(13, 5).number, 2.0);
}

// ---- Unit transformation ----------------------------------------------------------------------

TEST_F(AggregateTest, FactorsAreNumbersOrRefused) {
  const QLocale fr(QLocale::French, QLocale::France);
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"1000", true, 1000}, {" 2.5 ", true, 2.5}, {"2,5", true, 2.5},  {"-0.001", true, -0.001},
               {"1e3", true, 1000},  {"", false, 0},       {"abc", false, 0},   {"2.5 Where 1=1", false, 0},
               {"1 000", false, 0},  {"inf", false, 0},    {"2.5'", false, 0}};
  for (const auto& c : cases) {
    const std::optional<double> f = ParseFactor(c.text, fr);
    EXPECT_EQ(f.has_value(), c.ok) << c.text;
    if (f && c.ok) { EXPECT_DOUBLE_EQ(*f, c.value) << c.text; }
  }
  int bad = -1;
  EXPECT_FALSE(ReadFactors({{"t", "1000"}, {"kg", "x1"}}, &bad).has_value());
  EXPECT_EQ(bad, 1);
}

TEST_F(AggregateTest, TransformConvertsEveryRowByItsUnitsFactor) {
  Add("Weight", "t", "Total", "2000", "001", 5.0);
  Add("Weight", "t", "Total", "2005", "001", 2.5);
  Add("Weight", "kg", "Total", "2005", "001", 700.0);
  Add("Weight", "m'3 \"net\"", "Female", "2005", "002", 4.0);
  Add("Other", "t", "Total", "2005", "002", 9.0);
  const QList<UnitFactor> factors{{"t", 1000}, {"KG", 1}, {" m'3 \"net\" ", 2.5}};
  QString why;
  ASSERT_TRUE(BuildTUnitWiz(*cn, "Weight", factors, &why)) << why.toStdString();
  // Every row of the indicator, converted by the factor of its own unit.
  EXPECT_EQ(Rows("SELECT AreaId, Unit, TimePeriod, Conv_Factor, Target_Unit FROM TUnitWiz ORDER BY rowid"),
            Rows("SELECT AreaId, Unit, TimePeriod, CASE Unit WHEN 't' THEN 1000 WHEN 'kg' THEN 1 ELSE 2.5 END, "
                 "DataValue * CASE Unit WHEN 't' THEN 1000 WHEN 'kg' THEN 1 ELSE 2.5 END FROM _Data "
                 "WHERE Indicator = 'Weight' ORDER BY rowid"));
  // A unit without a factor refuses the run and leaves the last table as it was.
  EXPECT_FALSE(BuildTUnitWiz(*cn, "Weight", {{"t", 2}}, &why));
  EXPECT_TRUE(why.contains("kg")) << why.toStdString();
  EXPECT_EQ(Rows("SELECT COUNT(*), SUM(Conv_Factor = 1000) FROM TUnitWiz"), QStringList{"4|2"});

  TransformLog log;
  log.indicator = "Weight";
  log.targetUnit = "kg";
  log.decimals = "2";
  log.rows = ReadTUnitWiz(*cn);
  std::vector<CalcLogRow> handOn;
  auto wb = BuildTransformLog(log, &handOn, place);
  const sheet::Sheet& s = *wb->SheetAt(0);
  ASSERT_EQ(handOn.size(), 4u);
  EXPECT_EQ(handOn[0].value, "5000.00");
  EXPECT_EQ(handOn[3].value, "10.00");
  EXPECT_EQ(handOn[3].areaId, "002");
  EXPECT_EQ(handOn[3].subgroup, "Female");
  EXPECT_EQ(s.DisplayText(10, 6), "kg");
  EXPECT_EQ(s.DisplayText(12, 6), "5000.00");
  EXPECT_EQ(s.DisplayText(15, 3), "m'3 \"net\"");
  EXPECT_EQ(s.DisplayText(15, 5), "2.5");
}

// ---- Composite index ----------------------------------------------------------------------------

struct IndexCase {
  const char* name;
  QStringList areas;         // codes taken part
  bool aHigh;
  QList<double> composite;   // by area code, rounded to two decimals
};

class IndexCases : public AggregateTest, public ::testing::WithParamInterface<IndexCase> {};

// Two indicators: A 10, 20, 40; B 5, missing, 15 over the areas 001 "North", 002 "North" and
// 003 "South". Weights 50 and 50, scale 0 to 100, two decimals.
TEST_P(IndexCases, MatchesHandComputedValues) {
  const IndexCase& c = GetParam();
  const QList<double> a{10, 20, 40};
  const QStringList names{"North", "North", "South"};
  for (int i = 0; i < 3; ++i) {
    const QString code = QString("00%1").arg(i + 1);
    if (!c.areas.contains(code)) continue;
    Add("A", "U", "Total", "2005", code, a[i], "Census", names[i]);
    if (i != 1) Add("B", "U", "Total", "2005", code, i == 0 ? 5.0 : 15.0, "Census", names[i]);
  }
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"A", "B"}, {}));
  CompositeLog log;
  log.decimals = "2";
  ASSERT_EQ(ShowIndex(*cn, {{"A", "", "50", c.aHigh}, {"B", "", "50", true}}, false, "0", "100", &log.grid),
            IndexGridStatus::Ok);
  auto wb = BuildIndexLog(log, place);
  const sheet::Sheet& s = *wb->SheetAt(0);
  const int col = IndexColumnCount(log.grid);
  ASSERT_EQ(log.grid.areas.size(), c.composite.size());
  for (int i = 0; i < c.composite.size(); ++i) {
    const sheet::Value v = s.GetValue(kIndexFirstRow + i, col);
    EXPECT_TRUE(v.IsNumber()) << c.name << " row " << i << " " << v.text.toStdString();
    EXPECT_DOUBLE_EQ(v.number, c.composite[i]) << c.name << " area " << log.grid.areas[i].areaId.toStdString();
    EXPECT_EQ(s.DisplayText(kIndexFirstRow + i, col + 1), log.grid.areas[i].areaId);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, IndexCases,
    ::testing::Values(IndexCase{"two of one name", {"001", "002", "003"}, true, {0, 41.67, 100}},
                      IndexCase{"reversed direction", {"001", "002", "003"}, false, {0, 100, 0}},
                      IndexCase{"one area", {"002"}, true, {100}}),
    [](const auto& info) { return QString(info.param.name).replace(' ', '_').toStdString(); });

TEST_F(AggregateTest, IndexGridMarksMeansAndWritesTheFormulas) {
  Add("A", "U", "F", "2005", "001", 10.0);
  Add("A", "U", "F", "2005", "002", 20.0);
  Add("B's", "U", "F", "2005", "001", 3.5);
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"A", "B's"}, {"F"}));
  IndexGrid g;
  ASSERT_EQ(ShowIndex(*cn, {{"A", "F", "0", true}, {"B's", "F", "0", false}}, true, "0", "1", &g),
            IndexGridStatus::ZeroWeights);
  ASSERT_EQ(ShowIndex(*cn, {{"A", "F", "60", true}, {"B's", "F", "40", false}}, true, "0", "1", &g), IndexGridStatus::Ok);
  ASSERT_EQ(g.areas.size(), 2);
  EXPECT_EQ(g.columns[1].heading, "B's ~ F");
  EXPECT_EQ(g.areas[1].values, (QStringList{"20", "M3.5"}));
  PrefsRef().sFontName = "Liberation Serif";
  PrefsRef().iFontSize = 9;
  CompositeLog log{g, "1", {}};
  auto wb = BuildIndexLog(log, place);
  const sheet::Sheet& s = *wb->SheetAt(0);
  // The area codes after the index in the interface's font, like the names and values.
  for (int col : {1, 2, 7, 8}) EXPECT_EQ(s.StyleAt(16, col).font.size, 9) << "column " << col;
  EXPECT_EQ(s.StyleAt(16, 8).font.name, "Liberation Serif");
  EXPECT_EQ(s.DisplayText(16, 8), "001");
  EXPECT_EQ(s.Formula(16, 3), "= IF((Max($B$16:$B$17) - Min($B$16:$B$17)) = 0,1,IF($B$11,(B16 - Min($B$16:$B$17)) / "
                              "(Max($B$16:$B$17) - Min($B$16:$B$17)), (B16 - Max($B$16:$B$17)) / (Min($B$16:$B$17) - "
                              "Max($B$16:$B$17))))");
  EXPECT_EQ(s.Formula(17, 6), "= (C17*$B$10 + E17*$D$10) / ($B$10 + $D$10)");
  EXPECT_TRUE(s.Formula(17, 7).startsWith("= ROUND(IF((Max($F$16:$F$17) - Min($F$16:$F$17)) = 0, $B$8,$B$7 + ( (F17 - "))
      << s.Formula(17, 7).toStdString();
  EXPECT_TRUE(s.Formula(17, 7).endsWith(",$E$7)"));
  EXPECT_EQ(s.DisplayText(13, 4), "B's");
  EXPECT_EQ(s.DisplayText(14, 4), "F");
  EXPECT_EQ(s.DisplayText(17, 4), "3.50");
  EXPECT_TRUE(s.StyleAt(17, 4).font.bold);
  // Scores 0 and 1 for A; B the same everywhere: 1. Index scores 0.4 and 1 on the scale 0 to 1.
  EXPECT_EQ(s.GetValue(16, 7).number, 0.0);
  EXPECT_EQ(s.GetValue(17, 7).number, 1.0);
}

// The grid holds values and means in "." notation whatever the user's locale: the log's cells
// are those numbers also where the locale reads "." as the thousands separator (1.234 is not
// 1234), below 1 and below 0 alike.
TEST_F(AggregateTest, IndexValuesKeepTheirPointInEveryLocale) {
  Add("A", "U", "Total", "2005", "001", 1.234);
  Add("A", "U", "Total", "2005", "002", 0.125);
  Add("B", "U", "Total", "2005", "001", 2.5);
  Add("B", "U", "Total", "2005", "002", -0.375);
  Add("B", "U", "Total", "2005", "003", 7.0);
  Add("A", "U", "Total", "2005", "004", -1.125);
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"A", "B"}, {}));
  // Each area's value of A and B, or the indicator's mean where the area has none.
  const QString of = "COALESCE((SELECT DataValue FROM _Data WHERE Indicator = '%1' AND AreaId = x.AreaId), (SELECT "
                     "AVG(DataValue) FROM _Data WHERE Indicator = '%1'))";
  const QStringList expected = Rows("SELECT printf('%.4f', " + of.arg("A") + ") || '|' || printf('%.4f', " + of.arg("B") +
                                    ") FROM (SELECT DISTINCT AreaId FROM _Data) x ORDER BY AreaId");
  ASSERT_EQ(expected.size(), 4);
  for (const QLocale::Language language : {QLocale::English, QLocale::German, QLocale::French}) {
    SCOPED_TRACE(QLocale::languageToString(language).toStdString());
    const QLocale before;
    QLocale::setDefault(QLocale(language));
    CompositeLog log;
    log.decimals = "2";
    const IndexGridStatus shown =
        ShowIndex(*cn, {{"A", "", "50", true}, {"B", "", "50", true}}, false, "0", "100", &log.grid);
    std::unique_ptr<sheet::Workbook> wb = shown == IndexGridStatus::Ok ? BuildIndexLog(log, place) : nullptr;
    QLocale::setDefault(before);
    ASSERT_TRUE(wb);
    const sheet::Sheet& s = *wb->SheetAt(0);
    QStringList got;
    for (int i = 0; i < expected.size(); ++i) {
      const sheet::Value a = s.GetValue(kIndexFirstRow + i, 2), b = s.GetValue(kIndexFirstRow + i, 4);
      EXPECT_TRUE(a.IsNumber() && b.IsNumber()) << "row " << i;
      got << QString::asprintf("%.4f|%.4f", a.number, b.number);
    }
    EXPECT_EQ(got.join('\n').toStdString(), expected.join('\n').toStdString());
  }
}

// Every row's scores take the lowest and highest value of their whole column: the log of many
// areas is recalculated once, reading each column once, not once per row (which froze the
// preview for minutes at a few thousand areas), and its values stay those of the formulas
// computed row by row.
TEST_F(AggregateTest, IndexLogOfManyAreasIsComputedInOnePassOverEachColumn) {
  const int areas = 500;
  ASSERT_TRUE(cn->Execute("BEGIN"));
  for (int i = 0; i < areas; ++i) {
    const QString code = QString("001%1").arg(i + 1, 4, 10, QChar('0'));
    Add("A", "t", "Total", "2005", code, 3.0 + (i * 37) % 101);
    if (i % 7 != 3) Add("B", "kg", "Total", "2005", code, 40.0 - (i * 13) % 29);
  }
  ASSERT_TRUE(cn->Execute("COMMIT"));
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"A", "B"}, {}));
  CompositeLog log;
  log.decimals = "2";
  ASSERT_EQ(ShowIndex(*cn, {{"A", "", "70", true}, {"B", "", "30", false}}, false, "0", "100", &log.grid),
            IndexGridStatus::Ok);
  ASSERT_EQ(log.grid.areas.size(), areas);
  const std::unique_ptr<sheet::Workbook> wb = BuildIndexLog(log, place);
  const sheet::Sheet& s = *wb->SheetAt(0);
  const int first = kIndexFirstRow, last = IndexLastRow(log.grid), c = IndexColumnCount(log.grid);
  // What the preview reads of the log, and its save, ask for nothing more.
  for (int row = first; row <= last; ++row) (void)s.GetValue(row, c);
  ASSERT_TRUE(wb->SaveAs(dir.filePath("Index.xlsx")).ok());
  EXPECT_EQ(wb->Cost().recalculations, 1);
  EXPECT_EQ(wb->Cost().formulas, qint64(areas) * 4);  // two scores, the index score and the index
  // Each formula reads a few cells of its own row and each column is read a few times in all:
  // a few reads per cell of the sheet, where reading the columns for every row took thousands.
  EXPECT_LE(wb->Cost().cellsRead, 10 * qint64(s.Cells().size())) << wb->Cost().cellsRead;

  // The values as each formula gives them alone, over the same cells.
  for (int row = first; row <= last; row += 37)
    for (int col : {3, 5, c - 1, c}) {
      const sheet::Value alone = sheet::EvaluateFormula(s, s.Formula(row, col));
      EXPECT_EQ(s.GetValue(row, col), alone) << sheet::Address(row, col, false).toStdString();
    }
}

// The saved log holds each number in the fewest digits that read back as the value the log
// computed (65.71, not 65.70999999999999), and a score of a reversed indicator at its highest
// value as 0, never -0.
TEST_F(AggregateTest, SavedIndexLogWritesEachNumberInItsFewestDigits) {
  const QList<double> a{65.71, 34.29, 0.1 + 0.2};
  for (int i = 0; i < 3; ++i) {
    Add("A", "U", "Total", "2005", QString("00%1").arg(i + 1), a[i]);
    Add("B", "U", "Total", "2005", QString("00%1").arg(i + 1), 100 - a[i]);
  }
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"A", "B"}, {}));
  CompositeLog log;
  log.decimals = "2";
  ASSERT_EQ(ShowIndex(*cn, {{"A", "", "50", false}, {"B", "", "50", true}}, false, "0", "100", &log.grid),
            IndexGridStatus::Ok);
  auto wb = BuildIndexLog(log, place);
  const QString file = dir.filePath("Index.xlsx");
  ASSERT_TRUE(wb->SaveAs(file).ok());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray xml;
  for (const auto& [name, bytes] : sheet::test::ZipParts(f.readAll()))
    if (name == "xl/worksheets/sheet1.xml") xml = bytes;
  ASSERT_FALSE(xml.isEmpty());
  // Every number cell (a cell without a type) with its value: <c r="B16" s="3"><f>...</f><v>65.71</v></c>.
  static const QRegularExpression cell(R"re(<c r="([A-Z]+[0-9]+)"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>)re");
  int numbers = 0, tails = 0;
  for (auto it = cell.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(2).contains(" t=")) continue;
    const QString text = m.captured(3);
    const double value = text.toDouble();
    ++numbers;
    EXPECT_NE(text, "-0") << m.captured(1).toStdString();
    // No fewer significant digits read back as the same number.
    const QString digits = QString(text).remove(QRegularExpression("[eE].*$")).remove(QRegularExpression("[^0-9]"))
                               .remove(QRegularExpression("^0+"))
                               .remove(QRegularExpression("0+$"));
    for (int n = 1; n < digits.size(); ++n)
      EXPECT_NE(QString::number(value, 'g', n).toDouble(), value)
          << m.captured(1).toStdString() << " " << text.toStdString() << " reads back in " << n << " digits";
    if (QString::number(value, 'g', 15) != QString::number(value, 'g', 17)) ++tails;
  }
  EXPECT_GT(numbers, 20);
  EXPECT_GT(tails, 0);  // the values the library would have written with a tail are there
  // The text read back is the value the log computed.
  auto back = sheet::Workbook::Open(file);
  ASSERT_TRUE(back.ok());
  for (int r = kIndexFirstRow; r < kIndexFirstRow + 3; ++r)
    for (int c = 1; c <= IndexColumnCount(log.grid); ++c)
      if (wb->SheetAt(0)->GetValue(r, c).IsNumber()) {
        EXPECT_EQ(back.value()->SheetAt(0)->GetValue(r, c).number, wb->SheetAt(0)->GetValue(r, c).number) << r << "," << c;
      }
}

// ---- The header block of every log -------------------------------------------------------------

// Each log opens both sheets with the shared header block: the stamp made fit for a file name by
// the one rule of every calculation log, and, for a language that asks for it, the stamp and file
// name in the fallback font after the interface font of the rows around them.
TEST_F(AggregateTest, EveryLogOpensWithTheSharedHeaderBlock) {
  PrefsRef().sFontName = "Liberation Serif";
  PrefsRef().iFontSize = 9;
  App().sLanguageCode = "Deutsch [de]";
  SettingsRef().sCustomToolTip = "Deutsch [de]";
  SettingsRef().sDefaultFont = "Liberation Mono";
  SettingsRef().iDefaultFontSize = 11;
  place.stamp = "14/12/2026 20:15:03";
  const struct {
    const char* word;
    std::unique_ptr<sheet::Workbook> wb;
  } logs[] = {{"Sub total", BuildSubtotalLog(SubtotalLog{"I", {"Total"}, {{"001", "North", "Total", 1.0}}, {}}, place)},
              {"Transform unit", BuildTransformLog(TransformLog{"I", "kg", "1", {}, {}}, nullptr, place)},
              {"Composite Index", BuildIndexLog(CompositeLog{}, place)}};
  for (const auto& log : logs) {
    for (int i = 0; i < 2; ++i) {
      const sheet::Sheet& s = *log.wb->SheetAt(i);
      EXPECT_EQ(s.DisplayText(5, 2), QString("Log_%1 (14_12_2026 20_15_03).xlsx").arg(log.word)) << log.word;
      EXPECT_EQ(s.DisplayText(4, 2), "14/12/2026 20:15:03") << log.word;
      for (int row : {4, 5}) {
        EXPECT_EQ(s.StyleAt(row, 2).font.name, "Liberation Mono") << log.word << " sheet " << i << " row " << row;
        EXPECT_EQ(s.StyleAt(row, 2).font.size, 11) << log.word << " sheet " << i << " row " << row;
      }
      EXPECT_EQ(s.StyleAt(3, 2).font.name, "Liberation Serif") << log.word << " sheet " << i;
      EXPECT_EQ(s.StyleAt(1, 1).font.size, 14) << log.word << " sheet " << i;
      EXPECT_TRUE(s.StyleAt(1, 1).font.bold && s.StyleAt(1, 1).font.italic) << log.word << " sheet " << i;
    }
  }
}

// ---- The inputs sheets of every kind -----------------------------------------------------------

// Every cell from row 9 on: value, number format, alignment and font, one line each.
QStringList DumpCells(const sheet::Sheet& s) {
  QStringList out;
  for (const auto& [key, cell] : s.Cells()) {
    const int r = sheet::Sheet::KeyRow(key), c = sheet::Sheet::KeyCol(key);
    if (r < 9) continue;
    const sheet::Value v = s.GetValue(r, c);
    const sheet::Style& st = s.StyleAt(r, c);
    const QString value = v.IsNumber() ? "N:" + QString::number(v.number, 'g', 17)
                          : v.IsBool() ? QString(v.number != 0 ? "B:1" : "B:0")
                          : v.IsEmpty() ? QString("E:")
                                        : "T:" + v.text;
    out << QString("%1 %2 fmt=%3 align=%4 font=%5/%6%7 wrap=%8")
               .arg(sheet::Address(r, c, false), value, st.numberFormat)
               .arg(int(st.halign))
               .arg(st.font.name)
               .arg(st.font.size)
               .arg(st.font.bold ? " bold" : "")
               .arg(int(st.wrap));
  }
  return out;
}

// The inputs sheets of the three aggregate kinds and the area blocks of the three ratio kinds,
// in English and in a language with a fallback font, over rows with leading zeros, an empty
// value, a name that reads as a number and one that begins with an apostrophe, compared with
// the golden file written before the two kinds shared one writer. Since then the aggregate logs
// keep texts as they stand, as the ratio logs did: a subgroup "007", a unit "1,000" and a
// source "'Survey" had become the numbers 7 and 1000 and the text "Survey".
// The header rows are the interface texts of the language shown, English and French.
// QUORVEL_WRITE_GOLDEN=1 writes the golden file instead of comparing it.
TEST_F(AggregateTest, InputsSheetsOfEveryKindKeepTheirCellsAndFormats) {
  test::AppFixture app;
  ASSERT_TRUE(app.ok());
  FillLanguageArray();
  const QList<InputRow> inputs{
      {"001", "North", "Pop'n", "Total", "2005", 12.5, "Number", "Census"},
      {"001", "North", "Pop'n", "007", "2004", QVariant(), "Number", "'Survey"},
      {"002", "2005", "Pop'n", "Total", "2005-2006", 3.0, "1,000", "Census"},
  };
  const QList<AreaBlock> blocks{
      {"001", "North", {{"Numerator", "Pop'n", "Total", "2005", 12.5, "Number", "Census"},
                        {"Denominator", "Pop'n", "007", "2004", QVariant(), "Number", "'Survey"}}},
      {"002", "2005", {{"Numerator", "Pop'n", "Total", "2005-2006", 3.0, "1,000", "Census"}}},
  };
  QStringList dump;
  for (const bool english : {true, false}) {
    PrefsRef().sFontName = "Liberation Serif";
    PrefsRef().iFontSize = 9;
    SettingsRef().sEnglishColumn = "English [en]";
    App().sLanguageCode = english ? "English [en]" : "French [fr]";
    ReadTranslateFile();
    ASSERT_FALSE(GetString("Comm_Datavalue").isEmpty());
    SettingsRef().sDefaultFont = "Liberation Mono";
    SettingsRef().iDefaultFontSize = 11;
    SettingsRef().bUseDefaultFontSize = true;
    const QString language = english ? "en" : "fr";
    const struct {
      const char* kind;
      std::unique_ptr<sheet::Workbook> wb;
    } logs[] = {{"transform", BuildTransformLog(TransformLog{"Pop'n", "kg", "1", {}, inputs}, nullptr, place)},
                {"subtotal", BuildSubtotalLog(SubtotalLog{"Pop'n", {"Total"}, {}, inputs}, place)},
                {"index", BuildIndexLog(CompositeLog{{}, "1", inputs}, place)}};
    for (const auto& log : logs) {
      dump << QString("== %1 %2").arg(log.kind, language);
      dump << DumpCells(*log.wb->SheetAt(1));
    }
    const struct {
      const char* kind;
      int left, right;
      QList<int> fallback;
    } ratios[] = {{"hminus", 5, 9, {1, 5, 6, 8}}, {"formula", 5, 0, {1, 5, 6, 8}}, {"percent", 6, 7, {1, 6, 7, 9}}};
    for (const auto& ratio : ratios) {
      LogWorkbook log("PERCENT", "Percent");
      dump << QString("== %1 %2 last row %3")
                  .arg(ratio.kind, language)
                  .arg(WriteAreaBlocks(log.Inputs(), blocks,
                                       {.leftColumn = ratio.left, .rightColumn = ratio.right, .fallbackColumns = ratio.fallback}));
      dump << DumpCells(log.Inputs());
    }
  }
  const QByteArray text = dump.join('\n').toUtf8() + '\n';
  QFile golden(QDir(qEnvironmentVariable("QUORVEL_SOURCE_DIR")).filePath("tests/calculations/aggregate/InputsSheets.golden"));
  if (qEnvironmentVariableIntValue("QUORVEL_WRITE_GOLDEN")) {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
    golden.write(text);
    return;
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  const QStringList expected = QString::fromUtf8(golden.readAll()).split('\n');
  const QStringList got = QString::fromUtf8(text).split('\n');
  for (int i = 0; i < std::max(expected.size(), got.size()); ++i)
    ASSERT_EQ(got.value(i), expected.value(i)) << "line " << i + 1 << " of " << golden.fileName().toStdString();
}

// ---- The logs as LibreOffice recomputes them ---------------------------------------------------

TEST_F(AggregateTest, SavedLogsRecomputedByLibreOfficeMatchOurValues) {
  // LibreOffice is one of the judges the test machines install: without it the comparison fails
  // rather than passing unseen.
  ASSERT_FALSE(QStandardPaths::findExecutable("soffice").isEmpty())
      << "LibreOffice (soffice) is not installed; scripts/setup installs it";
  for (int i = 0; i < 6; ++i) {
    const QString code = QString("001%1").arg(i + 1, 3, 10, QChar('0'));
    Add("A", "t", "Total", "2005", code, 3.0 + i * i);
    if (i != 2) Add("B", "kg", "Total", "2005", code, 40.0 - 3 * i);
  }
  ASSERT_TRUE(CreateLatestValueTables(*cn, {"A", "B"}, {}));
  CompositeLog index;
  index.decimals = "3";
  ASSERT_EQ(ShowIndex(*cn, {{"A", "", "70", true}, {"B", "", "30", false}}, false, "10", "90", &index.grid),
            IndexGridStatus::Ok);
  ASSERT_TRUE(BuildSubWiz(*cn, {"A", 2, 0}, nullptr));
  ASSERT_TRUE(BuildTUnitWiz(*cn, "A", {{"t", 1000}}));
  SubtotalLog subtotal{"A", {"Total"}, ReadSubtotalRows(*cn, {3}), {}};
  TransformLog transform{"A", "kg", "1", ReadTUnitWiz(*cn), {}};

  std::vector<std::unique_ptr<sheet::Workbook>> books;
  books.push_back(BuildIndexLog(index, place));
  books.push_back(BuildSubtotalLog(subtotal, place));
  books.push_back(BuildTransformLog(transform, nullptr, place));
  int formulas = 0;
  for (size_t b = 0; b < books.size(); ++b) {
    const QString file = dir.filePath(QString("Log%1.xlsx").arg(b));
    ASSERT_TRUE(books[b]->SaveAs(file).ok());
    const QString error = sheet::test::RunLibreOffice(
        file, dir.path(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,1", true);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QList<QStringList> csv = sheet::test::ReadCsv(dir.filePath(QString("Log%1-Sheet1.csv").arg(b)));
    ASSERT_FALSE(csv.isEmpty()) << QDir(dir.path()).entryList().join(' ').toStdString();
    const sheet::Sheet& s = *books[b]->SheetAt(0);
    for (const auto& [key, cell] : s.Cells()) {
      const int r = sheet::Sheet::KeyRow(key), c = sheet::Sheet::KeyCol(key);
      if (r < 12) continue;  // the header block
      const QString theirs = r <= csv.size() && c <= csv[r - 1].size() ? csv[r - 1][c - 1] : QString();
      const sheet::Value ours = s.GetValue(r, c);
      bool number = false;
      const double d = theirs.toDouble(&number);
      if (ours.IsNumber()) {
        EXPECT_TRUE(number && std::fabs(d - ours.number) <= 1e-9 * std::max(1.0, std::fabs(d)))
            << "log " << b << " " << sheet::Address(r, c, false).toStdString() << ": " << ours.number << " against "
            << theirs.toStdString();
      } else {
        EXPECT_EQ(s.DisplayText(r, c), theirs) << "log " << b << " " << sheet::Address(r, c, false).toStdString() << " "
                                             << cell.formula.toStdString();
      }
      if (cell.HasFormula()) ++formulas;
    }
  }
  EXPECT_EQ(formulas, 6 * 4);  // two scores, the index score and the index in every row
}

}  // namespace
