// The subtotal roll-up of the deepest level against the plain SQL that sums the same rows.
//
// A working database of our own, with the settings of the program's working database, attaches
// the large database, or a copy of it keeping every n-th value (the argument: 100,000, 500,000 or
// 1,000,000 values), read-only; _Data holds its largest indicator over every area and period,
// CalcTempNew2 its latest values (made once per size). Each iteration:
//   - Rollup:  BuildSubWiz for the data's level (districts, level 4) with no higher level: SubWiz
//              made anew, one row per province and subgroup with the sum, the first district's
//              period, unit and source and the province's name;
//   - GroupBy: through the sqlite3 C API, the GROUP BY that sums the same district rows by
//              province and subgroup, every row stepped;
//   - Paired:  both in each iteration, the one to go first turning round, so a change of load
//              falls on both alike; `ratio` is the roll-up's CPU time over the GROUP BY's.
//   - PairedLevels: the same with every level ticked (from 1 to the data's level - 1): the
//              roll-up of every level against one such GROUP BY per level, each summing the
//              areas of the level below by parent and subgroup.
//
// Generate the database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <sqlite3.h>

#include <map>
#include <memory>

#include "BenchSupport.h"
#include "StepBench.h"
#include "calculations/ground/LatestValues.h"
#include "calculations/kinds/SubtotalRollup.h"
#include "core/Database.h"

namespace {

using namespace qv;

struct Working {
  QTemporaryDir dir;
  std::unique_ptr<sql::Connection> cn;
  QString error, indicator;
  int dataLevel = 0;

  explicit Working(qint64 values) {
    const bench::SizedDatabase& sized = bench::SizedDatabases::Shared().Of(values);
    if (!sized.error.isEmpty()) {
      error = sized.error;
      return;
    }
    cn = sql::Connection::Open(dir.filePath("QuorSel.mdb"), sql::Connection::Mode::Create);
    // Set as the program sets its working database.
    const bool ok =
        cn && ApplyWorkingDatabaseSettings(*cn) && cn->Attach(sized.path, "big", true) &&
        cn->ExecuteScript(
            "CREATE TABLE _Data (IndicatorGId TEXT COLLATE NOCASE, Indicator TEXT COLLATE NOCASE,"
            " UnitGId TEXT COLLATE NOCASE, Unit TEXT COLLATE NOCASE, SubpopGId TEXT COLLATE NOCASE,"
            " Subpop TEXT COLLATE NOCASE, TimePeriod TEXT COLLATE NOCASE, AreaId TEXT COLLATE NOCASE,"
            " AreaName TEXT COLLATE NOCASE, Source TEXT COLLATE NOCASE, RecommendedSource INTEGER NOT NULL DEFAULT 0,"
            " DataValue REAL);"
            "CREATE TEMP VIEW Area AS SELECT AreaId, AreaName FROM big.Area_en;") &&
        cn->Execute(
            "INSERT INTO _Data (IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, TimePeriod, AreaId, AreaName,"
            " Source, DataValue) SELECT IUS.IndicatorGId, I.Indicator, IUS.UnitGId, U.Unit, IUS.SubpopGId, S.Subpop,"
            " T.TimePeriod, A.AreaId, A.AreaName, R.Source, D.Datavalue FROM big.Data D"
            " JOIN big.Indicator_Unit_Subpop IUS ON IUS.IUSNId = D.IUSNId"
            " JOIN big.Indicator_en I ON I.IndicatorGId = IUS.IndicatorGId JOIN big.Unit_en U ON U.UnitGId = IUS.UnitGId"
            " JOIN big.Subpop_en S ON S.SubpopGId = IUS.SubpopGId JOIN big.Area_en A ON A.AreaNId = D.AreaNId"
            " JOIN big.TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN big.Source_en R ON R.SourceNId = D.SourceNId"
            " WHERE IUS.IndicatorGId = (SELECT IUS2.IndicatorGId FROM big.Data D2 JOIN big.Indicator_Unit_Subpop IUS2"
            " ON IUS2.IUSNId = D2.IUSNId GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1)");
    if (!ok) {
      error = cn ? cn->LastError().description : "cannot make the working database";
      return;
    }
    indicator = cn->Scalar("SELECT Indicator FROM _Data LIMIT 1").toString();
    dataLevel = cn->Scalar("SELECT MAX(length(AreaId)) / 3 FROM _Data").toInt();
    if (!calc::CreateLatestValueTables(*cn, {indicator}, {}, &error)) return;
  }

  static Working& Shared(qint64 values) {
    static std::map<qint64, std::unique_ptr<Working>> made;
    std::unique_ptr<Working>& w = made[values];
    if (!w) w = std::make_unique<Working>(values);
    return *w;
  }
};

// The GROUP BY summing the areas of `level` + 1 by parent and subgroup.
QByteArray PlainGroupBySql(int level) {
  return QString(
             "SELECT substr(AreaId, 1, length(AreaId) - 3), Subpop, SUM(DataValue) FROM CalcTempNew2"
             " WHERE length(AreaId) = %1 GROUP BY 1, 2")
      .arg(3 * (level + 1))
      .toUtf8();
}

QByteArray PlainGroupBySql(const Working& w) { return PlainGroupBySql(w.dataLevel - 1); }

// Named apart so that callgrind can count it alone (--toggle-collect='*PlainGroupBy*').
[[gnu::noinline]] int PlainGroupBy(sqlite3* db, const QByteArray& sql) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
  int rows = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
  sqlite3_finalize(stmt);
  return rows;
}

bool Usable(benchmark::State& state, const Working& w) {
  if (w.error.isEmpty()) return true;
  state.SkipWithError(w.error.toUtf8().constData());
  return false;
}

void BM_Rollup(benchmark::State& state) {
  Working& w = Working::Shared(state.range(0));
  if (!Usable(state, w)) return;
  QString error;
  for (auto _ : state)
    if (!calc::BuildSubWiz(*w.cn, {w.indicator, w.dataLevel, 0}, nullptr, &error)) {
      state.SkipWithError(error.toUtf8().constData());
      return;
    }
  state.counters["rows"] = w.cn->Scalar("SELECT count(*) FROM SubWiz").toDouble();
}

void BM_GroupBy(benchmark::State& state) {
  Working& w = Working::Shared(state.range(0));
  if (!Usable(state, w)) return;
  const QByteArray sql = PlainGroupBySql(w);
  int rows = 0;
  for (auto _ : state) rows = PlainGroupBy(w.cn->Handle(), sql);
  state.counters["rows"] = rows;
}

// The roll-up from `topLevel` (0: the level above the data alone) against the plain GROUP BY of
// each level it forms, paired in each iteration.
void RunPaired(benchmark::State& state, int topLevel) {
  Working& w = Working::Shared(state.range(0));
  if (!Usable(state, w)) return;
  QList<QByteArray> sqls;
  for (int level = w.dataLevel - 1; level >= (topLevel > 0 ? topLevel : w.dataLevel - 1); --level)
    sqls << PlainGroupBySql(level);
  double rollupMs = 0, groupByMs = 0;
  bool rollupFirst = true;
  QString error;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const double start = bench::ThreadCpuMs();
      if ((k == 0) == rollupFirst) {
        if (!calc::BuildSubWiz(*w.cn, {w.indicator, w.dataLevel, topLevel}, nullptr, &error)) {
          state.SkipWithError(error.toUtf8().constData());
          return;
        }
        rollupMs += bench::ThreadCpuMs() - start;
      } else {
        for (const QByteArray& sql : sqls) benchmark::DoNotOptimize(PlainGroupBy(w.cn->Handle(), sql));
        groupByMs += bench::ThreadCpuMs() - start;
      }
    }
    rollupFirst = !rollupFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rollup_ms"] = rollupMs / n;
  state.counters["groupby_ms"] = groupByMs / n;
  state.counters["ratio"] = groupByMs > 0 ? rollupMs / groupByMs : 0;
  state.counters["rows"] = w.cn->Scalar("SELECT count(*) FROM SubWiz").toDouble();
}

void BM_Paired(benchmark::State& state) { RunPaired(state, 0); }
void BM_PairedLevels(benchmark::State& state) { RunPaired(state, 1); }

// Each at 100,000, 500,000 and 1,000,000 values.
void Sizes(benchmark::internal::Benchmark* b) { b->Arg(100000)->Arg(500000)->Arg(1000000); }

BENCHMARK(BM_Rollup)->Unit(benchmark::kMillisecond)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GroupBy)->Unit(benchmark::kMillisecond)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Paired)->Unit(benchmark::kMillisecond)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PairedLevels)->Unit(benchmark::kMillisecond)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
