/*
 * Draws by two routes: lines and polygons become paths in map units under the MapTransform
 * combined with the painter's own transform, while markers and texts are placed in view pixels
 * through toPixel. DrawLayer walks the records and changes transform, pen and brush for paths only
 * when the kind of shape or the symbol changes; DrawShape draws one shape with the same helpers.
 * Both leave the painter's world transform as they found it, but not its pen and brush.
 */
#include "platform/mapcontrol/MapRender.h"

#include <QPainterPath>

#include "platform/mapcontrol/Renderer.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace qv::mapcontrol {

// The smaller of the two axis scales wins, so the whole extent fits: 200 by 100 map units in 400
// by 400 pixels give min(2, 4) = 2. An extent flat in one direction is scaled by the other alone,
// and a single point keeps scale 1.
MapTransform::MapTransform(const MapRect& extent, const QSizeF& viewPixels) : view_(viewPixels) {
  const double w = std::max(1.0, viewPixels.width()), h = std::max(1.0, viewPixels.height());
  const double ew = extent.width(), eh = extent.height();
  if (ew > 0 && eh > 0)
    scale_ = std::min(w / ew, h / eh);
  else if (ew > 0)
    scale_ = w / ew;
  else if (eh > 0)
    scale_ = h / eh;
  // toMap divides by the scale, so it must stay finite and above zero.
  if (!std::isfinite(scale_) || scale_ <= 0) scale_ = 1;
  cx_ = w / 2;
  cy_ = h / 2;
  const MapPoint c = extent.center();
  mx_ = std::isfinite(c.x) ? c.x : 0;
  my_ = std::isfinite(c.y) ? c.y : 0;
}

// The matrix form of toPixel; the two must agree, or markers would drift from the paths. With
// scale 2, map centre (100, 50) and pixel centre (200, 200) the offsets are 0 and 300, so y = 50
// lands on -100 + 300 = 200.
QTransform MapTransform::transform() const {
  return QTransform(scale_, 0, 0, -scale_, cx_ - mx_ * scale_, cy_ + my_ * scale_);
}

MapRect MapTransform::visible() const {
  const MapPoint a = toMap({0, 0}), b = toMap({std::max(1.0, view_.width()), std::max(1.0, view_.height())});
  return MapRect::fromCorners(a, b);
}

namespace {

QPen OutlinePen(quint32 color, double width) {
  QPen pen(OleColor(color));
  // Cosmetic, because paths are drawn in map units and the map scale would otherwise multiply the
  // width. The painter's enlargement is ignored as well, so callers multiply it in beforehand.
  pen.setCosmetic(true);
  pen.setWidthF(std::max(1.0, width));
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

struct Style {
  QPen pen;
  QBrush brush;
  bool ground = false;  // a pattern drawn on white first
};

// How polygons, lines and markers of a symbol look, decided once per layer or shape.
Style FillStyle(const Symbol& s, double enlargement) {
  Style st;
  // A style number has meaning only for its own symbol type; a symbol of another type is filled
  // with style 0.
  const int style = s.symbolType == kFillSymbol ? s.style : 0;
  const Qt::BrushStyle bs = FillBrushStyle(style);
  st.brush = bs == Qt::NoBrush ? QBrush(Qt::NoBrush) : QBrush(OleColor(s.color), bs);
  st.ground = PatternFill(style) && !s.seeThrough;
  // A polygon without a fill gets its outline even when the outline is off, since nothing of it
  // would show otherwise.
  st.pen = s.outline || bs == Qt::NoBrush ? OutlinePen(s.outlineColor, std::max(1.0, s.size) * enlargement)
                                          : QPen(Qt::NoPen);
  return st;
}

Style LineStyle(const Symbol& s, double enlargement) {
  Style st;
  st.pen = OutlinePen(s.color, std::max(1.0, s.size) * enlargement);
  st.pen.setStyle(LinePenStyle(s.symbolType == kLineSymbol ? s.style : 0));
  // drawPath also fills open paths, so a line must have no brush.
  st.brush = Qt::NoBrush;
  return st;
}

// The determinant is the factor for areas, so its root is the one for lengths: a threefold
// enlargement has determinant 9 and gives 3.
double Enlargement(const QPainter& p) { return std::sqrt(std::abs(p.worldTransform().determinant())); }

void DrawMarker(QPainter& painter, const QPointF& at, const Symbol& s) {
  const double size = std::max(1.0, s.size);
  const double r = size / 2;
  painter.setBrush(QBrush(OleColor(s.color)));
  painter.setPen(s.outline ? QPen(OleColor(s.outlineColor), 1) : QPen(Qt::NoPen));
  const int style = s.symbolType == kMarkerSymbol ? s.style : 0;
  switch (style) {
    case 1: painter.drawRect(QRectF(at.x() - r, at.y() - r, size, size)); break;
    case 2:
      painter.drawPolygon(
          QPolygonF{QPointF(at.x(), at.y() - r), QPointF(at.x() + r, at.y() + r), QPointF(at.x() - r, at.y() + r)});
      break;
    case 3: {
      // The cross has no area to fill, so its strokes take the fill colour in place of the outline
      // pen: size 10 gives strokes 2 wide, size 5 or less gives 1.
      QPen pen(OleColor(s.color), std::max(1.0, size / 5));
      painter.setPen(pen);
      painter.drawLine(QPointF(at.x() - r, at.y()), QPointF(at.x() + r, at.y()));
      painter.drawLine(QPointF(at.x(), at.y() - r), QPointF(at.x(), at.y() + r));
      break;
    }
    default:  // 0 circle, and 4 (a font character, which nothing defines) drawn as a circle
      painter.drawEllipse(at, r, r);
  }
}

void DrawMarkers(QPainter& painter, const Shape& shape, const Symbol& symbol, const MapTransform& t) {
  shape.forEachPoint([&](const QPointF& p) { DrawMarker(painter, t.toPixel({p.x(), p.y()}), symbol); });
}

// The shape's parts as a path in map units, into `path` (cleared first, so one path's room
// serves every feature of a drawing): each part a subpath, as QPainterPath::addPolygon adds it.
void SetPath(QPainterPath& path, const Shape& shape) {
  path.clear();
  // With the odd-even rule a ring inside another cuts a hole, whichever way either ring runs.
  path.setFillRule(Qt::OddEvenFill);
  for (int k = 0; k < shape.partCount(); ++k) {
    const std::span<const QPointF> part = shape.part(k);
    path.moveTo(part[0]);
    for (size_t i = 1; i < part.size(); ++i) path.lineTo(part[i]);
  }
  if (shape.shapeType() == kPolygonShape) path.closeSubpath();
}

// A pattern fill: the area filled white first, then the pattern and outline over it.
void DrawGrounded(QPainter& painter, const QPainterPath& path) {
  painter.fillPath(path, Qt::white);
  painter.drawPath(path);
}

}  // namespace

bool DrawLayer(QPainter& painter, const LayerData& data, const Symbol& symbol, const MapTransform& t,
               const std::function<bool()>& stop, const FeatureRenderer* renderer, int* next) {
  const MapRect visible = t.visible();
  const double enlargement = Enlargement(painter);
  const QTransform base = painter.worldTransform();
  // Qt applies the left factor first: map units to view pixels, then the enlargement.
  const QTransform mapped = t.transform() * base;
  // One look per symbol: the layer's own, or each of the renderer's, decided once per drawing.
  std::vector<Symbol> symbols{symbol};
  // Stays empty without a renderer, and each feature then takes symbol 0.
  std::vector<int> symbolOf;
  if (renderer) {
    symbols = renderer->symbols();
    symbolOf = renderer->symbolIndexes(data);
  }
  std::vector<Style> fills, lines;
  for (const Symbol& s : symbols) {
    fills.push_back(FillStyle(s, enlargement));
    lines.push_back(LineStyle(s, enlargement));
  }
  // Paths are made only for the features in view, one at a time, in one path's room.
  QPainterPath path;
  // What the painter is set up for now; the starting values match no feature, so the first one
  // sets everything.
  int kind = kNoShapeType, current = -1;
  bool ok = true;
  for (int i = next ? std::max(0, *next) : 0; i < data.recordCount(); ++i) {
    // Asked at records 63, 127, 191 and so on, before the record is drawn, so the index left in
    // *next is still to do. A drawing that reaches the end leaves *next alone; only the result
    // tells that it finished.
    if (stop && (i & 63) == 63 && stop()) {
      if (next) *next = i;
      ok = false;
      break;
    }
    if (data.shapes.typeAt(size_t(i)) == kNoShapeType || !data.shapes.boundsAt(size_t(i)).intersects(visible)) continue;
    const Shape s = data.shapes[size_t(i)];
    const int which = symbolOf.empty() ? 0 : symbolOf[size_t(i)];
    if (s.shapeType() == kPointShape) {
      // Markers are placed in view pixels, so the map transform must be off while they are drawn.
      if (kind != kPointShape) painter.setWorldTransform(base);
      kind = kPointShape;
      DrawMarkers(painter, s, symbols[size_t(which)], t);
      continue;
    }
    const Style& st = s.shapeType() == kPolygonShape ? fills[size_t(which)] : lines[size_t(which)];
    // Markers overwrite pen and brush, so a path after a point sets them again even for the same
    // symbol. The transform changes only when coming from points or from the start: going from a
    // line to a polygon keeps it.
    if (kind != s.shapeType() || current != which) {
      if (kind != s.shapeType() && (kind == kNoShapeType || kind == kPointShape)) painter.setWorldTransform(mapped);
      painter.setPen(st.pen);
      painter.setBrush(st.brush);
      kind = s.shapeType();
      current = which;
    }
    SetPath(path, s);
    if (st.ground) {
      DrawGrounded(painter, path);
      continue;
    }
    painter.drawPath(path);
  }
  painter.setWorldTransform(base);
  return ok;
}

void DrawShape(QPainter& painter, const Shape& shape, const Symbol& symbol, const MapTransform& t) {
  if (shape.isNull()) return;
  if (shape.shapeType() == kPointShape) {
    DrawMarkers(painter, shape, symbol, t);
    return;
  }
  // Measured before the map transform is set, or the map scale would count as enlargement and
  // thicken the lines.
  const double enlargement = Enlargement(painter);
  const Style st = shape.shapeType() == kPolygonShape ? FillStyle(symbol, enlargement) : LineStyle(symbol, enlargement);
  const QTransform base = painter.worldTransform();
  painter.setWorldTransform(t.transform() * base);
  painter.setPen(st.pen);
  painter.setBrush(st.brush);
  QPainterPath path;
  SetPath(path, shape);
  if (st.ground)
    DrawGrounded(painter, path);
  else
    painter.drawPath(path);
  painter.setWorldTransform(base);
}

void DrawText(QPainter& painter, const QString& text, const Shape& shape, const TextSymbol& symbol,
              const MapTransform& t) {
  if (shape.isNull() || text.isEmpty()) return;
  const QPointF at = t.toPixel(shape.centroid());
  if (!std::isfinite(at.x()) || !std::isfinite(at.y())) return;
  painter.setFont(symbol.font);
  painter.setPen(OleColor(symbol.color));
  // Centring needs a box, so one far wider than a text is laid evenly around the point.
  const double far = 100000;
  painter.drawText(QRectF(at.x() - far, at.y() - far, 2 * far, 2 * far), Qt::AlignCenter | Qt::TextDontClip, text);
}

}  // namespace qv::mapcontrol
