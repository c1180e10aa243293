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
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QHash>
#include <QTextLayout>
#include <QtCharts/QLegendMarker>
#include <QGraphicsLayout>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qv::sheet {

// ---------------------------------------------------------------- layout

SheetLayout::SheetLayout(const Sheet& sheet, int rows, int cols) : SheetLayout(sheet, rows, cols, Unmeasured{}) {
  MeasureRows(Rows());
}

SheetLayout::SheetLayout(const Sheet& sheet, int rows, int cols, Unmeasured) : sheet_(&sheet) {
  rows = std::max(rows, 1);
  SetCols(cols);
  y_.assign(size_t(rows) + 2, 0);
  // Row heights: default, except rows with content (measured later) or a custom height.
  h_.assign(size_t(rows) + 1, Sheet::kDefaultRowHeight);
  for (auto it = sheet.RowHeights().begin(); it != sheet.RowHeights().end() && it.key() <= rows; ++it)
    h_[size_t(it.key())] = it.value();
  for (int r = 1; r <= rows; ++r) y_[size_t(r) + 1] = y_[size_t(r)] + h_[size_t(r)];
}

void SheetLayout::SetCols(int cols) {
  cols = std::max(cols, 1);
  x_.assign(size_t(cols) + 2, 0);
  if (!sheet_) return;
  for (int c = 1; c <= cols; ++c) x_[size_t(c) + 1] = x_[size_t(c)] + sheet_->ColumnPoints(c);
}

bool SheetLayout::MeasureRows(int row, int limit) {
  if (!sheet_) return true;
  row = std::min(row, Rows());
  if (limit > 0) row = std::min(row, measured_ + limit);
  if (row <= measured_) return measured_ >= Rows();
  const Sheet& sheet = *sheet_;
  const int first = measured_ + 1;
  int last = 0;
  for (auto it = sheet.Cells().lower_bound(Sheet::Key(first, 1)); it != sheet.Cells().end(); ++it) {
    const int r = Sheet::KeyRow(it->first);
    if (r > row) break;
    measuredCols_ = std::max(measuredCols_, Sheet::KeyCol(it->first));
    if (r == last || sheet.HasRowHeight(r)) continue;
    last = r;
    h_[size_t(r)] = sheet.AutoRowHeight(r);
  }
  measured_ = row;
  // Tops move from the first row measured down.
  for (int r = first; r <= Rows(); ++r) y_[size_t(r) + 1] = y_[size_t(r)] + h_[size_t(r)];
  return measured_ >= Rows();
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

Range ContentExtent(const Sheet& sheet, bool cellColumns) {
  // Every cell counts, used or only styled (the used ones are among them): one walk for the
  // columns, and the rows from the last cell, as cells are kept in row order.
  int rows = 1, cols = 1;
  if (!sheet.Cells().empty()) rows = std::max(rows, Sheet::KeyRow(sheet.Cells().rbegin()->first));
  if (cellColumns)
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

QColor SeriesColour(qsizetype i) { return QColor::fromRgb(kSeriesColours[size_t(i) % kSeriesColours.size()]); }

// A label on one line: the line feeds of a heading of several lines become blanks.
QString OneLine(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  return t.simplified();
}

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

// Labels a value axis at its ticks: each tick becomes the end of a category named by its value
// in `format`, so the axis draws its grid line and label there.
void LabelValueAxis(QCategoryAxis* axis, const QString& format) {
  for (const QString& l : axis->categoriesLabels()) axis->remove(l);
  const double lo = axis->min(), hi = axis->max();
  const int ticks = std::max(2, axis->tickCount());
  const double step = (hi - lo) / (ticks - 1);
  // The values' format with the decimals the ticks need; General groups no digits, in a
  // spreadsheet as in the data grid: "70000", never "70,000".
  const QString shown = AxisTickFormat(format, step);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // The first category ends at the lowest tick; it starts just below, so that it has a width.
  axis->setStartValue(lo - std::max(std::fabs(step), 1e-300) * 1e-6);
  for (int i = 0; i < ticks; ++i) {
    double v = lo + step * i;
    if (std::fabs(v) < std::fabs(step) * 1e-9) v = 0;  // no "-0"
    QString text = FormatValue(Value::Num(v), shown);
    // Labels of one text (a format that rounds the ticks) stay apart as categories.
    while (axis->categoriesLabels().contains(text)) text += QChar(0x200B);
    axis->append(text, v);
  }
}

// The one value axis every series shares: from zero (or below it) to round numbers over all
// plotted values, labelled at its ticks in `format` with the decimals the ticks' step needs
// (General: no thousands separators, as a spreadsheet shows a General axis).
void SetValueRange(QCategoryAxis* axis, double lo, double hi, const QString& format) {
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  if (!(hi > lo)) hi = lo + 1;
  axis->setRange(lo, hi);
  axis->applyNiceNumbers();
  LabelValueAxis(axis, format);
}

// An axis label as the chart's text item gives back its plain text: the spaces of every width a
// locale groups digits with (no-break, narrow no-break) as plain spaces.
QString AsLabelItemShows(QString label) {
  for (QChar& c : label)
    if (c.isSpace()) c = QLatin1Char(' ');
  return label;
}

// Whether `shown`, a text the chart drew, is a label of `labels` (keyed as the chart shows them)
// cut short to the chart's "..." or an ellipsis.
bool IsCutLabel(const QHash<QString, QString>& labels, const QString& shown) {
  for (const QString& end : {QStringLiteral("..."), QStringLiteral("\u2026")}) {
    if (!shown.endsWith(end)) continue;
    const QString start = shown.chopped(end.size());
    for (auto l = labels.constBegin(); l != labels.constEnd(); ++l)
      if (l.key().startsWith(start)) return true;
  }
  return false;
}

// The axis's labels keyed by the text the chart's items give back for them.
QHash<QString, QString> LabelsAsShown(QCategoryAxis& axis) {
  QHash<QString, QString> labels;
  for (const QString& l : axis.categoriesLabels()) labels.insert(AsLabelItemShows(l), l);
  return labels;
}

// Whether the chart, as laid out, draws one of the axis's labels cut short.
bool DrawsValueLabelCut(QCategoryAxis& axis, const QGraphicsScene& scene) {
  const QHash<QString, QString> labels = LabelsAsShown(axis);
  for (const QGraphicsItem* item : scene.items()) {
    const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
    if (text && text->isVisible() && !labels.contains(text->toPlainText()) && IsCutLabel(labels, text->toPlainText()))
      return true;
  }
  return false;
}

// A value axis laid along `length` pixels gives each label its share of the length (the chart
// cuts a longer label short, to "20..." or "..."): while the widest label does not fit its share,
// the axis takes fewer ticks over the same values, down to its two ends; where even those do not
// fit, its labels take a smaller font, down to three quarters of the chart's (never below 6
// points); where nothing fits, the labels are left out rather than drawn cut. False then.
// The chart itself has the last word: a label it draws cut short (its own measure of a label's
// room and of the font differs from ours at some sizes, the highest tick's most of all) does not fit.
bool FitValueLabels(QChart* chart, QCategoryAxis* axis, double lo, double hi, const QString& format, const QFont& font,
                    const QPaintDevice* device, double length) {
  constexpr double kPadding = 4;  // the chart's space on either side of an axis label
  const int ticks = axis->tickCount();
  const double full = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
  const double smallest = std::min(full, std::max(6.0, full * 0.75));
  for (double size = full; size >= smallest - 1e-9; size -= 0.5) {
    QFont f = font;
    f.setPointSizeF(size);
    const QFontMetricsF fm(f, device);
    axis->setLabelsFont(f);
    if (size != full) {
      axis->setTickCount(ticks);
      SetValueRange(axis, lo, hi, format);
    }
    // Round ends may give more ticks than asked for: the count asked falls until the labels fit.
    for (int asked = ticks - 1;; --asked) {
      const QStringList labels = axis->categoriesLabels();
      double widest = 0;
      for (const QString& l : labels)
        widest = std::max(widest, fm.horizontalAdvance(QString(l).remove(QChar(0x200B))));
      // The chart shares the length among the labels and the one boundary before them.
      if (widest + 2 * kPadding + 1 <= length / double(labels.size() + 1)) {
        chart->layout()->invalidate();
        chart->layout()->activate();
        if (!DrawsValueLabelCut(*axis, *chart->scene())) return true;
      }
      if (asked < 2) break;
      axis->setTickCount(asked);
      SetValueRange(axis, lo, hi, format);
    }
  }
  axis->setLabelsFont(font);
  axis->setLabelsVisible(false);
  return false;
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
    const QString t = OneLine(labels[i].value(level));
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

// The level of a value axis label drawn beside the chart's own (PlacedText).
constexpr int kValueLabel = -3;

// A text drawn in a box, upright or turned a quarter left about the box's centre.
struct PlacedText {
  QString text;
  QRectF box;  // where the text stands, before any turn
  int flags = 0;
  bool turned = false;
  int level = 0;  // category level, outermost 0; kValueLabel a value axis label; -1 for other texts
};

QRectF TurnedBounds(const PlacedText& t) {
  if (!t.turned) return t.box;
  const QPointF c = t.box.center();
  return QRectF(c.x() - t.box.height() / 2, c.y() - t.box.width() / 2, t.box.height(), t.box.width());
}

void DrawPlaced(QPainter& p, const PlacedText& t) {
  if (!t.turned) {
    p.drawText(t.box, t.flags, t.text);
    return;
  }
  p.save();
  p.translate(t.box.center());
  p.rotate(-90);
  p.drawText(QRectF(-t.box.width() / 2, -t.box.height() / 2, t.box.width(), t.box.height()), t.flags, t.text);
  p.restore();
}

// Category labels on every level beside the plot area, in the room kept for them, at the
// chart font's size whatever the chart's size: where there are more labels than room, only every
// so many inner labels are shown (as a spreadsheet thins an axis) and a label longer than its
// room ends in an ellipsis. `fits` tells whether every label stands whole.
class CategoryLabels {
 public:
  CategoryLabels(const QList<QStringList>& labels, const QFont& font, const QString& title, bool horizontal,
                 const QPaintDevice* device)
      : labels_(labels), font_(font), title_(OneLine(title)), horizontal_(horizontal), fm_(font, device) {
    levels_ = 0;
    for (const QStringList& l : labels) levels_ = std::max(levels_, int(l.size()));
  }

  // The room the labels and the axis title take beside the plot area (at most `limit`), for
  // positions `slot` wide.
  double Room(double slot, double limit) {
    size_.assign(size_t(levels_), fm_.height());
    fits_ = true;
    rotated_ = false;
    for (int level = 0; level < levels_; ++level) {
      const bool inner = level == levels_ - 1;
      double widest = 0, tallest = fm_.height();
      for (const LabelRun& r : LabelRuns(labels_, level, inner)) {
        widest = std::max(widest, fm_.horizontalAdvance(r.text));
        if (!inner && !horizontal_) tallest = std::max(tallest, Wrapped(r.text, RunWidth(r, slot)).height());
      }
      if (inner) widest_ = widest;
      if (horizontal_) {
        size_[size_t(level)] = widest + 6;
      } else if (inner && widest > slot - 2) {
        rotated_ = true;  // inner labels stand upright when they do not fit side by side
        size_[size_t(level)] = widest + 6;
      } else {
        size_[size_t(level)] = tallest + 4;
      }
    }
    const double titleRoom = title_.isEmpty() ? 0 : fm_.height() + 4;
    const auto total = [&] {
      double room = 4 + titleRoom;
      for (double s : size_) room += s;
      return room;
    };
    if (rotated_ && total() > limit) {
      // Upright labels that the room would cut stay level instead, every so many of them.
      rotated_ = false;
      size_.back() = fm_.height() + 4;
    }
    if (total() > limit && levels_ > 0) {
      fits_ = false;
      // Outer levels keep one line each (beside bars: an equal share), the inner one takes what
      // is left, at least a line.
      const double line = fm_.height() + 4;
      for (int level = 0; level + 1 < levels_; ++level) {
        double& s = size_[size_t(level)];
        s = horizontal_ ? std::min(s, std::max(line, (limit - 4 - titleRoom) / levels_)) : std::min(s, line);
      }
      double& inner = size_.back();
      inner = std::max(line, inner - (total() - limit));
    }
    return std::min(total(), limit);
  }

  // Places the labels over `plot` for `count` positions; false when one of them could not be
  // shown whole.
  bool Place(const QRectF& plot, int count) {
    texts_.clear();
    lines_.clear();
    if (count <= 0) return true;
    bool fits = fits_;
    const double slot = (horizontal_ ? plot.height() : plot.width()) / count;
    // Inner labels side by side need their line's height (turned, beside bars) in each slot:
    // with less, only every `every`th of them is shown.
    const bool across = horizontal_ || rotated_;
    const double need = across ? fm_.height() + 1 : widest_ + 2;
    const int every = std::max(1, int(std::ceil(need / std::max(slot, 1e-6))));
    if (every > 1) fits = false;
    // Inner labels next to the axis, outer ones further out.
    double offset = 4;
    for (int level = levels_ - 1; level >= 0; --level) {
      const double size = size_[size_t(level)];
      const bool inner = level == levels_ - 1;
      const std::vector<LabelRun> runs = LabelRuns(labels_, level, inner);
      // Beside bars, an outer label whose group is lower than a line is shown only where it
      // clears the one shown before it, so that short groups never pile up into a block.
      double clearAbove = std::numeric_limits<double>::infinity();
      // Group boundaries, as a spreadsheet draws them, where the groups are a few pixels apart
      // on the whole: closer, they would fill the room with grey.
      const bool boundaries =
          !inner && runs.size() > 1 && (horizontal_ ? plot.height() : plot.width()) >= 4.0 * double(runs.size());
      for (const LabelRun& r : runs) {
        const double from = r.first * slot, to = (r.last + 1) * slot;
        if (boundaries) {
          if (horizontal_)
            lines_ << QLineF(QPointF(plot.left() - offset - size, plot.bottom() - to),
                             QPointF(plot.left() - offset, plot.bottom() - to));
          else
            lines_ << QLineF(QPointF(plot.left() + to, plot.bottom() + offset),
                             QPointF(plot.left() + to, plot.bottom() + offset + size));
        }
        if (r.text.isEmpty() || (inner && r.first % every != 0)) continue;
        PlacedText t{r.text, {}, 0, false, level};
        double room = 0;  // the length the text may take on its line
        if (horizontal_) {
          const double centre = plot.bottom() - (from + to) / 2;
          const double high = std::max(to - from, fm_.height());
          t.box = QRectF(plot.left() - offset - size, centre - high / 2, size - 2, high);
          t.flags = int(Qt::AlignRight | Qt::AlignVCenter);
          room = t.box.width();
          if (!inner) {
            if (t.box.bottom() > clearAbove + 0.5) {
              fits = false;
              continue;
            }
            clearAbove = t.box.top();
          }
        } else if (rotated_ && inner) {
          const QPointF centre(plot.left() + (from + to) / 2, plot.bottom() + offset + (size - 2) / 2);
          t.box = QRectF(centre.x() - (size - 2) / 2, centre.y() - fm_.height() / 2, size - 2, fm_.height());
          t.flags = int(Qt::AlignRight | Qt::AlignVCenter);
          t.turned = true;
          room = t.box.width();
        } else {
          // A thinned label stands centred over its position, with the room of the positions
          // up to the next one shown.
          const double wide = inner ? std::max(to - from, every * slot - 4) : to - from;
          t.box = QRectF(plot.left() + (from + to - wide) / 2, plot.bottom() + offset, wide, size);
          t.box = t.box.intersected(QRectF(plot.left() - slot, t.box.top(), plot.width() + 2 * slot, size));
          room = t.box.width();
          const QSizeF need = inner ? QSizeF(fm_.horizontalAdvance(r.text), fm_.height()) : Wrapped(r.text, to - from);
          const bool whole = need.width() <= room + 0.5 && need.height() <= t.box.height() + 0.5;
          t.flags = int(Qt::AlignHCenter | Qt::AlignTop | (!inner && whole ? Qt::TextWordWrap : 0));
          if (whole) {
            texts_ << t;
            continue;
          }
        }
        if (!Shorten(t, room)) {
          fits = false;
          continue;
        }
        if (t.text != r.text) fits = false;
        texts_ << t;
      }
      offset += size;
    }
    if (!title_.isEmpty()) {
      PlacedText t{title_, {}, int(Qt::AlignCenter), false, -1};
      if (horizontal_) {
        const QPointF centre(plot.left() - offset - fm_.height() / 2 - 2, plot.center().y());
        t.box = QRectF(centre.x() - plot.height() / 2, centre.y() - fm_.height() / 2, plot.height(), fm_.height());
        t.turned = true;
      } else {
        t.box = QRectF(plot.left(), plot.bottom() + offset, plot.width(), fm_.height() + 4);
      }
      if (fm_.horizontalAdvance(title_) > t.box.width() + 0.5) fits = false;
      if (Shorten(t, t.box.width())) texts_ << t;
    }
    return fits;
  }

  void Paint(QPainter& p) const {
    p.save();
    p.setFont(font_);
    p.setPen(QColor(0xb3, 0xb3, 0xb3));
    for (const QLineF& l : lines_) p.drawLine(l);
    p.setPen(QColor(0x40, 0x40, 0x40));
    for (const PlacedText& t : texts_) DrawPlaced(p, t);
    p.restore();
  }

  const QList<PlacedText>& Texts() const { return texts_; }

 private:
  static double RunWidth(const LabelRun& r, double slot) { return (r.last - r.first + 1) * slot; }
  // The text on one line of `room`, ending in an ellipsis where it is longer; false when not
  // even a letter and the ellipsis fit.
  bool Shorten(PlacedText& t, double room) const {
    if (fm_.horizontalAdvance(t.text) <= room + 0.5) return true;
    t.text = fm_.elidedText(t.text, Qt::ElideRight, room);
    t.flags &= ~int(Qt::TextWordWrap);
    return t.text.size() > 1;
  }
  // The size of a group's name wrapped at blanks into `width`: wider than `width` when a word is.
  QSizeF Wrapped(const QString& text, double width) const {
    return fm_.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), int(Qt::AlignHCenter | Qt::TextWordWrap), text)
        .size();
  }

  QList<QStringList> labels_;
  QFont font_;
  QString title_;
  bool horizontal_ = false;
  QFontMetricsF fm_;
  int levels_ = 0;
  bool rotated_ = false;
  bool fits_ = true;
  double widest_ = 0;  // the widest inner label
  std::vector<double> size_;
  QList<PlacedText> texts_;
  QList<QLineF> lines_;
};

// A line broken where the series has no value: one piece per run of values, each piece a
// series of its own in the series' colour.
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

// The legend's entries, in the order the chart holds them: its series, or a pie's slices.
QList<ChartLegendEntry> LegendEntries(const Chart& c, const QList<QStringList>& labels) {
  QList<ChartLegendEntry> out;
  if (c.legend == LegendPosition::None) return out;
  if (c.type == ChartType::Pie || c.type == ChartType::Doughnut) {
    if (c.series.isEmpty()) return out;
    for (qsizetype i = 0; i < labels.size(); ++i)
      out.push_back({OneLine(labels[i].join(QLatin1Char(' '))), {}, SeriesColour(i), {}, {}});
  } else {
    for (qsizetype k = 0; k < c.series.size(); ++k) out.push_back({OneLine(c.series[k].name), {}, SeriesColour(k), {}, {}});
  }
  return out;
}

// Lays the legend's entries out in a block of at most `room`, at the font's size: beside the
// plot in as many columns as its height needs, or above or below it in rows as wide as the chart.
// Where the room cannot hold them, texts end in an ellipsis and the entries that find no place
// are left out, as a spreadsheet does. Boxes are relative to the block's top-left corner; false
// when not every entry stands whole.
bool LayOutLegend(QList<ChartLegendEntry>& entries, const QFontMetricsF& fm, bool side, const QSizeF& room,
                  QSizeF* size) {
  const double rowHeight = std::ceil(fm.height()) + 3, mark = std::round(fm.height() * 0.7), gap = 5, apart = 14;
  const auto width = [&](const QString& text) { return mark + gap + std::ceil(fm.horizontalAdvance(text)) + 1; };
  // The narrowest column worth showing: a mark and a few letters.
  const double least = mark + gap + std::ceil(fm.horizontalAdvance(QStringLiteral("Wwww\u2026"))) + 1;
  *size = QSizeF();
  if (entries.isEmpty()) return true;
  bool whole = true;
  const int k = int(entries.size());
  const int fitRows = std::max(1, int((room.height() + 0.5) / rowHeight));
  int rows = 0, cols = 0;
  std::vector<double> colWidth;
  if (side) {
    rows = fitRows;
    cols = (k + rows - 1) / rows;
    rows = (k + cols - 1) / cols;
    for (int col = 0; col < cols; ++col) {
      double widest = 0;
      for (int row = 0; row < rows && col * rows + row < k; ++row)
        widest = std::max(widest, width(entries[col * rows + row].text));
      colWidth.push_back(widest);
    }
    double total = (cols - 1) * apart;
    for (double w : colWidth) total += w;
    if (total > room.width() + 0.5) {
      // Columns of one width that the room holds, at least `least` wide.
      cols = std::clamp(int((room.width() + apart) / (least + apart)), 1, cols);
      const double w = std::max(least, (room.width() - (cols - 1) * apart) / cols);
      colWidth.assign(size_t(cols), w);
    }
  } else {
    // Columns of one width across the chart: as many as the rows the room holds need, each
    // cut to its share of the width (no narrower than `least`).
    double widest = 0;
    for (const ChartLegendEntry& e : entries) widest = std::max(widest, width(e.text));
    cols = std::clamp(int((room.width() + apart) / (widest + apart)), 1, k);
    if ((k + cols - 1) / cols > fitRows) {
      cols = std::min(k, (k + fitRows - 1) / fitRows);
      widest = std::min(widest, (room.width() - (cols - 1) * apart) / cols);
      if (widest < least) {
        widest = std::min(least, room.width());
        cols = std::clamp(int((room.width() + apart) / (widest + apart)), 1, k);
      }
    }
    widest = std::min(widest, room.width());
    rows = std::min((k + cols - 1) / cols, fitRows);
    colWidth.assign(size_t(cols), widest);
  }
  // Entries past the block's places are left out; in columns beside the plot they run down
  // each column, above or below it along each row.
  const int shown = std::min(k, rows * cols);
  if (shown < k) {
    whole = false;
    entries.resize(shown);
  }
  double x = 0;
  std::vector<double> left;
  for (double w : colWidth) {
    left.push_back(x);
    x += w + apart;
  }
  double right = 0;
  for (int i = 0; i < shown; ++i) {
    const int col = side ? i / rows : i % cols, row = side ? i % rows : i / cols;
    ChartLegendEntry& e = entries[i];
    const double w = colWidth[size_t(col)];
    e.shown = e.text;
    if (width(e.text) > w + 0.5) {
      e.shown = fm.elidedText(e.text, Qt::ElideRight, w - mark - gap - 1);
      whole = false;
    }
    const double y = row * rowHeight;
    e.marker = QRectF(left[size_t(col)], y + (rowHeight - mark) / 2, mark, mark);
    e.textBox = QRectF(left[size_t(col)] + mark + gap, y, std::min(w, width(e.shown)) - mark - gap, rowHeight);
    right = std::max(right, e.textBox.right());
  }
  const int usedRows = side ? std::min(rows, shown) : (shown + cols - 1) / cols;
  *size = QSizeF(right, usedRows * rowHeight);
  return whole && size->width() <= room.width() + 0.5 && size->height() <= room.height() + 0.5;
}

void PaintLegend(QPainter& p, const QList<ChartLegendEntry>& entries, const QFont& font, bool lines, bool markers) {
  p.save();
  p.setFont(font);
  for (const ChartLegendEntry& e : entries) {
    if (lines) {
      p.setPen(QPen(e.colour, std::max(3.0, std::round(e.marker.height() / 3)), Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(e.marker.left(), e.marker.center().y()), QPointF(e.marker.right(), e.marker.center().y()));
      if (markers) {
        p.setPen(Qt::NoPen);
        p.setBrush(e.colour);
        p.drawEllipse(e.marker.center(), e.marker.width() / 3, e.marker.width() / 3);
      }
    } else {
      p.fillRect(e.marker, e.colour);
    }
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawText(e.textBox, int(Qt::AlignLeft | Qt::AlignVCenter), e.shown.isEmpty() ? e.text : e.shown);
  }
  p.restore();
}

// The chart's series and axes, without its title and legend, which are drawn beside it.
struct BuiltChart {
  QChart* chart = nullptr;
  QBarCategoryAxis* categories = nullptr;  // the category axis whose labels are drawn beside the plot
  QCategoryAxis* values = nullptr;         // the value axis, labelled at its ticks
  double valuesLo = 0, valuesHi = 0;       // the values it spans, before its ends were rounded
  bool radar = false;
};

BuiltChart BuildChart(const Chart& c, const QList<QStringList>& labels, const QFont& font, const QString& format) {
  BuiltChart out;
  QChart* chart = c.type == ChartType::Radar ? new QPolarChart : new QChart;
  out.chart = chart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  chart->legend()->hide();
  // Categories are positions 0 .. n-1, whatever their labels: repeated labels keep apart.
  const int n = int(labels.size());
  const bool horizontal = c.type == ChartType::Bar;
  QCategoryAxis* valAxis = nullptr;
  const auto addAxes = [&] {
    auto* catAxis = new QBarCategoryAxis;
    QStringList keys;
    for (int i = 0; i < n; ++i) keys << QString::number(i);
    catAxis->append(keys);
    catAxis->setLabelsVisible(false);
    catAxis->setGridLineVisible(false);
    valAxis = new QCategoryAxis;
    valAxis->setLabelsFont(font);
    valAxis->setTitleFont(font);
    valAxis->setTitleText(c.valueTitle);
    chart->addAxis(catAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
      s->attachAxis(catAxis);
      s->attachAxis(valAxis);
    }
    out.categories = catAxis;
    out.values = valAxis;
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
        set->setColor(SeriesColour(k));
        set->setBorderColor(SeriesColour(k));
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
      if (c.grouping == ChartGrouping::PercentStacked) lo = 0, hi = 100;
      SetValueRange(valAxis, lo, hi, format);
      out.valuesLo = lo;
      out.valuesHi = hi;
      break;
    }
    case ChartType::Line:
    case ChartType::Area: {
      std::vector<double> lower(size_t(n), 0.0);
      for (qsizetype k = 0; k < c.series.size(); ++k) {
        const std::vector<double>& v = plotted[size_t(k)];
        if (c.type == ChartType::Line) {
          for (QLineSeries* piece : LinePieces(c.series[k].name, v, SeriesColour(k), c.markers))
            chart->addSeries(piece);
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
        area->setColor(SeriesColour(k));
        area->setBorderColor(SeriesColour(k));
        chart->addSeries(area);
      }
      addAxes();
      if (c.grouping == ChartGrouping::PercentStacked)
        SetValueRange(valAxis, 0, 100, format);
      else
        SetValueRange(valAxis, lo, hi, format);
      break;
    }
    case ChartType::Pie:
    case ChartType::Doughnut: {
      // A pie shows its first series; a doughnut one ring per series, the first innermost, each
      // ring's slices in their category's colour.
      const qsizetype rings = c.type == ChartType::Doughnut ? std::max<qsizetype>(c.series.size(), 1) : 1;
      constexpr double kOuter = 0.8, kHole = 0.4;
      const double width = (kOuter - kHole) / double(rings);
      for (qsizetype k = 0; k < rings; ++k) {
        auto* pie = new QPieSeries;
        if (k < c.series.size()) {
          const ChartSeries& s = c.series[k];
          pie->setName(s.name);
          for (int i = 0; i < n; ++i) {
            const double v = PointValue(s, i);
            if (std::isnan(v) || v <= 0) continue;
            QPieSlice* slice = pie->append(labels[i].join(QLatin1Char(' ')), v);
            slice->setColor(SeriesColour(i));
            slice->setBorderColor(Qt::white);
          }
        }
        if (c.type == ChartType::Doughnut) {
          pie->setHoleSize(kHole + double(k) * width);
          pie->setPieSize(kHole + double(k + 1) * width);
        }
        chart->addSeries(pie);
      }
      break;
    }
    case ChartType::Scatter: {
      for (qsizetype k = 0; k < c.series.size(); ++k) {
        const ChartSeries& s = c.series[k];
        QXYSeries* xy = c.lines ? static_cast<QXYSeries*>(new QLineSeries) : new QScatterSeries;
        xy->setName(s.name);
        xy->setColor(SeriesColour(k));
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
      out.radar = true;
      // Category i at angle i of n; its label is drawn at the end of its spoke.
      auto* angular = new QCategoryAxis;
      angular->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
      angular->setStartValue(-1);
      for (int i = 0; i < n; ++i) angular->append(QString(i + 1, QChar(0x200B)), double(i));
      angular->setRange(0, std::max(1, n));
      angular->setLabelsVisible(false);
      auto* radial = new QCategoryAxis;
      radial->setLabelsFont(font);
      polar->addAxis(angular, QPolarChart::PolarOrientationAngular);
      polar->addAxis(radial, QPolarChart::PolarOrientationRadial);
      for (qsizetype k = 0; k < c.series.size(); ++k) {
        std::vector<double> v = plotted[size_t(k)];
        // The ring closes where its last and first values both exist.
        v.push_back(v.empty() ? std::numeric_limits<double>::quiet_NaN() : v.front());
        for (QLineSeries* piece : LinePieces(c.series[k].name, v, SeriesColour(k), c.markers)) {
          polar->addSeries(piece);
          piece->attachAxis(angular);
          piece->attachAxis(radial);
        }
      }
      SetValueRange(radial, lo, hi, format);
      out.values = radial;
      break;
    }
  }
  return out;
}

// The labels at the ends of a radar's spokes, outside the circle `ring` (its centre and radius):
// every label where the spokes' ends lie a line apart, else every so many, each cut to the
// room `bounds` leaves it; false when one is left out, cut or would meet another.
bool PlaceSpokeLabels(const QList<QStringList>& labels, const QFontMetricsF& fm, const QPointF& centre, double radius,
                      const QRectF& bounds, QList<PlacedText>* out) {
  const int n = int(labels.size());
  const double apart = n > 0 ? 2 * M_PI * (radius + 6) / n : 0;
  const int every = n > 0 ? std::max(1, int(std::ceil((fm.height() + 1) / std::max(apart, 1e-6)))) : 1;
  bool fits = every == 1;
  const qsizetype first = out->size();
  for (int i = 0; i < n; i += every) {
    const QString whole = OneLine(labels[i].join(QLatin1Char(' ')));
    const double angle = 2 * M_PI * i / std::max(1, n);  // clockwise from the top
    const double dx = std::sin(angle), dy = -std::cos(angle);
    const QPointF at(centre.x() + (radius + 6) * dx, centre.y() + (radius + 6) * dy);
    // The label stands beside its spoke's end on the side the spoke points to.
    const bool middle = std::fabs(dx) < 0.2;
    const double room = middle ? bounds.width() : dx > 0 ? bounds.right() - at.x() : at.x() - bounds.left();
    QString text = whole;
    if (fm.horizontalAdvance(text) + 1 > room) {
      text = fm.elidedText(whole, Qt::ElideRight, std::max(0.0, room - 1));
      fits = false;
      if (text.size() <= 1) continue;
    }
    const QSizeF size(std::ceil(fm.horizontalAdvance(text)) + 1, fm.height());
    const double x = middle ? at.x() - size.width() / 2 : dx > 0 ? at.x() : at.x() - size.width();
    const double y = std::fabs(dy) < 0.2 ? at.y() - size.height() / 2 : dy > 0 ? at.y() : at.y() - size.height();
    PlacedText t{text, QRectF(QPointF(x, y), size), int(Qt::AlignCenter), false, 0};
    if (!bounds.contains(t.box)) {
      fits = false;
      continue;
    }
    bool meets = false;
    for (qsizetype j = first; j < out->size() && !meets; ++j) meets = (*out)[j].box.intersects(t.box);
    if (meets) {
      fits = false;
      continue;
    }
    out->push_back(t);
  }
  return fits;
}

// A chart laid out at one size: where everything goes, and whether it all fits whole.
struct ChartPlacement {
  std::unique_ptr<QGraphicsScene> scene;
  BuiltChart built;
  std::optional<CategoryLabels> categories;
  QList<PlacedText> texts;  // the title, a radar's spoke labels and a value label the chart hides
  QList<ChartLegendEntry> legend;
  QRectF plot;
  QSizeF legendBlock;         // the legend's size
  bool titleWrapped = false;  // the title stands on more than one line
  bool fits = true;
};

// How far the title and legend may reach: less than their usual share where the plot would
// otherwise be left too little room.
struct TextLimits {
  double legendRoom = -1;     // the legend's height above or below the plot, width beside it (-1: its share)
  bool titleOneLine = false;  // the title on one line, cut where it is longer
};

ChartPlacement PlaceChart(const Chart& c, const QList<QStringList>& labels, const QFont& font, const QString& format,
                          const QSize& size, const QPaintDevice* device, const TextLimits& limits) {
  ChartPlacement out;
  const int n = int(labels.size());
  const QFontMetricsF fm(font, device);
  QFont titleFont = font;
  titleFont.setPointSizeF(c.titleSize > 0 ? c.titleSize : font.pointSizeF() * 1.2);
  titleFont.setBold(true);
  const QFontMetricsF tfm(titleFont, device);
  const double pad = 6;
  QMarginsF margins(pad, pad, pad, pad);
  // The title across the top, wrapped at blanks when it is wider than the chart.
  const QString title = c.title.simplified();
  if (!title.isEmpty()) {
    const QRectF room(pad, pad, size.width() - 2 * pad, 1e6);
    QRectF need = tfm.boundingRect(room, int(Qt::AlignHCenter | Qt::TextWordWrap), title);
    PlacedText t{title, QRectF(), int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap), false, -2};
    const bool wraps = need.height() > tfm.height() + 0.5;
    if (need.width() > room.width() + 0.5 || need.height() > size.height() / 4.0 || (wraps && limits.titleOneLine)) {
      // No more than a quarter of the chart (or a line where the plot needs the room): one line, cut.
      out.fits = false;
      t.text = tfm.elidedText(title, Qt::ElideRight, room.width());
      t.flags = int(Qt::AlignHCenter | Qt::AlignTop);
      need = QRectF(0, 0, room.width(), tfm.height());
    } else {
      out.titleWrapped = wraps;
    }
    t.box = QRectF(pad, pad, room.width(), need.height());
    out.texts << t;
    margins.setTop(margins.top() + need.height() + 4);
  }
  // The legend beside, above or below the plot, holding every entry whole.
  out.legend = LegendEntries(c, labels);
  if (!out.legend.isEmpty()) {
    const bool side = c.legend == LegendPosition::Left || c.legend == LegendPosition::Right;
    QSizeF room = side ? QSizeF(size.width() * 0.45, size.height() - margins.top() - pad)
                       : QSizeF(size.width() - 2 * pad, size.height() * 0.35);
    if (limits.legendRoom >= 0) {
      if (side)
        room.setWidth(std::min(room.width(), limits.legendRoom));
      else
        room.setHeight(std::min(room.height(), limits.legendRoom));
    }
    QSizeF block;
    out.fits = LayOutLegend(out.legend, fm, side, room, &block) && out.fits;
    out.legendBlock = block;
    QPointF at;
    switch (c.legend) {
      case LegendPosition::Left:
        at = QPointF(pad, margins.top() + (size.height() - margins.top() - pad - block.height()) / 2);
        margins.setLeft(margins.left() + block.width() + 10);
        break;
      case LegendPosition::Top:
        at = QPointF((size.width() - block.width()) / 2, margins.top());
        margins.setTop(margins.top() + block.height() + 6);
        break;
      case LegendPosition::Bottom:
        at = QPointF((size.width() - block.width()) / 2, size.height() - pad - block.height());
        margins.setBottom(margins.bottom() + block.height() + 6);
        break;
      default:
        at = QPointF(size.width() - pad - block.width(),
                     margins.top() + (size.height() - margins.top() - pad - block.height()) / 2);
        margins.setRight(margins.right() + block.width() + 10);
        break;
    }
    for (ChartLegendEntry& e : out.legend) {
      e.marker.translate(at);
      e.textBox.translate(at);
    }
  }
  out.built = BuildChart(c, labels, font, format);
  QChart* chart = out.built.chart;
  out.scene = std::make_unique<QGraphicsScene>();
  out.scene->addItem(chart);  // the scene owns the chart from here
  // What the title and legend leave: a radar's spoke labels stay within it.
  const QRectF inside = QRectF(QPointF(0, 0), QSizeF(size)).marginsRemoved(margins);
  if (out.built.radar) {
    // Room for the spoke labels all round the circle.
    double widest = 0;
    for (const QStringList& l : labels) widest = std::max(widest, fm.horizontalAdvance(OneLine(l.join(' '))));
    // Never so much that the circle has no room: longer labels are cut to it.
    const double across = size.width() - margins.left() - margins.right();
    const double down = size.height() - margins.top() - margins.bottom();
    const double side = std::min(widest + 8, across * 0.25), ends = std::min(fm.height() + 8, down * 0.2);
    margins += QMarginsF(side, ends, side, ends);
  }
  chart->setMargins(margins.toMargins());
  chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
  out.scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
  chart->layout()->activate();
  out.plot = chart->plotArea();
  // Room for the category labels beside the plot area, made as a margin of the chart so that
  // the chart lays its value axis out over the plot the bars are drawn in.
  if (out.built.categories && n > 0) {
    const bool horizontal = c.type == ChartType::Bar;
    out.categories.emplace(labels, font, c.categoryTitle, horizontal, device);
    const double slot = (horizontal ? out.plot.height() : out.plot.width()) / n;
    const double room =
        std::ceil(out.categories->Room(slot, (horizontal ? out.plot.width() : out.plot.height()) * 0.45));
    if (horizontal)
      margins.setLeft(margins.left() + room);
    else
      margins.setBottom(margins.bottom() + room);
    chart->setMargins(margins.toMargins());
    chart->layout()->activate();
    out.plot = chart->plotArea();
    out.fits = out.categories->Place(out.plot, n) && out.fits;
  }
  // Beside bars the value axis runs across: its labels each take a share of the plot's width.
  if (out.built.values && c.type == ChartType::Bar) {
    bool shown = FitValueLabels(chart, out.built.values, out.built.valuesLo, out.built.valuesHi, format, font, device,
                                out.plot.width());
    // The highest tick's label stands centred on the plot's right edge: the chart keeps room for
    // its right half, so that the picture's edge does not cut it.
    const QStringList ends = out.built.values->categoriesLabels();
    const double half =
        shown && !ends.isEmpty()
            ? QFontMetricsF(out.built.values->labelsFont(), device).horizontalAdvance(QString(ends.last()).remove(QChar(0x200B))) / 2 + 2
            : 0;
    if (half > margins.right()) {
      margins.setRight(std::ceil(half));
      chart->setMargins(margins.toMargins());
      chart->layout()->activate();
      out.plot = chart->plotArea();
      if (out.categories) out.fits = out.categories->Place(out.plot, n) && out.fits;
      shown = FitValueLabels(chart, out.built.values, out.built.valuesLo, out.built.valuesHi, format, font, device,
                             out.plot.width());
    }
    out.fits = shown && out.fits;
    chart->layout()->invalidate();
    chart->layout()->activate();
    // The chart hides a label that reaches past the start of its axis: the lowest tick's, centred
    // on the plot's left edge with the category labels' room beside it. It is drawn where the
    // chart placed it, as a spreadsheet draws it.
    const QStringList ticks = out.built.values->categoriesLabels();
    for (const QGraphicsItem* item : out.scene->items()) {
      const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
      if (shown && !ticks.isEmpty() && text && !text->isVisible() &&
          text->toPlainText() == AsLabelItemShows(ticks.first()))
        out.texts << PlacedText{ticks.first(), text->sceneBoundingRect(), Qt::AlignCenter, false, kValueLabel};
    }
  }
  if (out.built.radar && n > 0) {
    const double radius = std::min(out.plot.width(), out.plot.height()) / 2;
    out.fits =
        PlaceSpokeLabels(labels, fm, out.plot.center(), radius, inside, &out.texts) &&
        out.fits;
  }
  return out;
}

}  // namespace

namespace {

// The value axis's labels drawn, by the chart (a label it hides is not drawn) or beside it
// (`texts`), lowest first, as drawn (one the chart cut short ends in its "..."), each with the
// box its text covers.
std::vector<std::pair<QString, QRectF>> ShownValueLabels(QCategoryAxis& axis, const QGraphicsScene& scene,
                                                         const QList<PlacedText>& texts) {
  const QHash<QString, QString> labels = LabelsAsShown(axis);
  const QFontMetricsF fm(axis.labelsFont());
  const bool across = axis.orientation() == Qt::Horizontal;
  std::vector<std::pair<double, std::pair<QString, QRectF>>> shown;
  const auto add = [&](const QRectF& box, QString text) {
    text.remove(QChar(0x200B));
    // The text itself, centred in its item's box (which holds a margin round it).
    const double w = fm.horizontalAdvance(text), h = fm.height();
    const QRectF covers(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
    shown.push_back({across ? box.center().x() : -box.center().y(), {text, covers}});
  };
  for (const QGraphicsItem* item : scene.items()) {
    const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
    if (!text || !text->isVisible()) continue;
    const QString plain = text->toPlainText();
    const auto label = labels.constFind(plain);
    if (label != labels.constEnd())
      add(text->sceneBoundingRect(), *label);
    else if (IsCutLabel(labels, plain))
      add(text->sceneBoundingRect(), plain);
  }
  for (const PlacedText& t : texts)
    if (t.level == kValueLabel) add(t.box, t.text);
  std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<QString, QRectF>> out;
  for (const auto& [position, label] : shown) out.push_back(label);
  return out;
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

QImage RenderChart(const Workbook& wb, const Chart& c, const QSize& pixels, ChartLayout* layout, double ratio) {
  // A chart of absurd size (a file's) is drawn at the largest picture we make, not at its own.
  QSize size = pixels.expandedTo(QSize(10, 10));
  if (std::max(size.width(), size.height()) > kMaxRangePixels) {
    const QSize bounded = size.scaled(kMaxRangePixels, kMaxRangePixels, Qt::KeepAspectRatio).expandedTo(QSize(10, 10));
    ratio *= double(bounded.width()) / size.width();
    size = bounded;
  }
  if (!(ratio > 0)) ratio = 1;
  QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  // The chart lays itself out at the screen's 96 dpi; the labels drawn over it must match.
  probe.setDotsPerMeterX(3780);
  probe.setDotsPerMeterY(3780);
  const QFont font = ChartFont(c.font);
  const QList<QStringList> labels = ChartCategoryLabels(c);
  // Laid out at the size given (in 96-dpi pixels, `ratio` picture pixels each): texts keep their
  // point size and the plot takes the room they leave, as a spreadsheet draws a chart.
  const QSize laid = (QSizeF(size) / ratio).toSize().expandedTo(QSize(10, 10));
  const QString format = ChartValuesFormat(wb, c);
  TextLimits limits;
  ChartPlacement placed = PlaceChart(c, labels, font, format, laid, &probe, limits);
  // The plot keeps at least a quarter of the picture's height and width where the texts allow:
  // where the title and legend leave it less, the legend gives up rows (beside the plot, width
  // and then columns), then the title its lines past the first. Each pass takes room from one
  // of them or stops.
  const bool sideLegend = c.legend == LegendPosition::Left || c.legend == LegendPosition::Right;
  for (int pass = 0; pass < 8; ++pass) {
    const double shortDown = laid.height() * 0.25 - placed.plot.height();
    const double shortAcross = laid.width() * 0.25 - placed.plot.width();
    const double lacking = sideLegend ? shortAcross : shortDown;
    if (lacking > 0 && !placed.legend.isEmpty()) {
      const double extent = sideLegend ? placed.legendBlock.width() : placed.legendBlock.height();
      TextLimits less = limits;
      less.legendRoom = std::max(0.0, extent - lacking);
      ChartPlacement next = PlaceChart(c, labels, font, format, laid, &probe, less);
      if ((sideLegend ? next.legendBlock.width() : next.legendBlock.height()) < extent - 0.5) {
        limits = less;
        placed = std::move(next);
        continue;
      }
    }
    if (shortDown > 0 && placed.titleWrapped && !limits.titleOneLine) {
      limits.titleOneLine = true;
      placed = PlaceChart(c, labels, font, format, laid, &probe, limits);
      continue;
    }
    break;
  }
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return img;
  // Fonts are sized for 96 dpi; the painter's scale makes them `ratio` times as sharp.
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.scale(double(size.width()) / laid.width(), double(size.height()) / laid.height());
    placed.scene->render(&p, QRectF(QPointF(0, 0), QSizeF(laid)), placed.scene->sceneRect());
    if (placed.categories) placed.categories->Paint(p);
    QFont titleFont = font;
    titleFont.setPointSizeF(c.titleSize > 0 ? c.titleSize : font.pointSizeF() * 1.2);
    titleFont.setBold(true);
    for (const PlacedText& t : placed.texts) {
      p.setFont(t.level == -2                                      ? titleFont
                : t.level == kValueLabel && placed.built.values ? placed.built.values->labelsFont()
                                                                : font);
      p.setPen(t.level == -2 ? QColor(Qt::black) : QColor(0x40, 0x40, 0x40));
      DrawPlaced(p, t);
    }
    const bool lines =
        c.type == ChartType::Line || c.type == ChartType::Radar || (c.type == ChartType::Scatter && c.lines);
    PaintLegend(p, placed.legend, font, lines, c.markers || (c.type == ChartType::Scatter && !c.lines));
  }
  if (layout) {
    const double kx = double(size.width()) / laid.width(), ky = double(size.height()) / laid.height();
    const auto up = [&](const QRectF& r) {
      return QRectF(r.left() * kx, r.top() * ky, r.width() * kx, r.height() * ky);
    };
    *layout = ChartLayout{};
    layout->fits = placed.fits;
    if (placed.built.values)
      for (const auto& [text, box] : ShownValueLabels(*placed.built.values, *placed.scene, placed.texts)) {
        layout->valueLabels << text;
        layout->valueBoxes << up(box);
      }
    layout->plot = up(placed.plot);
    for (ChartLegendEntry e : placed.legend) {
      e.marker = up(e.marker);
      e.textBox = up(e.textBox);
      layout->legend << e;
    }
    const auto addLabel = [&](const PlacedText& t) {
      if (t.level >= 0) layout->categories << ChartLabel{t.text, up(TurnedBounds(t)), t.level};
    };
    if (placed.categories)
      for (const PlacedText& t : placed.categories->Texts()) addLabel(t);
    for (const PlacedText& t : placed.texts) addLabel(t);
  }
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
