// The indicator step on the one-million-value database:
//   - opening the step: the window's first showing and the listing of the node that lists the
//     most, the root of the sectors, with every IUS row of the database. The main window makes
//     the selection steps' windows ahead of time, hidden in its central area, while the user is
//     on another page, so opening the step as the user waits is showing the window made ahead
//     and listing. The same with the window made inside the timing (a database just opened goes
//     straight to this step), with a top-level window of its own (as this was measured before),
//     the making alone, and the opening followed by the event loop's turn (the other options'
//     trees, the first paint) are given beside it;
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
#include <QGridLayout>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "StepBench.h"
#include "core/Database.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Transaction.h"
#include "selection/queries/IndicatorQueries.h"
#include "selection/queries/IndicatorSelection.h"
#include "selection/indicators/frmIndicators.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"
#include "ui/StepWindow.h"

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
    for (auto& row : qv::SettingsRef().sIndicatorTabs) row[0] = QStringLiteral("TRUE");
    for (auto& row : qv::PrefsRef().sIndicatorTabPrefs) row[0] = QStringLiteral("TRUE");
    qv::PrefsRef().lIndicatorSelectBy = 1;
    qv::PrefsRef().lDataExistsMode = 1;
    qv::PrefsRef().sDataExistsFilter.clear();
    if (!QFile::exists(qv::bench::DatabasePath()))
      error = "no benchmark database at " + qv::bench::DatabasePath() + " (see bench/README.md)";
    else if (!qv::fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", qv::SelectionDatabasePath(), true).ok())
      error = "the templates are missing; build the application folder first";
    else if (!qv::OpenDatabase(qv::bench::DatabasePath()))
      error = "OpenDatabase failed";
  }
  ~Opened() { qv::SetQuorSelConnection(nullptr); }
};

// The central area at the size the step is measured in.
const QSize kCentralSize(1200, 700);
using qv::bench::CentralArea;

// The window as the main window makes it ahead of time: a hidden child of the central area,
// laid out at its size and polished, its first move and resize events delivered.
std::unique_ptr<qv::frmIndicators> MakeStep(CentralArea& central) {
  auto w = std::make_unique<qv::frmIndicators>(&central.area);
  w->hide();
  central.layout->addWidget(w.get(), 0, 0);
  qv::LayOutHiddenWindow(w.get(), central.area.contentsRect());
  return w;
}

// The window made as a top-level window of its own (the earlier way of measuring).
std::unique_ptr<qv::frmIndicators> MakeTopLevelStep() {
  auto w = std::make_unique<qv::frmIndicators>();
  w->resize(1200, 700);
  return w;
}

int ShowAndListLargestNode(qv::frmIndicators& w) {
  w.show();
  w.SetListViewFor(0, QStringLiteral("SEC"));
  return w.findChild<qv::ui::KeyedListView*>("lstAvailable")->Items().Count();
}

// How the window to open is made: ahead of time as the main window makes it (outside the
// timing), inside the timing in the central area, or as a top-level window of its own.
using qv::bench::Opening;

// Opens the step and lists the largest node in every iteration; the window is destroyed, and
// the events it left are handled, outside the timing.
void OpenAndList(benchmark::State& state, Opening making) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  CentralArea central(kCentralSize);
  int items = 0;
  for (auto _ : state) {
    if (making == Opening::MadeAhead) state.PauseTiming();
    auto w = making == Opening::TopLevel ? MakeTopLevelStep() : MakeStep(central);
    if (making == Opening::MadeAhead) state.ResumeTiming();
    items = ShowAndListLargestNode(*w);
    state.PauseTiming();
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
}

// What the user waits for on choosing the step: the window made ahead of time is shown and the
// node listed.
void BM_IndicatorStep_ShowAndListLargestNode(benchmark::State& state) { OpenAndList(state, Opening::MadeAhead); }

// Making, first showing and listing: the step chosen before the window could be made ahead
// (a database just opened goes straight to this step).
void BM_IndicatorStep_OpenAndListLargestNode(benchmark::State& state) { OpenAndList(state, Opening::MakingInside); }

// The same with a top-level window of its own, as this was measured before.
void BM_IndicatorStep_OpenTopLevelAndListLargestNode(benchmark::State& state) { OpenAndList(state, Opening::TopLevel); }

// Making the window alone, for the record.
void BM_IndicatorStep_MakeWindow(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  CentralArea central(kCentralSize);
  for (auto _ : state) {
    auto w = MakeStep(central);
    benchmark::DoNotOptimize(w->findChild<qv::ui::KeyedTreeView*>("TV_IND")->Nodes().Count());
    state.PauseTiming();
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

// Showing and listing on a window made ahead, then the event loop run until nothing is pending:
// the other options' first levels, the layout and the first paint of the window.
void BM_IndicatorStep_OpenListAndSettle(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  CentralArea central(kCentralSize);
  int items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = MakeStep(central);
    state.ResumeTiming();
    items = ShowAndListLargestNode(*w);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w->findChild<qv::ui::KeyedTreeView*>("TV_Rights")->Nodes().Count());
    state.PauseTiming();
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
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

// The list query alone against the three ways of opening the step (shown and the node listed).
void BM_IndicatorStep_OpenAgainstQuery(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  CentralArea central(kCentralSize);
  const auto open = [&](Opening making) {
    std::unique_ptr<qv::frmIndicators> w;
    if (making == Opening::MadeAhead) w = MakeStep(central);
    const double t0 = qv::bench::ThreadCpuMs();
    if (making == Opening::MakingInside) w = MakeStep(central);
    if (making == Opening::TopLevel) w = MakeTopLevelStep();
    benchmark::DoNotOptimize(ShowAndListLargestNode(*w));
    const double t = qv::bench::ThreadCpuMs() - t0;
    w.reset();
    QCoreApplication::processEvents();
    return t;
  };
  qv::bench::OpeningAgainstQuery(
      state, [] { benchmark::DoNotOptimize(RunListQueryAlone()); }, open);
}

// The fill alone, on a step opened once.
void BM_IndicatorStep_ListLargestNode(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  CentralArea central(kCentralSize);
  auto w = MakeStep(central);
  w->show();
  QCoreApplication::processEvents();
  int items = 0;
  for (auto _ : state) {
    w->SetListViewFor(0, QStringLiteral("SEC"));
    items = w->findChild<qv::ui::KeyedListView*>("lstAvailable")->Items().Count();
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
  qv::PrefsRef().bShowAutoSelectForm = false;
  if (!SelectAreasAndPeriods(qv::cnQuorSel())) {
    state.SkipWithError("cannot fill the area and period selections");
    return;
  }
  qv::frmIndicators w;
  w.resize(1200, 700);
  int items = 0;
  for (auto _ : state) {
    w.findChild<QPushButton*>("cmdAllFilter")->click();
    items = w.findChild<qv::ui::KeyedListView*>("lstSelected")->Items().Count();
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

BENCHMARK(BM_IndicatorStep_ShowAndListLargestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_OpenAndListLargestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_OpenTopLevelAndListLargestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_MakeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_OpenListAndSettle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_OpenAgainstQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_ListLargestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_SqliteQueryAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_AutoSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_AutoSelectSqlAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
