// What the second step and the Save-As step start with, and the formula test, through plain
// values over a small working database of our own, with no window: tables of cases.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include "calculations/ground/CalcKinds.h"
#include "calculations/ground/StepDefaults.h"
#include "core/Language.h"
#include "platform/sql/Connection.h"
#include "support/CalcDataTable.h"
#include "support/QueryRows.h"
#include "support/StateTest.h"

using namespace qv;
using namespace qv::calc;

namespace {

class StepDefaultsTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    cn = sql::Connection::Open(dir.filePath("QuorSel.mdb"), sql::Connection::Mode::Create);
    ASSERT_TRUE(cn && cn->IsOpen());
    ASSERT_TRUE(cn->ExecuteScript(
        QString(test::kCalcDataTableSql) +
        "CREATE TABLE Indicator_Sector (IndicatorGId TEXT, SectorLabel2GId TEXT);"
        "CREATE TABLE SectorLabel2 (SectorLabel2GId TEXT, SectorLabel2 TEXT);"
        "CREATE TABLE Sector (SectorLabel1GId TEXT, SectorLabel2GId TEXT);"
        "CREATE TABLE SectorLabel1 (SectorLabel1GId TEXT, SectorLabel1 TEXT);"
        "INSERT INTO SectorLabel1 VALUES ('S1', 'Health'), ('S2', 'Population');"
        "INSERT INTO SectorLabel2 VALUES ('C1', 'Mortality'), ('C2', 'Size');"
        "INSERT INTO Sector VALUES ('S1', 'C1'), ('S2', 'C2');"
        "INSERT INTO Indicator_Sector VALUES ('LE', 'C1'), ('POP', 'C2');"));
    const struct {
      const char *gid, *indicator, *unit, *subpop, *area;
      QVariant value;
    } rows[] = {{"LE", "Life expectancy", "Years", "Female", "001", 70.0},
                {"LE", "Life expectancy", "Years", "Male", "001", 66.0},
                {"LE", "Life expectancy", "Years", "Female", "001001", 72.0},
                {"LE", "Life expectancy", "Years", "Male", "001001", 0.0},
                {"POP", "Population", "Thousands", "Total", "001001", 40.0},
                {"POP", "Population", "Persons", "Total", "001001002", 900.0},
                {"POP", "Population", "Thousands", "Total", "001002", 10.0}};
    for (const auto& r : rows)
      ASSERT_TRUE(cn->Execute("INSERT INTO _Data (IndicatorGId, Indicator, Unit, Subpop, TimePeriod, AreaId, Source, "
                              "DataValue) VALUES (?, ?, ?, ?, '2010', ?, 'Census', ?)",
                              {r.gid, r.indicator, r.unit, r.subpop, r.area, r.value}));
  }
  QTemporaryDir dir;
  std::unique_ptr<sql::Connection> cn;
};

const QString kLe = "Life expectancy";

}  // namespace

TEST(StepDefaults, NamesJoinEachOnce) {
  const struct {
    QStringList names;
    QString list;
  } cases[] = {
      {{"Urban"}, "Urban"},
      {{"Urban", "Rural", "Total"}, "[Urban] + [Rural] + [Total]"},
      {{"Urban", "Rural", "Urban"}, "[Urban] + [Rural]"},
      {{"Female", "Male"}, "[Female] + [Male]"},  // whole names: Male is not Female
      {{"Total", "Total"}, "Total"},
  };
  for (const auto& c : cases) {
    QString list;
    for (const QString& n : c.names) list = AppendToName(n, list);
    EXPECT_EQ(list, c.list) << c.names.join(",").toStdString();
  }
  EXPECT_EQ(FitSubgroupName(QString(70, 'a')).size(), 64);
  EXPECT_TRUE(FitSubgroupName("[" + QString(30, 'a') + "] + [" + QString(30, 'b') + "] + [c]").endsWith(" + ..."));
}

// The suggested subgroup of a formula reads as the formula does: never "[Male] + [Female]" for
// a difference.
TEST(StepDefaults, AFormulasSubgroupFollowsItsOperators) {
  const auto op = [](const QString& i, const QString& s) { return "{" + i + "  ~  " + s + "}"; };
  const struct {
    QString formula, subgroup;
  } cases[] = {
      {op(kLe, "Female") + " - " + op(kLe, "Male"), "[Female] - [Male]"},
      {op(kLe, "Male") + " + " + op(kLe, "Female"), "[Male] + [Female]"},
      {op(kLe, "Male") + " + " + op("Other", "Male") + " + " + op(kLe, "Female"), "[Male] + [Female]"},
      {op(kLe, "Female") + " / " + op(kLe, "Male") + " * 100", "[Female] / [Male] * 100"},
      {" { " + op(kLe, "Female") + " + " + op(kLe, "Male") + " } / 2", "([Female] + [Male]) / 2"},
      {op(kLe, "Total") + " - " + op("Other", "Total"), "Total"},
      {"12", ""},
      {op(kLe, "Female") + " - ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormulaSubgroup(c.formula), c.subgroup) << c.formula.toStdString();
}

TEST_F(StepDefaultsTest, TheSaveAsStepStartsFromTheSource) {
  const QString percent = GetString("PERCENT"), index = GetString("LOG_INDEX");
  const struct {
    const char* name;
    int calcType;
    QList<CalcElement> selected;
    bool withSubgroups;
    SaveAsFields current;
    CalcSource source;
    SaveAsFields want;
  } cases[] = {
      {"per cent of two subgroups",
       0,
       {{kLe, "Female"}, {kLe, "Male"}},
       true,
       {},
       {},
       {"Health", "Mortality", kLe, percent, "[Female] + [Male]", "0", "0", "100"}},
      {"the same source keeps what was typed",
       1,
       {{kLe, QString()}},
       false,
       {"Mine", "Typed", "Gap", "Years", "", "2", "0", "100"},
       {kLe, "Total", QString()},
       {"Mine", "Typed", "Gap", "Years", "Total", "2", "0", "100"}},
      {"a new source brings its names and keeps the unit",
       1,
       {{"Population", QString()}},
       false,
       {"Mine", "Typed", "Gap", "Years", "", "2", "0", "100"},
       {kLe, "Total", QString()},
       {"Population", "Size", "100 - Population", "Years", "Total", "2", "0", "100"}},
      {"the composite index names itself",
       3,
       {{kLe, "Female"}, {"Population", "Total"}},
       true,
       {},
       {},
       {"Health", "Mortality", index, index, "[Female] + [Total]", "0", "0", "100"}},
  };
  for (const auto& c : cases) {
    CalcSource source = c.source;
    const SaveAsFields got = SaveAsDefaults(*cn, StepsOf(c.calcType), c.selected, c.withSubgroups, c.current, &source);
    const QStringList gotList{got.sector, got.className, got.indicator, got.unit, got.subgroup, got.decimals, got.scaleMin, got.scaleMax};
    const QStringList wantList{c.want.sector,  c.want.className, c.want.indicator, c.want.unit,
                               c.want.subgroup, c.want.decimals, c.want.scaleMin, c.want.scaleMax};
    EXPECT_EQ(gotList, wantList) << c.name;
    EXPECT_EQ(source.indicator, c.selected.first().indicator) << c.name;
  }
}

// A suggested name says what was computed, so a result never reads as its source series.
TEST_F(StepDefaultsTest, TheSuggestedNameSaysWhatWasComputed) {
  const struct {
    int calcType;
    QList<CalcElement> selected, denominators;
    QString want;
  } cases[] = {
      {1, {{kLe, "Total"}}, {}, "100 - " + kLe},
      {0, {{kLe, "Female"}}, {{"Population", "Total"}}, kLe + " / Population"},
      {0, {{kLe, "Female"}, {kLe, "Male"}}, {{"Population", "Total"}}, kLe + " / Population"},
      {0, {{kLe, "Female"}, {"Births", "Total"}}, {{"Population", "Total"}}, "(" + kLe + " + Births) / Population"},
      {4, {{kLe, "Total"}}, {}, kLe},  // its unit tells it from its source
      {1, {{QString(300, 'x'), "Total"}}, {}, "100 - " + QString(191, 'x') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(SuggestedIndicatorName(StepsOf(c.calcType), c.selected, c.denominators), c.want) << c.want.toStdString();
  // The per cent's denominators reach the Save-As step; a typed name stays, one still as
  // suggested follows the choices.
  CalcSource source;
  SaveAsFields got = SaveAsDefaults(*cn, StepsOf(0), {{kLe, "Female"}}, true, {}, &source, {}, {{"Population", "Total"}});
  EXPECT_EQ(got.indicator, kLe + " / Population");
  got = SaveAsDefaults(*cn, StepsOf(0), {{kLe, "Female"}}, true, got, &source, {}, {{"Births", "Total"}});
  EXPECT_EQ(got.indicator, kLe + " / Births");
  got.indicator = "Mine";
  got = SaveAsDefaults(*cn, StepsOf(0), {{kLe, "Female"}}, true, got, &source, {}, {{"Population", "Total"}});
  EXPECT_EQ(got.indicator, "Mine");
  // A formula over one subgroup names its indicators as the formula reads; over several its
  // subgroup says it.
  EXPECT_EQ(FormulaIndicatorName("{Births  ~  Total} / {Population  ~  Total} * 1000"), "[Births] / [Population] * 1000");
  EXPECT_EQ(FormulaIndicatorName("{" + kLe + "  ~  Female} - {" + kLe + "  ~  Male}"), QString());
}

TEST_F(StepDefaultsTest, TheFormulasSaveAsStepTakesItsFirstOperand) {
  const QString formula = "{" + kLe + "  ~  Female} - {" + kLe + "  ~  Male}";
  CalcSource source{kLe, "Female", QString()};
  const SaveAsFields got =
      FormulaSaveAsDefaults(*cn, formula, {{kLe, "Female"}, {kLe, "Male"}}, {"x", "y", "z", "u", "", "", "", ""}, &source);
  EXPECT_EQ(QStringList({got.sector, got.className, got.indicator, got.unit, got.subgroup, got.decimals}),
            QStringList({"Health", "Mortality", kLe, "Years", "[Female] - [Male]", "0"}));
  // An operand of two units cannot lend either to the result: both are named.
  source = {"Population", "Total", QString()};
  EXPECT_EQ(FormulaSaveAsDefaults(*cn, "{Population  ~  Total} * 1000", {{"Population", "Total"}}, {}, &source).unit,
            "[Persons, Thousands] * 1000");
}

TEST_F(StepDefaultsTest, TheSecondStepStartsFromTheChosenRows) {
  const QList<WeightRow> weights = IndexWeightRows({{kLe, "Female"}, {kLe, "Male"}, {"Population", "Total"}}, true);
  ASSERT_EQ(weights.size(), 3);
  EXPECT_EQ(weights[0].label, kLe + " ~ Female");
  EXPECT_EQ(weights[0].weight + weights[1].weight + weights[2].weight, 100);
  EXPECT_EQ(IndexWeightRows({{kLe, ""}}, false).value(0).label, kLe);

  QStringList units = SourceUnits(*cn, "Population");
  units.sort();
  EXPECT_EQ(units, (QStringList{"Persons", "Thousands"}));

  const struct {
    const char* name;
    QString indicator, previous;
    QList<bool> ticked;
    int dataLevel;
    QList<bool> wantTicked;
  } levels[] = {
      {"a new indicator ticks the level above its deepest data", "Population", kLe, {true}, 3,
       {false, true, false, false, false, false, false, false, false, false}},
      {"the same indicator keeps the user's ticks", "Population", "Population",
       {true, false, false, true}, 3, {true, false, false, false, false, false, false, false, false, false}},
      {"data of two levels", kLe, "", {}, 2, {true, false, false, false, false, false, false, false, false, false}},
  };
  for (const auto& l : levels) {
    const SubtotalLevels got = SubtotalLevelsFor(*cn, l.indicator, l.previous, l.ticked, 0);
    EXPECT_EQ(got.dataLevel, l.dataLevel) << l.name;
    EXPECT_EQ(got.ticked, l.wantTicked) << l.name;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got.enabled[i], i < l.dataLevel - 1) << l.name;
    EXPECT_FALSE(got.sector.isEmpty()) << l.name;
  }
}

// The formula is judged, not the data: an area with a divisor of 0 leaves the formula sound,
// and data that give no area a result are told apart from a formula that is written wrong.
TEST_F(StepDefaultsTest, TheFormulaTestJudgesTheFormula) {
  using O = FormulaVerdict::Outcome;
  const QList<CalcElement> available{{kLe, "Female"}, {kLe, "Male"}, {"Population", "Total"}};
  const QString f = "{" + kLe + "  ~  Female}", m = "{" + kLe + "  ~  Male}";
  const struct {
    QString formula;
    O outcome;
  } cases[] = {
      {f + " - " + m, O::Passes},
      {f + " / " + m, O::Passes},  // 001001 divides by 0; 001 does not
      {"{Population  ~  Total} / {Population  ~  Total}", O::Passes},
      {f + " / 0", O::NoResult},  // no area gets a result: the data's doing, not the writing's
      {f + " ^ 1000", O::NoResult},
      {"{Unknown  ~  Total} + 1", O::Fails},
      {"12", O::Fails},
      {f + " + ", O::Fails},
      {f + " + " + QString(8200, '1'), O::TooLong},
  };
  for (const auto& c : cases) {
    const FormulaVerdict v = TestFormula(*cn, c.formula, available);
    EXPECT_EQ(v.outcome, c.outcome) << c.formula.left(80).toStdString();
    if (v.outcome == O::Passes) {
      EXPECT_FALSE(v.first.indicator.isEmpty());
    }
  }
  EXPECT_EQ(TestFormula(*cn, m + " - " + f, available).first.subgroup, "Male");
}

namespace {

// A working database whose _Data holds every row of a database of the application's data
// folder (English names), with the classification tables the Save-As step reads.
class FormulaOverDatabase : public test::StateTest {
 protected:
  bool Open(const QString& database) {
    const QString file = qEnvironmentVariable("QUORVEL_APP_TEMPLATE") + "/Data/" + database;
    cn = sql::Connection::Open(dir.filePath("QuorSel.mdb"), sql::Connection::Mode::Create);
    return cn && cn->IsOpen() && cn->ExecuteScript(test::kCalcDataTableSql) && cn->Attach(file, "src", true) &&
           cn->ExecuteScript(
               "INSERT INTO _Data (IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, TimePeriod, AreaId, "
               "AreaName, Source, DataValue, SourceNId) SELECT I.IndicatorGId, I.Indicator, U.UnitGId, U.Unit, "
               "S.SubpopGId, S.Subpop, T.TimePeriod, A.AreaID, A.AreaName, Src.Source, D.Datavalue, D.SourceNId FROM "
               "src.Data D JOIN src.Indicator_Unit_Subpop IUS ON IUS.IUSNId = D.IUSNId JOIN src.Indicator_en I ON "
               "I.IndicatorGId = IUS.IndicatorGId JOIN src.Unit_en U ON U.UnitGId = IUS.UnitGId JOIN src.Subpop_en S "
               "ON S.SubpopGId = IUS.SubpopGId JOIN src.TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN "
               "src.Area_en A ON A.AreaNId = D.AreaNId LEFT JOIN src.Source_en Src ON Src.SourceNId = D.SourceNId;"
               "CREATE TABLE Indicator_Sector AS SELECT * FROM src.Indicator_Sector;"
               "CREATE TABLE Sector AS SELECT * FROM src.Sector;"
               "CREATE TABLE SectorLabel1 AS SELECT * FROM src.SectorLabel1_en;"
               "CREATE TABLE SectorLabel2 AS SELECT * FROM src.SectorLabel2_en;") &&
           cn->Detach("src");
  }
  // One value of plain SQL over the latest row of each area, indicator and subgroup (greatest
  // period, then source, then unit), as the formula takes its operands: `sql` reads the view L.
  QString Fact(const QString& sql) {
    return test::QueryRows(*cn,
                           "WITH L AS (SELECT * FROM _Data d WHERE NOT EXISTS (SELECT 1 FROM _Data e WHERE "
                           "e.AreaId = d.AreaId AND e.Indicator = d.Indicator AND e.Subpop = d.Subpop AND "
                           "(e.TimePeriod > d.TimePeriod OR (e.TimePeriod = d.TimePeriod AND (e.Source > "
                           "d.Source OR (e.Source = d.Source AND e.Unit > d.Unit)))))) " +
                               sql)
        .value(0);
  }
  QTemporaryDir dir;
  std::unique_ptr<sql::Connection> cn;
};

// Values of two series per area: a of indicator %1 and subgroup %2, b of %3 and %4.
const QString kPair =
    ", V AS (SELECT AreaId, SUM(CASE WHEN Indicator = '%1' AND Subpop = '%2' THEN DataValue END) AS a, "
    "SUM(CASE WHEN Indicator = '%3' AND Subpop = '%4' THEN DataValue END) AS b FROM L GROUP BY AreaId) ";

}  // namespace

// A derived rate is offered the unit its formula computes and decimals that show its values,
// never the first operand's unit and 0 decimals that turn every ratio below 1 into "0".
TEST_F(FormulaOverDatabase, TheFormulasUnitAndDecimalsFollowWhatItComputes) {
  const auto op = [](const QString& i, const QString& s) { return "{" + i + "  ~  " + s + "}"; };
  const struct {
    const char* name;
    QString database, formula, typedDecimals, wantUnit, wantDecimals;
    QString factSql, fact;  // the fact of the data the decimals rest on
  } cases[] = {
      // Deaths of whole numbers over whole thousands: the smallest ratio is 0.0049, shown
      // to two significant digits with 3 decimals.
      {"a ratio of two units", "Uneven.mdb",
       op("Mothers dying in childbirth", "Total") + " / " + op("Population", "Total"), "",
       "[Deaths per 100 000 live births] / [Thousands]", "3",
       kPair.arg("Mothers dying in childbirth", "Total", "Population", "Total") +
           "SELECT printf('%.4f|%d', MIN(ABS(a / b)), SUM(a <> ROUND(a) OR b <> ROUND(b))) FROM V WHERE a <> 0 AND b <> 0",
       "0.0491|0"},
      {"the same ratio on the sample", "Sample.mdb",
       op("Maternal mortality ratio", "Total") + " / " + op("Total population", "Total"), "",
       "[Deaths per 100,000 live births] / [Thousands]", "4",
       kPair.arg("Maternal mortality ratio", "Total", "Total population", "Total") +
           "SELECT printf('%.4f|%d', MIN(ABS(a / b)), SUM(a <> ROUND(a) OR b <> ROUND(b))) FROM V WHERE a <> 0 AND b <> 0",
       "0.0044|0"},
      // Whole thousands added up stay whole thousands.
      {"a sum of one unit", "Uneven.mdb", op("Population", "Urban") + " + " + op("Population", "Rural"), "",
       "Thousands", "0", "SELECT SUM(DataValue <> ROUND(DataValue)) FROM L WHERE Indicator = 'Population'", "0"},
      // Rates of one decimal less each other keep their one decimal, which 0 would hide.
      {"a difference of one unit", "Sample.mdb",
       op("Literacy rate of 15-24 year-olds", "Female") + " - " + op("Literacy rate of 15-24 year-olds", "Male"), "",
       "Percent", "1",
       "SELECT printf('%d|%d', SUM(DataValue <> ROUND(DataValue, 1)), SUM(DataValue <> ROUND(DataValue))) FROM L "
       "WHERE Indicator = 'Literacy rate of 15-24 year-olds'",
       "0|34"},
      // Rates of one decimal from 68.4 upwards over 100: 0.684 and more show two significant
      // digits with 2 decimals.
      {"an operand times a number", "Uneven.mdb", "(" + op("Adults' literacy rate", "Total") + " * 2) / 200", "",
       "Percent", "2",
       "SELECT printf('%.1f|%d', MIN(ABS(DataValue)), SUM(DataValue <> ROUND(DataValue, 1))) FROM L WHERE "
       "Indicator = 'Adults'' literacy rate' AND Subpop = 'Total' AND DataValue <> 0",
       "68.4|0"},
      {"typed decimals are kept", "Uneven.mdb",
       op("Mothers dying in childbirth", "Total") + " / " + op("Population", "Total"), "5",
       "[Deaths per 100 000 live births] / [Thousands]", "5", "SELECT 1", "1"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Open(c.database)) << c.name;
    EXPECT_EQ(Fact(c.factSql), c.fact) << c.name;
    QList<CalcElement> available;
    for (const QString& row : test::QueryRows(*cn, "SELECT DISTINCT Indicator, Subpop FROM _Data"))
      available.append({row.section('|', 0, 0), row.section('|', 1)});
    // The formula test sets the source, as the wizard's Next does.
    const FormulaVerdict verdict = TestFormula(*cn, c.formula, available);
    ASSERT_EQ(verdict.outcome, FormulaVerdict::Outcome::Passes) << c.name;
    CalcSource source = verdict.first;
    // A unit typed before is replaced: the formula says what its result is.
    const SaveAsFields got =
        FormulaSaveAsDefaults(*cn, c.formula, available, {"", "", "", "Typed", "", c.typedDecimals, "", ""}, &source);
    EXPECT_EQ(got.unit, c.wantUnit) << c.name;
    EXPECT_EQ(got.decimals, c.wantDecimals) << c.name;
    cn.reset();
    QFile::remove(dir.filePath("QuorSel.mdb"));
  }
}
