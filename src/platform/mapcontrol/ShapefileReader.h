// Reading a shapefile (.shp, .shx and .dbf by the same base name) into memory with shapelib.
//
// Every file is opened through a name resolved without regard to case, read whole and closed:
// no handle stays open, so the files may be replaced or deleted while the map shows them.
// Damaged input gives an error and no layer: a missing file (53), or an empty file, a bad header, a
// record that cannot be read or holds coordinates that are not finite numbers, a table whose
// row count differs from the shapefile's record count or whose rows do not fit the file, a field
// that does not fit its record (321). A layer past the limits (records, points, table cells, and
// the bytes its shapes and table take together) is refused with the limit named (7), before what
// passes them is read: each record's count of points is checked before its points when the
// record is large enough to pass the limit, and the table's rows before they are read.
// Record i of the layer is row i of the table; null records stay records and are never drawn.
// Text fields are decoded by the table's declared code page when it says UTF-8, otherwise as
// Windows-1252; their right padding is removed, leading blanks stay.
#pragma once

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/error/Error.h"
#include "platform/mapcontrol/Geometry.h"

namespace qv::mapcontrol {

struct FieldInfo {
  QString name;     // as stored
  char type = 'C';  // the dBase type letter: C, N, F, L, D, ...
  int width = 0;
  int decimals = 0;
  int offset = 0;  // where its cell starts in a row
};

// A layer's shapes, handed out by value. A layer of single points keeps only their coordinates
// (16 bytes a record, a null record as not-a-number). Others keep every record's points in one
// store (16 bytes a point, 4 a part) and a box, a type and a first part a record (37 bytes): no
// object per record, so a layer of millions of points takes little more than its coordinates.
class ShapeList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Shape;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Shape;
    const_iterator(const ShapeList* list, size_t i) : list_(list), i_(i) {}
    Shape operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const ShapeList* list_;
    size_t i_;
  };

  size_t size() const { return points_.size() + types_.size(); }
  bool empty() const { return size() == 0; }
  Shape operator[](size_t i) const;
  Shape at(size_t i) const;  // throws std::out_of_range past the end
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // What drawing and searching ask of every record, without making its shape.
  int typeAt(size_t i) const {
    if (types_.empty()) return std::isnan(points_[i].x) ? kNoShapeType : kPointShape;
    return types_[i];
  }
  MapRect boundsAt(size_t i) const {
    if (types_.empty()) return {points_[i].x, points_[i].y, points_[i].x, points_[i].y};
    return boxes_[i];
  }

  // Building: a list holds points only or shapes only.
  void push_back(const Shape& s);
  void pushPoint(const MapPoint& p);  // not-a-number for a null record
  void reservePoints(size_t n) { points_.reserve(n); }
  // Readers add a record's parts straight into the store (PointStore::endPart after each part's
  // points), then the record; a record of no part is null.
  PointStore& store() { return *store_; }
  const PointStore& store() const { return *store_; }
  bool pointRecords() const { return types_.empty(); }  // held as coordinates alone
  void reserveRecords(size_t n);
  void endRecord(int shapeType, const MapRect& bounds);
  // Gives back room reserved beyond what was read.
  void squeeze();

 private:
  void pointRecord(const MapPoint& p);  // a record of a single point (or a null one), of no part

  std::vector<MapPoint> points_;
  std::shared_ptr<PointStore> store_ = std::make_shared<PointStore>();
  std::vector<quint32> firstParts_{0};  // record i: parts [firstParts_[i], firstParts_[i + 1])
  std::vector<MapRect> boxes_;
  std::vector<quint8> types_;
};

// What one shapefile holds. Never changed after reading, so layers and drawing cycles share it.
struct LayerData {
  QString file;
  int fileShapeType = 0;  // shapelib's number
  int shapeType = kNoShapeType;
  MapRect extent;  // the header's box
  ShapeList shapes;
  std::vector<FieldInfo> fields;
  // The table's rows as the file holds them (rowLength bytes each), decoded when a cell is asked
  // for: a text per cell would take several times the file.
  QByteArray rows;
  int rowLength = 0;
  bool utf8 = false;  // the table declares UTF-8; otherwise Windows-1252

  int recordCount() const { return static_cast<int>(shapes.size()); }
  int fieldIndex(const QString& name) const;  // without case; -1 when absent
  // Text without its right padding (numbers, dates and flags without leading blanks either);
  // empty for a null cell.
  QString cell(int record, int field) const;
  bool isNull(int record, int field) const;
};

// The control's shape type for a shapelib type (multipoints count as points).
int ControlShapeType(int shapelibType);

// What one layer may hold: far more than the maps a user draws, well below what would take the
// machine's memory. A point takes 16 bytes, a record 37 more unless the layer is of single
// points, a row of the table what the file gives it; drawing adds nothing that lasts.
struct ShapefileLimits {
  qint64 maxRecords = 4'000'000;
  qint64 maxPoints = 4'000'000;
  qint64 maxCells = 16'000'000;               // records times fields of the table
  qint64 maxBytes = qint64(512) * 1024 * 1024;  // the shapes and the table's rows together
};

// Reads the shapefile at `shpPath` (its extension may be in any case, or absent); the error
// when the files cannot be read or pass the limits.
Result<std::shared_ptr<const LayerData>> ReadShapefile(const QString& shpPath, const ShapefileLimits& limits = {});

}  // namespace qv::mapcontrol
