// Every calculation kind run apart from the wizard, through its input value alone: on the uneven
// database (data at every level, codes in mixed case, a series with two sources, an area lacking
// one subgroup's latest value) each kind's preview gives its log workbook and its rows, the data
// entry step's rows settle from that log, and their figures are those plain SQL gives over the
// same rows of _Data; each preview and its log's writing tell their progress all through the work.
// No window is made, and the wizard's library is not linked.
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

#include "calculations/kinds/RatioKinds.h"
#include "calculations/ground/CalcData.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcKinds.h"
#include "calculations/kinds/KindMakers.h"
#include "calculations/ground/CalcState.h"
#include "calculations/ground/LogWorkbook.h"
#include "core/Database.h"
#include "dataview/DataViewFixture.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::calc;

namespace {

// Records the progress a kind tells; once it has told `stopAt` reports, it is cancelled.
class Recorded : public CalcFeedback {
 public:
  explicit Recorded(int stopAt = -1) : stopAt_(stopAt) {}
  void SetProgress(int percent) override { reported << percent; }
  bool Cancelled() const override { return stopAt_ >= 0 && reported.size() >= stopAt_; }
  QList<int> reported;

 private:
  int stopAt_;
};

// A preview's bar on the uneven database: its parts' stretches follow their times at a million
// values, so a part of one statement (the per cent's read of the latest values: two thirds of
// its bar), which creeps on there, passes at once over a few hundred rows; the parts that go
// through rows tell them.
constexpr int kWidestStep = 66;
constexpr int kFewestFigures = 12;

const QString kUnevenLit = "Adults' literacy rate";
const QString kUnevenPop = "Population";
const QString kUnevenLife = "Life expectancy at birth";
const QString kUnevenMothers = "Mothers dying in childbirth";

// The latest row of each area, indicator and subgroup as the calculations take it: the greatest
// period, then the greatest source, then the greatest unit.
const QString kUnevenLatest =
    "WITH L AS (SELECT * FROM _Data d WHERE NOT EXISTS (SELECT 1 FROM _Data e WHERE e.AreaId = d.AreaId AND "
    "e.Indicator = d.Indicator AND e.Subpop = d.Subpop AND (e.TimePeriod > d.TimePeriod OR (e.TimePeriod = "
    "d.TimePeriod AND (e.Source > d.Source OR (e.Source = d.Source AND e.Unit > d.Unit)))))) ";

// Two elements' sums of latest values per area: a (indicator %1, subgroup %2), b (%3, %4).
const QString kUnevenPair = ", V AS (SELECT AreaId, SUM(CASE WHEN Indicator = '%1' AND Subpop = '%2' THEN DataValue END) AS a, "
                      "SUM(CASE WHEN Indicator = '%3' AND Subpop = '%4' THEN DataValue END) AS b FROM L GROUP BY AreaId) ";

struct KindRun {
  QString kind;    // the name the kind is registered under
  QString series;  // the selection's series (IUS and source condition)
  std::function<void(CalcInput&)> input;
  QString sql;     // "area|subgroup|value" of each result with a value, the value to two decimals
  QString noResult = {};  // the count of the log's areas without a result, where the log counts them
};

QList<KindRun> KindRuns() {
  return {
      // Every value of a series with two sources becomes its own result.
      {"HMINUS", "IUS.IUSNId IN (1, 2, 3)", [](CalcInput& in) { in.elements = {{kUnevenLit, ""}}; },
       "SELECT AreaId, Subpop, printf('%.2f', ROUND(100 - DataValue, 2)) FROM _Data WHERE Indicator = 'Adults'' "
       "literacy rate' AND DataValue IS NOT NULL"},
      // Urban over total population per area; an area whose total is 0 or missing, or without
      // an urban figure (Maré), has no result.
      {"PERCENT", "IUS.IUSNId IN (4, 5, 6)",
       [](CalcInput& in) {
         in.elements = {{kUnevenPop, "Urban"}};
         in.Own<DenominatorsInput>().denominators = {{kUnevenPop, "Total"}};
       },
       kUnevenLatest + kUnevenPair.arg(kUnevenPop, "Urban", kUnevenPop, "Total") +
           "SELECT AreaId, 'Total', printf('%.2f', ROUND(a * 100 / b, 2)) FROM V WHERE a IS NOT NULL AND COALESCE(b, 0) <> 0",
       kUnevenLatest + ", E AS (SELECT AreaId, SUM(CASE WHEN Subpop = 'Urban' THEN DataValue END) AS a, SUM(CASE WHEN "
                       "Subpop = 'Total' THEN DataValue END) AS b FROM L WHERE Indicator = 'Population' AND Subpop IN "
                       "('Urban', 'Total') GROUP BY AreaId) SELECT count(*) FROM E WHERE a IS NULL OR COALESCE(b, 0) = 0"},
      // Two elements over one: the numerators add up, a missing one counting 0 while the other
      // has a value.
      {"PERCENT", "IUS.IUSNId IN (4, 5, 6)",
       [](CalcInput& in) {
         in.elements = {{kUnevenPop, "Urban"}, {kUnevenPop, "Rural"}};
         in.Own<DenominatorsInput>().denominators = {{kUnevenPop, "Total"}};
       },
       kUnevenLatest + kUnevenPair.arg(kUnevenPop, "Urban", kUnevenPop, "Total") +
           ", R AS (SELECT AreaId, SUM(DataValue) AS r FROM L WHERE Indicator = 'Population' AND Subpop = 'Rural' GROUP "
           "BY AreaId) SELECT V.AreaId, 'Total', printf('%.2f', ROUND((COALESCE(a, 0) + COALESCE(r, 0)) * 100 / b, 2)) "
           "FROM V LEFT JOIN R ON R.AreaId = V.AreaId WHERE (a IS NOT NULL OR r IS NOT NULL) AND COALESCE(b, 0) <> 0"},
      // Women's years less men's; an area missing either has no result.
      {"FORMULA", "IUS.IUSNId IN (8, 9, 10)",
       [](CalcInput& in) {
         FormulaInput& formula = in.Own<FormulaInput>();
         for (const QString& row : test::DataViewFixture::Rows("SELECT DISTINCT Indicator, Subpop FROM _Data"))
           formula.available.append({row.section('|', 0, 0), row.section('|', 1)});
         formula.formula = "{" + kUnevenLife + "  ~  Female} - {" + kUnevenLife + "  ~  Male}";
       },
       kUnevenLatest + kUnevenPair.arg(kUnevenLife, "Female", kUnevenLife, "Male") +
           "SELECT AreaId, 'Total', printf('%.2f', ROUND(a - b, 2)) FROM V WHERE a IS NOT NULL AND b IS NOT NULL"},
      // Life expectancy upwards and mothers' deaths downwards, equally weighted: a missing value
      // takes the indicator's mean, the scores are min-max, the index brought onto 0 to 100.
      {"COMPOSITE INDEX", "IUS.IUSNId IN (7, 10)",
       [](CalcInput& in) {
         in.elements = {{kUnevenLife, "Total"}, {kUnevenMothers, "Total"}};
         in.withSubgroups = true;
         in.own = WeightsInput{.weights = {{"50", true}, {"50", false}}, .scaleMin = "0", .scaleMax = "100"};
       },
       kUnevenLatest + ", E AS (SELECT AreaId, SUM(CASE WHEN Indicator = 'Life expectancy at birth' THEN DataValue END) AS a, "
                 "SUM(CASE WHEN Indicator = 'Mothers dying in childbirth' THEN DataValue END) AS b FROM L GROUP BY "
                 "AreaId), M AS (SELECT AVG(a) AS ma, AVG(b) AS mb FROM E), F AS (SELECT AreaId, COALESCE(a, ma) AS x, "
                 "COALESCE(b, mb) AS y FROM E, M), R AS (SELECT MIN(x) AS lx, MAX(x) AS hx, MIN(y) AS ly, MAX(y) AS hy "
                 "FROM F), S AS (SELECT AreaId, (CASE WHEN hx = lx THEN 1 ELSE (x - lx) / (hx - lx) END * 50 + CASE "
                 "WHEN hy = ly THEN 1 ELSE (y - hy) / (ly - hy) END * 50) / 100 AS s FROM F, R), T AS (SELECT MIN(s) AS "
                 "ls, MAX(s) AS hs FROM S) SELECT AreaId, 'Total', printf('%.2f', ROUND(CASE WHEN hs = ls THEN 100 ELSE "
                 "(s - ls) / (hs - ls) * 100 END, 2)) FROM S, T"},
      // Every value of the indicator converted by its unit's factor.
      {"TRANSFORM", "IUS.IUSNId IN (4, 5, 6)",
       [](CalcInput& in) {
         in.elements = {{kUnevenPop, ""}};
         FactorsInput& factors = in.Own<FactorsInput>();
         factors.targetUnit = "Millions";
         for (const QString& unit : test::DataViewFixture::Rows("SELECT DISTINCT Unit FROM _Data WHERE Indicator = "
                                                               "'Population'"))
           factors.factors.append({unit, "0.000001"});
       },
       "SELECT AreaId, Subpop, printf('%.2f', ROUND(DataValue * 0.000001, 2)) FROM _Data WHERE Indicator = "
       "'Population' AND DataValue IS NOT NULL"},
      // The subtotals at every level above the deepest: each area counts once, by the areas below
      // it that have a value and none below them (a parent is the sum of its children as written);
      // an area the area table lacks passes its values on but has no row.
      {"SUBTOTAL", "IUS.IUSNId IN (4, 5, 6)",
       [](CalcInput& in) {
         in.elements = {{kUnevenPop, ""}};
         LevelsInput& levels = in.Own<LevelsInput>();
         levels.dataLevel = 4;
         for (int k = 0; k < 10; ++k) {
           levels.levelTicked << (k < 3);
           levels.levelEnabled << (k < 3);
         }
       },
       kUnevenLatest + "SELECT substr(x.AreaId, 1, 3 * v.l), x.Subpop, printf('%.2f', SUM(x.DataValue)) FROM L x, (SELECT 1 "
                 "AS l UNION SELECT 2 UNION SELECT 3) v WHERE x.DataValue IS NOT NULL AND length(x.AreaId) > 3 * v.l "
                 "AND NOT EXISTS (SELECT 1 FROM L y WHERE y.DataValue IS NOT NULL AND y.Subpop = x.Subpop AND "
                 "length(y.AreaId) > length(x.AreaId) AND substr(y.AreaId, 1, length(x.AreaId)) = x.AreaId) AND EXISTS (SELECT 1 FROM Area a WHERE a.AreaId = substr(x.AreaId, 1, 3 * v.l) "
                 "COLLATE NOCASE) GROUP BY 1, 2"},
  };
}

// "area|subgroup|value" of each row with a value, the value to two decimals, sorted.
QStringList FiguresOf(const std::vector<CalcLogRow>& rows, bool withSubgroup) {
  QStringList out;
  for (const CalcLogRow& r : rows)
    if (!r.areaId.isEmpty() && !r.value.trimmed().isEmpty())
      out << r.areaId + "|" + (withSubgroup ? r.subgroup : QString("Total")) + "|" +
                 QString::asprintf("%.2f", r.value.toDouble());
  out.sort();
  return out;
}

}  // namespace

class CalcKindsTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  // Each declared kind is made by the kind table, and its type and list key name it alone, so
  // the data view's choice reaches the wizard and the wizard the kind that was declared.
  void everyDeclaredKindIsMadeAndFoundByItsKeys() {
    QSet<int> types;
    QSet<QString> keys;
    for (const CalcKindDecl& k : CalcKinds()) {
      QVERIFY2(CalculationKindFor(k.name), k.name);
      QCOMPARE(CalcKindOfType(k.type), &k);
      QCOMPARE(CalcKindOfListKey(k.listKey), &k);
      QCOMPARE(CalculationKindName(k.type), QString(k.name));
      types << k.type;
      keys << k.listKey;
    }
    QCOMPARE(types.size(), int(CalcKinds().size()));
    QCOMPARE(keys.size(), int(CalcKinds().size()));
    QVERIFY(!CalcKindOfListKey("C9"));
    QVERIFY(CalculationKindName(-1).isEmpty());
  }

  void eachKindGivesPlainSqlsFiguresFromItsInputAlone() {
    for (const KindRun& k : KindRuns()) {
      test::DataViewFixture fx(QString(), "Uneven.mdb");
      QVERIFY(fx.ok());
      QVERIFY(fx.Select(k.series, "1 = 1", "1 = 1"));
      sql::Connection& cn = cnQuorSel();
      QVERIFY(CreateDataTable(cn, DataFilter{}));
      Calc() = CalcState();

      CalcInput in;
      in.working = &cn;
      in.stamp = "2026-12-15 18.00.00";
      in.decimals = "2";
      in.names = {"Social", "Derived", "New " + k.kind, "Percent", "Total"};
      k.input(in);
      const CalculationKindMaker make = CalculationKindFor(k.kind);
      QVERIFY2(make, qPrintable(k.kind));
      std::unique_ptr<ICalculationKind> kind = make();

      // Cancelled as it tells its first progress, the kind gives back nothing.
      Recorded stopped(1);
      const CalcRun none = kind->Preview(in, stopped);
      QVERIFY2(!none.ok && !none.log && none.rows.empty(), qPrintable(k.kind));
      Recorded told;
      CalcRun run = kind->Preview(in, told);
      const QList<int>& reported = told.reported;
      QVERIFY2(run.ok, qPrintable(k.kind + ": " + run.failure.message + " " + run.failure.error.description));
      // The log comes back unsaved, its title that of the kind; the progress only goes forward.
      QVERIFY2(run.log && run.log->SheetAt(0), qPrintable(k.kind));
      QCOMPARE(run.logKey, k.kind);
      QCOMPARE(run.log->SheetAt(0)->DisplayText(1, 1), GetString(k.kind));
      QVERIFY(!reported.isEmpty());
      QVERIFY(std::is_sorted(reported.begin(), reported.end()));
      QVERIFY(reported.last() <= 100);

      // The areas left without a result, counted below the decimals as plain SQL counts them.
      if (!k.noResult.isEmpty())
        QCOMPARE(run.log->SheetAt(0)->GetValue(kFormulaNoResultRow, 2).number,
                 test::DataViewFixture::Rows(k.noResult).value(0).toDouble());
      std::vector<CalcLogRow> rows = std::move(run.rows);
      QString decimals = in.decimals;
      QVERIFY(kind->DataEntryRows(in, kind->ReadsLog() ? run.log.get() : nullptr, rows, &decimals).ok());
      QCOMPARE(decimals, QString("2"));
      QStringList expected = test::DataViewFixture::Rows(k.sql);
      expected.sort();
      QVERIFY2(expected.size() > 2, qPrintable(k.kind));
      const bool bySubgroup = k.kind == "HMINUS" || k.kind == "TRANSFORM" || k.kind == "SUBTOTAL";
      QCOMPARE(FiguresOf(rows, bySubgroup), expected);
    }
  }

  // Each kind's preview tells its progress all through its work, as Finish does: row by row
  // where it goes through rows, not only between its parts, so over the few hundred rows of the
  // uneven database the figures only go forward, are many, and none leaves a long stretch of the
  // bar unmoved; the log's writing, which the wizard does after it on the worker, likewise.
  // Stopped half-way, the kind returns within a figure or two, with nothing.
  void eachPreviewTellsItsProgressAllThroughItsWork() {
    const auto spread = [](const QList<int>& figures, const QString& what) {
      QStringList t;
      for (int f : figures) t << QString::number(f);
      const QString seen = what + ": " + t.join(' ');
      QVERIFY2(std::adjacent_find(figures.cbegin(), figures.cend(), std::greater_equal<int>()) == figures.cend(),
               qPrintable(seen));
      QVERIFY2(figures.size() >= kFewestFigures && figures.first() <= 5 && figures.last() == 100, qPrintable(seen));
      int widest = figures.first();
      for (qsizetype i = 1; i < figures.size(); ++i) widest = std::max(widest, figures[i] - figures[i - 1]);
      QVERIFY2(widest <= kWidestStep, qPrintable(seen));
    };
    QTemporaryDir logs;
    QVERIFY(logs.isValid());
    for (const KindRun& k : KindRuns()) {
      test::DataViewFixture fx(QString(), "Uneven.mdb");
      QVERIFY(fx.ok());
      QVERIFY(fx.Select(k.series, "1 = 1", "1 = 1"));
      QVERIFY(CreateDataTable(cnQuorSel(), DataFilter{}));
      Calc() = CalcState();
      CalcInput in;
      in.working = &cnQuorSel();
      in.stamp = "2026-12-15 18.00.00";
      in.outputFolder = logs.path();
      in.decimals = "2";
      in.names = {"Social", "Derived", "New " + k.kind, "Percent", "Total"};
      k.input(in);
      std::unique_ptr<ICalculationKind> kind = CalculationKindFor(k.kind)();
      Recorded told;
      CalcRun run = kind->Preview(in, told);
      QVERIFY2(run.ok && run.log, qPrintable(k.kind));
      spread(told.reported, k.kind);
      Recorded written;
      LogWorkbook log(run.logKey, run.logWord, std::move(run.log), {in.outputFolder, in.stamp});
      QVERIFY(log.Save(&written).ok());
      spread(written.reported, k.kind + " log");

      const int half = int(told.reported.size() / 2);
      Recorded stopped(half);
      const CalcRun none = kind->Preview(in, stopped);
      QVERIFY2(!none.ok && !none.log && none.rows.empty(), qPrintable(k.kind));
      QVERIFY2(stopped.reported.size() <= half + 2, qPrintable(k.kind + ": " + QString::number(stopped.reported.size())));
      if (stopped.reported.size() > half) QVERIFY(std::is_sorted(stopped.reported.cbegin(), stopped.reported.cend()));
    }
  }

  // Women's over men's life expectancy where an area's latest periods differ (iSl: women 2014,
  // men 2015): the per cent divides each element's latest value and is filed under the period
  // of the area's first numerator row, as plain SQL over the same latest rows gives it.
  // Each per cent is filed under the latest period of its operands, whichever is the numerator.
  void perCentIsFiledUnderItsOperandsLatestPeriod() {
    test::DataViewFixture fx(QString(), "Uneven.mdb");
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId IN (8, 9, 10)", "1 = 1", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    QVERIFY(CreateDataTable(cn, DataFilter{}));
    Calc() = CalcState();
    Calc().sCalcParameter = "2026-12-15 18.00.00";
    CalcInput in;
    in.working = &cn;
    in.decimals = "2";
    in.names = {"Social", "Derived", "New PERCENT", "Percent", "Total"};
    in.elements = {{kUnevenLife, "Female"}};
    in.Own<DenominatorsInput>().denominators = {{kUnevenLife, "Male"}};
    const QString latest = kUnevenLatest +
                           ", F AS (SELECT AreaId, TimePeriod, DataValue FROM L WHERE Indicator = 'Life expectancy at "
                           "birth' AND Subpop = 'Female'), M AS (SELECT AreaId, TimePeriod, DataValue FROM L WHERE "
                           "Indicator = 'Life expectancy at birth' AND Subpop = 'Male') ";
    QVERIFY(!test::DataViewFixture::Rows(latest + "SELECT F.AreaId FROM F JOIN M ON M.AreaId = F.AreaId WHERE "
                                                  "F.TimePeriod <> M.TimePeriod AND F.DataValue IS NOT NULL AND "
                                                  "M.DataValue <> 0")
                 .isEmpty());
    QStringList expected = test::DataViewFixture::Rows(
        latest + "SELECT F.AreaId, MAX(F.TimePeriod, M.TimePeriod), printf('%.2f', ROUND(F.DataValue * 100 / "
                 "M.DataValue, 2)) FROM F JOIN M ON M.AreaId = F.AreaId WHERE F.DataValue IS NOT NULL AND M.DataValue <> 0");
    expected.sort();
    std::unique_ptr<ICalculationKind> kind = CalculationKindFor("PERCENT")();
    CalcFeedback quiet;
    CalcRun run = kind->Preview(in, quiet);
    QVERIFY2(run.ok, qPrintable(run.failure.message));
    QStringList got;
    for (const CalcLogRow& r : run.rows)
      if (!r.areaId.isEmpty() && !r.value.trimmed().isEmpty())
        got << r.areaId + "|" + r.timePeriod + "|" + QString::asprintf("%.2f", r.value.toDouble());
    got.sort();
    QCOMPARE(got, expected);
  }
};

QTEST_MAIN(CalcKindsTest)
#include "CalcKindsTest.moc"
