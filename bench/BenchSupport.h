// What the benchmarks over the large indicator database share: where that database is, a
// working folder set up as the program sets it up, and skipping a benchmark that cannot run.
#pragma once

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <map>
#include <memory>

#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::bench {

// The large database: QUORVEL_BENCH_DB, else the one the build generates.
inline QString DatabasePath() {
  const QString path = qEnvironmentVariable("QUORVEL_BENCH_DB");
  return path.isEmpty() ? QStringLiteral(QUORVEL_BENCH_DB_DEFAULT) : path;
}

// One database size: the file, and the indicator with the most values in it.
struct SizedDatabase {
  QString path, error, indicator;
  qint64 values = 0, indicatorValues = 0;
};

// Databases of a given number of values, made once per process: the large one as it is, smaller
// ones as copies of it keeping every n-th value, so each indicator keeps its share.
class SizedDatabases {
 public:
  static SizedDatabases& Shared() {
    static SizedDatabases databases;
    return databases;
  }

  const SizedDatabase& Of(qint64 values) {
    auto it = sized_.find(values);
    if (it == sized_.end()) it = sized_.emplace(values, Make(values)).first;
    return it->second;
  }

 private:
  SizedDatabase Make(qint64 values) {
    SizedDatabase s;
    if (!QFile::exists(DatabasePath())) {
      s.error = "no benchmark database at " + DatabasePath() + " (see bench/README.md)";
      return s;
    }
    auto large = qv::sql::Connection::Open(DatabasePath(), qv::sql::Connection::Mode::ReadOnly);
    const qint64 all = large->Scalar("SELECT count(*) FROM Data").toLongLong();
    large.reset();
    if (values >= all) {
      s.path = DatabasePath();
    } else {
      s.path = dir_.filePath(QString("Indicators-%1.mdb").arg(values));
      const qint64 every = all / values;
      if (!QFile::copy(DatabasePath(), s.path)) {
        s.error = "cannot copy the benchmark database";
        return s;
      }
      QFile(s.path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
      auto cn = qv::sql::Connection::Open(s.path);
      if (!cn->Execute(QString("DELETE FROM Data WHERE RowNId % %1 <> 0").arg(every)) || !cn->Execute("VACUUM")) {
        s.error = "cannot thin the copy: " + cn->LastError().description;
        return s;
      }
    }
    auto cn = qv::sql::Connection::Open(s.path, qv::sql::Connection::Mode::ReadOnly);
    s.values = cn->Scalar("SELECT count(*) FROM Data").toLongLong();
    qv::sql::Recordset rs = cn->Query(
        "SELECT IUS.IndicatorGId, count(*) AS n FROM Data AS D INNER JOIN Indicator_Unit_Subpop AS IUS"
        " ON IUS.IUSNId = D.IUSNId GROUP BY 1 ORDER BY 2 DESC, 1 LIMIT 1");
    if (rs.Eof()) {
      s.error = "the benchmark database has no data";
      return s;
    }
    s.indicator = rs.Value(0).toString();
    s.indicatorValues = rs.Value(1).toLongLong();
    return s;
  }

  QTemporaryDir dir_;
  std::map<qint64, SizedDatabase> sized_;
};

// A temporary folder with copies of the working and selection database templates. Open() gives
// the working database with the indicator database (`indicatorDatabase`, else the large one)
// attached read-only as "usr" and the selection database as "sel". `error` says why it cannot
// be used; empty when it can.
struct WorkingDatabase {
  QTemporaryDir dir;
  QString working, selection, indicators;
  QString error;

  explicit WorkingDatabase(const QString& indicatorDatabase = QString()) {
    indicators = indicatorDatabase.isEmpty() ? DatabasePath() : indicatorDatabase;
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
