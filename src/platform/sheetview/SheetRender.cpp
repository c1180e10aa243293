// Sheet and chart drawing.
#include "platform/sheetview/SheetRender.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QHorizontalPercentBarSeries>
#include <QtCharts/QHorizontalStackedBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPercentBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QPolarChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QValueAxis>
#include <QGraphicsScene>
#include <QTextLayout>
#include <QtCharts/QLegendMarker>
#include <QGraphicsLayout>
#include <QSet>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace qv::sheet {

// ---------------------------------------------------------------- layout

SheetLayout::SheetLayout(const Sheet& sheet, int rows, int cols) : sheet_(&sheet) {
  rows = std::max(rows, 1);
  cols = std::max(cols, 1);
  x_.assign(size_t(cols) + 2, 0);
  y_.assign(size_t(rows) + 2, 0);
  for (int c = 1; c <= cols; ++c) x_[size_t(c) + 1] = x_[size_t(c)] + sheet.ColumnPoints(c);
  // Row heights: default, except rows with content or a custom height.
  std::vector<double> h(size_t(rows) + 1, Sheet::kDefaultRowHeight);
  for (auto it = sheet.RowHeights().begin(); it != sheet.RowHeights().end() && it.key() <= rows; ++it)
    h[size_t(it.key())] = it.value();
  int last = 0;
  for (const auto& [key, cell] : sheet.Cells()) {
    const int r = Sheet::KeyRow(key);
    if (r > rows) break;
    if (r == last || sheet.HasRowHeight(r)) continue;
    last = r;
    h[size_t(r)] = sheet.AutoRowHeight(r);
  }
  for (int r = 1; r <= rows; ++r) y_[size_t(r) + 1] = y_[size_t(r)] + h[size_t(r)];
}

int SheetLayout::ColAt(double x) const {
  auto it = std::upper_bound(x_.begin() + 1, x_.end(), x);
  return std::clamp(int(it - x_.begin()) - 1, 1, Cols());
}

int SheetLayout::RowAt(double y) const {
  auto it = std::upper_bound(y_.begin() + 1, y_.end(), y);
  return std::clamp(int(it - y_.begin()) - 1, 1, Rows());
}

QRectF SheetLayout::CellRect(int row, int col) const {
  if (sheet_) {
    if (const Range* m = sheet_->MergeAt(row, col))
      return QRectF(QPointF(Left(m->col1), Top(m->row1)), QPointF(Left(m->col2 + 1), Top(m->row2 + 1)));
  }
  return QRectF(QPointF(Left(col), Top(row)), QPointF(Left(col + 1), Top(row + 1)));
}

Range ContentExtent(const Sheet& sheet) {
  // Every cell counts, used or only styled (the used ones are among them): one walk for the
  // columns, and the rows from the last cell, as cells are kept in row order.
  int rows = 1, cols = 1;
  if (!sheet.Cells().empty()) rows = std::max(rows, Sheet::KeyRow(sheet.Cells().rbegin()->first));
  for (const auto& [key, cell] : sheet.Cells()) cols = std::max(cols, Sheet::KeyCol(key));
  for (const Range& m : sheet.Merges()) {
    rows = std::max(rows, m.row2);
    cols = std::max(cols, m.col2);
  }
  auto extend = [&](int row, int col, double yOff, double xOff, double w, double h) {
    // Walk cells until the object's far corner is passed.
    double x = xOff + w, y = yOff + h;
    int c = col, r = row;
    while (x > 0 && c < kMaxCols) x -= sheet.ColumnPoints(c++);
    while (y > 0 && r < kMaxRows) y -= sheet.RowHeight(r++);
    rows = std::max(rows, r - 1);
    cols = std::max(cols, c - 1);
  };
  for (const Picture& p : sheet.Pictures()) extend(p.row, p.col, p.yOffset, p.xOffset, p.width, p.height);
  for (const Chart& c : sheet.Charts()) extend(c.row, c.col, c.yOffset, c.xOffset, c.width, c.height);
  return {1, 1, rows, cols};
}

QFont PaintFont(const Font& font, const QPaintDevice* device) {
  const double dpi = device ? device->logicalDpiY() : 96.0;
  QFont f(font.name);
  double size = font.size;
  if (font.script != Script::Normal) size *= 2.0 / 3.0;
  f.setPointSizeF(std::max(0.5, size * 72.0 / dpi));
  // The font is set at one pixel a point and scaled by the painter: hinting at that size would
  // round every advance to whole points, so texts would come out wider than the columns fitted
  // to them. Unhinted, a text takes the same room at every resolution.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  return f;
}

// ---------------------------------------------------------------- cells

namespace {

QColor ToColor(const Workbook& wb, const Color& c, QRgb automatic) {
  return QColor::fromRgb(wb.ResolveColor(c, automatic));
}

QPen BorderPen(const Workbook& wb, const Border& b) {
  double w = 0.75;
  Qt::PenStyle style = Qt::SolidLine;
  switch (b.style) {
    case LineStyle::Medium: w = 1.5; break;
    case LineStyle::Thick:
    case LineStyle::Double: w = 2.25; break;
    case LineStyle::Dotted: style = Qt::DotLine; break;
    case LineStyle::Dashed: style = Qt::DashLine; break;
    case LineStyle::Hair: w = 0.4; break;
    default: break;
  }
  QPen pen(ToColor(wb, b.color, qRgb(0, 0, 0)), w, style);
  pen.setCapStyle(Qt::SquareCap);
  return pen;
}

// Text of a cell as runs of (text, font).
struct Fragment {
  QString text;
  Font font;
};

QList<Fragment> Fragments(const Cell& cell, const QString& shown, const Font& base) {
  QList<Fragment> out;
  if (cell.runs.isEmpty() || !cell.value.IsText()) {
    out.push_back({shown, base});
    return out;
  }
  int pos = 0;
  for (const TextRun& r : cell.runs) {
    if (r.start > pos) out.push_back({shown.mid(pos, r.start - pos), base});
    out.push_back({shown.mid(r.start, r.length), r.font});
    pos = r.start + r.length;
  }
  if (pos < shown.size()) out.push_back({shown.mid(pos), base});
  return out;
}

// Metrics of a model font on the device it is drawn on: a printer's fonts are sized for its own
// resolution, so the screen's metrics would give widths many times too small there.
QFontMetricsF Metrics(const QFont& paintFont, const QPaintDevice* dev) { return QFontMetricsF(paintFont, dev); }

double FragmentsWidth(const QList<Fragment>& frags, const QPaintDevice* dev) {
  double w = 0;
  for (const Fragment& f : frags) w += Metrics(PaintFont(f.font, dev), dev).horizontalAdvance(f.text);
  return w;
}

// The space between a cell's border and its text: the two pixels a fitted column allows.
constexpr double kCellPadding = 1.5;

// A number fits its cell while it leaves half a point on either side: a column fitted to its
// widest number, measured at another resolution, may come out a fraction of a point short of
// the full padding.
bool NumberFits(double textWidth, double cellWidth) { return textWidth <= cellWidth - 1.0; }

Qt::Alignment CellAlignment(const Style& st, const Value& v) {
  switch (st.halign) {
    case HAlign::Left: return Qt::AlignLeft;
    case HAlign::Center: return Qt::AlignHCenter;
    case HAlign::Right: return Qt::AlignRight;
    case HAlign::General: break;
  }
  return v.IsNumber() ? Qt::AlignRight : (v.IsBool() || v.IsError()) ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The hashes a number too wide for its cell shows instead, filling the cell.
QString Hashes(const Font& font, double innerWidth, const QPaintDevice* dev) {
  const double hashWidth = Metrics(PaintFont(font, dev), dev).horizontalAdvance(QLatin1Char('#'));
  const int count = hashWidth > 0 && innerWidth > 0 ? std::max(1, int(innerWidth / hashWidth)) : 1;
  return QString(count, QLatin1Char('#'));
}

void DrawCellText(QPainter& p, const Workbook& wb, const Sheet& sheet, const Cell& cell, int row, int col,
                  const QRectF& box, const QRectF& clip, const BooleanWords& words) {
  const Style& st = wb.StyleById(cell.style);
  const Value v = sheet.GetValue(row, col);
  const QString shown = ShownValue(v, st.numberFormat, words);
  if (shown.isEmpty()) return;
  const QPaintDevice* dev = p.device();
  const Qt::Alignment h = CellAlignment(st, v);
  p.save();
  p.setClipRect(clip, Qt::IntersectClip);
  p.setPen(ToColor(wb, st.font.color, qRgb(0, 0, 0)));
  const QRectF inner = box.adjusted(kCellPadding, 1, -kCellPadding, -1);
  if (st.wrap) {
    p.setFont(PaintFont(st.font, dev));
    p.drawText(inner, int(h | Qt::AlignBottom | Qt::TextWordWrap), shown);
    p.restore();
    return;
  }
  // One line at the bottom of the box (the spreadsheet's default), runs in their fonts.
  QList<Fragment> frags = Fragments(cell, shown, st.font);
  double width = FragmentsWidth(frags, dev);
  // A number that does not fit shows as hashes; the cell itself keeps its number.
  if (v.IsNumber() && !NumberFits(width, box.width())) {
    frags = {{Hashes(st.font, inner.width(), dev), st.font}};
    width = FragmentsWidth(frags, dev);
  }
  double x = h == Qt::AlignRight     ? inner.right() - width
             : h == Qt::AlignHCenter ? inner.center().x() - width / 2
                                     : inner.left();
  // A number that reaches into the padding stays whole inside its cell.
  if (v.IsNumber() && x < box.left() + 0.5) x = std::min(box.left() + 0.5, inner.left());
  const QFontMetricsF baseMetrics = Metrics(PaintFont(st.font, dev), dev);
  const double baseline = inner.bottom() - baseMetrics.descent();
  for (const Fragment& f : frags) {
    const QFont qf = PaintFont(f.font, dev);
    p.setFont(qf);
    p.setPen(ToColor(wb, f.font.color, qRgb(0, 0, 0)));
    double y = baseline;
    if (f.font.script == Script::Superscript) y -= baseMetrics.ascent() * 0.4;
    if (f.font.script == Script::Subscript) y += baseMetrics.descent() * 0.6;
    p.drawText(QPointF(x, y), f.text);
    x += Metrics(qf, dev).horizontalAdvance(f.text);
  }
  p.restore();
}

}  // namespace

QString ShownValue(const Value& value, const QString& format, const BooleanWords& words) {
  return value.IsBool() ? words.Of(value.number != 0) : FormatValue(value, format);
}

QString ShownCellText(const Sheet& sheet, int row, int col, double width, const QPaintDevice* device,
                      const BooleanWords& words) {
  const Workbook& wb = sheet.Book();
  wb.EnsureCalculated();
  const Cell* cell = sheet.Find(row, col);
  if (!cell) return QString();
  const Style& st = wb.StyleById(cell->style);
  const Value v = sheet.GetValue(row, col);
  const QString shown = ShownValue(v, st.numberFormat, words);
  if (shown.isEmpty() || st.wrap || !v.IsNumber()) return shown;
  const double inner = width - 2 * kCellPadding;
  if (!NumberFits(FragmentsWidth(Fragments(*cell, shown, st.font), device), width))
    return Hashes(st.font, inner, device);
  return shown;
}

void PaintSheet(QPainter& p, const Sheet& sheet, const SheetLayout& L, const Range& range, bool gridlines,
                const BooleanWords& words) {
  const Workbook& wb = sheet.Book();
  wb.EnsureCalculated();
  const Range r{std::max(range.row1, 1), std::max(range.col1, 1), std::min(range.row2, L.Rows()),
                std::min(range.col2, L.Cols())};
  if (!r.IsValid()) return;
  const QRectF area(QPointF(L.Left(r.col1), L.Top(r.row1)), QPointF(L.Left(r.col2 + 1), L.Top(r.row2 + 1)));
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  if (gridlines) {
    p.setPen(QPen(QColor(0xd4, 0xd4, 0xd4), 0));
    for (int c = r.col1; c <= r.col2 + 1; ++c)
      p.drawLine(QPointF(L.Left(c), area.top()), QPointF(L.Left(c), area.bottom()));
    for (int w = r.row1; w <= r.row2 + 1; ++w)
      p.drawLine(QPointF(area.left(), L.Top(w)), QPointF(area.right(), L.Top(w)));
  }
  // Cells that meet the range, merged areas included, in row order.
  auto visit = [&](const std::function<void(int, int, const Cell&)>& fn) {
    for (int row = r.row1; row <= r.row2; ++row) {
      auto it = sheet.Cells().lower_bound(Sheet::Key(row, 1));
      const auto end = sheet.Cells().lower_bound(Sheet::Key(row + 1, 1));
      for (; it != end; ++it) {
        const int col = Sheet::KeyCol(it->first);
        if (col > r.col2 + 20) break;  // text may spill in from the left, never from far away
        fn(row, col, it->second);
      }
    }
  };
  // Fills, with the merged area covering its gridlines.
  visit([&](int row, int col, const Cell& cell) {
    const Range* m = sheet.MergeAt(row, col);
    if (m && (m->row1 != row || m->col1 != col)) return;
    const Style& st = wb.StyleById(cell.style);
    const QRectF box = L.CellRect(row, col);
    if (!st.fill.IsAuto())
      p.fillRect(box, ToColor(wb, st.fill, qRgb(255, 255, 255)));
    else if (m)
      p.fillRect(box.adjusted(0.5, 0.5, -0.5, -0.5), Qt::white);
  });
  // Text; a left-aligned line may run over empty neighbours to the right.
  visit([&](int row, int col, const Cell& cell) {
    const Range* m = sheet.MergeAt(row, col);
    if (m && (m->row1 != row || m->col1 != col)) return;
    const QRectF box = L.CellRect(row, col);
    QRectF clip = box;
    const Style& st = wb.StyleById(cell.style);
    if (!m && !st.wrap && cell.value.IsText() && st.halign != HAlign::Right && st.halign != HAlign::Center) {
      int c = col + 1;
      while (c <= L.Cols() && c <= col + 20) {
        const Cell* next = sheet.Find(row, c);
        if ((next && (!next->value.IsEmpty() || next->HasFormula())) || sheet.MergeAt(row, c)) break;
        ++c;
      }
      clip.setRight(L.Left(c));
    }
    DrawCellText(p, wb, sheet, cell, row, col, box, clip, words);
  });
  // Borders, then comment marks.
  visit([&](int row, int col, const Cell& cell) {
    const Style& st = wb.StyleById(cell.style);
    const QRectF box(QPointF(L.Left(col), L.Top(row)), QPointF(L.Left(col + 1), L.Top(row + 1)));
    const Border& t = st.borders[size_t(Edge::Top)];
    const Border& b = st.borders[size_t(Edge::Bottom)];
    const Border& l = st.borders[size_t(Edge::Left)];
    const Border& rt = st.borders[size_t(Edge::Right)];
    if (t.style != LineStyle::None) {
      p.setPen(BorderPen(wb, t));
      p.drawLine(box.topLeft(), box.topRight());
    }
    if (b.style != LineStyle::None) {
      p.setPen(BorderPen(wb, b));
      p.drawLine(box.bottomLeft(), box.bottomRight());
    }
    if (l.style != LineStyle::None) {
      p.setPen(BorderPen(wb, l));
      p.drawLine(box.topLeft(), box.bottomLeft());
    }
    if (rt.style != LineStyle::None) {
      p.setPen(BorderPen(wb, rt));
      p.drawLine(box.topRight(), box.bottomRight());
    }
    if (!cell.comment.isEmpty()) {
      QPolygonF mark;
      mark << box.topRight() << box.topRight() + QPointF(-4, 0) << box.topRight() + QPointF(0, 4);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::red);
      p.drawPolygon(mark);
      p.setBrush(Qt::NoBrush);
    }
  });
  p.restore();
  // Pictures and charts over the cells.
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const Picture& pic : sheet.Pictures()) {
    if (pic.row > L.Rows() || pic.col > L.Cols()) continue;
    const QRectF box(L.Left(pic.col) + pic.xOffset, L.Top(pic.row) + pic.yOffset, pic.width, pic.height);
    if (!box.intersects(area)) continue;
    QImage img;
    if (img.loadFromData(pic.png)) p.drawImage(box, img);
  }
  for (const Chart& c : sheet.Charts()) {
    if (c.row > L.Rows() || c.col > L.Cols()) continue;
    const QRectF box(L.Left(c.col) + c.xOffset, L.Top(c.row) + c.yOffset, c.width, c.height);
    if (!box.intersects(area)) continue;
    // Laid out as at 96 dpi, so that its fonts keep their size against the cells.
    const QImage img = RenderChart(wb, c, QSize(int(box.width() * 96.0 / 72.0), int(box.height() * 96.0 / 72.0)));
    p.drawImage(box, img);
  }
  p.restore();
}

// ---------------------------------------------------------------- charts

namespace {

QFont ChartFont(const Font& f) {
  QFont q(f.name);
  q.setPointSizeF(f.size > 0 ? f.size : 10);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  return q;
}

double ValueOr0(double v) { return std::isnan(v) ? 0.0 : v; }

// The spreadsheet's default series colours, so that a dozen series stay apart.
constexpr std::array<QRgb, 12> kSeriesColours{0x004586, 0xff420e, 0xffd320, 0x579d1c, 0x7e0021, 0x83caff,
                                              0x314004, 0xaecf00, 0x4b1f6f, 0xff950e, 0xc5000b, 0x0084d1};

int PositionCount(const Chart& c) {
  qsizetype n = 0;
  for (const ChartSeries& s : c.series) n = std::max(n, s.values.size());
  return int(n);
}

bool RefRange(const QString& ref, Range* r) {
  const qsizetype bang = ref.lastIndexOf(QLatin1Char('!'));
  return ParseRange(bang < 0 ? ref : ref.mid(bang + 1), r) && r->IsValid();
}

// The value a series plots at a position: NaN where it has none.
double PointValue(const ChartSeries& s, int i) {
  return i < s.values.size() ? s.values[i] : std::numeric_limits<double>::quiet_NaN();
}

// The plotted values of every series at every position: stacked and percent groupings add up
// the series before (a missing value counts as none), a standard line keeps its gaps, and a
// standard area drops to the axis where a value is missing.
std::vector<std::vector<double>> PlottedValues(const Chart& c, int n) {
  std::vector<std::vector<double>> out;
  std::vector<double> total(size_t(n), 0.0), base(size_t(n), 0.0);
  if (c.grouping == ChartGrouping::PercentStacked)
    for (const ChartSeries& s : c.series)
      for (int i = 0; i < n; ++i) total[size_t(i)] += std::fabs(ValueOr0(PointValue(s, i)));
  for (const ChartSeries& s : c.series) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      double x = PointValue(s, i);
      if (c.grouping == ChartGrouping::Standard) {
        v[size_t(i)] = c.type == ChartType::Area ? ValueOr0(x) : x;
        continue;
      }
      x = ValueOr0(x);
      if (c.grouping == ChartGrouping::PercentStacked) x = total[size_t(i)] != 0 ? x * 100 / total[size_t(i)] : 0;
      base[size_t(i)] += x;
      v[size_t(i)] = base[size_t(i)];
    }
    out.push_back(std::move(v));
  }
  return out;
}

// The one value axis every series shares: from zero (or below it) to round numbers over all
// plotted values.
void SetValueRange(QValueAxis* axis, double lo, double hi) {
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  if (!(hi > lo)) hi = lo + 1;
  axis->setRange(lo, hi);
  axis->applyNiceNumbers();
}

// Runs of equal labels on an outer level: a label that changes on a level further out starts a
// new run too, and an empty label continues the run before it (a merged block in the sheet).
// The innermost level labels every position on its own.
struct LabelRun {
  int first = 0, last = 0;
  QString text;
};
std::vector<LabelRun> LabelRuns(const QList<QStringList>& labels, int level, bool inner) {
  std::vector<LabelRun> runs;
  for (int i = 0; i < labels.size(); ++i) {
    const QString t = labels[i].value(level);
    bool same = !inner && !runs.empty() && (t.isEmpty() || t == runs.back().text);
    for (int outer = 0; same && outer < level; ++outer) {
      const QString& o = labels[i].value(outer);
      same = o.isEmpty() || o == labels[i - 1].value(outer);
    }
    if (same)
      runs.back().last = i;
    else
      runs.push_back({i, i, t});
  }
  return runs;
}

// Category labels on every level, drawn beside the plot area into the room kept for them.
class CategoryLabels {
 public:
  CategoryLabels(const QList<QStringList>& labels, const QFont& font, const QString& title, bool horizontal,
                 const QPaintDevice* device)
      : labels_(labels), font_(font), title_(title), horizontal_(horizontal), fm_(font, device) {
    levels_ = 0;
    for (const QStringList& l : labels) levels_ = std::max(levels_, int(l.size()));
  }

  // The room the labels and the axis title take beside the plot area, at most `limit`.
  double Room(double slot, double limit) {
    size_.assign(size_t(levels_), fm_.height());
    for (int level = 0; level < levels_; ++level) {
      double widest = 0;
      const bool inner = level == levels_ - 1;
      for (const LabelRun& r : LabelRuns(labels_, level, inner))
        widest = std::max(widest, fm_.horizontalAdvance(r.text));
      if (horizontal_) {
        size_[size_t(level)] = std::min(widest, limit / std::max(1, levels_)) + 6;
      } else if (inner && widest > slot - 2) {
        rotated_ = true;  // inner labels stand upright when they do not fit side by side
        size_[size_t(level)] = std::min(widest, limit / std::max(1, levels_)) + 6;
      } else {
        size_[size_t(level)] = fm_.height() + 4;
      }
    }
    double room = 4;
    for (double s : size_) room += s;
    if (!title_.isEmpty()) room += fm_.height() + 4;
    return std::min(room, limit);
  }

  void Paint(QPainter& p, const QRectF& plot, int count) const {
    if (count <= 0) return;
    p.save();
    p.setFont(font_);
    p.setPen(QColor(0x40, 0x40, 0x40));
    const double slot = (horizontal_ ? plot.height() : plot.width()) / count;
    // Inner labels next to the axis, outer ones further out.
    double offset = 4;
    for (int level = levels_ - 1; level >= 0; --level) {
      const double size = size_[size_t(level)];
      const bool inner = level == levels_ - 1;
      const std::vector<LabelRun> runs = LabelRuns(labels_, level, inner);
      // Where labels would overlap, every k-th one is shown.
      const double need = rotated_ && inner ? fm_.height() : horizontal_ ? fm_.height() : 0;
      const int step = need > slot ? int(std::ceil(need / slot)) : 1;
      int shown = 0;
      for (const LabelRun& r : runs) {
        const double from = r.first * slot, to = (r.last + 1) * slot;
        if (!inner && runs.size() > 1) {  // group boundaries, as a spreadsheet draws them
          p.setPen(QColor(0xb3, 0xb3, 0xb3));
          if (horizontal_)
            p.drawLine(QPointF(plot.left() - offset - size, plot.bottom() - to),
                       QPointF(plot.left() - offset, plot.bottom() - to));
          else
            p.drawLine(QPointF(plot.left() + to, plot.bottom() + offset),
                       QPointF(plot.left() + to, plot.bottom() + offset + size));
          p.setPen(QColor(0x40, 0x40, 0x40));
        }
        if (r.text.isEmpty() || (inner && (shown++ % step) != 0)) continue;
        if (horizontal_) {
          const QRectF box(plot.left() - offset - size, plot.bottom() - to, size - 2, to - from);
          if (!inner && box.height() < fm_.height()) continue;
          p.drawText(box, int(Qt::AlignRight | Qt::AlignVCenter),
                     fm_.elidedText(r.text, Qt::ElideRight, box.width()));
        } else if (rotated_ && inner) {
          p.save();
          p.translate(plot.left() + (from + to) / 2, plot.bottom() + offset);
          p.rotate(-90);
          const QRectF box(-(size - 2), -fm_.height() / 2, size - 2, fm_.height());
          p.drawText(box, int(Qt::AlignRight | Qt::AlignVCenter), fm_.elidedText(r.text, Qt::ElideRight, box.width()));
          p.restore();
        } else {
          const QRectF box(plot.left() + from, plot.bottom() + offset, to - from, size);
          p.drawText(box, int(Qt::AlignHCenter | Qt::AlignTop), fm_.elidedText(r.text, Qt::ElideRight, box.width()));
        }
      }
      offset += size;
    }
    if (!title_.isEmpty()) {
      if (horizontal_) {
        p.save();
        p.translate(plot.left() - offset - fm_.height() / 2 - 2, plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, -fm_.height() / 2, plot.height(), fm_.height()), int(Qt::AlignCenter),
                   title_);
        p.restore();
      } else {
        p.drawText(QRectF(plot.left(), plot.bottom() + offset, plot.width(), fm_.height() + 4), int(Qt::AlignCenter),
                   title_);
      }
    }
    p.restore();
  }

 private:
  QList<QStringList> labels_;
  QFont font_;
  QString title_;
  bool horizontal_ = false;
  QFontMetricsF fm_;
  int levels_ = 0;
  bool rotated_ = false;
  std::vector<double> size_;
};

// A line broken where the series has no value: one piece per run of values, each piece a
// series of its own in the series' colour; only the first shows in the legend.
QList<QLineSeries*> LinePieces(const QString& name, const std::vector<double>& v, const QColor& colour,
                               bool markers) {
  QList<QLineSeries*> pieces;
  QLineSeries* piece = nullptr;
  for (size_t i = 0; i < v.size(); ++i) {
    if (std::isnan(v[i])) {
      piece = nullptr;
      continue;
    }
    if (!piece) {
      piece = new QLineSeries;
      pieces << piece;
    }
    piece->append(double(i), v[i]);
  }
  if (pieces.isEmpty()) pieces << new QLineSeries;  // the name still shows in the legend
  for (QLineSeries* s : pieces) {
    s->setName(name);
    QPen pen(colour, 2);
    pen.setCapStyle(Qt::RoundCap);
    s->setPen(pen);
    s->setColor(colour);
    s->setBrush(colour);
    s->setMarkerSize(7);
    // A lone value would vanish as a line of one point.
    s->setPointsVisible(markers || s->count() == 1);
  }
  return pieces;
}

}  // namespace

QList<QStringList> ChartCategoryLabels(const Chart& c) {
  const int n = PositionCount(c);
  QList<QStringList> out(n);
  const ChartSeries* src = nullptr;
  for (const ChartSeries& s : c.series)
    if (!s.categories.isEmpty()) {
      src = &s;
      break;
    }
  if (src && src->categoryLevels.size() > 1) {
    // Several label columns (or rows): the model keeps one list per level, outermost first.
    for (int i = 0; i < n; ++i)
      for (const QStringList& level : src->categoryLevels) out[i] << level.value(i);
    return out;
  }
  Range r, values;
  if (src && RefRange(src->categoriesRef, &r) && r.Rows() > 1 && r.Cols() > 1 &&
      src->categories.size() == qsizetype(r.Rows()) * r.Cols()) {
    // Several label columns (or rows): one level each, the outermost first. The cache holds the
    // cells row by row.
    const bool alongRows = RefRange(src->valuesRef, &values) ? values.Cols() == 1 : r.Rows() == n;
    const int cols = r.Cols();
    const int positions = alongRows ? r.Rows() : r.Cols(), levels = alongRows ? r.Cols() : r.Rows();
    for (int i = 0; i < n; ++i) {
      for (int l = 0; l < levels; ++l)
        out[i] << (i < positions ? src->categories.value(alongRows ? i * cols + l : l * cols + i) : QString());
    }
    return out;
  }
  for (int i = 0; i < n; ++i)
    out[i] << (src && i < src->categories.size() ? src->categories[i] : QString::number(i + 1));
  return out;
}

QImage RenderChart(const Workbook& wb, const Chart& c, const QSize& pixels) {
  Q_UNUSED(wb);
  // A chart of absurd size (a file's) is drawn at the largest picture we make, not at its own.
  QSize size = pixels.expandedTo(QSize(10, 10));
  if (std::max(size.width(), size.height()) > kMaxRangePixels)
    size = size.scaled(kMaxRangePixels, kMaxRangePixels, Qt::KeepAspectRatio).expandedTo(QSize(10, 10));
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return img;
  // The chart lays itself out at the screen's 96 dpi; the labels drawn over it must match.
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(Qt::white);
  QChart* chart = c.type == ChartType::Radar ? new QPolarChart : new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  const QFont font = ChartFont(c.font);
  QFont titleFont = font;
  titleFont.setPointSizeF(c.titleSize > 0 ? c.titleSize : font.pointSizeF() * 1.2);
  titleFont.setBold(true);
  chart->setTitleFont(titleFont);
  chart->setTitle(c.title);
  // Categories are positions 0 .. n-1, whatever their labels: repeated labels keep apart.
  const QList<QStringList> labels = ChartCategoryLabels(c);
  const int n = int(labels.size());
  const bool horizontal = c.type == ChartType::Bar;
  const auto colour = [](qsizetype i) { return QColor::fromRgb(kSeriesColours[size_t(i) % kSeriesColours.size()]); };
  QBarCategoryAxis* catAxis = nullptr;  // the category axis whose labels are drawn here
  QValueAxis* valAxis = nullptr;
  const auto addAxes = [&] {
    catAxis = new QBarCategoryAxis;
    QStringList keys;
    for (int i = 0; i < n; ++i) keys << QString::number(i);
    catAxis->append(keys);
    catAxis->setLabelsVisible(false);
    catAxis->setGridLineVisible(false);
    valAxis = new QValueAxis;
    valAxis->setLabelsFont(font);
    valAxis->setTitleFont(font);
    valAxis->setTitleText(c.valueTitle);
    chart->addAxis(catAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
      s->attachAxis(catAxis);
      s->attachAxis(valAxis);
    }
  };
  const std::vector<std::vector<double>> plotted = PlottedValues(c, n);
  double lo = 0, hi = 0;
  for (const std::vector<double>& v : plotted)
    for (double x : v)
      if (!std::isnan(x)) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  switch (c.type) {
    case ChartType::Column:
    case ChartType::Bar: {
      QAbstractBarSeries* bars = nullptr;
      if (horizontal) {
        bars = c.grouping == ChartGrouping::Stacked ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
               : c.grouping == ChartGrouping::PercentStacked
                   ? static_cast<QAbstractBarSeries*>(new QHorizontalPercentBarSeries)
                   : new QHorizontalBarSeries;
      } else {
        bars = c.grouping == ChartGrouping::Stacked          ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
               : c.grouping == ChartGrouping::PercentStacked ? static_cast<QAbstractBarSeries*>(new QPercentBarSeries)
                                                             : new QBarSeries;
      }
      for (qsizetype k = 0; k < c.series.size(); ++k) {
        const ChartSeries& s = c.series[k];
        auto* set = new QBarSet(s.name);
        for (int i = 0; i < n; ++i) set->append(ValueOr0(PointValue(s, i)));
        set->setColor(colour(k));
        set->setBorderColor(colour(k));
        bars->append(set);
      }
      chart->addSeries(bars);
      addAxes();
      // Stacked bars reach the sum of their positive (or negative) parts.
      if (c.grouping == ChartGrouping::Stacked) {
        lo = hi = 0;
        for (int i = 0; i < n; ++i) {
          double up = 0, down = 0;
          for (const ChartSeries& s : c.series) (PointValue(s, i) > 0 ? up : down) += ValueOr0(PointValue(s, i));
          hi = std::max(hi, up);
          lo = std::min(lo, down);
        }
      }
      if (c.grouping == ChartGrouping::PercentStacked)
        valAxis->setRange(0, 100);
      else
        SetValueRange(valAxis, lo, hi);
      break;
    }
    case ChartType::Line:
    case ChartType::Area: {
      std::vector<double> lower(size_t(n), 0.0);
      for (qsizetype k = 0; k < c.series.size(); ++k) {
        const std::vector<double>& v = plotted[size_t(k)];
        if (c.type == ChartType::Line) {
          const QList<QLineSeries*> pieces = LinePieces(c.series[k].name, v, colour(k), c.markers);
          for (QLineSeries* piece : pieces) chart->addSeries(piece);
          for (qsizetype i = 1; i < pieces.size(); ++i)
            for (QLegendMarker* m : chart->legend()->markers(pieces[i])) m->setVisible(false);
          continue;
        }
        auto* upper = new QLineSeries;
        auto* below = new QLineSeries;
        for (int i = 0; i < n; ++i) {
          upper->append(double(i), v[size_t(i)]);
          below->append(double(i), c.grouping == ChartGrouping::Standard ? 0.0 : lower[size_t(i)]);
        }
        if (c.grouping != ChartGrouping::Standard) lower = v;
        auto* area = new QAreaSeries(upper, below);
        upper->setParent(area);  // the area does not own its edges
        below->setParent(area);
        area->setName(c.series[k].name);
        area->setColor(colour(k));
        area->setBorderColor(colour(k));
        chart->addSeries(area);
      }
      addAxes();
      if (c.grouping == ChartGrouping::PercentStacked)
        valAxis->setRange(0, 100);
      else
        SetValueRange(valAxis, lo, hi);
      break;
    }
    case ChartType::Pie:
    case ChartType::Doughnut: {
      auto* pie = new QPieSeries;
      if (!c.series.isEmpty()) {
        const ChartSeries& s = c.series.front();
        for (int i = 0; i < n; ++i) {
          const double v = PointValue(s, i);
          if (std::isnan(v) || v <= 0) continue;
          QPieSlice* slice = pie->append(labels[i].join(QLatin1Char(' ')), v);
          slice->setColor(colour(i));
        }
      }
      if (c.type == ChartType::Doughnut) pie->setHoleSize(0.45);
      chart->addSeries(pie);
      break;
    }
    case ChartType::Scatter: {
      for (qsizetype k = 0; k < c.series.size(); ++k) {
        const ChartSeries& s = c.series[k];
        QXYSeries* xy = c.lines ? static_cast<QXYSeries*>(new QLineSeries) : new QScatterSeries;
        xy->setName(s.name);
        xy->setColor(colour(k));
        for (qsizetype i = 0; i < s.values.size(); ++i) {
          if (std::isnan(s.values[i])) continue;
          bool ok = false;
          const double x = s.categories.value(i).toDouble(&ok);
          xy->append(ok ? x : double(i + 1), s.values[i]);
        }
        if (c.lines) xy->setPointsVisible(c.markers);
        chart->addSeries(xy);
      }
      if (!chart->series().isEmpty()) {
        chart->createDefaultAxes();
        for (QAbstractAxis* a : chart->axes()) {
          a->setLabelsFont(font);
          a->setTitleFont(font);
          a->setTitleText(a->orientation() == Qt::Horizontal ? c.categoryTitle : c.valueTitle);
          if (auto* v = qobject_cast<QValueAxis*>(a)) v->applyNiceNumbers();
        }
      }
      break;
    }
    case ChartType::Radar: {
      auto* polar = static_cast<QPolarChart*>(chart);
      // Category i at angle i of n; labels sit on their spokes.
      auto* angular = new QCategoryAxis;
      angular->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
      angular->setStartValue(-1);
      QSet<QString> used;
      for (int i = 0; i < n; ++i) {
        QString label = labels[i].join(QLatin1Char(' '));
        while (used.contains(label)) label += QChar(0x200B);  // the axis keeps one label per text
        used.insert(label);
        angular->append(label, double(i));
      }
      angular->setRange(0, std::max(1, n));
      angular->setLabelsFont(font);
      auto* radial = new QValueAxis;
      radial->setLabelsFont(font);
      polar->addAxis(angular, QPolarChart::PolarOrientationAngular);
      polar->addAxis(radial, QPolarChart::PolarOrientationRadial);
      for (qsizetype k = 0; k < c.series.size(); ++k) {
        std::vector<double> v = plotted[size_t(k)];
        // The ring closes where its last and first values both exist.
        v.push_back(v.empty() ? std::numeric_limits<double>::quiet_NaN() : v.front());
        const QList<QLineSeries*> pieces = LinePieces(c.series[k].name, v, colour(k), c.markers);
        for (QLineSeries* piece : pieces) {
          polar->addSeries(piece);
          piece->attachAxis(angular);
          piece->attachAxis(radial);
        }
        for (qsizetype i = 1; i < pieces.size(); ++i)
          for (QLegendMarker* m : chart->legend()->markers(pieces[i])) m->setVisible(false);
      }
      SetValueRange(radial, lo, hi);
      break;
    }
  }
  QLegend* legend = chart->legend();
  legend->setFont(font);
  switch (c.legend) {
    case LegendPosition::None: legend->hide(); break;
    case LegendPosition::Right: legend->setAlignment(Qt::AlignRight); break;
    case LegendPosition::Left: legend->setAlignment(Qt::AlignLeft); break;
    case LegendPosition::Top: legend->setAlignment(Qt::AlignTop); break;
    case LegendPosition::Bottom: legend->setAlignment(Qt::AlignBottom); break;
  }
  QGraphicsScene scene;
  scene.addItem(chart);  // the scene owns the chart from here
  chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(img.size())));
  scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(img.size())));
  // Room for the category labels beside the plot area, made as a margin of the chart so that
  // the chart lays its value axis out over the plot the bars are drawn in.
  std::optional<CategoryLabels> catLabels;
  QRectF plot;
  if (catAxis && n > 0) {
    chart->layout()->activate();
    plot = chart->plotArea();
    catLabels.emplace(labels, font, c.categoryTitle, horizontal, &img);
    const double slot = (horizontal ? plot.height() : plot.width()) / n;
    const int room = int(std::ceil(catLabels->Room(slot, (horizontal ? plot.width() : plot.height()) * 0.45)));
    QMargins margins = chart->margins();
    if (horizontal)
      margins.setLeft(margins.left() + room);
    else
      margins.setBottom(margins.bottom() + room);
    chart->setMargins(margins);
    chart->layout()->activate();
    plot = chart->plotArea();
  }
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  scene.render(&p, QRectF(QPointF(0, 0), QSizeF(img.size())), scene.sceneRect());
  if (catLabels) catLabels->Paint(p, plot, n);
  return img;
}

QImage RenderRange(const Sheet& sheet, const Range& range, double scale) {
  // The layout reaches only as far as the range: a sheet of many thousand rows below a small
  // range is never laid out.
  const SheetLayout L(sheet, range.row2, range.col2);
  const QRectF area(QPointF(L.Left(range.col1), L.Top(range.row1)),
                    QPointF(L.Left(range.col2 + 1), L.Top(range.row2 + 1)));
  const double longest = std::max(area.width(), area.height());
  if (longest * scale > kMaxRangePixels) scale = kMaxRangePixels / longest;
  QImage img(
      QSize(std::max(1, int(std::ceil(area.width() * scale))), std::max(1, int(std::ceil(area.height() * scale)))),
      QImage::Format_ARGB32_Premultiplied);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(Qt::white);
  QPainter p(&img);
  p.scale(scale, scale);
  p.translate(-area.topLeft());
  PaintSheet(p, sheet, L, range, false);
  return img;
}

HeaderText ParseHeaderCode(const QString& code) {
  HeaderText out;
  // Only the left section is used: "&L" up to "&C" or "&R".
  int i = 0;
  QString text;
  bool inLeft = true;
  while (i < code.size()) {
    const QChar c = code[i];
    if (c != '&' || i + 1 >= code.size()) {
      if (inLeft) text += c;
      ++i;
      continue;
    }
    const QChar n = code[i + 1];
    if (n == '&') {
      if (inLeft) text += '&';
      i += 2;
    } else if (n == 'L') {
      inLeft = true;
      i += 2;
    } else if (n == 'C' || n == 'R') {
      inLeft = false;
      i += 2;
    } else if (n == '"') {
      const int end = int(code.indexOf('"', i + 2));
      if (end < 0) break;
      if (inLeft) out.font = code.mid(i + 2, end - i - 2).section(',', 0, 0);
      i = end + 1;
    } else if (n.isDigit()) {
      int j = i + 1;
      while (j < code.size() && code[j].isDigit()) ++j;
      if (inLeft) out.size = code.mid(i + 1, j - i - 1).toDouble();
      i = j;
      // The blank that separates a size from a text starting with a digit.
      if (i < code.size() && code[i] == ' ' && i + 1 < code.size() && code[i + 1].isDigit()) ++i;
    } else {
      i += 2;  // other codes (page number, date, ...) are not shown
    }
  }
  out.text = text;
  return out;
}

}  // namespace qv::sheet
