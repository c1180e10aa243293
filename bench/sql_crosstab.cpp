// The crosstab helper against the same GROUP BY in plain SQLite, and the conversion of a Jet file.
//
// Crosstab: one indicator over all its areas and periods (rows: area code and name; columns:
// periods; cells: the first value, with its footnote number when it has one), as the table
// wizard asks for it, on indicator databases of 100,000, 500,000 and 1,000,000 values: the
// one-million-value benchmark database, and copies of it keeping every tenth and every second
// value. The indicator is the one with the most values.
//   - GroupBy: the same grouping through the sqlite3 C API on a plain connection (SQLite's own
//              iif and ||, no registered functions), every row stepped and every column read;
//   - Helper:  qv::sql::Crosstab, the whole pivoted result in a Recordset.
// Each iteration runs both, one after the other, in alternating order, so a change of load on
// the machine falls on both alike; the counters give each one's mean time and their ratio, in
// wall time and in this thread's CPU time.
// Jet: fruit.mdb (a real Jet 4 file, 84 rows in 5 tables) converted into a new SQLite file,
// child process included.
//
// Generate the database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>
#include <memory>

#include "BenchSupport.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Crosstab.h"
#include "platform/sql/JetFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// This thread's CPU time in seconds: on a loaded machine it moves far less than the wall time.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

const char* const kFrom =
    " FROM Data AS D INNER JOIN Indicator_Unit_Subpop AS IUS ON IUS.IUSNId = D.IUSNId"
    " INNER JOIN Area_en AS A ON A.AreaNId = D.AreaNId"
    " INNER JOIN TimePeriod AS T ON T.TimePeriodNId = D.TimePeriodNId"
    " WHERE IUS.IndicatorGId = ?";

using Sized = qv::bench::SizedDatabase;
qv::bench::SizedDatabases& Shared() { return qv::bench::SizedDatabases::Shared(); }

// The plain GROUP BY; the number of groups.
qint64 RunGroupBy(sqlite3* db, const QByteArray& sql, const QByteArray& indicator) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, indicator.constData(), -1, SQLITE_STATIC);
  size_t bytes = 0;
  qint64 rows = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < 4; ++c) bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
    ++rows;
  }
  sqlite3_finalize(stmt);
  benchmark::DoNotOptimize(bytes);
  return rows;
}

void BM_Crosstab(benchmark::State& state) {
  const Sized& s = Shared().Of(state.range(0));
  if (!s.error.isEmpty()) return state.SkipWithError(s.error.toStdString().c_str());

  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(s.path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  const QByteArray sql =
      QByteArray(
          "SELECT A.AreaID, A.AreaName, T.TimePeriod,"
          " iif(D.FootNoteNId IS NULL OR D.FootNoteNId = 0, D.Datavalue, D.Datavalue || '{{}}' || D.FootNoteNId)") +
      kFrom + " GROUP BY 1, 2, 3 ORDER BY 1, 2";
  const QByteArray indicator = s.indicator.toUtf8();

  auto cn = qv::sql::Connection::Open(s.path, qv::sql::Connection::Mode::ReadOnly);
  qv::sql::CrosstabSpec spec;
  spec.rows = {"A.AreaID", "A.AreaName"};
  spec.pivot = "T.TimePeriod";
  spec.value =
      "IIf(\"IsNull\"(D.FootNoteNId) OR D.FootNoteNId = 0, D.Datavalue, JetConcat(D.Datavalue, '{{}}', D.FootNoteNId))";
  spec.from = kFrom;
  spec.params = {s.indicator};

  std::chrono::duration<double> plain{0}, helper{0};
  double plainCpu = 0, helperCpu = 0;
  qint64 groups = 0, rows = 0, columns = 0, n = 0;
  for (auto _ : state) {
    const auto timeGroupBy = [&] {
      const auto start = Clock::now();
      const double cpu = CpuSeconds();
      groups = RunGroupBy(db, sql, indicator);
      plainCpu += CpuSeconds() - cpu;
      plain += Clock::now() - start;
    };
    const auto timeHelper = [&] {
      const auto start = Clock::now();
      const double cpu = CpuSeconds();
      qv::sql::Recordset rs = qv::sql::Crosstab(*cn, spec);
      rows = rs.RecordCount();
      columns = rs.FieldCount();
      benchmark::DoNotOptimize(rows);
      helperCpu += CpuSeconds() - cpu;
      helper += Clock::now() - start;
    };
    // Alternate which one goes first, so neither always finds the caches warmed by the other.
    if (n++ % 2 == 0) {
      timeGroupBy();
      timeHelper();
    } else {
      timeHelper();
      timeGroupBy();
    }
  }
  sqlite3_close(db);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["groupby_ms"] = plain.count() * 1000 / iterations;
  state.counters["helper_ms"] = helper.count() * 1000 / iterations;
  state.counters["ratio"] = helper.count() / plain.count();
  state.counters["ratio_cpu"] = helperCpu / plainCpu;
  state.counters["db_values"] = static_cast<double>(s.values);
  state.counters["values"] = static_cast<double>(s.indicatorValues);
  state.counters["groups"] = static_cast<double>(groups);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["columns"] = static_cast<double>(columns);
}

// The Jet fixture beside the checkout (a worktree may sit deeper than the main checkout).
QString JetFixture() {
  for (QDir dir = QFileInfo(QStringLiteral(__FILE__)).dir(); dir.cdUp();) {
    if (QFile::exists(dir.filePath("shared/fixtures/jet/fruit.mdb")))
      return dir.filePath("shared/fixtures/jet/fruit.mdb");
  }
  return QString();
}

void BM_ConvertJetFile(benchmark::State& state) {
  const QString source = JetFixture();
  if (source.isEmpty()) return state.SkipWithError("shared/fixtures/jet/fruit.mdb not found");
  QTemporaryDir dir;
  const QString target = dir.filePath("fruit.mdb");
  for (auto _ : state) {
    qv::sql::Error error;
    if (!qv::sql::ConvertJetFile(source, target, &error))
      return state.SkipWithError(error.description.toStdString().c_str());
  }
  state.counters["source_bytes"] = static_cast<double>(QFileInfo(source).size());
}

BENCHMARK(BM_Crosstab)
    ->ArgName("db_values")
    ->Arg(100000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_ConvertJetFile)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
