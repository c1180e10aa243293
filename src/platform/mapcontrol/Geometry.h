// Map geometry: points, rectangles and the shapes a layer holds, in map units.
//
// A rectangle's top is its greatest y, as on a map. A shape's parts are runs of points: a
// polygon's rings (always closed here, whatever the file held), a line's parts, or a point (one
// part of one point; a multipoint has one point per part). The points live in a store that a
// whole layer shares (one array of coordinates and one of part offsets), so a shape taken from a
// layer copies nothing and a layer holds no object per record; a shape built alone has a store
// of its own. Bounds are computed once. A single point is held in its bounds alone (no store);
// its part is made when asked.
// A null shape has no parts and is never drawn, found by a search or labelled.
#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QtGlobal>

#include <memory>
#include <span>
#include <vector>

namespace qv::mapcontrol {

// The control's shape type numbers (not shapelib's, whose 21 and 23 mean other things).
enum ShapeType { kNoShapeType = 0, kPointShape = 21, kLineShape = 22, kPolygonShape = 23 };

struct MapPoint {
  double x = 0;
  double y = 0;
};

struct MapRect {
  double left = 0, top = 0, right = 0, bottom = 0;  // top >= bottom

  double width() const { return right - left; }
  double height() const { return top - bottom; }
  bool isNull() const { return width() <= 0 && height() <= 0; }
  bool contains(const MapPoint& p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
  // Touching edges count as overlapping.
  bool intersects(const MapRect& r) const {
    return r.left <= right && r.right >= left && r.bottom <= top && r.top >= bottom;
  }
  MapRect united(const MapRect& r) const;
  MapPoint center() const { return {(left + right) / 2, (top + bottom) / 2}; }
  bool operator==(const MapRect&) const = default;

  // From two corners in any order.
  static MapRect fromCorners(const MapPoint& a, const MapPoint& b);
  // The zoom-out tools' extent: centred on p, twice as wide and as high as this one.
  MapRect zoomedOutAround(const MapPoint& p) const {
    return {p.x - width(), p.y + height(), p.x + width(), p.y - height()};
  }
};

// The points of shapes held together: part k is points [partStarts[k], partStarts[k + 1]).
struct PointStore {
  std::vector<QPointF> points;
  std::vector<quint32> partStarts{0};

  int partCount() const { return static_cast<int>(partStarts.size()) - 1; }
  std::span<const QPointF> part(quint32 k) const {
    return {points.data() + partStarts[k], size_t(partStarts[k + 1] - partStarts[k])};
  }
  // Ends the part begun after the last one; a polygon's ring is closed first when it is not.
  void endPart(bool closeRing) {
    const quint32 start = partStarts.back();
    if (closeRing && points.size() > start && points[start] != points.back()) points.push_back(points[start]);
    partStarts.push_back(static_cast<quint32>(points.size()));
  }
};

class Shape {
 public:
  Shape() = default;  // a null shape
  static Shape point(const MapPoint& p);
  static Shape multiPoint(const QPolygonF& points);
  static Shape line(QList<QPolygonF> parts);
  static Shape polygon(QList<QPolygonF> rings);  // rings are closed when they are not
  static Shape rectangle(const MapRect& r);
  // Parts [firstPart, firstPart + partCount) of a shared store, none of them empty.
  static Shape inStore(int shapeType, std::shared_ptr<const PointStore> store, quint32 firstPart, quint32 partCount,
                       const MapRect& bounds);

  int shapeType() const { return type_; }
  bool isNull() const { return type_ == kNoShapeType; }
  int partCount() const { return singlePoint() ? 1 : static_cast<int>(partCount_); }
  // Part k's points, held by the store (a single point's by the shape itself).
  std::span<const QPointF> part(int k) const {
    if (singlePoint()) return {&point_, 1};
    return store_->part(firstPart_ + quint32(k));
  }
  // The parts copied out, for callers that keep or change them.
  QList<QPolygonF> parts() const;
  const MapRect& bounds() const { return bounds_; }
  // Calls f(QPointF) for every point without copying (how markers are drawn).
  template <typename F>
  void forEachPoint(F&& f) const {
    for (int k = 0; k < partCount(); ++k)
      for (const QPointF& p : part(k)) f(p);
  }
  int pointCount() const;

  // A polygon: the area-weighted centroid over all rings, holes (opposite winding) subtracted;
  // a polygon of no area its box centre. A point: the point (a multipoint: its first point).
  // A line: the midpoint of its longest part, measured along the part.
  MapPoint centroid() const;

  // Polygon only: inside by the even-odd rule (a point in a hole is outside); on an edge counts.
  bool contains(const MapPoint& p) const;

  // The least distance from p: 0 inside a polygon; lines by their nearest segment (rings count
  // as lines too); points by straight distance.
  double distanceTo(const MapPoint& p) const;

 private:
  static Shape ofParts(int shapeType, QList<QPolygonF> parts);
  bool singlePoint() const { return type_ == kPointShape && !store_; }

  int type_ = kNoShapeType;
  MapRect bounds_;
  QPointF point_;  // a single point
  std::shared_ptr<const PointStore> store_;
  quint32 firstPart_ = 0, partCount_ = 0;
};

}  // namespace qv::mapcontrol
