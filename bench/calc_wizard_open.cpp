// Opening the calculation wizard against the plain SQL it rests on.
//
// The large database opened as the program opens it; the selection is its largest indicator
// (every unit, subgroup and source of it) over every area and period. Each iteration, in turn
// first:
//   - Sql:    through the sqlite3 C API on the same connection, the emptying and refill of _Data
//             from the selection and the first list's query, every row stepped;
//   - Wizard: frmCalculates made and loaded for the composite index with the selection marked
//             as changed: _Data refilled in its transaction, the window set up (the Save-As
//             choices included), the first step shown with its lists filled.
// The counters give each one's mean CPU time in milliseconds and their ratio.
//
// Generate the database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "CalcBench.h"
#include "StepBench.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "ui/KeyedListView.h"

namespace {

qint64 PlainSql(sqlite3* db) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "DELETE FROM _Data", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "INSERT INTO _Data (IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, TimePeriod, AreaId,"
               " AreaName, Source, RecommendedSource, DataValue) SELECT IUS.IndicatorGId, IUS.Indicator,"
               " IUS.UnitGId, IUS.Unit, IUS.SubPopGId, IUS.SubPop, T.TimePeriod, A.AreaId, A.AreaName, IUS.Source,"
               " IUS.RecommendedSource, D.Datavalue FROM _SelIUSNId AS IUS INNER JOIN Data AS D ON IUS.IUSNId ="
               " D.IUSNId AND IUS.SourceNId = D.SourceNId INNER JOIN _SelArea AS A ON A.AreaNId = D.AreaNId INNER"
               " JOIN _SelTimePeriod AS T ON D.TimePeriodNId = T.TimePeriodNId WHERE IUS.Deleted = 0",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  qint64 n = 0;
  if (sqlite3_prepare_v2(db, "SELECT DISTINCT Indicator, IndicatorGId FROM _Data", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      sqlite3_column_text(st, 0);
      sqlite3_column_text(st, 1);
      ++n;
    }
  sqlite3_finalize(st);
  return n;
}

void BM_CalcWizard_OpenAgainstSql(benchmark::State& state) {
  qv::bench::CalcOpened opened;
  if (!qv::bench::Ready(state, opened.error)) return;
  sqlite3* db = qv::cnQuorSel().Handle();
  double sqlMs = 0, wizardMs = 0;
  int first = 0;
  qint64 rows = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      if ((first + k) % 2 == 0) {
        const double start = qv::bench::ThreadCpuMs();
        benchmark::DoNotOptimize(PlainSql(db));
        sqlMs += qv::bench::ThreadCpuMs() - start;
      } else {
        qv::calc::Calc().bCalcDataChanged = true;
        const double start = qv::bench::ThreadCpuMs();
        {
          qv::calc::frmCalculates w(nullptr, 3);
          if (!w.Form_Load()) state.SkipWithError("the wizard did not open");
          if (const auto* list = w.findChild<qv::ui::KeyedListView*>(QStringLiteral("lstAvailable_Step1_0")))
            rows = list->Items().Count();
        }
        wizardMs += qv::bench::ThreadCpuMs() - start;
      }
    }
    first = 1 - first;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["sql_ms"] = sqlMs / n;
  state.counters["wizard_ms"] = wizardMs / n;
  state.counters["ratio"] = sqlMs > 0 ? wizardMs / sqlMs : 0;
  state.counters["data_rows"] = static_cast<double>(qv::cnQuorSel().Scalar("SELECT count(*) FROM _Data").toLongLong());
  state.counters["list_rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_CalcWizard_OpenAgainstSql)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
