// Pages drawn one at a time, for the preview and the printout.
#include "platform/sheetview/PrintPages.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <chrono>

#include "platform/fs/PendingFile.h"
#include "platform/sheet/Workbook.h"

namespace qv::sheet {

// Splits a sheet into pages and prints any page source through QPrinter, to paper or to a PDF.
// Paginate stores the scale and page breaks, and DrawPage reads them back, so a layout must exist
// before a page is drawn. PagePrinter runs Start, then PrintNext until AtEnd, then Finish or
// BeginFinish with Finished polled. A failure in Start or PrintNext goes through Fail, which
// aborts the printout. A PDF is written to a pending file and takes its target's place only after
// its end has been checked.
SheetPages::SheetPages(const Sheet* sheet, BooleanWords words) : sheet_(sheet), words_(std::move(words)) {}

void SheetPages::ApplyPageSetup(QPageLayout& layout) const {
  if (!sheet_) return;
  const PageSetup& ps = sheet_->Page();
  layout.setOrientation(ps.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // The units must be points before setMargins, which reads its numbers in the layout's current
  // units. The sheet's margins are in inches: 0.75 becomes 54 points.
  layout.setUnits(QPageLayout::Point);
  layout.setMargins(QMarginsF(ps.marginLeft * 72, ps.marginTop * 72, ps.marginRight * 72, ps.marginBottom * 72));
}

int SheetPages::Paginate(const QSizeF& body) {
  body_ = body;
  // Cleared ahead of the early returns, so no breaks from an earlier layout outlive a call that
  // finds nothing.
  colStarts_.clear();
  rowStarts_.clear();
  if (!sheet_) return 0;
  if (sheet_->IsChartSheet()) return sheet_->Charts().isEmpty() ? 0 : 1;
  const PageSetup& ps = sheet_->Page();
  const Range extent = ContentExtent(*sheet_);
  layout_ = SheetLayout(*sheet_, extent.row2, extent.col2);
  const SheetLayout& L = layout_;
  // Fit to pages: one scale so that the content spans at most fitWidth x fitHeight pages.
  scale_ = 1.0;
  if (ps.fitWidth > 0 || ps.fitHeight > 0) {
    // Starting from 1.0 and taking the minimum, the scale only ever shrinks. With a 500 x 700
    // body, content of 1000 x 3500 and a fit of 1 x 2 pages, width gives 0.5, height gives 0.4,
    // and 0.4 wins.
    if (ps.fitWidth > 0 && L.Width() > 0) scale_ = std::min(scale_, ps.fitWidth * body.width() / L.Width());
    if (ps.fitHeight > 0 && L.Height() > 0) scale_ = std::min(scale_, ps.fitHeight * body.height() / L.Height());
    // Below a tenth the scale stops shrinking, so very large content may take more pages than the
    // fit asks for.
    scale_ = std::max(scale_, 0.1);
  }
  // Page breaks at cell boundaries.
  auto breaks = [&](bool cols) {
    std::vector<int> starts{1};
    const int n = cols ? L.Cols() : L.Rows();
    // The body is in page points and the cell edges are unscaled, so the division brings both to
    // one unit: 500 points at scale 0.5 hold 1000.
    const double limit = (cols ? body.width() : body.height()) / scale_;
    double start = 0;
    for (int i = 1; i <= n; ++i) {
      const double end = cols ? L.Left(i + 1) : L.Top(i + 1);
      // The 0.01 keeps rounding from pushing out a cell that just fits. A cell larger than the
      // page stays first on its own page, since no break may fall on the current start. With limit
      // 500 and four columns of 200, the third would end at 600, so it opens page two and the
      // starts are 1, 3, 5.
      if (end - start > limit + 0.01 && i > starts.back()) {
        starts.push_back(i);
        start = cols ? L.Left(i) : L.Top(i);
      }
    }
    // The closing entry is one past the last cell, so page k runs from starts[k] to starts[k + 1]
    // - 1 and there is one page fewer than entries.
    starts.push_back(n + 1);
    return starts;
  };
  colStarts_ = breaks(true);
  rowStarts_ = breaks(false);
  return int((colStarts_.size() - 1) * (rowStarts_.size() - 1));
}

bool SheetPages::DrawPage(QPainter& p, const QPaintDevice* device, int index) {
  if (!sheet_) return false;
  const PageSetup& ps = sheet_->Page();
  const HeaderText head = ParseHeaderCode(ps.header), foot = ParseHeaderCode(ps.footer);
  auto drawHeaderFooter = [&](const HeaderText& h, bool top) {
    if (h.text.isEmpty()) return;
    Font f;
    f.name = h.font.isEmpty() ? QStringLiteral("Arial") : h.font;
    f.size = h.size > 0 ? h.size : 10;
    p.save();
    p.setFont(PaintFont(f, device));
    const double margin = 0.3 * 72;
    const double topMargin = ps.marginTop * 72;
    // The header lies above the body, at negative y. A top margin of 72 points gives a strip from
    // -50.4 down to 0.
    const QRectF r(0, top ? -topMargin + margin : body_.height(), body_.width(),
                   top ? topMargin - margin : topMargin);
    p.drawText(r, int(Qt::AlignLeft | (top ? Qt::AlignTop : Qt::AlignVCenter)), h.text);
    p.restore();
  };
  if (sheet_->IsChartSheet()) {
    if (sheet_->Charts().isEmpty() || index != 0) return false;
    // Points become pixels at 96 per inch: a body of 720 x 540 points asks for a 960 x 720 image.
    const QSize px(int(body_.width() * 96 / 72), int(body_.height() * 96 / 72));
    p.drawImage(QRectF(QPointF(0, 0), body_), RenderChart(sheet_->Book(), sheet_->Charts().front(), px));
    drawHeaderFooter(head, true);
    drawHeaderFooter(foot, false);
    return true;
  }
  const int down = int(rowStarts_.size()) - 1;
  // Before any Paginate the starts are empty and `down` is -1, so the page is refused here.
  if (down <= 0 || index < 0 || index >= down * (int(colStarts_.size()) - 1)) return false;
  // Down, then over: the spreadsheet's default page order.
  const size_t ci = size_t(index / down), ri = size_t(index % down);
  // With 3 pages down, index 4 gives ci 1 and ri 1: the second strip of columns, second page of
  // rows.
  const Range r{rowStarts_[ri], colStarts_[ci], rowStarts_[ri + 1] - 1, colStarts_[ci + 1] - 1};
  const SheetLayout& L = layout_;
  p.save();
  p.scale(scale_, scale_);
  const QRectF area(QPointF(L.Left(r.col1), L.Top(r.row1)), QPointF(L.Left(r.col2 + 1), L.Top(r.row2 + 1)));
  // Applied after the scale, so the shift and the clip below are in the layout's own units. The
  // restore further down returns to points, which the header and footer are drawn in.
  p.translate(-area.topLeft());
  p.setClipRect(area);
  PaintSheet(p, *sheet_, L, r, false, words_);
  p.restore();
  drawHeaderFooter(head, true);
  drawHeaderFooter(foot, false);
  return true;
}

namespace {

// The printer does not report a write that failed on the way (a full disk); a PDF written
// to its end closes with its end-of-file marker, one cut short does not.
bool PdfWrittenToItsEnd(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() < 5) return false;
  // Only the last 64 bytes are read, however large the PDF is; a shorter file is read from its
  // start.
  f.seek(qMax<qint64>(0, f.size() - 64));
  return f.readAll().contains("%%EOF");
}

}  // namespace

PagePrinter::PagePrinter(PageSource& source, QPrinter* printer, int from, int to, QString pdfPath)
    : source_(source), printer_(printer), from_(from), to_(to), pdfPath_(std::move(pdfPath)) {}

PagePrinter::~PagePrinter() {
  // A commit under way is waited for; Abort then acts only on a printout that has not ended.
  if (committed_.valid()) committed_.wait();
  Abort();
}

Error PagePrinter::Start() {
  if (started_) return Error();
  if (!pdfPath_.isEmpty()) {
    pending_ = std::make_unique<fs::PendingFile>(pdfPath_);
    if (Error e = pending_->Create(); !e.ok()) return Fail(e);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pending_->Path());
  }
  QPageLayout layout = printer_->pageLayout();
  source_.ApplyPageSetup(layout);
  printer_->setPageLayout(layout);
  // Read back after the page setup is applied, because orientation and margins decide the body
  // that Paginate divides.
  const QRectF page = printer_->pageLayout().paintRectPoints();
  const int count = source_.Paginate(page.size());
  if (count <= 0) return Fail(Error(kErrApplication, QStringLiteral("there is nothing to print")));
  // Out-of-range requests are clamped, not refused. Of 5 pages, 3 to 9 prints 3 to 5, 8 to 9
  // prints page 5, and 4 to 2 prints page 4.
  first_ = from_ > 0 ? std::min(from_, count) : 1;
  last_ = to_ > 0 ? std::clamp(to_, first_, count) : count;
  next_ = first_;
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_))
    return Fail(Error(kErrDeviceUnavailable, QStringLiteral("the printer could not be started")));
  unit_ = printer_->resolution() / 72.0;  // device pixels per point
  // The painter's origin is the printable area's corner on a printer that leaves its margins
  // out, the paper's corner on one that draws on the full page.
  origin_ = printer_->fullPage() ? page.topLeft() : QPointF();
  started_ = true;
  return Error();
}

bool PagePrinter::NextReady(std::function<void()> ready) {
  // With nothing left to draw the answer is true and `ready` is never called; PrintNext then does
  // nothing.
  if (!started_ || ended_ || next_ > last_) return true;
  return source_.Prepare(next_ - 1, std::move(ready));
}

Error PagePrinter::PrintNext() {
  if (!started_ || ended_ || next_ > last_) return Error();
  // Opening the painter already began the first page, so a new one is asked for only from the
  // second on.
  if (next_ > first_ && !printer_->newPage())
    return Fail(Error(kErrPathFileAccess, QStringLiteral("the printer refused a new page")));
  QPainter& p = *painter_;
  p.save();
  p.scale(unit_, unit_);
  p.translate(origin_);
  const bool drawn = source_.DrawPage(p, printer_, next_ - 1);
  p.restore();
  if (!drawn) {
    const Error e = source_.LastError();
    return Fail(e.ok() ? Error(kErrApplication, QStringLiteral("page %1 could not be drawn").arg(next_)) : e);
  }
  // Advanced only after a successful draw, so Done counts pages really drawn.
  ++next_;
  return Error();
}

namespace {

// The PDF checked whole and put in its target's place; whatever fails leaves the target as it
// was, the pending file going with the object.
Error CommitPdf(const std::unique_ptr<fs::PendingFile>& pending) {
  if (!PdfWrittenToItsEnd(pending->Path()))
    return Error(kErrPathFileAccess, QStringLiteral("the PDF file could not be written whole"));
  return pending->Commit();
}

}  // namespace

Error PagePrinter::BeginFinish() {
  if (!AtEnd() || ended_) return Error(kErrApplication, QStringLiteral("the printout is not whole"));
  // Set before the painter ends, so a later Abort, the destructor's included, leaves this printout
  // alone.
  ended_ = true;
  const bool ended = painter_->end();
  painter_.reset();
  // The printer keeps the pending name; the next printout through it must name its own file.
  if (pending_) printer_->setOutputFileName(pdfPath_);
  // Held locally from here, so the early return below drops the pending file.
  std::unique_ptr<fs::PendingFile> pending = std::move(pending_);
  if (!ended) return Error(kErrPathFileAccess, QStringLiteral("the printout could not be finished"));
  if (!pending) {
    finished_ = Error();
    return Error();
  }
  // The task owns the pending file. The async policy matters: a deferred task would never report
  // ready to the zero-second poll in Finished.
  committed_ = std::async(std::launch::async, [pending = std::move(pending)] { return CommitPdf(pending); });
  return Error();
}

std::optional<Error> PagePrinter::Finished() {
  // A future gives its result only once, so the outcome is kept in finished_ for later calls.
  if (!finished_ && committed_.valid() && committed_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    finished_ = committed_.get();
  return finished_;
}

Error PagePrinter::Finish() {
  if (const Error e = BeginFinish(); !e.ok()) return e;
  if (committed_.valid()) committed_.wait();
  // The dereference holds because a successful BeginFinish either set the outcome or started the
  // commit just waited for.
  return *Finished();
}

void PagePrinter::Abort() {
  if (ended_) return;
  ended_ = true;
  if (painter_ && painter_->isActive()) {
    // The job is aborted while the painter is still active, before end() could complete it as a
    // normal printout.
    printer_->abort();
    painter_->end();
  }
  painter_.reset();
  if (pending_) printer_->setOutputFileName(pdfPath_);
  pending_.reset();  // the pending file goes; the target stays as it was
}

Error PagePrinter::Fail(Error e) {
  Abort();
  return e;
}

namespace {

Error PrintAll(PagePrinter& out, const PrintProgress& progress) {
  if (Error e = out.Start(); !e.ok()) return e;
  while (!out.AtEnd()) {
    if (Error e = out.PrintNext(); !e.ok()) return e;
    // Asked after the last page too, so a stop there still cancels the whole printout.
    if (progress && !progress(out.Done(), out.Total())) {
      out.Abort();
      return Error(kErrPrintCancelled, QStringLiteral("the printout was cancelled"));
    }
  }
  return out.Finish();
}

}  // namespace

Error PrintPages(PageSource& source, QPrinter* printer, int from, int to, const PrintProgress& progress) {
  PagePrinter out(source, printer, from, to);
  return PrintAll(out, progress);
}

Error PrintPagesToPdf(PageSource& source, QPrinter* printer, const QString& path, int from, int to,
                      const PrintProgress& progress) {
  // A non-empty path is what makes Start choose PDF output; an empty one leaves the printer's own
  // output settings in force.
  PagePrinter out(source, printer, from, to, path);
  return PrintAll(out, progress);
}

}  // namespace qv::sheet
