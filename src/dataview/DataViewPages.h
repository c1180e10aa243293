// The data view's rows as printed pages, read a page at a time: the pages of a result of any
// size are counted from its row count alone, and a page's rows are read only when that page is
// drawn. The look is the data view workbook's as it prints: landscape, the eight columns with
// the heading in bold over a line, global elements in their colour, the columns fitted to the
// page's width; the heading repeats on every page. Every row is one line high, so a page holds
// a fixed number of rows: a text wider than its column is drawn smaller to fit, never cut.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dataview/DataViewExports.h"
#include "platform/sheetview/PrintPages.h"

namespace qv::dataview {

// Reads the `count` rows of the view from row `first` (from 0) into chunk.rows and
// chunk.global; fewer rows than asked, or an error, fail the page.
using ViewRowReader = std::function<Error(qint64 first, int count, ExportTable& chunk)>;
// Starts reading the `count` rows of the view from row `first` off the window's thread and
// calls `done` on the window's thread with them, or with why they could not be read: once,
// whatever happens meanwhile.
using ViewRowFetch =
    std::function<void(qint64 first, int count, std::function<void(const Error& error, ExportTable rows)> done)>;

class DataViewPages : public sheet::PageSource {
 public:
  // Rows the columns' widths are measured on: blocks spread evenly over the view.
  static constexpr int kMeasuredBlocks = 20, kMeasuredBlockRows = 50;
  static constexpr int kMeasuredRows = kMeasuredBlocks * kMeasuredBlockRows;

  // Pages read ahead and kept, by their first row, for the next draws (a preview's redraw).
  static constexpr int kPagesAhead = 8;

  DataViewPages(ExportTable head, qint64 rows, ViewRowReader reader, WorkbookLook look = {});
  ~DataViewPages() override;
  // With a fetch, Prepare reads a page's rows through it ahead of drawing; without, DrawPage
  // reads them itself, through the reader. PrepareLayout gets the layout ready the same way: the
  // columns are measured on their rows as these come in, a block a turn of the event loop, and
  // `ready` is told once the pages can be laid out (Paginate asked before measures at once).
  void SetFetch(ViewRowFetch fetch) { fetch_ = std::move(fetch); }
  void ApplyPageSetup(QPageLayout& layout) const override;
  int Paginate(const QSizeF& body) override;
  bool DrawPage(QPainter& p, const QPaintDevice* device, int index) override;
  Error LastError() const override { return error_; }
  bool Prepare(int index, std::function<void()> ready) override;
  bool PrepareLayout(std::function<void()> ready) override;

  int RowsPerPage() const { return rowsPerPage_; }
  // For measuring and tests: rows asked of the reader so far.
  qint64 RowsRead() const { return rowsRead_; }

 private:
  struct Ahead;
  struct Measuring;
  void MeasureColumns();
  // The steps of measuring: the headings, then blocks of rows (from 0), then the widths kept.
  std::unique_ptr<Measuring> StartMeasuring() const;
  qint64 FirstOfBlock(const Measuring& m, int block) const;
  int RowsOfBlock(const Measuring& m, int block) const;
  void Measure(Measuring& m, const ExportTable& sample) const;
  void EndMeasuring(Measuring& m);
  // Measuring through the fetch: asks for the next block's rows.
  void FetchNextBlock();
  Error Read(qint64 first, int count, ExportTable& chunk);
  // The rows of the page from row `first`, `count` of them: read ahead, or read now.
  Error RowsOfPage(qint64 first, int count, ExportTable& page);

  ExportTable head_;
  qint64 rows_ = 0;
  ViewRowReader reader_;
  WorkbookLook look_;
  bool measured_ = false;
  std::vector<double> widths_;  // points, unscaled
  double scale_ = 1.0;
  int rowsPerPage_ = 1;
  qint64 rowsRead_ = 0;
  Error error_;
  ViewRowFetch fetch_;
  // Shared with the fetches still out, which may end after the pages have gone.
  std::shared_ptr<Ahead> ahead_;
  // Measuring through the fetch, while it runs; who waits for the layout.
  std::unique_ptr<Measuring> measuring_;
  std::vector<std::function<void()>> layoutWaiting_;
};

}  // namespace qv::dataview
