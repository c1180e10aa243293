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
#include <QtCharts/QPolarChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QValueAxis>
#include <QGraphicsScene>
#include <QTextLayout>

#include <cmath>
#include <memory>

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
  int rows = std::max(sheet.LastUsedRow(), 1), cols = std::max(sheet.LastUsedColumn(), 1);
  for (const auto& [key, cell] : sheet.Cells()) {
    rows = std::max(rows, Sheet::KeyRow(key));
    cols = std::max(cols, Sheet::KeyCol(key));
  }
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

double FragmentsWidth(const QList<Fragment>& frags, const QPaintDevice* dev) {
  double w = 0;
  for (const Fragment& f : frags) w += QFontMetricsF(PaintFont(f.font, dev)).horizontalAdvance(f.text);
  return w;
}

// The space between a cell's border and its text: the two pixels a fitted column allows.
constexpr double kCellPadding = 1.5;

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
  const double hashWidth = QFontMetricsF(PaintFont(font, dev)).horizontalAdvance(QLatin1Char('#'));
  const int count = hashWidth > 0 && innerWidth > 0 ? std::max(1, int(innerWidth / hashWidth)) : 1;
  return QString(count, QLatin1Char('#'));
}

void DrawCellText(QPainter& p, const Workbook& wb, const Sheet& sheet, const Cell& cell, int row, int col,
                  const QRectF& box, const QRectF& clip) {
  const Style& st = wb.StyleById(cell.style);
  const Value v = sheet.GetValue(row, col);
  const QString shown = FormatValue(v, st.numberFormat);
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
  if (v.IsNumber() && width > inner.width() + 0.5) {
    frags = {{Hashes(st.font, inner.width(), dev), st.font}};
    width = FragmentsWidth(frags, dev);
  }
  double x = h == Qt::AlignRight     ? inner.right() - width
             : h == Qt::AlignHCenter ? inner.center().x() - width / 2
                                     : inner.left();
  const QFontMetricsF baseMetrics(PaintFont(st.font, dev));
  const double baseline = inner.bottom() - baseMetrics.descent();
  for (const Fragment& f : frags) {
    const QFont qf = PaintFont(f.font, dev);
    p.setFont(qf);
    p.setPen(ToColor(wb, f.font.color, qRgb(0, 0, 0)));
    double y = baseline;
    if (f.font.script == Script::Superscript) y -= baseMetrics.ascent() * 0.4;
    if (f.font.script == Script::Subscript) y += baseMetrics.descent() * 0.6;
    p.drawText(QPointF(x, y), f.text);
    x += QFontMetricsF(qf).horizontalAdvance(f.text);
  }
  p.restore();
}

}  // namespace

QString ShownCellText(const Sheet& sheet, int row, int col, double width, const QPaintDevice* device) {
  const Workbook& wb = sheet.Book();
  wb.EnsureCalculated();
  const Cell* cell = sheet.Find(row, col);
  if (!cell) return QString();
  const Style& st = wb.StyleById(cell->style);
  const Value v = sheet.GetValue(row, col);
  const QString shown = FormatValue(v, st.numberFormat);
  if (shown.isEmpty() || st.wrap || !v.IsNumber()) return shown;
  const double inner = width - 2 * kCellPadding;
  if (FragmentsWidth(Fragments(*cell, shown, st.font), device) > inner + 0.5) return Hashes(st.font, inner, device);
  return shown;
}

void PaintSheet(QPainter& p, const Sheet& sheet, const SheetLayout& L, const Range& range, bool gridlines) {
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
    DrawCellText(p, wb, sheet, cell, row, col, box, clip);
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

QStringList Categories(const Chart& c) {
  QStringList cats;
  int n = 0;
  for (const ChartSeries& s : c.series) n = std::max(n, int(s.values.size()));
  if (!c.series.isEmpty()) cats = c.series.front().categories;
  while (cats.size() < n) cats << QString::number(cats.size() + 1);
  return cats.mid(0, std::max(n, 1));
}

}  // namespace

QImage RenderChart(const Workbook& wb, const Chart& c, const QSize& pixels) {
  Q_UNUSED(wb);
  QImage img(pixels.expandedTo(QSize(10, 10)), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QChart* chart = c.type == ChartType::Radar ? new QPolarChart : new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  const QFont font = ChartFont(c.font);
  QFont titleFont = font;
  titleFont.setPointSizeF(font.pointSizeF() * 1.2);
  titleFont.setBold(true);
  chart->setTitleFont(titleFont);
  chart->setTitle(c.title);
  const QStringList cats = Categories(c);
  const bool horizontal = c.type == ChartType::Bar;
  auto addCategoryAxes = [&](QAbstractSeries* any, bool categoryAxis) {
    QAbstractAxis* catAxis = nullptr;
    if (categoryAxis) {
      auto* a = new QBarCategoryAxis;
      a->append(cats);
      catAxis = a;
    } else {
      catAxis = new QValueAxis;
    }
    auto* valAxis = new QValueAxis;
    if (c.grouping == ChartGrouping::PercentStacked && c.type != ChartType::Column && c.type != ChartType::Bar)
      valAxis->setRange(0, 100);
    for (QAbstractAxis* a : {catAxis, static_cast<QAbstractAxis*>(valAxis)}) {
      a->setLabelsFont(font);
      a->setTitleFont(font);
    }
    catAxis->setTitleText(c.categoryTitle);
    valAxis->setTitleText(c.valueTitle);
    chart->addAxis(catAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
      s->attachAxis(catAxis);
      s->attachAxis(valAxis);
    }
    Q_UNUSED(any);
  };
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
      for (const ChartSeries& s : c.series) {
        auto* set = new QBarSet(s.name);
        for (double v : s.values) set->append(ValueOr0(v));
        bars->append(set);
      }
      chart->addSeries(bars);
      addCategoryAxes(bars, true);
      break;
    }
    case ChartType::Line:
    case ChartType::Area: {
      std::vector<double> base(size_t(cats.size()), 0.0);
      std::vector<double> total(size_t(cats.size()), 0.0);
      if (c.grouping == ChartGrouping::PercentStacked)
        for (const ChartSeries& s : c.series)
          for (qsizetype i = 0; i < s.values.size() && i < cats.size(); ++i)
            total[size_t(i)] += std::fabs(ValueOr0(s.values[i]));
      QLineSeries* lower = nullptr;
      for (const ChartSeries& s : c.series) {
        auto* line = new QLineSeries;
        line->setName(s.name);
        for (qsizetype i = 0; i < s.values.size() && i < cats.size(); ++i) {
          double v = s.values[i];
          if (std::isnan(v) && c.grouping == ChartGrouping::Standard) continue;  // a gap
          v = ValueOr0(v);
          if (c.grouping == ChartGrouping::PercentStacked) v = total[size_t(i)] ? v * 100 / total[size_t(i)] : 0;
          if (c.grouping != ChartGrouping::Standard) {
            base[size_t(i)] += v;
            v = base[size_t(i)];
          }
          line->append(double(i), v);
        }
        line->setPointsVisible(c.markers);
        if (c.type == ChartType::Area) {
          QLineSeries* upperCopy = line;
          auto* area = new QAreaSeries(upperCopy, c.grouping != ChartGrouping::Standard ? lower : nullptr);
          area->setName(s.name);
          chart->addSeries(area);
          if (c.grouping != ChartGrouping::Standard) {
            lower = new QLineSeries;
            for (const QPointF& pt : upperCopy->points()) lower->append(pt);
          }
        } else {
          chart->addSeries(line);
        }
      }
      if (!chart->series().isEmpty()) {
        auto* catAxis = new QCategoryAxis;
        catAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (qsizetype i = 0; i < cats.size(); ++i) catAxis->append(cats[i], double(i));
        catAxis->setRange(0, std::max(1.0, double(cats.size() - 1)));
        auto* valAxis = new QValueAxis;
        catAxis->setLabelsFont(font);
        catAxis->setTitleFont(font);
        valAxis->setLabelsFont(font);
        valAxis->setTitleFont(font);
        catAxis->setTitleText(c.categoryTitle);
        valAxis->setTitleText(c.valueTitle);
        chart->addAxis(catAxis, Qt::AlignBottom);
        chart->addAxis(valAxis, Qt::AlignLeft);
        for (QAbstractSeries* s : chart->series()) {
          s->attachAxis(catAxis);
          s->attachAxis(valAxis);
        }
      }
      break;
    }
    case ChartType::Pie:
    case ChartType::Doughnut: {
      auto* pie = new QPieSeries;
      if (!c.series.isEmpty()) {
        const ChartSeries& s = c.series.front();
        for (qsizetype i = 0; i < s.values.size(); ++i)
          if (!std::isnan(s.values[i]) && s.values[i] > 0) pie->append(cats.value(i), s.values[i]);
      }
      if (c.type == ChartType::Doughnut) pie->setHoleSize(0.45);
      chart->addSeries(pie);
      break;
    }
    case ChartType::Scatter: {
      for (const ChartSeries& s : c.series) {
        QXYSeries* xy = c.lines ? static_cast<QXYSeries*>(new QLineSeries) : new QScatterSeries;
        xy->setName(s.name);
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
        }
      }
      break;
    }
    case ChartType::Radar: {
      auto* polar = static_cast<QPolarChart*>(chart);
      auto* angular = new QCategoryAxis;
      for (qsizetype i = 0; i < cats.size(); ++i) angular->append(cats[i], double(i + 1));
      angular->setRange(0, double(cats.size()));
      angular->setLabelsFont(font);
      auto* radial = new QValueAxis;
      radial->setLabelsFont(font);
      polar->addAxis(angular, QPolarChart::PolarOrientationAngular);
      polar->addAxis(radial, QPolarChart::PolarOrientationRadial);
      for (const ChartSeries& s : c.series) {
        auto* line = new QLineSeries;
        line->setName(s.name);
        for (qsizetype i = 0; i < s.values.size(); ++i) line->append(double(i), ValueOr0(s.values[i]));
        if (!s.values.isEmpty()) line->append(double(s.values.size()), ValueOr0(s.values.front()));
        line->setPointsVisible(c.markers);
        polar->addSeries(line);
        line->attachAxis(angular);
        line->attachAxis(radial);
      }
      break;
    }
  }
  // Value axes start at zero for positive data and end on round numbers, as a spreadsheet draws them.
  for (QAbstractAxis* a : chart->axes()) {
    auto* v = qobject_cast<QValueAxis*>(a);
    if (!v || c.type == ChartType::Scatter || c.type == ChartType::Radar) continue;
    if (v->min() > 0) v->setMin(0);
    v->applyNiceNumbers();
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
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  scene.render(&p, QRectF(QPointF(0, 0), QSizeF(img.size())), scene.sceneRect());
  return img;
}

QImage RenderRange(const Sheet& sheet, const Range& range, double scale) {
  const Range extent = ContentExtent(sheet);
  const SheetLayout L(sheet, std::max(range.row2, extent.row2), std::max(range.col2, extent.col2));
  const QRectF area(QPointF(L.Left(range.col1), L.Top(range.row1)),
                    QPointF(L.Left(range.col2 + 1), L.Top(range.row2 + 1)));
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
