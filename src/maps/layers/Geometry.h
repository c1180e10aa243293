// The geometry that shapefiles are read into and written from: points, rectangles, parts (one
// ring or line of points) and polygons (a list of parts), with a common read-only view of a
// shape's box and its null marker (IShape).
//
// Invariants: the vertical axis grows upwards (Top is the greatest Y, Bottom the least); a box
// is never reordered, whatever is stored is reported. Lists hold shared objects (adding a point
// stores the caller's point, not a copy; a part's points may also be held by value, see CPart)
// and are addressed from 1 to Count. A part's or a
// polygon's box grows only through Add: moving a point that was added changes no box. Removing
// a point rebuilds the part's box from the points left; removing a part leaves the polygon's
// box as it was. Failures come back as values: 527 (above the object error base) for an Add
// without an object, 9 for a position outside 1 to Count.
#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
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
//
// The coordinates lie in one array, 16 bytes a point in the order of a shapefile's points, so
// a part read from a file or built by value costs no object per point. A point given by
// reference stays the caller's object: the part keeps it beside the array (a second list that
// exists only once such a point is in the part) and reads that point through it. Item hands
// out the part's own point the same way: from then on that position is a shared object, and
// writing its X or Y moves the part's point (never its box).
class CPart {
 public:
  using PointRef = std::shared_ptr<CPoint>;
  // A point's coordinates, by value.
  struct Coord {
    double X;
    double Y;
  };
  static_assert(sizeof(Coord) == 16, "a point takes the 16 bytes it takes in a shapefile");

  double Left() const { return box_.Left(); }
  double Right() const { return box_.Right(); }
  double Top() const { return box_.Top(); }
  double Bottom() const { return box_.Bottom(); }
  // These write the box only; the points are not checked.
  void SetLeft(double v) { box_.SetLeft(v); }
  void SetRight(double v) { box_.SetRight(v); }
  void SetTop(double v) { box_.SetTop(v); }
  void SetBottom(double v) { box_.SetBottom(v); }

  int Count() const { return static_cast<int>(coords_.size()); }
  Result<PointRef> Item(int position) const;  // 1-based; 9 outside 1 to Count
  Error Add(PointRef point);                  // 527 without a point; grows the box
  void Add(double x, double y);               // a point by value; grows the box
  // Appends `count` points by value whose coordinates `fill` writes into the room it is given
  // (X then Y for each point, as a shapefile holds them), growing the box as Add does; nothing
  // is added when `fill` answers false.
  template <typename Fill>
  bool AppendFrom(int count, Fill&& fill) {
    if (count <= 0) return true;
    const size_t old = coords_.size();
    coords_.resize(old + static_cast<size_t>(count));
    if (!fill(coords_.data() + old)) {
      coords_.resize(old);
      return false;
    }
    GrowOver(old);
    if (!shared_.empty()) shared_.resize(coords_.size());
    return true;
  }
  Error Remove(int position);                 // rebuilds the box from the points left
  void Reserve(int count) { coords_.reserve(static_cast<size_t>(count)); }

  // The coordinates of the point at `index` (from 0, unchecked), as the part holds them now.
  Coord At(int index) const {
    const auto i = static_cast<size_t>(index);
    if (shared_.empty() || !shared_[i]) return coords_[i];
    return {shared_[i]->X, shared_[i]->Y};
  }
  // All coordinates in order, in one array, when no point of the part is a shared object;
  // null otherwise (read them with At).
  const Coord* Coords() const { return shared_.empty() ? coords_.data() : nullptr; }

  // The points in list order, by value.
  class CoordIterator {
   public:
    using value_type = Coord;
    using difference_type = std::ptrdiff_t;
    CoordIterator() = default;
    CoordIterator(const CPart* part, int index) : part_(part), coords_(part->Coords()), index_(index) {}
    Coord operator*() const { return coords_ ? coords_[index_] : part_->At(index_); }
    CoordIterator& operator++() {
      ++index_;
      return *this;
    }
    CoordIterator operator++(int) {
      CoordIterator old = *this;
      ++index_;
      return old;
    }
    bool operator==(const CoordIterator& o) const { return index_ == o.index_; }

   private:
    const CPart* part_ = nullptr;
    const Coord* coords_ = nullptr;  // all the points, when none is a shared object
    int index_ = 0;
  };
  struct CoordRange {
    const CPart* part;
    CoordIterator begin() const { return {part, 0}; }
    CoordIterator end() const { return {part, part->Count()}; }
  };
  CoordRange Points() const { return {this}; }

  // The points in list order as the part's own shared objects (each becomes one, as through
  // Item); Points() reads them without that.
  std::vector<PointRef>::const_iterator begin() const;
  std::vector<PointRef>::const_iterator end() const;

 private:
  void Grow(double x, double y, bool first);
  void GrowOver(size_t from);  // the box over the points from `from` on, as Add grows it
  const PointRef& Shared(size_t index) const;  // the shared object at `index`, made when missing

  // Room for points is not cleared first: a reader writes every coordinate at once.
  template <typename T>
  struct Uncleared : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U>
    struct rebind {
      using other = Uncleared<U>;
    };
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  std::vector<Coord, Uncleared<Coord>> coords_;
  // Empty, or one entry per point: the shared object holding that point, null for a point that
  // lives only in coords_.
  mutable std::vector<PointRef> shared_;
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
