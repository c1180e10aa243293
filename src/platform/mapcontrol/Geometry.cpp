/*
 * Builds shapes from loose points or from a range of a shared store, and answers where a shape's
 * centre is, whether it holds a point and how far away a point lies. Lines, polygons and
 * multipoints pass through ofParts, which fills a store of their own and hands it to inStore, the
 * same entry that shared stores use. The queries read points through part(), so they need not know
 * who owns them. They rely on no part being empty and on polygon rings ending with their first
 * point.
 */
#include "platform/mapcontrol/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::mapcontrol {

MapRect MapRect::united(const MapRect& r) const {
  // The greater y is the top, hence max for top and min for bottom. A default rectangle counts as
  // the point (0, 0) and would stretch the result to the origin.
  return {std::min(left, r.left), std::max(top, r.top), std::max(right, r.right), std::min(bottom, r.bottom)};
}

MapRect MapRect::fromCorners(const MapPoint& a, const MapPoint& b) {
  return {std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

// Leaves store_ empty, which together with the type is how part() and partCount() recognise a
// single point.
Shape Shape::point(const MapPoint& p) {
  Shape s;
  s.type_ = kPointShape;
  s.bounds_ = {p.x, p.y, p.x, p.y};
  s.point_ = QPointF(p.x, p.y);
  return s;
}

Shape Shape::inStore(int shapeType, std::shared_ptr<const PointStore> store, quint32 firstPart, quint32 partCount,
                     const MapRect& bounds) {
  Shape s;
  // Without parts or a store the result is a null shape and the given bounds are dropped.
  // Otherwise the bounds are taken as given, not checked against the points.
  if (partCount == 0 || !store) return s;
  s.type_ = shapeType;
  s.store_ = std::move(store);
  s.firstPart_ = firstPart;
  s.partCount_ = partCount;
  s.bounds_ = bounds;
  return s;
}

// A store of the shape's own, its empty parts dropped and its bounds found.
Shape Shape::ofParts(int shapeType, QList<QPolygonF> parts) {
  auto store = std::make_shared<PointStore>();
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const QPolygonF& part : parts) {
    // An empty part would break the promise that part(k) has a first point, which centroid() reads
    // without a check.
    if (part.isEmpty()) continue;
    for (const QPointF& p : part) {
      store->points.push_back(p);
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y());
      maxY = std::max(maxY, p.y());
    }
    store->endPart(shapeType == kPolygonShape);
  }
  // Read before the call, because the store is moved away among the arguments. If no part was
  // left, the count of 0 makes inStore return a null shape and the infinite bounds are never kept.
  const quint32 count = static_cast<quint32>(store->partCount());
  return inStore(shapeType, std::move(store), 0, count, MapRect{minX, maxY, maxX, minY});
}

QList<QPolygonF> Shape::parts() const {
  QList<QPolygonF> out;
  out.reserve(partCount());
  for (int k = 0; k < partCount(); ++k) {
    const std::span<const QPointF> p = part(k);
    out.append(QPolygonF(QList<QPointF>(p.begin(), p.end())));
  }
  return out;
}

Shape Shape::multiPoint(const QPolygonF& points) {
  QList<QPolygonF> parts;
  // One part per point, so that pointCount and distanceTo treat the points as separate and no
  // segment joins them.
  for (const QPointF& p : points) parts.append(QPolygonF{p});
  return ofParts(kPointShape, std::move(parts));
}

Shape Shape::line(QList<QPolygonF> parts) { return ofParts(kLineShape, std::move(parts)); }

Shape Shape::polygon(QList<QPolygonF> rings) { return ofParts(kPolygonShape, std::move(rings)); }

Shape Shape::rectangle(const MapRect& r) {
  QPolygonF ring{QPointF(r.left, r.bottom), QPointF(r.left, r.top), QPointF(r.right, r.top), QPointF(r.right, r.bottom),
                 QPointF(r.left, r.bottom)};
  return polygon({ring});
}

// A ring's closing point counts too: a rectangle has 5 points.
int Shape::pointCount() const {
  int n = 0;
  for (int k = 0; k < partCount(); ++k) n += static_cast<int>(part(k).size());
  return n;
}

MapPoint Shape::centroid() const {
  if (isNull()) return bounds_.center();
  if (type_ == kPointShape) return {part(0)[0].x(), part(0)[0].y()};
  if (type_ == kLineShape) {
    std::span<const QPointF> longest = part(0);
    double longestLength = -1;
    for (int k = 0; k < partCount(); ++k) {
      const std::span<const QPointF> p = part(k);
      double length = 0;
      for (size_t i = 1; i < p.size(); ++i) length += std::hypot(p[i].x() - p[i - 1].x(), p[i].y() - p[i - 1].y());
      // Starting from -1 lets a part of zero length be chosen; on a tie the earlier part stays.
      if (length > longestLength) {
        longestLength = length;
        longest = p;
      }
    }
    double half = longestLength / 2;
    for (size_t i = 1; i < longest.size(); ++i) {
      const QPointF a = longest[i - 1], b = longest[i];
      const double step = std::hypot(b.x() - a.x(), b.y() - a.y());
      // For (0,0), (4,0), (4,2) the length is 6 and half is 3. The first step is 4, so t is 0.75
      // and the result is (3,0). Steps of zero length are passed over, which avoids a division by
      // zero.
      if (step > 0 && half <= step) {
        const double t = half / step;
        return {a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y())};
      }
      half -= step;
    }
    return {longest[0].x(), longest[0].y()};
  }
  if (type_ == kPolygonShape) {
    // Signed areas: rings of opposite winding cancel, which subtracts the holes. Coordinates are
    // taken relative to the box corner so that large map coordinates keep their precision.
    const double ox = bounds_.left, oy = bounds_.bottom;
    // area2 is twice the signed area, so the centroid's usual divisor of six areas is 3 * area2. A
    // 2 by 2 square with its corner at (10,10) gives area2 = -8 and cx = -24, so x = 10 + 1 = 11.
    // The sign cancels, so the winding of the whole polygon does not matter.
    double area2 = 0, cx = 0, cy = 0;
    for (int k = 0; k < partCount(); ++k) {
      const std::span<const QPointF> ring = part(k);
      for (size_t i = 1; i < ring.size(); ++i) {
        const double x0 = ring[i - 1].x() - ox, y0 = ring[i - 1].y() - oy, x1 = ring[i].x() - ox, y1 = ring[i].y() - oy;
        const double cross = x0 * y1 - x1 * y0;
        area2 += cross;
        cx += (x0 + x1) * cross;
        cy += (y0 + y1) * cross;
      }
    }
    const double scale = std::max({std::abs(bounds_.width()), std::abs(bounds_.height()), 1e-300});
    // The limit grows with the square of the box's longer side, as areas do. A polygon flatter
    // than that would divide by almost nothing, so it falls through to the box centre.
    if (std::abs(area2) > 1e-12 * scale * scale) return {ox + cx / (3 * area2), oy + cy / (3 * area2)};
  }
  return bounds_.center();
}

bool Shape::contains(const MapPoint& p) const {
  if (type_ != kPolygonShape || !bounds_.contains(p)) return false;
  bool inside = false;
  for (int k = 0; k < partCount(); ++k) {
    const std::span<const QPointF> ring = part(k);
    for (size_t i = 1; i < ring.size(); ++i) {
      const QPointF a = ring[i - 1], b = ring[i];
      // On the edge itself: inside.
      const double cross = (b.x() - a.x()) * (p.y - a.y()) - (b.y() - a.y()) * (p.x - a.x());
      if (cross == 0 && p.x >= std::min(a.x(), b.x()) && p.x <= std::max(a.x(), b.x()) &&
          p.y >= std::min(a.y(), b.y()) && p.y <= std::max(a.y(), b.y()))
        return true;
      // Counts crossings of a ray to the right of p. The uneven comparison counts a vertex shared
      // by a rising pair of edges once, and it skips level edges, so the division below never
      // meets zero. All rings share one flag, so a hole flips it back whatever its winding.
      if ((a.y() > p.y) != (b.y() > p.y)) {
        const double x = a.x() + (p.y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        if (p.x < x) inside = !inside;
      }
    }
  }
  return inside;
}

namespace {
double SegmentDistance(const QPointF& a, const QPointF& b, const MapPoint& p) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x()) * dx + (p.y - a.y()) * dy) / len2 : 0;
  // Beyond an end the nearest point is that end: from (0,0) to (4,0) with p at (7,4), t is 1.75,
  // clamped to 1, and the distance is 5. A segment of no length uses t = 0, its start.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x() + t * dx), p.y - (a.y() + t * dy));
}
}  // namespace

double Shape::distanceTo(const MapPoint& p) const {
  if (isNull()) return std::numeric_limits<double>::infinity();
  if (type_ == kPolygonShape && contains(p)) return 0;
  double best = std::numeric_limits<double>::infinity();
  for (int k = 0; k < partCount(); ++k) {
    const std::span<const QPointF> run = part(k);
    // A run of one point has no segment, so the loop below would leave it out.
    if (run.size() == 1) best = std::min(best, std::hypot(p.x - run[0].x(), p.y - run[0].y()));
    for (size_t i = 1; i < run.size(); ++i) best = std::min(best, SegmentDistance(run[i - 1], run[i], p));
  }
  return best;
}

}  // namespace qv::mapcontrol
