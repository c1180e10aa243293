// Scrolling the data view's grid while a sort runs, at a million rows (every series, area and
// period of the large database, EverythingSelection.h), in a real window (offscreen) over the
// database opened as the program opens it:
//
//   BM_SortScroll/<pages>  a click on the Data Value heading (a sort by the database, which holds
//                          the worker 1.3 - 2 s in one statement), then, every 150 ms while it
//                          runs, the grid scrolled to rows it has not read yet; each time, the
//                          wait until every row on the screen is in the grid's model. <pages> 1:
//                          as the program runs (the grid's rows read on the page connection, the
//                          result shared in the Temp folder); 0: without the page connection
//                          (results in the worker's TEMP tables, page reads on its connection,
//                          served between its statements). One process per variant.
//
//   BM_PreviewBesideSort/<pages>/<ms>  the same sort stopped by Esc after <ms> (its statement
//                          then runs on to its end on the worker, the window handed back), then
//                          File > Print: from the print's call to the first page of the print
//                          window drawn (its columns measured and its rows read as the window
//                          reads them). <pages> as above: 1 reads the pages on the page
//                          connection, 0 on the worker's, behind the stopped statement.
//
// Counters: `shown_max_ms` and `shown_median_ms`, from a scroll to its rows in the model, over
// the `scrolls` made while the sort ran; `idle_max_ms`, the same for ten scrolls before the
// click, with nothing else running; `sort_ms`, from the click to the sorted result shown;
// `hwm_mb` and `rss_mb`, the process's peak and present resident memory (VmHWM, VmRSS) after
// the opening and the sort; `results_mb`, the shared results file and its WAL after the sort.
// BM_PreviewBesideSort: `page_max_ms` and `page_median_ms`, the print's call to its first page
// drawn, over the iterations; `beside`, the iterations whose page was drawn while the stopped
// statement still ran; `statement_left_ms`, the longest from the page drawn to the statement's end.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "BenchGuiMain.h"
#include "EverythingSelection.h"
#include "core/Database.h"
#include "core/State.h"
#include "dataview/DataPage.h"
#include "dataview/frmData.h"
#include "platform/fs/Fs.h"
#include "platform/sheetview/PrintPages.h"
#include "platform/sql/ReadWorker.h"
#include "ui/DataGridView.h"
#include "ui/PrintWindow.h"

namespace {

using namespace qv;

ui::DataGridView* DataGridOf(const frmData& w) { return w.findChild<ui::DataGridView*>(QStringLiteral("DataGrid")); }

// A line of /proc/self/status ("VmHWM", "VmRSS") in MB.
double StatusMb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// Waits, turning the event loop, until nothing of the view is read or drawn any more.
void Settle(frmData& w) {
  while (w.Working() || QuorSelReads().Busy() || QuorSelReads().Abandoned())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
}

// The rows the grid shows on the screen now, from 1.
std::pair<int, int> OnScreen(ui::DataGridView& grid) {
  const int top = grid.rowAt(0);
  const int bottom = grid.rowAt(grid.viewport()->height() - 1);
  return {top + 1, (bottom < 0 ? grid.model()->rowCount() - 1 : bottom) + 1};
}

bool ScreenLoaded(ui::DataGridView& grid) {
  const auto [top, bottom] = OnScreen(grid);
  for (int r = top; r <= bottom; ++r)
    if (!grid.Grid().IsLoaded(r)) return false;
  return true;
}

// Scrolls the grid to row `row` and waits for the rows of the screen, asleep between events (so
// this thread takes no core from the worker's): the time that took.
double ScrollAndWait(ui::DataGridView& grid, int row) {
  QElapsedTimer scroll;
  scroll.start();
  grid.verticalScrollBar()->setValue(row);
  QCoreApplication::processEvents();
  while (!ScreenLoaded(grid)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return double(scroll.nsecsElapsed()) / 1e6;
}

// Turns the event loop until `ms` have passed since `clock` started or `until` holds, asleep
// between events.
template <typename Until>
void WaitUntil(const QElapsedTimer& clock, qint64 ms, Until until) {
  QTimer tick;
  tick.start(5);
  while (!until() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The large database opened as the program opens it, every row selected, the data view shown
// with its result; with the page connection or without.
struct Shown {
  QTemporaryDir dir;
  QString error;
  bool pages = false;
  std::unique_ptr<frmData> w;
  explicit Shown(bool withPages) : pages(withPages) {
    AppState& s = App();
    s.sAppPath = QStringLiteral(QUORVEL_APP_DIR);
    s.sCachePath = dir.path();
    // The program's Temp folder, made at its start; without one there is no page connection.
    s.sTempPath = withPages ? dir.path() + QStringLiteral("/Temp") : QString();
    if (withPages) QDir().mkpath(s.sTempPath);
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
    if (!QTest::qWaitForWindowExposed(w.get())) {
      error = "the data view was not shown";
      return;
    }
    w->MakeQryForTheGrid();
    Settle(*w);
    if (QuorSelReads().SharedSchema().isEmpty() == withPages) error = "the page connection is not as asked";
  }
  ~Shown() {
    w.reset();
    SetQuorSelConnection(nullptr);
  }
  static Shown& Get(bool withPages) {
    static Shown* shown = nullptr;
    if (!shown) {
      shown = new Shown(withPages);
      qAddPostRoutine([] {
        delete shown;
        shown = nullptr;
      });
    }
    if (shown->pages != withPages && shown->error.isEmpty()) shown->error = "run each variant in a process of its own";
    return *shown;
  }
};

double SharedFilesMb() {
  const QString file = QuorSelReads().SharedFile();
  if (file.isEmpty()) return 0;
  return double(QFileInfo(file).size() + QFileInfo(file + "-wal").size()) / (1024 * 1024);
}

void BM_SortScroll(benchmark::State& state) {
  const bool pages = state.range(0) != 0;
  Shown& shown = Shown::Get(pages);
  if (!shown.error.isEmpty()) {
    state.SkipWithError(qPrintable(shown.error));
    return;
  }
  frmData& w = *shown.w;
  ui::DataGridView& grid = *DataGridOf(w);
  const int rows = grid.Grid().MaxRows();
  std::vector<double> shownMs;
  double idleMaxMs = 0;
  double sortMs = 0;
  int target = 0;
  // Rows far from any read so far: a new place each time.
  const auto next = [&target, rows] { return target = (target + 104729) % std::max(1, rows - 100); };
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) idleMaxMs = std::max(idleMaxMs, ScrollAndWait(grid, next()));
    QElapsedTimer sort;
    sort.start();
    QHeaderView* h = grid.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(dataview::colDatavalue - 1) + 4, h->height() / 2));
    while (w.Working()) {
      // The next scroll 150 ms after the last one began (or after the click).
      WaitUntil(sort, sort.elapsed() + 150, [&w] { return !w.Working(); });
      if (!w.Working()) break;
      shownMs.push_back(ScrollAndWait(grid, next()));
    }
    sortMs = double(sort.nsecsElapsed()) / 1e6;
    Settle(w);
  }
  std::sort(shownMs.begin(), shownMs.end());
  state.counters["idle_max_ms"] = idleMaxMs;
  state.counters["scrolls"] = double(shownMs.size());
  state.counters["shown_max_ms"] = shownMs.empty() ? 0 : shownMs.back();
  state.counters["shown_median_ms"] = shownMs.empty() ? 0 : shownMs[shownMs.size() / 2];
  state.counters["sort_ms"] = sortMs;
  state.counters["hwm_mb"] = StatusMb("VmHWM");
  state.counters["rss_mb"] = StatusMb("VmRSS");
  state.counters["results_mb"] = SharedFilesMb();
  state.counters["rows"] = rows;
}
BENCHMARK(BM_SortScroll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Turns the event loop, asleep between events, until `ready` holds.
template <typename Ready>
void WaitFor(Ready ready) {
  QTimer tick;
  tick.start(5);
  while (!ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_PreviewBesideSort(benchmark::State& state) {
  const bool pages = state.range(0) != 0;
  Shown& shown = Shown::Get(pages);
  if (!shown.error.isEmpty()) {
    state.SkipWithError(qPrintable(shown.error));
    return;
  }
  frmData& w = *shown.w;
  ui::DataGridView& grid = *DataGridOf(w);
  std::shared_ptr<sheet::PageSource> given;
  BindPrintPagesWindow([&given](std::shared_ptr<sheet::PageSource> source, QWidget*) { given = std::move(source); });
  std::vector<double> pageMs;
  int beside = 0;
  double leftMs = 0;
  for (auto _ : state) {
    given.reset();
    QElapsedTimer sort;
    sort.start();
    QHeaderView* h = grid.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(dataview::colDatavalue - 1) + 4, h->height() / 2));
    WaitUntil(sort, state.range(1), [&w] { return !w.Working(); });
    if (!w.Working()) {
      state.SkipWithError("the sort ended before it could be stopped");
      break;
    }
    QTest::keyClick(&grid, Qt::Key_Escape);
    if (w.Working() || !QuorSelReads().Abandoned()) {
      state.SkipWithError("Esc did not hand the window back while the sort's statement ran");
      break;
    }
    // File > Print, and the print window's first page: laid out, its rows in, drawn.
    QElapsedTimer print;
    print.start();
    w.PrintDataViewInExcel(QString());
    WaitFor([&given] { return given != nullptr; });
    bool laidOut = false, in = false;
    if (given->PrepareLayout([&laidOut] { laidOut = true; })) laidOut = true;
    WaitFor([&laidOut] { return laidOut; });
    QImage page(842, 595, QImage::Format_RGB32);
    page.fill(Qt::white);
    given->Paginate(QSizeF(770, 520));
    if (given->Prepare(0, [&in] { in = true; })) in = true;
    WaitFor([&in] { return in; });
    {
      QPainter p(&page);
      given->DrawPage(p, &page, 0);
    }
    pageMs.push_back(double(print.nsecsElapsed()) / 1e6);
    QElapsedTimer left;
    left.start();
    if (QuorSelReads().Abandoned()) ++beside;
    given.reset();
    Settle(w);
    leftMs = std::max(leftMs, double(left.nsecsElapsed()) / 1e6);
  }
  BindPrintPagesWindow({});
  std::sort(pageMs.begin(), pageMs.end());
  state.counters["page_max_ms"] = pageMs.empty() ? 0 : pageMs.back();
  state.counters["page_median_ms"] = pageMs.empty() ? 0 : pageMs[pageMs.size() / 2];
  state.counters["beside"] = beside;
  state.counters["statement_left_ms"] = leftMs;
}
// Stopped late, where the engine sorts the keys it has read and no longer looks at the stop.
BENCHMARK(BM_PreviewBesideSort)
    ->Args({1, 1000})
    ->Args({0, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
