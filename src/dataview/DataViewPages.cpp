// The data view's rows as printed pages.
#include "dataview/DataViewPages.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <map>
#include <vector>

#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetRender.h"

namespace qv::dataview {

namespace {

constexpr double kPrintedRowHeight = sheet::Sheet::kDefaultRowHeight;  // points
constexpr double kPrintedCellPadding = 2.5;                             // points each side
constexpr int kPrintedValueColumn = 4;                                  // from 0
// Names and sources stop at a width a page holds, as the workbook's columns do.
constexpr double kPrintedLongestColumn = 40;  // characters

// A device of 72 dots an inch: a font sized by PaintFont measures in points on it.
const QImage& PointDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(72 / 0.0254));
    image.setDotsPerMeterY(qRound(72 / 0.0254));
    return image;
  }();
  return device;
}

sheet::Font DataFont() { return sheet::Font(); }

sheet::Font HeadingFont(const WorkbookLook& look) {
  sheet::Font f;
  f.name = look.fontName;
  f.size = look.fontSize;
  f.bold = true;
  return f;
}

bool LooksLikeNumber(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar c = text.front();
  return c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) && text.size() > 1);
}

}  // namespace

// Pages read ahead, by their first row: those still being read, with who waits for them, and
// those read, kept until newer ones push them out.
struct DataViewPages::Ahead {
  struct Page {
    int count = 0;
    bool arrived = false;
    Error error;
    ExportTable rows;
    std::vector<std::function<void()>> waiting;
    quint64 used = 0;
  };
  std::map<qint64, Page> pages;
  quint64 clock = 0;

  // Drops the pages read longest ago while more than kPagesAhead are kept.
  void Trim() {
    for (;;) {
      int arrived = 0;
      auto oldest = pages.end();
      for (auto at = pages.begin(); at != pages.end(); ++at) {
        if (!at->second.arrived) continue;
        ++arrived;
        if (oldest == pages.end() || at->second.used < oldest->second.used) oldest = at;
      }
      if (arrived <= kPagesAhead) return;
      pages.erase(oldest);
    }
  }
};

DataViewPages::DataViewPages(ExportTable head, qint64 rows, ViewRowReader reader, WorkbookLook look)
    : head_(std::move(head)),
      rows_(std::max<qint64>(0, rows)),
      reader_(std::move(reader)),
      look_(std::move(look)),
      ahead_(std::make_shared<Ahead>()) {}

DataViewPages::~DataViewPages() = default;

void DataViewPages::ApplyPageSetup(QPageLayout& layout) const {
  const sheet::PageSetup ps;
  layout.setOrientation(QPageLayout::Landscape);
  layout.setUnits(QPageLayout::Point);
  layout.setMargins(QMarginsF(ps.marginLeft * 72, ps.marginTop * 72, ps.marginRight * 72, ps.marginBottom * 72));
}

Error DataViewPages::Read(qint64 first, int count, ExportTable& chunk) {
  chunk.rows.clear();
  chunk.global.clear();
  if (count <= 0) return Error();
  if (!reader_) return Error(kErrApplication, QStringLiteral("the rows cannot be read"));
  rowsRead_ += count;
  Error e = reader_(first, count, chunk);
  if (e.ok() && chunk.rows.size() != count)
    e = Error(kErrApplication, QStringLiteral("the data view's result could not be read whole"));
  return e;
}

// The columns' widths as they are measured: the widest text met in each, in points.
struct DataViewPages::Measuring {
  int columns = 8;
  int blocks = 0;
  int next = 0;  // the block read next
  std::vector<double> widths;
  QHash<QString, double> seen;
};

std::unique_ptr<DataViewPages::Measuring> DataViewPages::StartMeasuring() const {
  auto m = std::make_unique<Measuring>();
  m->columns = std::max<int>(8, int(head_.captions.size()));
  m->widths.assign(size_t(m->columns), 0);
  const QPaintDevice* device = &PointDevice();
  const QFontMetricsF heading(sheet::PaintFont(HeadingFont(look_), device), const_cast<QPaintDevice*>(device));
  // A little room over the measure: a printer's hinting may lay a heading out a little wider
  // than this device does, and it would then be drawn smaller.
  for (int c = 0; c < head_.captions.size(); ++c)
    m->widths[size_t(c)] = heading.horizontalAdvance(head_.captions[c]) * 1.03;
  // Rows spread over the whole result give the columns' widths (the result is in order, so
  // its first rows alone would show few of its names); a wider text met later is drawn smaller.
  m->blocks = int(std::min<qint64>(kMeasuredBlocks, (rows_ + kMeasuredBlockRows - 1) / kMeasuredBlockRows));
  return m;
}

qint64 DataViewPages::FirstOfBlock(const Measuring& m, int block) const {
  return m.blocks > 1 ? (rows_ - kMeasuredBlockRows) * block / (m.blocks - 1) : 0;
}

int DataViewPages::RowsOfBlock(const Measuring& m, int block) const {
  return int(std::min<qint64>(kMeasuredBlockRows, rows_ - FirstOfBlock(m, block)));
}

void DataViewPages::Measure(Measuring& m, const ExportTable& sample) const {
  const QPaintDevice* device = &PointDevice();
  const QFontMetricsF data(sheet::PaintFont(DataFont(), device), const_cast<QPaintDevice*>(device));
  for (const QStringList& row : sample.rows)
    for (int c = 0; c < row.size() && c < m.columns; ++c) {
      auto at = m.seen.constFind(row[c]);
      if (at == m.seen.constEnd()) at = m.seen.insert(row[c], data.horizontalAdvance(row[c]));
      m.widths[size_t(c)] = std::max(m.widths[size_t(c)], *at);
    }
}

void DataViewPages::EndMeasuring(Measuring& m) {
  measured_ = true;
  widths_ = std::move(m.widths);
  const double longest = sheet::Sheet::ColumnPixels(kPrintedLongestColumn) * 0.75;
  for (size_t c = 0; c < widths_.size(); ++c) {
    double w = widths_[c] + 2 * kPrintedCellPadding;
    if (c == 2 || c == 3 || c == 7) w = std::min(w, longest);
    widths_[c] = std::max(w, 12.0);
  }
}

void DataViewPages::MeasureColumns() {
  const std::unique_ptr<Measuring> m = StartMeasuring();
  for (int b = 0; b < m->blocks; ++b) {
    ExportTable sample;
    if (!Read(FirstOfBlock(*m, b), RowsOfBlock(*m, b), sample).ok()) break;
    Measure(*m, sample);
  }
  EndMeasuring(*m);
}

void DataViewPages::FetchNextBlock() {
  const qint64 first = FirstOfBlock(*measuring_, measuring_->next);
  const int count = RowsOfBlock(*measuring_, measuring_->next);
  rowsRead_ += count;
  fetch_(first, count, [this, alive = std::weak_ptr<Ahead>(ahead_), count](const Error& error, ExportTable rows) {
    if (!alive.lock() || !measuring_) return;
    // A block that could not be read ends the measuring, as it does read at once.
    const bool whole = error.ok() && rows.rows.size() == count;
    if (!measured_ && whole) {
      Measure(*measuring_, rows);
      if (++measuring_->next < measuring_->blocks) {
        FetchNextBlock();
        return;
      }
    }
    // Measured here, or meanwhile by a Paginate that could not wait.
    if (!measured_) EndMeasuring(*measuring_);
    measuring_.reset();
    const std::vector<std::function<void()>> waiting = std::move(layoutWaiting_);
    layoutWaiting_.clear();
    for (const std::function<void()>& told : waiting)
      if (told) told();
  });
}

int DataViewPages::Paginate(const QSizeF& body) {
  error_.Clear();
  if (!measured_) MeasureColumns();
  double total = 0;
  for (double w : widths_) total += w;
  // One page wide: the columns are scaled down to the page's width when they pass it.
  scale_ = total > body.width() && total > 0 ? std::max(0.1, body.width() / total) : 1.0;
  const double headingHeight = std::max(kPrintedRowHeight, look_.fontSize * 1.3);
  rowsPerPage_ = std::max(1, int((body.height() / scale_ - headingHeight) / kPrintedRowHeight));
  return int(std::max<qint64>(1, (rows_ + rowsPerPage_ - 1) / rowsPerPage_));
}

bool DataViewPages::PrepareLayout(std::function<void()> ready) {
  // Measured by Paginate itself without a fetch.
  if (measured_ || !fetch_) return true;
  if (!measuring_) {
    measuring_ = StartMeasuring();
    if (measuring_->blocks == 0) {
      EndMeasuring(*measuring_);
      measuring_.reset();
      return true;
    }
    FetchNextBlock();
    // Every block read at once (a fetch run inline): measured.
    if (measured_ && !measuring_) return true;
  }
  layoutWaiting_.push_back(std::move(ready));
  return false;
}

bool DataViewPages::Prepare(int index, std::function<void()> ready) {
  const qint64 first = qint64(index) * rowsPerPage_;
  const int count = int(std::min<qint64>(rowsPerPage_, rows_ - first));
  // Nothing to read ahead: DrawPage reads (or refuses) at once.
  if (!fetch_ || index < 0 || count <= 0) return true;
  auto at = ahead_->pages.find(first);
  if (at != ahead_->pages.end() && at->second.count != count) {
    if (!at->second.arrived) {
      // Asked for another layout's page: the new one is read once that read is in.
      at->second.waiting.push_back(std::move(ready));
      return false;
    }
    ahead_->pages.erase(at);
    at = ahead_->pages.end();
  }
  if (at == ahead_->pages.end()) {
    ahead_->pages[first].count = count;
    rowsRead_ += count;
    fetch_(first, count, [weak = std::weak_ptr<Ahead>(ahead_), first, count](const Error& error, ExportTable rows) {
      const std::shared_ptr<Ahead> ahead = weak.lock();
      if (!ahead) return;
      const auto page = ahead->pages.find(first);
      if (page == ahead->pages.end() || page->second.arrived || page->second.count != count) return;
      page->second.arrived = true;
      page->second.error = error.ok() && rows.rows.size() != count
                               ? Error(kErrApplication, QStringLiteral("the data view's result could not be read whole"))
                               : error;
      page->second.rows = std::move(rows);
      page->second.used = ++ahead->clock;
      const std::vector<std::function<void()>> waiting = std::move(page->second.waiting);
      ahead->Trim();
      for (const std::function<void()>& told : waiting)
        if (told) told();
    });
    at = ahead_->pages.find(first);
    // Read at once (a fetch run inline): the page is there.
    if (at == ahead_->pages.end() || at->second.arrived) return true;
  }
  if (at->second.arrived) {
    at->second.used = ++ahead_->clock;
    return true;
  }
  at->second.waiting.push_back(std::move(ready));
  return false;
}

Error DataViewPages::RowsOfPage(qint64 first, int count, ExportTable& page) {
  const auto at = ahead_->pages.find(first);
  if (at == ahead_->pages.end() || !at->second.arrived || at->second.count != count) return Read(first, count, page);
  at->second.used = ++ahead_->clock;
  if (!at->second.error.ok()) {
    // Read again when asked again: the failure may have been passing.
    const Error e = at->second.error;
    ahead_->pages.erase(at);
    return e;
  }
  page = at->second.rows;
  return Error();
}

bool DataViewPages::DrawPage(QPainter& p, const QPaintDevice* device, int index) {
  error_.Clear();
  const qint64 first = qint64(index) * rowsPerPage_;
  if (index < 0 || (first >= rows_ && index > 0)) {
    error_ = Error(kErrSubscript, QStringLiteral("there is no page %1").arg(index + 1));
    return false;
  }
  ExportTable page;
  if (Error e = RowsOfPage(first, int(std::min<qint64>(rowsPerPage_, rows_ - first)), page); !e.ok()) {
    error_ = e;
    return false;
  }
  p.save();
  p.scale(scale_, scale_);
  const QFont headingFont = sheet::PaintFont(HeadingFont(look_), device);
  const QFont dataFont = sheet::PaintFont(DataFont(), device);
  const double headingHeight = std::max(kPrintedRowHeight, look_.fontSize * 1.3);
  const QColor global = head_.globalColor >= 0 ? QColor(head_.globalColor & 0xFF, (head_.globalColor >> 8) & 0xFF,
                                                        (head_.globalColor >> 16) & 0xFF)
                                               : QColor(Qt::black);
  // Draws one text in its cell, smaller when it is wider than the cell.
  const auto cell = [&](const QRectF& at, const QString& text, const QFont& font, Qt::Alignment align) {
    if (text.isEmpty()) return;
    const QRectF inner = at.adjusted(kPrintedCellPadding, 0, -kPrintedCellPadding, 0);
    const int flags = int(align | Qt::AlignVCenter | Qt::TextSingleLine);
    // The width the painter lays the text out at, in the font it draws with on this device.
    const double wide = p.boundingRect(QRectF(inner.topLeft(), QSizeF(1e6, inner.height())), flags, text).width();
    if (wide > inner.width() && inner.width() > 0) {
      // A device may round the smaller size back up to a whole pixel: shrink until it fits.
      QFont smaller = font;
      double size = font.pointSizeF() * inner.width() / wide * 0.97;
      for (int tries = 0; tries < 8; ++tries, size *= 0.95) {
        smaller.setPointSizeF(size);
        p.setFont(smaller);
        if (p.boundingRect(QRectF(inner.topLeft(), QSizeF(1e6, inner.height())), flags, text).width() <= inner.width())
          break;
      }
      p.drawText(inner, flags, text);
      p.setFont(font);
      return;
    }
    p.drawText(inner, flags, text);
  };
  // The headings share one size: the largest at which every one of them fits its column on this
  // device (one drawn smaller alone would stand out from its neighbours).
  QFont headingFit = headingFont;
  {
    const int flags = int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    const auto fits = [&](const QFont& font) {
      p.setFont(font);
      for (size_t c = 0; c < widths_.size(); ++c) {
        const QString text = head_.captions.value(int(c));
        const double room = widths_[c] - 2 * kPrintedCellPadding;
        if (!text.isEmpty() && p.boundingRect(QRectF(0, 0, 1e6, headingHeight), flags, text).width() > room) return false;
      }
      return true;
    };
    double size = headingFont.pointSizeF();
    for (int tries = 0; tries < 40 && !fits(headingFit) && size > 1; ++tries) {
      size *= 0.97;
      headingFit.setPointSizeF(size);
    }
  }
  double x = 0;
  p.setPen(Qt::black);
  p.setFont(headingFit);
  for (size_t c = 0; c < widths_.size(); ++c) {
    cell(QRectF(x, 0, widths_[c], headingHeight), head_.captions.value(int(c)), headingFit, Qt::AlignLeft);
    x += widths_[c];
  }
  QPen line(Qt::black);
  line.setWidthF(0.75);
  p.setPen(line);
  p.drawLine(QPointF(0, headingHeight), QPointF(x, headingHeight));
  p.setFont(dataFont);
  double y = headingHeight;
  for (int r = 0; r < page.rows.size(); ++r, y += kPrintedRowHeight) {
    const QStringList& row = page.rows[r];
    x = 0;
    for (size_t c = 0; c < widths_.size(); ++c) {
      const bool inColour = head_.globalColor >= 0 && r < page.global.size() && int(c) < page.global[r].size() &&
                            page.global[r][int(c)];
      p.setPen(inColour ? global : QColor(Qt::black));
      const QString& text = row.value(int(c));
      const bool number = int(c) == kPrintedValueColumn && LooksLikeNumber(text);
      cell(QRectF(x, y, widths_[c], kPrintedRowHeight), text, dataFont, number ? Qt::AlignRight : Qt::AlignLeft);
      x += widths_[c];
    }
  }
  p.restore();
  return true;
}

}  // namespace qv::dataview
