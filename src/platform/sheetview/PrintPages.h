// Pages to preview and print, drawn one at a time: a source lays its content out on a page of a
// given size, says how many pages that makes, and draws any one of them on demand, so neither
// the preview nor the printout needs every page at once.
#pragma once

#include <QPageLayout>
#include <QPointF>
#include <QString>
#include <QSizeF>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "platform/error/Error.h"
#include "platform/sheetview/SheetRender.h"

class QPainter;
class QPaintDevice;
class QPrinter;

namespace qv::fs {
class PendingFile;
}

namespace qv::sheet {

class Sheet;

class PageSource {
 public:
  virtual ~PageSource() = default;
  // Sets the orientation and margins the pages want on `layout`; its paper stays.
  virtual void ApplyPageSetup(QPageLayout& layout) const = 0;
  // Lays the content out on pages whose printable area is `body` points; returns the number of
  // pages (at least 1 while there is something to draw, 0 for nothing).
  virtual int Paginate(const QSizeF& body) = 0;
  // Draws page `index` (from 0) of the last layout. The painter's unit is one point on
  // `device`, its origin the top-left corner of the printable area (the margins lie outside).
  // False when the page's content could not be read.
  virtual bool DrawPage(QPainter& p, const QPaintDevice* device, int index) = 0;
  // Why the last DrawPage failed; empty when it did not.
  virtual Error LastError() const { return {}; }
  // For content read off the caller's thread: asks for page `index` (from 0) to be got ready.
  // True when DrawPage draws it without reading; otherwise `ready` is called later, on the
  // caller's thread, once it does (or once reading it failed: DrawPage then says why).
  virtual bool Prepare(int index, std::function<void()> ready) {
    (void)index;
    (void)ready;
    return true;
  }
  // For a layout measured on content read off the caller's thread: true when Paginate lays the
  // pages out without reading; otherwise `ready` is called later, on the caller's thread, once
  // it does.
  virtual bool PrepareLayout(std::function<void()> ready) {
    (void)ready;
    return true;
  }
};

// One sheet's pages: its page setup (orientation, margins, fit to pages, left header and
// footer), page breaks at cell boundaries, down then over; a chart sheet fills one page.
class SheetPages : public PageSource {
 public:
  explicit SheetPages(const Sheet* sheet, BooleanWords words = {});
  void ApplyPageSetup(QPageLayout& layout) const override;
  int Paginate(const QSizeF& body) override;
  bool DrawPage(QPainter& p, const QPaintDevice* device, int index) override;

 private:
  const Sheet* sheet_;
  BooleanWords words_;
  QSizeF body_;
  SheetLayout layout_;
  double scale_ = 1.0;
  std::vector<int> colStarts_, rowStarts_;
};

// Told after each page printed (done of total); false stops the printout.
using PrintProgress = std::function<bool(int done, int total)>;

inline constexpr long kErrPrintCancelled = 18;  // the user interrupted

// A printout drawn a page at a time, so that its caller can give the event loop a turn between
// pages and stop between any two of them: Start lays the source out on the printer's paper
// (the source's page setup) and opens the printer, PrintNext draws one page, Finish ends the
// printout once every page is drawn. With a PDF path the printer writes a pending file beside
// it, which Finish puts in the path's place only when the PDF is whole. Abort (or a printout
// destroyed before Finish) aborts the printer and leaves no file; the target stays as it was.
// The printer and the source must outlive the printout, and it draws on the printer's thread.
//
// A caller that keeps its thread's turns short finishes in two halves instead: BeginFinish ends
// the printout on this thread and hands the rest (a PDF checked whole, flushed to disk, a large
// file's longest part, and put in place) to a thread of its own; Finished answers its outcome
// once it is there. A printout destroyed meanwhile waits for that rest first.
class PagePrinter {
 public:
  // The pages `from` to `to` (from 1; 0 and 0 for all) of `source` on `printer`.
  PagePrinter(PageSource& source, QPrinter* printer, int from = 0, int to = 0, QString pdfPath = QString());
  ~PagePrinter();
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;

  Error Start();
  // True when the next page is ready to be drawn (PageSource::Prepare); otherwise `ready` is
  // called once it is. A caller that waits for it keeps its thread's turns short.
  bool NextReady(std::function<void()> ready);
  // Draws the next page; a page that could not be drawn gives the source's error and aborts.
  Error PrintNext();
  // After the last page: ends the printout and, for a PDF, commits its file.
  Error Finish();
  // Finish in two halves (above). BeginFinish's error when the printout could not be ended;
  // Finished is empty until the outcome is there, and then answers it (once and after).
  Error BeginFinish();
  std::optional<Error> Finished();
  void Abort();

  int Done() const { return next_ - first_; }
  int Total() const { return last_ - first_ + 1; }
  bool AtEnd() const { return started_ && next_ > last_; }

 private:
  Error Fail(Error e);

  PageSource& source_;
  QPrinter* printer_;
  int from_, to_;
  QString pdfPath_;
  std::unique_ptr<fs::PendingFile> pending_;
  std::unique_ptr<QPainter> painter_;
  QPointF origin_;
  double unit_ = 1.0;
  int first_ = 1, last_ = 0, next_ = 1;
  bool started_ = false, ended_ = false;
  std::future<Error> committed_;  // the rest of a finish begun, on its own thread
  std::optional<Error> finished_;
};

// The pages `from` to `to` (from 1; 0 and 0 for all) of `source` on `printer`, one after
// another: the source's page setup on the printer's paper. A stop asked by `progress` aborts the
// printer and gives error kErrPrintCancelled; a page that could not be drawn, the source's error.
Error PrintPages(PageSource& source, QPrinter* printer, int from = 0, int to = 0, const PrintProgress& progress = {});

// The same into a PDF file at `path`, written through a pending file: the target is replaced
// only by a whole PDF and stays as it was after a stop or a failure.
Error PrintPagesToPdf(PageSource& source, QPrinter* printer, const QString& path, int from = 0, int to = 0,
                      const PrintProgress& progress = {});

}  // namespace qv::sheet
