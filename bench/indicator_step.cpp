// The indicator step on the one-million-value database:
//   - opening the step (the window, its trees and the selection read back) and listing the node
//     that lists the most, the root of the sectors, with every IUS row of the database;
//   - listing that node alone on a step opened once;
//   - the very same query of that list stepped row by row through SQLite alone (the reference;
//     the figures in bench/README.md are ratios to it).
//
// Generate the large database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "selection/indicators/IndicatorQueries.h"
#include "selection/indicators/frmIndicators.h"
#include "ui/KeyedListView.h"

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

void BM_IndicatorStep_OpenAndListLargestNode(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  int items = 0;
  for (auto _ : state) {
    qv::frmIndicators w;
    w.resize(1200, 700);
    w.SetListViewFor(0, QStringLiteral("SEC"));
    items = w.lstAvailable->Items().Count();
  }
  state.counters["items"] = items;
}

// The fill alone, on a step opened once.
void BM_IndicatorStep_ListLargestNode(benchmark::State& state) {
  Opened db;
  if (!qv::bench::Ready(state, db.error)) return;
  qv::frmIndicators w;
  w.resize(1200, 700);
  int items = 0;
  for (auto _ : state) {
    w.SetListViewFor(0, QStringLiteral("SEC"));
    items = w.lstAvailable->Items().Count();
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

BENCHMARK(BM_IndicatorStep_OpenAndListLargestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_ListLargestNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorStep_SqliteQueryAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
