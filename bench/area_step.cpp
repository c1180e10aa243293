// The area step on the large database (5,000 areas): opening the step (its first showing, which
// lists the regions in the tree and the available list) and opening the region with the most
// countries, each against the SQLite query that lists the same areas; and the making of the
// window itself, for the record.
#include <ctime>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/State.h"
#include "selection/areas/frmAreas.h"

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
    qv::App().lDataExistsMode = 1;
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

// Runs `timed` on a new window once per iteration; the window is made (and, with `shown`, shown)
// and destroyed outside the timing.
template <typename Timed>
void OnNewWindows(benchmark::State& state, bool shown, Timed timed) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<qv::areas::frmAreas>();
    w->resize(1000, 600);
    if (shown) w->show();
    state.ResumeTiming();
    timed(*w);
    benchmark::DoNotOptimize(w->lstAvailable1->Items().Count());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

void BM_OpenStep(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  // The window is made outside the timing (its controls and pictures cost the same for any
  // database); opening the step is its first showing, which lists the regions.
  OnNewWindows(state, false, [](qv::areas::frmAreas& w) { w.show(); });
}

void BM_MakeWindow(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  for (auto _ : state) {
    qv::areas::frmAreas w;
    benchmark::DoNotOptimize(w.TV_Areas->Nodes().Count());
  }
}

void BM_RegionsQuery(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  for (auto _ : state)
    ReadAll(
        qv::cnQuorSel().Query("SELECT AreaGId, AreaID, AreaName, AreaNId FROM Area WHERE length(AreaID) = 3 "
                              "ORDER BY AreaName"));
}

// This thread's CPU time in milliseconds.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Opening the step and the regions query in the same iteration, alternating which goes first,
// so both meet the same load; the counters give their CPU times and the ratio.
void BM_OpenStepAgainstQuery(benchmark::State& state) {
  Step& s = Shared();
  if (!qv::bench::Ready(state, s.db.error)) return;
  double open = 0, query = 0;
  bool openFirst = true;
  for (auto _ : state) {
    auto w = std::make_unique<qv::areas::frmAreas>();
    w->resize(1000, 600);
    for (int turn = 0; turn < 2; ++turn) {
      const double start = CpuMs();
      if ((turn == 0) == openFirst) {
        w->show();
        benchmark::DoNotOptimize(w->lstAvailable1->Items().Count());
        open += CpuMs() - start;
      } else {
        ReadAll(
            qv::cnQuorSel().Query("SELECT AreaGId, AreaID, AreaName, AreaNId FROM Area WHERE length(AreaID) = 3 "
                                  "ORDER BY AreaName"));
        query += CpuMs() - start;
      }
    }
    openFirst = !openFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / n;
  state.counters["query_ms"] = query / n;
  state.counters["ratio"] = query > 0 ? open / query : 0;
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
