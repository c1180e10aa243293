// Reading a shapefile (.shp, .shx and .dbf by the same base name) into memory with shapelib.
//
// Every file is opened through a name resolved without regard to case, read whole and closed:
// no handle stays open, so the files may be replaced or deleted while the map shows them.
// Damaged input gives an error and no layer: a missing file (53), or an empty file, a bad header, a
// record that cannot be read or holds coordinates that are not finite numbers, a table whose
// row count differs from the shapefile's record count or whose rows do not fit the file, a field
// that does not fit its record (321). A layer past the limits (records, points, table cells) is
// refused with the limit named (7), before what passes them is read: each record's count of
// points is checked before its points when the record is large enough to pass the limit.
// Record i of the layer is row i of the table; null records stay records and are never drawn.
// Text fields are decoded by the table's declared code page when it says UTF-8, otherwise as
// Windows-1252; their right padding is removed, leading blanks stay.
#pragma once

#include <QPainterPath>
#include <QString>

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
};

// What one shapefile holds. Never changed after reading, so layers and drawing cycles share it.
struct LayerData {
  QString file;
  int fileShapeType = 0;  // shapelib's number
  int shapeType = kNoShapeType;
  MapRect extent;  // the header's box
  std::vector<Shape> shapes;
  std::vector<FieldInfo> fields;
  std::vector<QString> cells;  // record after record, one per field
  std::vector<bool> nulls;     // the same order

  int recordCount() const { return static_cast<int>(shapes.size()); }
  int fieldIndex(const QString& name) const;  // without case; -1 when absent
  const QString& cell(int record, int field) const {
    return cells[static_cast<size_t>(record) * fields.size() + field];
  }
  bool isNull(int record, int field) const { return nulls[static_cast<size_t>(record) * fields.size() + field]; }

  // Map-unit paths of the shapes, built on the first drawing (drawing happens on one thread).
  const std::vector<QPainterPath>& paths() const;

 private:
  mutable std::vector<QPainterPath> paths_;
};

// The control's shape type for a shapelib type (multipoints count as points).
int ControlShapeType(int shapelibType);

// What one layer may hold: far more than the maps a user draws, well below what would take the
// machine's memory (a point takes about a hundred bytes once drawn).
struct ShapefileLimits {
  qint64 maxRecords = 4'000'000;
  qint64 maxPoints = 4'000'000;
  qint64 maxCells = 16'000'000;  // records times fields of the table
};

// Reads the shapefile at `shpPath` (its extension may be in any case, or absent); the error
// when the files cannot be read or pass the limits.
Result<std::shared_ptr<const LayerData>> ReadShapefile(const QString& shpPath, const ShapefileLimits& limits = {});

}  // namespace qv::mapcontrol
