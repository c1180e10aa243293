// The print window over a million rows (every series, area and period of the large database,
// EverythingSelection.h), the data view's pages drawn as they are looked at:
//
//   BM_PreviewFirstPage   the print window made with the data view's pages over the result
//                         window (1,000 rows read for the columns' widths), shown, and the
//                         event loop turned until its first page is drawn (the page's rows read
//                         ahead on a thread of their own, as the data view's worker reads them)
//   BM_PreviewLastPage    the same window gone to a page near the end (the last, then ten
//                         pages before, ...) and that page drawn, its rows read ahead
//   BM_SqliteFirstPage    SQLite reading the rows of one page by position (the query with its
//                         texts, LIMIT at the start), the floor of a page
//   BM_PrintPagesToPdf    100 pages printed into a PDF file (a page's time, for the whole)
//
// Counters: pages, rows a page holds, rows read, peak resident memory of the process (MB);
// for the first and the last page, `longest_ms` and `longest_cpu_ms`, the longest stretch of the
// window's thread without a turn of its event loop (the show, or one turn), wall and CPU.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QPrinter>
#include <QTemporaryDir>

#include "BenchGuiMain.h"
#include "EventLoopStretches.h"
#include "ViewPages.h"
#include "shell/PagePreview.h"
#include "shell/frmPrint.h"

namespace {

using namespace qv;
using bench::Everything;
using bench::PagesOf;

// Turns the event loop a turn at a time until `drawn` pages are drawn in `view`, each turn timed.
void TurnUntilDrawn(bench::Stretches& s, PagePreview* view, int drawn) {
  while (view->PagesDrawn() < drawn) s.Turn();
}

double PeakResidentMb() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_maxrss) / 1024.0;
}

void Report(benchmark::State& state, const std::shared_ptr<dataview::DataViewPages>& pages, int count) {
  state.counters["pages"] = count;
  state.counters["rows_a_page"] = pages->RowsPerPage();
  state.counters["rows_read"] = static_cast<double>(pages->RowsRead());
  state.counters["peak_mb"] = PeakResidentMb();
}

void BM_PreviewFirstPage(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  std::shared_ptr<dataview::DataViewPages> pages;
  int count = 0;
  bench::Stretches longest;
  for (auto _ : state) {
    pages = PagesOf(e);
    frmPrint preview;
    preview.SetPages(pages);
    preview.resize(1000, 760);
    longest.Time([&] {
      preview.show();
      preview.Pages()->Canvas()->repaint();
    });
    TurnUntilDrawn(longest, preview.Pages(), 1);
    count = preview.Pages()->pageCount();
    state.PauseTiming();
    preview.close();
    state.ResumeTiming();
  }
  Report(state, pages, count);
  bench::ReportStretches(state, longest);
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewLastPage(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  std::shared_ptr<dataview::DataViewPages> pages = PagesOf(e);
  frmPrint preview;
  preview.SetPages(pages);
  preview.resize(1000, 760);
  preview.show();
  (void)preview.Pages()->Canvas()->grab();
  PagePreview* view = preview.Pages();
  bench::Stretches first;
  TurnUntilDrawn(first, view, 1);
  int n = 0;
  bench::Stretches longest;
  for (auto _ : state) {
    // A page not drawn nor read before each time: from the last page back, ten pages apart.
    const int drawn = view->PagesDrawn();
    longest.Time([&] {
      view->setCurrentPage(view->pageCount() - 10 * (n++ % 2000));
      view->Canvas()->repaint();
    });
    TurnUntilDrawn(longest, view, drawn + 1);
    state.PauseTiming();
    view->setCurrentPage(1);
    (void)view->Canvas()->grab();
    view->updatePreview();
    state.ResumeTiming();
  }
  Report(state, pages, view->pageCount());
  bench::ReportStretches(state, longest);
  preview.close();
}
BENCHMARK(BM_PreviewLastPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqliteFirstPage(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  // A4 landscape less the pages' margins.
  const std::shared_ptr<dataview::DataViewPages> pages = PagesOf(e);
  (void)pages->Paginate(QSizeF(842 - 100.8, 595 - 108));
  const int rows = pages->RowsPerPage();
  const QByteArray sql = QByteArray(bench::kDisplayQuery) + " LIMIT " + QByteArray::number(rows);
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(e.slot.Get()->Handle(), sql.constData(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    sqlite3_finalize(stmt);
  }
}
BENCHMARK(BM_SqliteFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintPagesToPdf(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  QTemporaryDir dir;
  // Printed in one call, each page reading its rows as it is drawn.
  std::shared_ptr<dataview::DataViewPages> pages = bench::PagesReadWhenDrawn(e);
  constexpr int kPrinted = 100;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (const Error err = sheet::PrintPagesToPdf(*pages, &printer, dir.filePath("pages.pdf"), 1, kPrinted); !err.ok())
      state.SkipWithError(err.description.toUtf8().constData());
  }
  state.SetItemsProcessed(state.iterations() * kPrinted);
  Report(state, pages, kPrinted);
}
BENCHMARK(BM_PrintPagesToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
