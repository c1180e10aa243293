#include "platform/mapcontrol/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::mapcontrol {

MapRect MapRect::united(const MapRect& r) const {
  return {std::min(left, r.left), std::max(top, r.top), std::max(right, r.right), std::min(bottom, r.bottom)};
}

MapRect MapRect::fromCorners(const MapPoint& a, const MapPoint& b) {
  return {std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

Shape Shape::point(const MapPoint& p) {
  Shape s;
  s.type_ = kPointShape;
  s.bounds_ = {p.x, p.y, p.x, p.y};
  return s;
}

QList<QPolygonF> Shape::parts() const {
  if (singlePoint()) return {QPolygonF{QPointF(bounds_.left, bounds_.top)}};
  return parts_;
}

Shape Shape::multiPoint(const QPolygonF& points) {
  Shape s;
  if (points.isEmpty()) return s;
  s.type_ = kPointShape;
  for (const QPointF& p : points) s.parts_.append(QPolygonF{p});
  s.computeBounds();
  return s;
}

Shape Shape::line(QList<QPolygonF> parts) {
  Shape s;
  parts.removeIf([](const QPolygonF& p) { return p.isEmpty(); });
  if (parts.isEmpty()) return s;
  s.type_ = kLineShape;
  s.parts_ = std::move(parts);
  s.computeBounds();
  return s;
}

Shape Shape::polygon(QList<QPolygonF> rings) {
  Shape s;
  rings.removeIf([](const QPolygonF& p) { return p.isEmpty(); });
  if (rings.isEmpty()) return s;
  for (QPolygonF& ring : rings)
    if (ring.first() != ring.last()) ring.append(ring.first());
  s.type_ = kPolygonShape;
  s.parts_ = std::move(rings);
  s.computeBounds();
  return s;
}

Shape Shape::withBounds(int shapeType, QList<QPolygonF> parts, const MapRect& bounds) {
  Shape s;
  if (parts.isEmpty()) return s;
  if (shapeType == kPolygonShape)
    for (QPolygonF& ring : parts)
      if (ring.first() != ring.last()) ring.append(ring.first());
  s.type_ = shapeType;
  s.parts_ = std::move(parts);
  s.bounds_ = bounds;
  return s;
}

Shape Shape::rectangle(const MapRect& r) {
  QPolygonF ring{QPointF(r.left, r.bottom), QPointF(r.left, r.top), QPointF(r.right, r.top), QPointF(r.right, r.bottom),
                 QPointF(r.left, r.bottom)};
  return polygon({ring});
}

void Shape::computeBounds() {
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const QPolygonF& part : parts_)
    for (const QPointF& p : part) {
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y());
      maxY = std::max(maxY, p.y());
    }
  bounds_ = parts_.isEmpty() ? MapRect{} : MapRect{minX, maxY, maxX, minY};
}

int Shape::pointCount() const {
  if (singlePoint()) return 1;
  int n = 0;
  for (const QPolygonF& part : parts_) n += static_cast<int>(part.size());
  return n;
}

MapPoint Shape::centroid() const {
  if (singlePoint()) return {bounds_.left, bounds_.top};
  if (type_ == kPointShape) return {parts_.first().first().x(), parts_.first().first().y()};
  if (type_ == kLineShape) {
    const QPolygonF* longest = &parts_.first();
    double longestLength = -1;
    for (const QPolygonF& part : parts_) {
      double length = 0;
      for (qsizetype i = 1; i < part.size(); ++i)
        length += std::hypot(part[i].x() - part[i - 1].x(), part[i].y() - part[i - 1].y());
      if (length > longestLength) {
        longestLength = length;
        longest = &part;
      }
    }
    double half = longestLength / 2;
    for (qsizetype i = 1; i < longest->size(); ++i) {
      const QPointF a = (*longest)[i - 1], b = (*longest)[i];
      const double step = std::hypot(b.x() - a.x(), b.y() - a.y());
      if (step > 0 && half <= step) {
        const double t = half / step;
        return {a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y())};
      }
      half -= step;
    }
    return {longest->first().x(), longest->first().y()};
  }
  if (type_ == kPolygonShape) {
    // Signed areas: rings of opposite winding cancel, which subtracts the holes. Coordinates are
    // taken relative to the box corner so that large map coordinates keep their precision.
    const double ox = bounds_.left, oy = bounds_.bottom;
    double area2 = 0, cx = 0, cy = 0;
    for (const QPolygonF& ring : parts_)
      for (qsizetype i = 1; i < ring.size(); ++i) {
        const double x0 = ring[i - 1].x() - ox, y0 = ring[i - 1].y() - oy, x1 = ring[i].x() - ox, y1 = ring[i].y() - oy;
        const double cross = x0 * y1 - x1 * y0;
        area2 += cross;
        cx += (x0 + x1) * cross;
        cy += (y0 + y1) * cross;
      }
    const double scale = std::max({std::abs(bounds_.width()), std::abs(bounds_.height()), 1e-300});
    if (std::abs(area2) > 1e-12 * scale * scale) return {ox + cx / (3 * area2), oy + cy / (3 * area2)};
  }
  return bounds_.center();
}

bool Shape::contains(const MapPoint& p) const {
  if (type_ != kPolygonShape || !bounds_.contains(p)) return false;
  bool inside = false;
  for (const QPolygonF& ring : parts_)
    for (qsizetype i = 1; i < ring.size(); ++i) {
      const QPointF a = ring[i - 1], b = ring[i];
      // On the edge itself: inside.
      const double cross = (b.x() - a.x()) * (p.y - a.y()) - (b.y() - a.y()) * (p.x - a.x());
      if (cross == 0 && p.x >= std::min(a.x(), b.x()) && p.x <= std::max(a.x(), b.x()) &&
          p.y >= std::min(a.y(), b.y()) && p.y <= std::max(a.y(), b.y()))
        return true;
      if ((a.y() > p.y) != (b.y() > p.y)) {
        const double x = a.x() + (p.y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        if (p.x < x) inside = !inside;
      }
    }
  return inside;
}

namespace {
double SegmentDistance(const QPointF& a, const QPointF& b, const MapPoint& p) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x()) * dx + (p.y - a.y()) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x() + t * dx), p.y - (a.y() + t * dy));
}
}  // namespace

double Shape::distanceTo(const MapPoint& p) const {
  if (isNull()) return std::numeric_limits<double>::infinity();
  if (type_ == kPolygonShape && contains(p)) return 0;
  if (singlePoint()) return std::hypot(p.x - bounds_.left, p.y - bounds_.top);
  double best = std::numeric_limits<double>::infinity();
  for (const QPolygonF& part : parts_) {
    if (part.size() == 1) best = std::min(best, std::hypot(p.x - part[0].x(), p.y - part[0].y()));
    for (qsizetype i = 1; i < part.size(); ++i) best = std::min(best, SegmentDistance(part[i - 1], part[i], p));
  }
  return best;
}

}  // namespace qv::mapcontrol
