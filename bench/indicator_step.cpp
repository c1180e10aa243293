// The indicator step on the one-million-value database:
//   - opening the step: the window's first showing and the listing of the node that lists the
//     most, the root of the sectors, with every IUS row of the database. The main window makes
//     the step's window when the step is first shown (and again after another database is
//     opened), so the headline figure includes making it; the first showing alone, with the
//     window made outside the timing, and the making alone are given beside it, and so is the
//     opening followed by one turn of the event loop (the other options' trees, the first paint);
//   - listing that node alone on a step opened once;
//   - the very same query of that list stepped row by row through SQLite alone (the reference;
//     the figures in bench/README.md are ratios to it);
//   - indicator auto selection over 1,000 selected areas and every period, against its work-table
//     statements, result query and selection rewrite run alone through the SQL layer.
//
// Generate the large database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Transaction.h"
#include "selection/indicators/IndicatorQueries.h"
#include "selection/indicators/IndicatorSelection.h"
#include "selection/indicators/frmIndicators.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"

namespace {

// The large database opened as the program opens it, settings as shipped, IUS rows listed.
struct Opened {
  QTemporaryDir dir;
  QString error;
  Opened() {
    qv::AppState& s = qv::App();
    s.sAppPath = QStringLiteral(QUORVEL_APP_DIR);
    s.sCachePath = dir.path();
    s.sLanguageCode = QStringLiteral("English [en]");
    for (auto& row : s.sIndicatorTabs) row[0] = QStringLiteral("TRUE");
    for (auto& row : s.sIndicatorTabPrefs) row[0] = QStringLiteral("TRUE");
    s.lIndicatorSelectBy = 1;
    s.lDataExistsMode = 1;
    s.sDataExistsFilter.clear();
    if (!QFile::exists(qv::bench::DatabasePath()))
      error = "no benchmark database at " + qv::bench::DatabasePath() + " (see bench/README.md)";
    else if (!qv::fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", qv::SelectionDatabasePath(), true))
      error = "the templates are missing; build the application folder first";
    else if (!qv::OpenDatabase(qv::bench::DatabasePath()))
      error = "OpenDatabase failed";
  }
  ~Opened() { qv::SetQuorSelConnection(nullptr); }
};

// The window as the main window makes it: its size is the child area's.
std::unique_ptr<qv::frmIndicators> MakeStep() {
  auto w = std::make_unique<qv::frmIndicators>();
  w->resize(1200, 700);
  return w;
}

int ShowAndListLargestNode(qv::frmIndicators& w) {
  w.show();
  w.SetListViewFor(0, QStringLiteral("SEC"));
  return w.lstAvailable->Items().Count();
}

// Opens the step and lists the largest node in every iteration; the window is made inside the
// timing or outside it, and always destroyed outside it.
void OpenAndList(benchmark::State& state, bool makeInsideTiming) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  int items = 0;
  for (auto _ : state) {
    if (!makeInsideTiming) state.PauseTiming();
    auto w = MakeStep();
    if (!makeInsideTiming) state.ResumeTiming();
    items = ShowAndListLargestNode(*w);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
}

// Making, first showing and listing: what the user waits for on first going to the step.
void BM_IndicatorStep_OpenAndListLargestNode(benchmark::State& state) { OpenAndList(state, true); }

// The same with the window made outside the timing: its first showing and the listing.
void BM_IndicatorStep_ShowAndListLargestNode(benchmark::State& state) { OpenAndList(state, false); }

// Making the window alone, for the record.
void BM_IndicatorStep_MakeWindow(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  for (auto _ : state) {
    auto w = MakeStep();
    benchmark::DoNotOptimize(w->TV_IND->Nodes().Count());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

// Making, showing and listing, then the event loop run until nothing is pending: the other
// options' first levels and the first paint of the window.
void BM_IndicatorStep_OpenListAndSettle(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  int items = 0;
  for (auto _ : state) {
    auto w = MakeStep();
    items = ShowAndListLargestNode(*w);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w->TV_Rights->Nodes().Count());
    state.PauseTiming();
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The list query stepped through SQLite alone, every column read.
int RunListQueryAlone() {
  const qv::NodeQuery node = qv::NodeQueryFor(0, QStringLiteral("SEC"), {}, {}, 1, QString());
  const qv::IndicatorQuery q = qv::AvailableIndicatorsQuery(node.list, 1, QString());
  qv::sql::Statement st = qv::cnQuorSel().Prepare(q.sql);
  st.BindAll(q.parameters);
  int rows = 0;
  while (st.Next()) {
    for (int c = 0; c < st.ColumnCount(); ++c) benchmark::DoNotOptimize(st.Value(c));
    ++rows;
  }
  return rows;
}

// Opening (making, first showing, listing) and the query alone in each iteration, alternating
// which goes first, so that a change of load falls on both alike; the counters give the CPU
// time of each and their ratios (with and without making the window).
void BM_IndicatorStep_OpenAgainstQuery(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  double open = 0, made = 0, query = 0;
  bool openFirst = true;
  for (auto _ : state) {
    const auto runOpen = [&] {
      double t0 = ThreadCpuSeconds();
      auto w = MakeStep();
      const double t1 = ThreadCpuSeconds();
      benchmark::DoNotOptimize(ShowAndListLargestNode(*w));
      const double t2 = ThreadCpuSeconds();
      open += t2 - t0;
      made += t1 - t0;
    };
    const auto runQuery = [&] {
      const double t0 = ThreadCpuSeconds();
      benchmark::DoNotOptimize(RunListQueryAlone());
      query += ThreadCpuSeconds() - t0;
    };
    if (openFirst) {
      runOpen();
      runQuery();
    } else {
      runQuery();
      runOpen();
    }
    openFirst = !openFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / n * 1e3;
  state.counters["query_ms"] = query / n * 1e3;
  state.counters["ratio"] = open / query;
  state.counters["ratio_made_before"] = (open - made) / query;
}

// The fill alone, on a step opened once.
void BM_IndicatorStep_ListLargestNode(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  auto w = MakeStep();
  w->show();
  QCoreApplication::processEvents();
  int items = 0;
  for (auto _ : state) {
    w->SetListViewFor(0, QStringLiteral("SEC"));
    items = w->lstAvailable->Items().Count();
  }
  state.counters["items"] = items;
}

void BM_IndicatorStep_SqliteQueryAlone(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  const qv::NodeQuery node = qv::NodeQueryFor(0, QStringLiteral("SEC"), {}, {}, 1, QString());
  const qv::IndicatorQuery q = qv::AvailableIndicatorsQuery(node.list, 1, QString());
  int rows = 0;
  for (auto _ : state) {
    qv::sql::Statement st = qv::cnQuorSel().Prepare(q.sql);
    st.BindAll(q.parameters);
    rows = 0;
    while (st.Next()) {
      for (int c = 0; c < st.ColumnCount(); ++c) benchmark::DoNotOptimize(st.Value(c));
      ++rows;
    }
  }
  state.counters["rows"] = rows;
}

// The selection auto selection starts from: 1,000 areas and every period.
bool SelectAreasAndPeriods(qv::sql::Connection& cn) {
  return cn.Execute("DELETE FROM _SelArea") && cn.Execute("DELETE FROM _SelTimePeriod") &&
         cn.Execute(
             "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) SELECT AreaGId, AreaNId, AreaID, "
             "AreaName, AreaLevel FROM Area ORDER BY AreaNId LIMIT 1000") &&
         cn.Execute(
             "INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) SELECT TimePeriodNId, TimePeriod FROM TimePeriod");
}

// The whole command on a step opened once: the work tables, the result, the selection replaced
// and the selected list filled (the question is not asked: both restrictions apply).
void BM_IndicatorStep_AutoSelect(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  qv::App().bShowAutoSelectForm = false;
  if (!SelectAreasAndPeriods(qv::cnQuorSel())) {
    state.SkipWithError("cannot fill the area and period selections");
    return;
  }
  qv::frmIndicators w;
  w.resize(1200, 700);
  int items = 0;
  for (auto _ : state) {
    w.cmdAllFilter->click();
    items = w.lstSelected->Items().Count();
  }
  state.counters["items"] = items;
}

// The same statements alone: each work table made, the result read, the selection rewritten.
void BM_IndicatorStep_AutoSelectSqlAlone(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  qv::sql::Connection& cn = qv::cnQuorSel();
  if (!SelectAreasAndPeriods(cn)) {
    state.SkipWithError("cannot fill the area and period selections");
    return;
  }
  const qv::AutoSelectPlan plan = qv::AutoSelectPlanFor(false, {}, true, true, 0, 1, QString());
  int rows = 0;
  for (auto _ : state) {
    qv::sql::Transaction changes(cn);
    for (const qv::IndicatorQuery& st : plan.workStatements) cn.Execute(st.sql, st.parameters);
    qv::sql::Statement st = cn.Prepare(plan.result.sql);
    st.BindAll(plan.result.parameters);
    QStringList found;
    while (st.Next()) {
      for (int c = 0; c < st.ColumnCount(); ++c) benchmark::DoNotOptimize(st.Value(c));
      found << st.Value(0).toString();
    }
    rows = static_cast<int>(found.size());
    cn.Execute("DELETE FROM _SelIUSNId");
    cn.Execute(qv::AutoSelectInsertStatement(),
               QVariantMap{{QStringLiteral(":ids"), qv::SelectionIdArray(found, true)}});
    changes.Commit();
  }
  state.counters["rows"] = rows;
}

BENCHMARK(BM_IndicatorStep_OpenAndListLargestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_ShowAndListLargestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_MakeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_OpenListAndSettle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_OpenAgainstQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_ListLargestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_SqliteQueryAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_AutoSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_AutoSelectSqlAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
