// Opening an indicator database and keeping its DataExists flags:
//   - OpenDatabase (validation, a fresh working database, the links, the connection) on the
//     small sample and on the one-million-value database: opening must not grow with the
//     number of data values;
//   - MarkDataExists on a copy of the large database, against the very same statements run by
//     the sqlite3 command-line program (the reference; figures are ratios to it).
//
// Generate the large database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "BenchSupport.h"
#include "core/DataExists.h"
#include "core/Database.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"

namespace {

// A cache folder with the selection database, and the state pointed at it.
struct Cache {
  QTemporaryDir dir;
  QString error;
  Cache() {
    qv::AppState& s = qv::App();
    s.sAppPath = QStringLiteral(QUORVEL_APP_DIR);
    s.sCachePath = dir.path();
    s.sLanguageCode = QStringLiteral("English [en]");
    if (!qv::fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", qv::SelectionDatabasePath(), true).ok())
      error = "the templates are missing; build the application folder first";
  }
};

void Open(benchmark::State& state, const QString& database) {
  Cache cache;
  if (!cache.error.isEmpty() || !QFile::exists(database)) {
    state.SkipWithError(cache.error.isEmpty() ? qPrintable("no database at " + database) : qPrintable(cache.error));
    return;
  }
  for (auto _ : state) {
    if (!qv::OpenDatabase(database) || !qv::cnQuorSel().IsOpen()) {
      state.SkipWithError("OpenDatabase failed");
      break;
    }
  }
  qv::SetQuorSelConnection(nullptr);
}

void BM_OpenDatabase_Sample(benchmark::State& state) { Open(state, QUORVEL_APP_DIR "/Data/Sample.mdb"); }
void BM_OpenDatabase_Large(benchmark::State& state) { Open(state, qv::bench::DatabasePath()); }

// A private copy of the large database that the flag upkeep may write.
struct LargeCopy {
  QTemporaryDir dir;
  QString path, error;
  LargeCopy() {
    path = dir.filePath("Copy.mdb");
    if (!QFile::exists(qv::bench::DatabasePath()) || !QFile::copy(qv::bench::DatabasePath(), path))
      error = "no benchmark database at " + qv::bench::DatabasePath() + " (see bench/README.md)";
  }
};

void BM_MarkDataExists_Large(benchmark::State& state) {
  LargeCopy copy;
  if (!copy.error.isEmpty()) {
    state.SkipWithError(qPrintable(copy.error));
    return;
  }
  for (auto _ : state) {
    if (!qv::MarkDataExists(copy.path)) {
      state.SkipWithError("MarkDataExists failed");
      break;
    }
  }
}

// The same statements, collected from one run of the upkeep, typed into sqlite3.
void BM_MarkDataExists_Sqlite3Program(benchmark::State& state) {
  LargeCopy copy;
  if (!copy.error.isEmpty()) {
    state.SkipWithError(qPrintable(copy.error));
    return;
  }
  QByteArray script;
  {
    auto cn = qv::sql::Connection::Open(copy.path);
    qv::UpdateDataExistsFlags(*cn, [&](const QString& sql) {
      script += sql.toUtf8() + ";\n";
      return cn->Execute(sql);
    });
  }
  for (auto _ : state) {
    if (!qv::bench::RunSqlite3(copy.path, script)) {
      state.SkipWithError("sqlite3 failed");
      break;
    }
  }
}

}  // namespace

BENCHMARK(BM_OpenDatabase_Sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDatabase_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkDataExists_Large)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MarkDataExists_Sqlite3Program)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
