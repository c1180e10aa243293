// The data view's long commands at a million rows (every series, area and period of the large
// database, EverythingSelection.h), in a real window (offscreen) over the database opened as the
// program opens it, as the user gives them:
//
//   BM_Command/<n>   one command, until the view shows its outcome: 0 the opening of the result,
//                    1 to 8 a click on each heading (a sort by the database where the grid does
//                    not hold every row), 9 the most-recent filter, 10 the statistics, 11 Delete of
//                    10,000 scattered rows, 12 the text export, 13 the web page export
//   BM_Stop/<n>      the same command stopped (Esc) once its read has run 300 ms: 0 the opening,
//                    3 the Area Name sort, 5 the Data Value sort
//   BM_ReadsConnection  what the worker's own connection costs: opening it as the worker does
//                    (the working database with its links and settings) on the window's thread
//
// Counters: `longest_ms`, the longest stretch of the window's thread without a turn of its event
// loop (the command's own call, then each turn until it has ended and the view is drawn), and
// `turns`; for BM_Stop, `stop_ms`, from the Esc to the view as before.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include "BenchGuiMain.h"
#include "EverythingSelection.h"
#include "core/Database.h"
#include "core/State.h"
#include "dataview/frmData.h"
#include "platform/fs/Fs.h"
#include "ui/DataGridView.h"

namespace {

using namespace qv;

// The large database opened as the program opens it, every row selected, the data view shown.
struct Shown {
  QTemporaryDir dir;
  QString error;
  std::unique_ptr<frmData> w;
  Shown() {
    AppState& s = App();
    s.sAppPath = QStringLiteral(QUORVEL_APP_DIR);
    s.sCachePath = dir.path();
    s.sLanguageCode = QStringLiteral("English [en]");
    if (!QFile::exists(bench::DatabasePath()))
      error = "no benchmark database at " + bench::DatabasePath() + " (see bench/README.md)";
    else if (!fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", SelectionDatabasePath(), true).ok())
      error = "the templates are missing; build the application folder first";
    else if (!OpenDatabase(bench::DatabasePath()) || !bench::SelectEverything(&cnQuorSel()))
      error = "OpenDatabase failed";
    if (!error.isEmpty()) return;
    w = std::make_unique<frmData>();
    w->resize(1200, 700);
    w->show();
    QTest::qWaitForWindowExposed(w.get());
  }
  ~Shown() {
    w.reset();
    SetQuorSelConnection(nullptr);
  }
  static Shown& Get() {
    static Shown shown;
    return shown;
  }
};

struct Stretches {
  double longestMs = 0;
  int turns = 0;
};

// Runs `command`, then turns the event loop until the view is idle (no read running, nothing
// left to draw), timing the command's own call and every turn.
Stretches Measure(const std::function<void()>& command, frmData& w) {
  Stretches s;
  QElapsedTimer t;
  t.start();
  command();
  s.longestMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
  // A few turns after the read, for the rows the grid reads and draws once it is there.
  for (int settle = 0; settle < 20;) {
    t.restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    s.longestMs = std::max(s.longestMs, static_cast<double>(t.nsecsElapsed()) / 1e6);
    ++s.turns;
    if (w.Working() || QuorSelReads().Busy())
      settle = 0;
    else
      ++settle;
  }
  return s;
}

void ClickHeading(frmData& w, int column) {
  QHeaderView* h = w.DataGrid->horizontalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column - 1) + 4, h->height() / 2));
}

std::function<void()> CommandOf(frmData& w, int n, const QString& folder) {
  switch (n) {
    case 0: return [&w] { w.MakeQryForTheGrid(); };
    case 9: return [&w] { w.cmdFilters_Click(); };
    case 10: return [&w] { w.DrawStats(); };
    case 11:
      return [&w] {
        const int rows = w.DataGrid->Grid().MaxRows();
        QItemSelection selection;
        for (int k = 0; k < 10000; ++k) {
          const int r = k * (rows / 10000);
          selection.select(w.DataGrid->model()->index(r, 0), w.DataGrid->model()->index(r, 11));
        }
        w.DataGrid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        w.View_Grid_PopUpMenuOptions(0);
      };
    case 12: return [&w, folder] { w.PrintDataViewInTEXT(folder + "/view.txt"); };
    case 13: return [&w, folder] { w.PrintDataViewInHTML(folder + "/view.htm"); };
    default: return [&w, n] { ClickHeading(w, n); };
  }
}

void BM_Command(benchmark::State& state) {
  Shown& shown = Shown::Get();
  if (!shown.error.isEmpty()) {
    state.SkipWithError(qPrintable(shown.error));
    return;
  }
  frmData& w = *shown.w;
  const int n = static_cast<int>(state.range(0));
  QTemporaryDir folder;
  Stretches worst;
  for (auto _ : state) {
    state.PauseTiming();
    // Each command over the whole result in its starting order (Delete on a fresh one too).
    if (n != 0) Measure([&w] { w.MakeQryForTheGrid(); }, w);
    state.ResumeTiming();
    const Stretches s = Measure(CommandOf(w, n, folder.path()), w);
    worst.longestMs = std::max(worst.longestMs, s.longestMs);
    worst.turns = s.turns;
  }
  state.counters["longest_ms"] = worst.longestMs;
  state.counters["turns"] = worst.turns;
  state.counters["rows"] = w.DataGrid->Grid().MaxRows();
}
BENCHMARK(BM_Command)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Stop(benchmark::State& state) {
  Shown& shown = Shown::Get();
  if (!shown.error.isEmpty()) {
    state.SkipWithError(qPrintable(shown.error));
    return;
  }
  frmData& w = *shown.w;
  const int n = static_cast<int>(state.range(0));
  double stopMs = 0, longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Measure([&w] { w.MakeQryForTheGrid(); }, w);
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    CommandOf(w, n, QString())();
    while (t.elapsed() < 300) {
      QElapsedTimer turn;
      turn.start();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      longest = std::max(longest, static_cast<double>(turn.nsecsElapsed()) / 1e6);
    }
    if (!w.Working()) {
      state.SkipWithError("the command ended before it could be stopped");
      return;
    }
    t.restart();
    QTest::keyClick(w.DataGrid, Qt::Key_Escape);
    while (w.Working()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    stopMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
  }
  state.counters["stop_ms"] = stopMs;
  state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_Stop)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ReadsConnection(benchmark::State& state) {
  Shown& shown = Shown::Get();
  if (!shown.error.isEmpty()) {
    state.SkipWithError(qPrintable(shown.error));
    return;
  }
  for (auto _ : state) {
    auto cn = CreateTheConnection(WorkingDatabasePath());
    benchmark::DoNotOptimize(cn->Scalar(QStringLiteral("SELECT count(*) FROM Area")));
  }
}
BENCHMARK(BM_ReadsConnection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
