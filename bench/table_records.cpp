// The table wizard's records and crosstab against the same grouping in plain SQLite.
//
// The largest indicator (every unit, subgroup and source of it, every area, every period) laid
// out as the wizard proposes a table of areas by period: rows area code and name, columns the
// periods, footnotes shown; on indicator databases of 100,000, 500,000 and 1,000,000 values
// (the one-million-value benchmark database, and copies of it keeping every tenth and every
// second value).
//   - GroupBy: the grouping the table ends with (the placed rows and the fields the records
//              add, the period's number as the pivot, the first value with its footnote),
//              through the sqlite3 C API on the same working database (SQLite's own iif and
//              ||), every group stepped and every column read;
//   - Table:   qv::table::BuildTableRecords: the test of every unplaced field for values that
//              vary within a cell and the pivoted result in a Recordset, from one grouped read
//              of the data.
// Each iteration runs both, alternating which goes first; the counters give each one's mean
// time and their ratio, in wall time and in this thread's CPU time.
//
// Generate the database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "EverythingSelection.h"
#include "core/CrosstabKeys.h"
#include "core/SelectionData.h"
#include "platform/sql/Connection.h"
#include "presentations/table/TableQuery.h"

namespace {

using Clock = std::chrono::steady_clock;

// This thread's CPU time in seconds: on a loaded machine it moves far less than the wall time.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct LargestIndicator : qv::bench::WorkingDatabase {
  std::unique_ptr<qv::sql::Connection> cn;
  QString indicator;
  qint64 values = 0;

  explicit LargestIndicator(const QString& indicatorDatabase) : WorkingDatabase(indicatorDatabase) {
    if (!error.isEmpty()) return;
    cn = Open();
    if (!cn) return;
    indicator = cn->Scalar(
                      "SELECT IUS.IndicatorGId FROM Data AS D INNER JOIN Indicator_Unit_Subpop AS IUS"
                      " ON IUS.IUSNId = D.IUSNId GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1")
                    .toString();
    const bool ok = qv::bench::SelectEverything(cn.get(), QStringLiteral("I.IndicatorGId = ?"), {indicator});
    if (!ok) {
      error = cn->LastError().description;
      return;
    }
    bool changed = true;
    qv::CreateDistinctIUSTables(*cn, changed);
    values = cn->Scalar("SELECT count(*)" + qv::table::SelectionSource(qv::DataFilter{}).sql).toLongLong();
  }
};

// Named apart so that callgrind can count it alone (--toggle-collect='*PlainGroupBy*').
[[gnu::noinline]] qint64 PlainGroupBy(sqlite3* db, const QByteArray& sql) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
  size_t bytes = 0;
  qint64 rows = 0;
  const int columns = sqlite3_column_count(stmt);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
    ++rows;
  }
  sqlite3_finalize(stmt);
  benchmark::DoNotOptimize(bytes);
  return rows;
}

void BM_TableRecords(benchmark::State& state) {
  const qv::bench::SizedDatabase& sized = qv::bench::SizedDatabases::Shared().Of(state.range(0));
  if (!qv::bench::Ready(state, sized.error)) return;
  static std::map<qint64, std::unique_ptr<LargestIndicator>> made;
  std::unique_ptr<LargestIndicator>& slot = made[state.range(0)];
  if (!slot) slot = std::make_unique<LargestIndicator>(sized.path);
  LargestIndicator& data = *slot;
  if (!qv::bench::Ready(state, data.error)) return;

  const qv::table::TableLayout layout{{"A.AreaId", "A.AreaName"}, {"T.TimePeriod"}};
  // The grouping the table ends with, written plainly.
  const qv::table::TableQueryResult first = qv::table::BuildTableRecords(*data.cn, layout, qv::DataFilter{}, true);
  if (!first.error.ok()) return state.SkipWithError(first.error.description.toStdString().c_str());
  QStringList groupBy;
  for (int i = 1; i <= first.statement.rowCount + 1; ++i) groupBy << QString::number(i);
  const QByteArray plainSql =
      ("SELECT " + first.statement.crosstab.rows.join(", ") + ", CAST(T.TimePeriodNId AS TEXT)," +
       " iif(D.FootNoteNId IS NULL OR D.FootNoteNId = 0, D.Datavalue, D.Datavalue || '{{}}' || D.FootNoteNId)" +
       first.statement.crosstab.from + " GROUP BY " + groupBy.join(", "))
          .toUtf8();

  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(data.working).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, ("ATTACH '" + QFile::encodeName(data.indicators) + "' AS usr").constData(), nullptr, nullptr,
               nullptr);
  sqlite3_exec(db, ("ATTACH '" + QFile::encodeName(data.selection) + "' AS sel").constData(), nullptr, nullptr,
               nullptr);

  std::chrono::duration<double> plain{0}, table{0};
  double plainCpu = 0, tableCpu = 0;
  qint64 groups = 0, rows = 0, columns = 0, n = 0;
  for (auto _ : state) {
    const auto timePlain = [&] {
      const auto start = Clock::now();
      const double cpu = CpuSeconds();
      groups = PlainGroupBy(db, plainSql);
      plainCpu += CpuSeconds() - cpu;
      plain += Clock::now() - start;
    };
    const auto timeTable = [&] {
      // The tests and the crosstab read the data once, in one call.
      const auto start = Clock::now();
      const double cpu = CpuSeconds();
      const qv::table::TableQueryResult t = qv::table::BuildTableRecords(*data.cn, layout, qv::DataFilter{}, true);
      rows = t.records.RecordCount();
      columns = t.records.FieldCount();
      tableCpu += CpuSeconds() - cpu;
      table += Clock::now() - start;
    };
    if (n++ % 2 == 0) {
      timePlain();
      timeTable();
    } else {
      timeTable();
      timePlain();
    }
  }
  sqlite3_close(db);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["groupby_ms"] = plain.count() * 1000 / iterations;
  state.counters["table_ms"] = table.count() * 1000 / iterations;
  state.counters["ratio"] = table.count() / plain.count();
  state.counters["ratio_cpu"] = tableCpu / plainCpu;
  state.counters["groupby_cpu_ms"] = plainCpu * 1000 / iterations;
  state.counters["table_cpu_ms"] = tableCpu * 1000 / iterations;
  state.counters["db_values"] = static_cast<double>(sized.values);
  state.counters["values"] = static_cast<double>(data.values);
  state.counters["groups"] = static_cast<double>(groups);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["columns"] = static_cast<double>(columns);
  state.counters["row_fields"] = first.statement.rowCount;
}

BENCHMARK(BM_TableRecords)
    ->ArgName("db_values")
    ->Arg(100000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
