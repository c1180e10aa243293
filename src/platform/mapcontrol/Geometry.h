// Map geometry: points, rectangles and the shapes a layer holds, in map units.
//
// A rectangle's top is its greatest y, as on a map. A shape keeps its parts as polygons of map
// points: a polygon's rings (always closed here, whatever the file held), a line's parts, or a
// point (one part of one point; a multipoint has one point per part). Bounds are computed once.
// A single point is held in its bounds alone (no list), so a layer of millions of points takes
// little more than its coordinates; its parts are made when asked.
// A null shape has no parts and is never drawn, found by a search or labelled.
#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>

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

class Shape {
 public:
  Shape() = default;  // a null shape
  static Shape point(const MapPoint& p);
  static Shape multiPoint(const QPolygonF& points);
  static Shape line(QList<QPolygonF> parts);
  static Shape polygon(QList<QPolygonF> rings);  // rings are closed when they are not
  static Shape rectangle(const MapRect& r);
  // For readers that found the bounds while copying the points: parts as above, no empty part.
  static Shape withBounds(int shapeType, QList<QPolygonF> parts, const MapRect& bounds);

  int shapeType() const { return type_; }
  bool isNull() const { return type_ == kNoShapeType; }
  // By value: a single point's part is made here; other shapes share theirs.
  QList<QPolygonF> parts() const;
  const MapRect& bounds() const { return bounds_; }
  // Calls f(QPointF) for every point without making parts (how markers are drawn).
  template <typename F>
  void forEachPoint(F&& f) const {
    if (singlePoint()) {
      f(QPointF(bounds_.left, bounds_.top));
      return;
    }
    for (const QPolygonF& part : parts_)
      for (const QPointF& p : part) f(p);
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
  void computeBounds();
  bool singlePoint() const { return type_ == kPointShape && parts_.isEmpty(); }

  int type_ = kNoShapeType;
  QList<QPolygonF> parts_;
  MapRect bounds_;
};

}  // namespace qv::mapcontrol
