// The geometry that shapefiles are read into and written from: points, rectangles, parts (one
// ring or line of points) and polygons (a list of parts), with a common read-only view of a
// shape's box and its null marker (IShape).
//
// Invariants: the vertical axis grows upwards (Top is the greatest Y, Bottom the least); a box
// is never reordered, whatever is stored is reported. Lists hold shared objects (adding a point
// stores the caller's point, not a copy) and are addressed from 1 to Count. A part's or a
// polygon's box grows only through Add: moving a point that was added changes no box. Removing
// a point rebuilds the part's box from the points left; removing a part leaves the polygon's
// box as it was. Failures come back as values: 527 (above the object error base) for an Add
// without an object, 9 for a position outside 1 to Count.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "platform/error/Error.h"

namespace qv::maps {

// Errors of the geometry and shapefile classes are numbered above the base of object errors.
inline constexpr long kObjectErrorBase = -2147221504;  // 0x80040000 as a signed 32-bit number
inline constexpr long kErrRecordMismatch = kObjectErrorBase + 517;
inline constexpr long kErrOffsetPastIndex = kObjectErrorBase + 518;
inline constexpr long kErrBadFileCode = kObjectErrorBase + 519;
inline constexpr long kErrShapeTypeMismatch = kObjectErrorBase + 526;
inline constexpr long kErrNotAShape = kObjectErrorBase + 527;
// Reading past the end of a file, as the runtime numbers it.
inline constexpr long kErrInputPastEnd = 62;

class IShape {
 public:
  virtual ~IShape() = default;
  virtual double Top() const = 0;
  virtual double Bottom() const = 0;
  virtual double Left() const = 0;
  virtual double Right() const = 0;
  bool IsNull() const { return null_; }
  void MakeNull(bool flag) { null_ = flag; }  // coordinates and box are not touched

 private:
  bool null_ = false;
};

class CPoint final : public IShape {
 public:
  CPoint() = default;
  CPoint(double x, double y) : X(x), Y(y) {}
  double X = 0;
  double Y = 0;
  double Top() const override { return Y; }
  double Bottom() const override { return Y; }
  double Left() const override { return X; }
  double Right() const override { return X; }
};

class CRect final : public IShape {
 public:
  double Top() const override { return top_; }
  double Bottom() const override { return bottom_; }
  double Left() const override { return left_; }
  double Right() const override { return right_; }
  void SetTop(double v) { top_ = v; }
  void SetBottom(double v) { bottom_ = v; }
  void SetLeft(double v) { left_ = v; }
  void SetRight(double v) { right_ = v; }
  void MakeEmpty() { MakeXY(0, 0, 0, 0); }
  // Left := p1.X, Top := p1.Y, Right := p2.X, Bottom := p2.Y, without reordering.
  void Make(const CPoint& p1, const CPoint& p2) { MakeXY(p1.X, p1.Y, p2.X, p2.Y); }
  void MakeXY(double left, double top, double right, double bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
  }

 private:
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// One ring (or line) of points. Not a shape of its own: it has a box but no null marker.
class CPart {
 public:
  using PointRef = std::shared_ptr<CPoint>;

  double Left() const { return box_.Left(); }
  double Right() const { return box_.Right(); }
  double Top() const { return box_.Top(); }
  double Bottom() const { return box_.Bottom(); }
  // These write the box only; the points are not checked.
  void SetLeft(double v) { box_.SetLeft(v); }
  void SetRight(double v) { box_.SetRight(v); }
  void SetTop(double v) { box_.SetTop(v); }
  void SetBottom(double v) { box_.SetBottom(v); }

  int Count() const { return static_cast<int>(points_.size()); }
  Result<PointRef> Item(int position) const;  // 1-based; 9 outside 1 to Count
  Error Add(PointRef point);                  // 527 without a point; grows the box
  Error Remove(int position);                 // rebuilds the box from the points left
  void Reserve(int count) { points_.reserve(static_cast<size_t>(count)); }

  // The points in list order.
  std::vector<PointRef>::const_iterator begin() const { return points_.begin(); }
  std::vector<PointRef>::const_iterator end() const { return points_.end(); }

 private:
  void Grow(const CPoint& p, bool first);

  std::vector<PointRef> points_;
  CRect box_;
};

class CPolygon final : public IShape {
 public:
  using PartRef = std::shared_ptr<CPart>;

  int Count() const { return static_cast<int>(parts_.size()); }
  Result<PartRef> Item(int position) const;  // 1-based; 9 outside 1 to Count
  Error Add(PartRef part);                   // 527 without a part; the first part sets the box
  Error Remove(int position);                // the box is left as it was

  std::vector<PartRef>::const_iterator begin() const { return parts_.begin(); }
  std::vector<PartRef>::const_iterator end() const { return parts_.end(); }

  // The box as a reader sets it; the next Add of a first part replaces it.
  void SetBox(double left, double top, double right, double bottom) { box_.MakeXY(left, top, right, bottom); }
  int PointCount() const;  // all parts together

  double Top() const override { return box_.Top(); }
  double Bottom() const override { return box_.Bottom(); }
  double Left() const override { return box_.Left(); }
  double Right() const override { return box_.Right(); }

 private:
  std::vector<PartRef> parts_;
  CRect box_;
};

}  // namespace qv::maps
