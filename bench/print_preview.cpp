// The print window over a million rows (every series, area and period of the large database,
// EverythingSelection.h), the data view's pages drawn as they are looked at:
//
//   BM_PreviewFirstPage   the print window made with the data view's pages over the result
//                         window (the first 1,000 rows read for the columns' widths), shown
//                         and its first page drawn
//   BM_PreviewLastPage    the same window gone to the last page and that page drawn
//   BM_SqliteFirstPage    SQLite reading the rows of one page by position (the query with its
//                         texts, LIMIT at the start), the floor of a page
//   BM_PrintPagesToPdf    100 pages printed into a PDF file (a page's time, for the whole)
//
// Counters: pages, rows a page holds, rows read, peak resident memory of the process (MB).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QPrinter>
#include <QTemporaryDir>

#include "BenchGuiMain.h"
#include "ViewPages.h"
#include "shell/PagePreview.h"
#include "shell/frmPrint.h"

namespace {

using namespace qv;
using bench::Everything;
using bench::PagesOf;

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
  for (auto _ : state) {
    pages = PagesOf(e);
    frmPrint preview;
    preview.SetPages(pages);
    preview.resize(1000, 760);
    preview.show();
    benchmark::DoNotOptimize(preview.Pages()->Canvas()->grab());
    count = preview.Pages()->pageCount();
    state.PauseTiming();
    preview.close();
    state.ResumeTiming();
  }
  Report(state, pages, count);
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
  int n = 0;
  for (auto _ : state) {
    // Last page, then first, so the last is drawn anew every time.
    view->setCurrentPage(view->pageCount() - (n++ % 2));
    benchmark::DoNotOptimize(view->Canvas()->grab());
    state.PauseTiming();
    view->setCurrentPage(1);
    (void)view->Canvas()->grab();
    view->updatePreview();
    state.ResumeTiming();
  }
  Report(state, pages, view->pageCount());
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
  std::shared_ptr<dataview::DataViewPages> pages = PagesOf(e);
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
