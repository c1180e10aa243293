// The composite index preview against the plain SQL that finds the latest values it is made of.
//
// The large database, or a copy of it keeping every n-th value (the argument: 100,000, 500,000 or
// 1,000,000 values), opened as the program opens it (CalcBench.h), with its three largest
// indicators selected over every area and period; _Data filled by the wizard, the three
// indicators chosen (without their subgroups shown, so each stands for its own subgroup),
// equally weighted, on the scale 0 to 100 with two decimals. Each iteration, in turn first:
//   - Sql:     through the sqlite3 C API, the latest value of each area, indicator and subgroup of
//              the three by a window function, every row stepped: what any index must read;
//   - Preview: the wizard's preview step of the composite index (FillStep4ForLOG_INDEX): the
//              latest-value work tables, the grid of areas by indicators, the log workbook with
//              its formulas (each row's scores over its whole column's lowest and highest value)
//              computed, and shown. Timed until shown (the thread's CPU and the wall clock); then
//              the log's file is written as the data entry step asks for it.
// The counters give each one's mean CPU time in milliseconds, the ratio, the areas and formulas
// of the log and the peak resident memory of the process.
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <QLineEdit>
#include <QStringList>

#include "BenchGuiMain.h"
#include "CalcBench.h"
#include "StepBench.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/LogPreview.h"
#include "calculations/wizard/frmCalculates.h"
#include "platform/sheet/Workbook.h"
#include "ui/KeyedListView.h"

namespace {

const char* const kPlainSql =
    "WITH L AS (SELECT AreaId, Indicator, Subpop, DataValue, TimePeriod, MAX(TimePeriod) OVER (PARTITION BY AreaId,"
    " Indicator, Subpop) AS Latest FROM _Data WHERE Indicator IN (?1, ?2, ?3)) SELECT AreaId, Indicator, Subpop,"
    " DataValue FROM L WHERE TimePeriod = Latest ORDER BY AreaId";

qint64 PlainSql(sqlite3* db, const QStringList& indicators) {
  sqlite3_stmt* st = nullptr;
  qint64 n = 0;
  if (sqlite3_prepare_v2(db, kPlainSql, -1, &st, nullptr) != SQLITE_OK) return -1;
  for (int i = 0; i < 3; ++i) {
    const QByteArray name = indicators.value(i).toUtf8();
    sqlite3_bind_text(st, i + 1, name.constData(), -1, SQLITE_TRANSIENT);
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    sqlite3_column_text(st, 0);
    sqlite3_column_double(st, 3);
    ++n;
  }
  sqlite3_finalize(st);
  return n;
}

double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Adds the selection's rows of the second and third largest indicators to the one of the largest
// that CalcOpened selected.
QString SelectTwoMore(qv::sql::Connection& cn) {
  const bool ok = cn.Execute(
      "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId,"
      " Source, RecommendedSource) SELECT I.IUSNId, I.IndicatorGId, N.Indicator, I.UnitGId, U.Unit,"
      " I.SubpopGId, P.Subpop, S.SourceNId, R.Source, S.RecommendedSource FROM Indicator_Unit_Subpop I"
      " JOIN Indicator_Source S ON S.IUSNId = I.IUSNId JOIN Indicator N ON N.IndicatorGId = I.IndicatorGId"
      " JOIN Unit U ON U.UnitGId = I.UnitGId JOIN Subpop P ON P.SubpopGId = I.SubpopGId"
      " JOIN Source R ON R.SourceNId = S.SourceNId WHERE I.IndicatorGId IN (SELECT IUS.IndicatorGId FROM Data AS D"
      " INNER JOIN Indicator_Unit_Subpop AS IUS ON IUS.IUSNId = D.IUSNId GROUP BY 1 ORDER BY count(*) DESC, 1"
      " LIMIT 2 OFFSET 1)");
  return ok ? QString() : cn.LastError().description;
}

void BM_IndexPreview_AgainstSql(benchmark::State& state) {
  const qv::bench::SizedDatabase& sized = qv::bench::SizedDatabases::Shared().Of(state.range(0));
  if (!qv::bench::Ready(state, sized.error)) return;
  qv::bench::CalcOpened opened(sized.path);
  if (!qv::bench::Ready(state, opened.error)) return;
  if (!qv::bench::Ready(state, SelectTwoMore(qv::cnQuorSel()))) return;
  qv::calc::Calc().bCalcDataChanged = true;
  qv::calc::frmCalculates w(nullptr, 3);
  if (!w.Form_Load()) return state.SkipWithError("the wizard did not open");
  qv::calc::Calc().sCalcOutputFolder = opened.dir.path();
  // The three indicators chosen from the first list, the weights step passed as it stands (equal
  // weights), the scale and decimals typed on the Save-As step, as the user gives them.
  const auto* available = w.findChild<qv::ui::KeyedListView*>(QStringLiteral("lstAvailable_Step1_0"));
  if (!available) return state.SkipWithError("the wizard's first list is missing");
  const qv::ui::KeyedListModel& avl = available->Items();
  QStringList indicators;
  for (int i = 1; i <= avl.Count() && indicators.size() < 3; ++i)
    if (!indicators.contains(avl.Text(i))) {
      indicators << avl.Text(i);
      w.AddToSelected(0, avl.Text(i), avl.Key(i), i);
    }
  if (indicators.size() < 3) return state.SkipWithError("fewer than three indicators");
  w.cmdNavigators_Click(2);
  w.cmdNavigators_Click(2);
  const auto typed = [&w](const char* name, const QString& text) {
    if (auto* box = w.findChild<QLineEdit*>(QLatin1String(name))) box->setText(text);
  };
  typed("txtScaleMin", QStringLiteral("0"));
  typed("txtScaleMax", QStringLiteral("100"));
  typed("txtDecimals", QStringLiteral("2"));
  if (w.ShownStep() != 2) return state.SkipWithError("the wizard did not reach its Save-As step");
  qv::calc::ICalculationKind* kind = w.Kind();
  if (!kind) return state.SkipWithError("the composite index kind is not registered");
  if (!w.PreviewStep(*kind) || !qv::calc::SaveShownLog(w).ok()) return state.SkipWithError("the preview failed");
  sqlite3* db = qv::cnQuorSel().Handle();
  double sqlMs = 0, previewMs = 0, previewWallMs = 0, writeWallMs = 0;
  qint64 latest = 0;
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      if ((first + k) % 2 == 0) {
        const double start = qv::bench::ThreadCpuMs();
        latest = PlainSql(db, indicators);
        sqlMs += qv::bench::ThreadCpuMs() - start;
      } else {
        const double start = qv::bench::ThreadCpuMs(), wall = WallMs();
        if (!w.PreviewStep(*kind)) state.SkipWithError("the preview failed");
        previewMs += qv::bench::ThreadCpuMs() - start;
        const double shown = WallMs();
        previewWallMs += shown - wall;
        if (!qv::calc::SaveShownLog(w).ok()) state.SkipWithError("the log was not written");
        writeWallMs += WallMs() - shown;
      }
    }
    first = 1 - first;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double n = static_cast<double>(state.iterations());
  state.counters["sql_ms"] = sqlMs / n;
  state.counters["preview_ms"] = previewMs / n;           // until shown, the preview's thread
  state.counters["preview_wall_ms"] = previewWallMs / n;  // until shown, wall clock
  state.counters["write_wall_ms"] = writeWallMs / n;      // then, until the file is written
  state.counters["ratio"] = sqlMs > 0 ? previewMs / sqlMs : 0;
  state.counters["latest_values"] = static_cast<double>(latest);
  state.counters["areas"] = static_cast<double>(qv::calc::Calc().vCalcLog.size());
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK(BM_IndexPreview_AgainstSql)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(100000)
    ->Arg(500000)
    ->Arg(1000000);

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
