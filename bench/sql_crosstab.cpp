// The crosstab helper against the same GROUP BY in plain SQLite, and the conversion of a Jet file.
//
// Crosstab: one indicator of the one-million-value benchmark database over all its areas and
// periods (rows: area code and name; columns: periods; cells: the first value, with its
// footnote number when it has one), as the table wizard asks for it:
//   - Helper:  qv::sql::Crosstab, the whole pivoted result in a Recordset;
//   - GroupBy: the same grouping through the sqlite3 C API on a plain connection (SQLite's own
//              iif and ||, no registered functions), every row stepped and every column read.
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

#include "BenchSupport.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Crosstab.h"
#include "platform/sql/JetFile.h"

namespace {

using qv::bench::DatabasePath;

const char* const kFrom =
    " FROM Data AS D INNER JOIN Indicator_Unit_Subpop AS IUS ON IUS.IUSNId = D.IUSNId"
    " INNER JOIN Area_en AS A ON A.AreaNId = D.AreaNId"
    " INNER JOIN TimePeriod AS T ON T.TimePeriodNId = D.TimePeriodNId"
    " WHERE IUS.IndicatorGId = ?";

struct Setup {
  QString error;
  QString indicator;  // the indicator with the most values
  qint64 values = 0;

  Setup() {
    if (!QFile::exists(DatabasePath())) {
      error = "no benchmark database at " + DatabasePath() + " (see bench/README.md)";
      return;
    }
    auto cn = qv::sql::Connection::Open(DatabasePath(), qv::sql::Connection::Mode::ReadOnly);
    qv::sql::Recordset rs = cn->Query(
        "SELECT IUS.IndicatorGId, count(*) AS n FROM Data AS D INNER JOIN Indicator_Unit_Subpop AS IUS"
        " ON IUS.IUSNId = D.IUSNId GROUP BY 1 ORDER BY 2 DESC LIMIT 1");
    if (rs.Eof()) {
      error = "the benchmark database has no data";
      return;
    }
    indicator = rs.Value(0).toString();
    values = rs.Value(1).toLongLong();
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_Crosstab_GroupBy(benchmark::State& state) {
  if (!Shared().error.isEmpty()) return state.SkipWithError(Shared().error.toStdString().c_str());
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(DatabasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  const QByteArray sql =
      QByteArray("SELECT A.AreaID, A.AreaName, T.TimePeriod,"
                 " iif(D.FootNoteNId IS NULL OR D.FootNoteNId = 0, D.Datavalue, D.Datavalue || '{{}}' || D.FootNoteNId)") +
      kFrom + " GROUP BY 1, 2, 3 ORDER BY 1, 2";
  const QByteArray indicator = Shared().indicator.toUtf8();
  qint64 rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, indicator.constData(), -1, SQLITE_STATIC);
    size_t bytes = 0;
    rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < 4; ++c) bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
      ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_close(db);
  state.counters["groups"] = static_cast<double>(rows);
  state.counters["values"] = static_cast<double>(Shared().values);
}

void BM_Crosstab_Helper(benchmark::State& state) {
  if (!Shared().error.isEmpty()) return state.SkipWithError(Shared().error.toStdString().c_str());
  auto cn = qv::sql::Connection::Open(DatabasePath(), qv::sql::Connection::Mode::ReadOnly);
  qv::sql::CrosstabSpec spec;
  spec.rows = {"A.AreaID", "A.AreaName"};
  spec.pivot = "T.TimePeriod";
  spec.value = "IIf(\"IsNull\"(D.FootNoteNId) OR D.FootNoteNId = 0, D.Datavalue, JetConcat(D.Datavalue, '{{}}', D.FootNoteNId))";
  spec.from = kFrom;
  spec.params = {Shared().indicator};
  int rows = 0, columns = 0;
  for (auto _ : state) {
    qv::sql::Recordset rs = qv::sql::Crosstab(*cn, spec);
    rows = rs.RecordCount();
    columns = rs.FieldCount();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
  state.counters["columns"] = columns;
}

// The Jet fixture beside the checkout (a worktree may sit deeper than the main checkout).
QString JetFixture() {
  for (QDir dir = QFileInfo(QStringLiteral(__FILE__)).dir(); dir.cdUp();) {
    if (QFile::exists(dir.filePath("shared/fixtures/jet/fruit.mdb"))) return dir.filePath("shared/fixtures/jet/fruit.mdb");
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
    if (!qv::sql::ConvertJetFile(source, target, &error)) return state.SkipWithError(error.description.toStdString().c_str());
  }
  state.counters["source_bytes"] = static_cast<double>(QFileInfo(source).size());
}

BENCHMARK(BM_Crosstab_GroupBy)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Crosstab_Helper)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ConvertJetFile)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
