// The data view's base query (Data joined with the three selection tables, ordered by area code)
// over the one-million-value benchmark database, with about a tenth of it selected:
//   - through our database layer (qv::sql, reading the whole result as the data view does),
//   - through the sqlite3 C API directly (the floor our layer adds to),
//   - through the sqlite3 command-line program (the reference; figures are ratios to it).
// The working database is a copy of the template with the indicator database attached read-only
// and the selection database attached, as the program sets them up.
//
// Generate the database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

#include "BaseQuery.h"
#include "BenchSupport.h"
#include "platform/sql/Recordset.h"

namespace {

using qv::bench::kBaseQuery;

// A working folder with a third of the indicator-unit-subgroups and a third of the areas
// selected, every period.
struct Setup : qv::bench::WorkingDatabase {
  qint64 selectedRows = 0;

  Setup() {
    if (!error.isEmpty()) return;
    auto cn = Open();
    if (!cn) return;
    const bool ok = qv::bench::SelectAThird(cn.get());
    if (!ok) error = cn->LastError().description;
    selectedRows = cn->Scalar(QString("SELECT count(*) FROM (%1)").arg(kBaseQuery)).toLongLong();
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

bool Ready(benchmark::State& state) { return qv::bench::Ready(state, Shared().error); }

void Report(benchmark::State& state, qint64 rows) {
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["share_of_data"] = static_cast<double>(rows) / 1e6;
}

void BM_BaseQuery_Recordset(benchmark::State& state) {
  if (!Ready(state)) return;
  auto cn = Shared().Open();
  qint64 rows = 0;
  for (auto _ : state) {
    qv::sql::Recordset rs = cn->Query(kBaseQuery);
    rows = rs.RecordCount();
    benchmark::DoNotOptimize(rows);
  }
  Report(state, rows);
}

void BM_BaseQuery_CApi(benchmark::State& state) {
  if (!Ready(state)) return;
  auto cn = Shared().Open();
  qint64 rows = 0;
  for (auto _ : state) rows = qv::bench::StepBaseQuery(cn->Handle());
  Report(state, rows);
}

// The same SQL in the sqlite3 program, rows written to /dev/null; timed from start to exit.
void BM_BaseQuery_Sqlite3Program(benchmark::State& state) {
  if (!Ready(state)) return;
  const QString script = QString("ATTACH '%1' AS usr; ATTACH '%2' AS sel;\n.output /dev/null\n%3;\n")
                             .arg(Shared().indicators, Shared().selection, kBaseQuery);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!qv::bench::RunSqlite3(Shared().working, script.toUtf8())) {
      state.SkipWithError("the sqlite3 program failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, Shared().selectedRows);
}

BENCHMARK(BM_BaseQuery_Sqlite3Program)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BaseQuery_CApi)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BaseQuery_Recordset)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
