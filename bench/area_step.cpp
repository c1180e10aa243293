// The area step on the large database (5,000 areas): opening the step (its first showing, which
// lists the regions in the tree and the available list) and opening the region with the most
// countries, each against the SQLite query that lists the same areas; and the making of the
// window itself, for the record. The main window makes the step's window ahead of time, hidden
// in its central area, while the user is on another step; the window here is made the same way
// (and, for the record, as a top-level window of its own, as this was measured before).
#include <QGridLayout>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "StepBench.h"
#include "core/Database.h"
#include "core/State.h"
#include "selection/areas/frmAreas.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"
#include "ui/StepWindow.h"

namespace {

// The working database of the benchmark as the program's connection, with Area linked.
struct Step {
  qv::bench::WorkingDatabase db;
  QString largest;  // the key of the region with the most children
  Step() {
    if (!db.error.isEmpty()) return;
    auto cn = db.Open();
    if (!qv::bench::LinkLanguageTables(cn.get(), {"Area"})) {
      db.error = "cannot link Area";
      return;
    }
    largest = "A" + cn->Scalar(
                          "SELECT substr(AreaID, 1, 3) AS R FROM Area WHERE length(AreaID) = 6 "
                          "GROUP BY R ORDER BY COUNT(*) DESC LIMIT 1")
                        .toString();
    qv::SetQuorSelConnection(std::move(cn));
    qv::PrefsRef().lDataExistsMode = 1;
  }
  ~Step() { qv::SetQuorSelConnection(nullptr); }
};

Step& Shared() {
  static Step step;
  return step;
}

void ReadAll(qv::sql::Recordset rs) {
  for (; !rs.Eof(); rs.MoveNext()) benchmark::DoNotOptimize(rs.Value(0));
}

// The central area at the size the step is measured in.
const QSize kCentralSize(1000, 600);
using qv::bench::CentralArea;

// The window as the main window makes it ahead of time: a hidden child of the central area,
// laid out at its size and polished, its first move and resize events delivered; or, with no
// area, a top-level window of its own.
std::unique_ptr<qv::areas::frmAreas> MakeStep(CentralArea* central) {
  if (!central) {
    auto w = std::make_unique<qv::areas::frmAreas>();
    w->resize(1000, 600);
    return w;
  }
  auto w = std::make_unique<qv::areas::frmAreas>(&central->area);
  w->hide();
  central->layout->addWidget(w.get(), 0, 0);
  qv::LayOutHiddenWindow(w.get(), central->area.contentsRect());
  return w;
}

// Runs `timed` on a new window once per iteration; the window is made (and, with `shown`, shown)
// and destroyed outside the timing, and the events it leaves are handled outside it too.
template <typename Timed>
void OnNewWindows(benchmark::State& state, bool shown, Timed timed) {
  CentralArea central(kCentralSize);
  for (auto _ : state) {
    state.PauseTiming();
    auto w = MakeStep(&central);
    if (shown) w->show();
    state.ResumeTiming();
    timed(*w);
    benchmark::DoNotOptimize(w->findChild<qv::ui::KeyedListView*>("lstAvailable1")->Items().Count());
    state.PauseTiming();
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_OpenStep(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  // The window is made ahead, outside the timing (its controls and pictures cost the same for
  // any database); opening the step is its first showing, which lists the regions.
  OnNewWindows(state, false, [](qv::areas::frmAreas& w) { w.show(); });
}

void BM_MakeWindow(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  CentralArea central(kCentralSize);
  for (auto _ : state) {
    auto w = MakeStep(&central);
    benchmark::DoNotOptimize(w->findChild<qv::ui::KeyedTreeView*>("TV_Areas")->Nodes().Count());
    state.PauseTiming();
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void RunRegionsQuery() {
  ReadAll(qv::cnQuorSel().Query(
      "SELECT AreaGId, AreaID, AreaName, AreaNId FROM Area WHERE length(AreaID) = 3 ORDER BY AreaName"));
}

void BM_RegionsQuery(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  for (auto _ : state) RunRegionsQuery();
}

// The regions query against the three ways of opening the step (its first showing); the
// top-level window is made outside the timing, as this was measured before.
void BM_OpenStepAgainstQuery(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  CentralArea central(kCentralSize);
  using qv::bench::Opening;
  const auto open = [&](Opening way) {
    std::unique_ptr<qv::areas::frmAreas> w;
    if (way != Opening::MakingInside) w = MakeStep(way == Opening::TopLevel ? nullptr : &central);
    const double start = qv::bench::ThreadCpuMs();
    if (way == Opening::MakingInside) w = MakeStep(&central);
    w->show();
    benchmark::DoNotOptimize(w->findChild<qv::ui::KeyedListView*>("lstAvailable1")->Items().Count());
    const double t = qv::bench::ThreadCpuMs() - start;
    w.reset();
    QCoreApplication::processEvents();
    return t;
  };
  qv::bench::OpeningAgainstQuery(state, RunRegionsQuery, open);
}

void BM_OpenLargestRegion(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  OnNewWindows(state, true, [&s](qv::areas::frmAreas& w) { w.FillAreasForThisRegion(s.largest); });
}

void BM_ChildrenQuery(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  const QString code = s.largest.mid(1);
  for (auto _ : state)
    ReadAll(
        qv::cnQuorSel().Query("SELECT AreaGId, AreaID, AreaName, AreaNId FROM Area WHERE substr(AreaID, 1, 3) = ? "
                              "AND length(AreaID) = 6 ORDER BY AreaName",
                              {code}));
}

BENCHMARK(BM_OpenStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStepAgainstQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionsQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargestRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChildrenQuery)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
