// The print window printing the data view's grid at a million rows (every series, area and period
// of the large database, EverythingSelection.h) into a PDF file, as the user starts it from the
// window: the window shown over the data view's pages, then Print on a PDF printer (A4, the pages
// landscape as the data view lays them out), one page drawn each turn of the event loop, each
// page's rows read ahead on a thread of their own (ViewPages.h) as the data view's worker reads them.
//
//   BM_PrintTurns/<n>   pages 1 to n printed (0: every page, 22,223 of 45 rows), once
//
// Counters: `longest_ms`, the longest stretch of the window's thread without a turn of its event
// loop, from the print's own call to the printout ended (every turn timed on its own);
// `longest_cpu_ms`, the most CPU that thread spent in one stretch (what the load does not
// lengthen); `longest_turn`, the turn that took it (0 the print's own call; the last turn ends
// the printout); `last_turn_ms`, that last turn; `start_ms`, the print's own call (the pages laid out on the printer's paper, the
// printer opened); `first_page_ms` and `first_page_cpu_ms`, the turn that drew the first page;
// `end_ms` and `end_cpu_ms`, the longest of the turns from the one that draws the last page (and
// ends the printout) to the end (the PDF flushed and put in place beside the window's thread); `longest_cpu_turn`, the turn of
// `longest_cpu_ms`; `ms_a_page` and `cpu_ms_a_page`, the whole printout's wall and thread CPU
// time over its pages; `turns`, `pages`, `pdf_mb` (the file written), `peak_mb` (the process's
// peak resident memory).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QProgressBar>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "BenchGuiMain.h"
#include "ViewPages.h"
#include "shell/PagePreview.h"
#include "shell/frmPrint.h"

namespace {

using namespace qv;
using bench::Everything;

// The calling thread's CPU time.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double PeakResidentMb() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_maxrss) / 1024.0;
}

// The longest stretches of the window's thread seen so far: one call, or one turn of the loop.
struct Stretches {
  double longestMs = 0, longestCpuMs = 0;
  int turns = 0, longestTurn = 0, longestCpuTurn = 0;
  void Add(double ms, double cpuMs) {
    if (ms > longestMs) {
      longestMs = ms;
      longestTurn = turns;
    }
    if (cpuMs > longestCpuMs) {
      longestCpuMs = cpuMs;
      longestCpuTurn = turns;
    }
  }
};

void BM_PrintTurns(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  const int asked = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("view.pdf"));
  frmPrint window;
  window.SetPages(bench::PagesOf(e));
  window.resize(1000, 760);
  window.show();
  (void)window.Pages()->Canvas()->grab();
  // The user looks at the pages in view before printing: their rows come in on their own.
  for (QElapsedTimer looked; window.Pages()->PagesDrawn() == 0 || !looked.isValid() || looked.elapsed() < 500;) {
    if (!looked.isValid() && window.Pages()->PagesDrawn() > 0) looked.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  bool ended = false, printed = false;
  QObject::connect(&window, &frmPrint::printEnded, [&](bool ok) {
    ended = true;
    printed = ok;
  });
  Stretches worst;
  double startMs = 0, wholeMs = 0, wholeCpuMs = 0, lastTurnMs = 0;
  double firstPageMs = 0, firstPageCpuMs = 0, endMs = 0, endCpuMs = 0;
  int pages = 0;
  for (auto _ : state) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    ended = printed = false;
    QElapsedTimer whole, t;
    whole.start();
    t.start();
    const double cpuAtStart = ThreadCpuMs();
    if (!window.PrintOn(std::move(printer), asked > 0 ? 1 : 0, asked)) {
      state.SkipWithError("the printout did not start");
      return;
    }
    startMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    worst.Add(startMs, ThreadCpuMs() - cpuAtStart);
    pages = window.ProgressBar()->maximum();
    // The window's own loop, a turn at a time; each turn draws at most one page.
    while (!ended) {
      t.restart();
      const double cpu = ThreadCpuMs();
      ++worst.turns;
      const int before = window.ProgressBar()->value();
      const bool lastPage = before >= pages - 1;
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      lastTurnMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
      const double turnCpuMs = ThreadCpuMs() - cpu;
      worst.Add(lastTurnMs, turnCpuMs);
      if (before == 0 && (ended || window.ProgressBar()->value() > 0)) {
        firstPageMs = lastTurnMs;
        firstPageCpuMs = turnCpuMs;
      }
      if (lastPage) {
        endMs = std::max(endMs, lastTurnMs);
        endCpuMs = std::max(endCpuMs, turnCpuMs);
      }
    }
    wholeMs = static_cast<double>(whole.nsecsElapsed()) / 1e6;
    wholeCpuMs = ThreadCpuMs() - cpuAtStart;
    if (!printed) {
      state.SkipWithError("the printout failed");
      return;
    }
  }
  state.counters["longest_ms"] = worst.longestMs;
  state.counters["longest_cpu_ms"] = worst.longestCpuMs;
  state.counters["longest_turn"] = worst.longestTurn;
  state.counters["last_turn_ms"] = lastTurnMs;
  state.counters["longest_cpu_turn"] = worst.longestCpuTurn;
  state.counters["first_page_ms"] = firstPageMs;
  state.counters["first_page_cpu_ms"] = firstPageCpuMs;
  state.counters["end_ms"] = endMs;
  state.counters["end_cpu_ms"] = endCpuMs;
  state.counters["start_ms"] = startMs;
  state.counters["turns"] = worst.turns;
  state.counters["pages"] = pages;
  state.counters["ms_a_page"] = pages > 0 ? wholeMs / pages : 0;
  state.counters["cpu_ms_a_page"] = pages > 0 ? wholeCpuMs / pages : 0;
  state.counters["pdf_mb"] = static_cast<double>(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
  state.counters["peak_mb"] = PeakResidentMb();
  window.close();
}
BENCHMARK(BM_PrintTurns)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
