// The per cent preview against the plain SQL aggregate that computes the same per cents.
//
// The large database opened as the program opens it (CalcBench.h), _Data filled by the wizard,
// one numerator and one denominator element: two subgroups of the largest indicator, over every
// area. Each iteration, in turn first:
//   - Sql:     through the sqlite3 C API, the latest value of each area and element by a window
//              function and 100 * numerator / denominator per area, every row stepped;
//   - Preview: FillStep4ForLOG_PERCENT: the latest-value work tables, the per-area sums, the log
//              workbook with its formulas computed, saved as .xlsx and shown.
// The counters give each one's mean CPU time in milliseconds, their ratio and the peak resident
// memory of the process.
#include <sqlite3.h>
#include <sys/resource.h>

#include <QLineEdit>
#include <QComboBox>

#include "BenchGuiMain.h"
#include "StepBench.h"
#include "CalcBench.h"
#include "calculations/ratio/RatioKinds.h"
#include "calculations/wizard/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "ui/KeyedListView.h"

namespace {

const char* const kPlainSql =
    "WITH L AS (SELECT AreaId, Indicator, Subpop, DataValue, TimePeriod, MAX(TimePeriod) OVER (PARTITION BY AreaId,"
    " Indicator, Subpop) AS Latest FROM _Data WHERE (Indicator = ?1 AND Subpop = ?2) OR (Indicator = ?1 AND Subpop ="
    " ?3)) SELECT AreaId, 100.0 * SUM(CASE WHEN Subpop = ?2 THEN DataValue END) / NULLIF(SUM(CASE WHEN Subpop = ?3"
    " THEN DataValue END), 0) FROM L WHERE TimePeriod = Latest GROUP BY AreaId ORDER BY AreaId";

qint64 PlainSql(sqlite3* db, const QByteArray& indicator, const QByteArray& num, const QByteArray& den) {
  sqlite3_stmt* st = nullptr;
  qint64 n = 0;
  if (sqlite3_prepare_v2(db, kPlainSql, -1, &st, nullptr) != SQLITE_OK) return -1;
  sqlite3_bind_text(st, 1, indicator.constData(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, num.constData(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 3, den.constData(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) {
    sqlite3_column_text(st, 0);
    sqlite3_column_double(st, 1);
    ++n;
  }
  sqlite3_finalize(st);
  return n;
}

void BM_PercentPreview_AgainstSql(benchmark::State& state) {
  qv::bench::CalcOpened opened;
  if (!qv::bench::Ready(state, opened.error)) return;
  qv::App().iCalcType = 0;
  qv::App().bCalcDataChanged = true;
  qv::calc::frmCalculates w(nullptr, QString());
  if (!w.Form_Load()) return state.SkipWithError("the wizard did not open");
  qv::calc::Calc().sCalcOutputFolder = opened.dir.path();
  const qv::ui::KeyedListModel& avl = w.lstAvailable_Step1[0]->Items();
  if (avl.Count() < 2) return state.SkipWithError("fewer than two elements");
  const QString indicator = avl.Text(1);
  int second = 2;
  while (second <= avl.Count() && avl.Text(second) != indicator) ++second;
  if (second > avl.Count()) return state.SkipWithError("the indicator has one subgroup");
  const QString num = avl.Text(1, 1), den = avl.Text(second, 1);
  for (int pair = 0; pair < 2; ++pair) {
    qv::ui::KeyedListModel& sel = w.lstSelected_Step1[pair]->Items();
    (void)sel.Add(QStringLiteral("k%1").arg(pair), indicator);
    sel.SetText(1, 1, pair == 0 ? num : den);
  }
  w.txtDecimals->setText(QStringLiteral("2"));
  sqlite3* db = qv::cnQuorSel().Handle();
  double sqlMs = 0, previewMs = 0;
  qint64 areas = 0;
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      if ((first + k) % 2 == 0) {
        const double start = qv::bench::ThreadCpuMs();
        areas = PlainSql(db, indicator.toUtf8(), num.toUtf8(), den.toUtf8());
        sqlMs += qv::bench::ThreadCpuMs() - start;
      } else {
        const double start = qv::bench::ThreadCpuMs();
        if (!qv::calc::FillStep4ForLOG_PERCENT(w)) state.SkipWithError("the preview failed");
        previewMs += qv::bench::ThreadCpuMs() - start;
      }
    }
    first = 1 - first;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double n = static_cast<double>(state.iterations());
  state.counters["sql_ms"] = sqlMs / n;
  state.counters["preview_ms"] = previewMs / n;
  state.counters["ratio"] = sqlMs > 0 ? previewMs / sqlMs : 0;
  state.counters["areas"] = static_cast<double>(areas);
  state.counters["result_rows"] = static_cast<double>(qv::calc::Calc().vCalcLog.size());
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK(BM_PercentPreview_AgainstSql)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
