// Making a favourite of half the one-million-value benchmark database (every second
// indicator-unit-subgroup, every area and period selected), against the sqlite3 command-line
// program copying the same rows:
//   - the program's favourite writer: file copy, rows, scratch table, DataExists flags, rename;
//   - the same without the DataExists upkeep (what the copy of the rows alone costs us);
//   - the reference: the database file copied, then the sqlite3 program deleting Data and
//     inserting the same rows from the indicator database with the selection attached.
// The working database is a copy of the template with the indicator database attached read-only
// and the selection database attached, as the program sets them up.
//
// Generate the database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>
#include <memory>

#include "BenchSupport.h"
#include "core/DataExists.h"
#include "shell/FavouriteDatabase.h"

namespace {

// A working folder with every second indicator-unit-subgroup, every area and every period selected.
struct Setup : qv::bench::WorkingDatabase {
  qint64 selectedRows = 0;
  std::unique_ptr<qv::sql::Connection> cn;

  Setup() {
    if (!error.isEmpty()) return;
    cn = Open();
    if (!cn) return;
    const bool ok = cn->Execute(
                        "INSERT INTO _SelIUSNId (IUSNId, SourceNId) SELECT IUSNId, SourceNId FROM Indicator_Source"
                        " WHERE IUSNId % 2 = 0") &&
                    cn->Execute(
                        "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile)"
                        " SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile FROM Area_en") &&
                    cn->Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod");
    if (!ok) error = cn->LastError().description;
    selectedRows = cn->Scalar("SELECT count(*) FROM (" + qv::FavouriteSelectionQuery({}, nullptr) + ")").toLongLong();
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

bool Ready(benchmark::State& state) { return qv::bench::Ready(state, Shared().error); }

void Report(benchmark::State& state) {
  state.counters["rows"] = static_cast<double>(Shared().selectedRows);
  state.counters["share_of_data"] = static_cast<double>(Shared().selectedRows) / 1e6;
}

void CreateWith(benchmark::State& state, bool flags) {
  if (!Ready(state)) return;
  const QString path = Shared().dir.filePath("Favourite.mdb");
  for (auto _ : state) {
    qv::FavouriteRequest request;
    request.path = path;
    // Without the upkeep: an upkeep that does nothing (none at all means the program's own).
    if (!flags) request.markDataExists = [](const QString&) { return true; };
    if (const qv::Error e = qv::CreateFavouriteDatabase(*Shared().cn, request); !e.ok()) {
      state.SkipWithError(e.description.toStdString().c_str());
      return;
    }
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
  }
  Report(state);
}

void BM_Favourite_WithFlags(benchmark::State& state) { CreateWith(state, true); }
void BM_Favourite_RowsOnly(benchmark::State& state) { CreateWith(state, false); }

void BM_Favourite_Sqlite3Program(benchmark::State& state) {
  if (!Ready(state)) return;
  const QString path = Shared().dir.filePath("Reference.mdb");
  const QString script =
      QString(
          "ATTACH '%1' AS usr; ATTACH '%2' AS sel;\nDELETE FROM main.Data;\n"
          "INSERT INTO main.Data (TimePeriodNId, IUSNId, AreaNId, SourceNId, FootnoteNId, Datavalue) "
          "SELECT D.TimePeriodNId, D.IUSNId, D.AreaNId, D.SourceNId, D.FootnoteNId, D.Datavalue "
          "FROM sel._SelIUSNId IUS JOIN usr.Data D ON IUS.SourceNId = D.SourceNId AND IUS.IUSNId = D.IUSNId "
          "JOIN sel._SelArea A ON A.AreaNId = D.AreaNId JOIN sel._SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId "
          "WHERE IUS.Deleted = 0;\n")
          .arg(Shared().indicators, Shared().selection);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QFile::remove(path);
    if (!QFile::copy(Shared().indicators, path)) {
      state.SkipWithError("cannot copy the database");
      return;
    }
    if (!qv::bench::RunSqlite3(path, script.toUtf8())) {
      state.SkipWithError("the sqlite3 program failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state);
}

BENCHMARK(BM_Favourite_Sqlite3Program)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Favourite_RowsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Favourite_WithFlags)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
