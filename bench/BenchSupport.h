// What the benchmarks over the large indicator database share: where that database is, a
// working folder set up as the program sets it up, and skipping a benchmark that cannot run.
#pragma once

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

#include "platform/sql/Connection.h"

namespace qv::bench {

// The large database: QUORVEL_BENCH_DB, else the one the build generates.
inline QString DatabasePath() {
  const QString path = qEnvironmentVariable("QUORVEL_BENCH_DB");
  return path.isEmpty() ? QStringLiteral(QUORVEL_BENCH_DB_DEFAULT) : path;
}

// A temporary folder with copies of the working and selection database templates. Open() gives
// the working database with the indicator database attached read-only as "usr" and the
// selection database as "sel". `error` says why it cannot be used; empty when it can.
struct WorkingDatabase {
  QTemporaryDir dir;
  QString working, selection, indicators;
  QString error;

  WorkingDatabase() {
    indicators = DatabasePath();
    if (!QFile::exists(indicators)) {
      error = "no benchmark database at " + indicators + " (see bench/README.md)";
      return;
    }
    working = dir.filePath("QuorSel.mdb");
    selection = dir.filePath("UserSelections.mdb");
    if (!QFile::copy(QUORVEL_APP_DIR "/Bin/Template/QuorSel.mdb", working) ||
        !QFile::copy(QUORVEL_APP_DIR "/Bin/Template/UserSelections.mdb", selection))
      error = "the templates are missing; build the application folder first";
  }

  std::unique_ptr<qv::sql::Connection> Open() {
    auto cn = qv::sql::Connection::Open(working);
    if (!cn || !cn->IsOpen() || !cn->Attach(indicators, "usr", true) || !cn->Attach(selection, "sel", false)) {
      error = "cannot open the working database";
      return nullptr;
    }
    return cn;
  }
};

// The language tables `names` ("Area", "Source", ...) under their plain link names, as the
// program's working database has them: TEMP views over the English tables of the indicator
// database attached as "usr". False when a view cannot be made.
inline bool LinkLanguageTables(qv::sql::Connection* cn, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const QString link = QString::fromLatin1(name);
    if (!cn || !cn->Execute("CREATE TEMP VIEW IF NOT EXISTS " + link + " AS SELECT * FROM usr." + link + "_en"))
      return false;
  }
  return true;
}

// False, with the benchmark skipped, when `error` says the set-up failed.
inline bool Ready(benchmark::State& state, const QString& error) {
  if (error.isEmpty()) return true;
  state.SkipWithError(error.toStdString().c_str());
  return false;
}

// Runs the sqlite3 command-line program on `database` with `script` as its input; true when it
// ran to the end, within ten minutes, without an error.
inline bool RunSqlite3(const QString& database, const QByteArray& script) {
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"), {"-batch", database});
  sqlite.write(script);
  sqlite.closeWriteChannel();
  return sqlite.waitForFinished(600000) && sqlite.exitStatus() == QProcess::NormalExit && sqlite.exitCode() == 0;
}

}  // namespace qv::bench
