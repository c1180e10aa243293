// A map layer (one shapefile held in memory), the record sets its searches return, the layer
// collection of a map and the strings collection.
//
// Searches return records in file order. The only filter expression is the form
// `<field> = '<text>'` (the field found without case, '' standing for one quote in the text),
// compared exactly with the field's text; an empty expression takes every record; any other
// expression, or a search method the search cannot use, is refused with the error (5) instead
// of records.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

#include "platform/error/Error.h"
#include "platform/mapcontrol/Geometry.h"
#include "platform/mapcontrol/Labels.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/mapcontrol/ShapefileReader.h"
#include "platform/mapcontrol/Symbol.h"

namespace qv::mapcontrol {

enum SearchMethod { kSearchExtentOverlap = 0, kSearchPointInPolygon = 12 };

class Recordset {
 public:
  Recordset() = default;  // no records, no fields
  Recordset(std::shared_ptr<const LayerData> data, std::vector<int> records);

  bool eof() const { return pos_ >= static_cast<int>(records_.size()); }
  void moveFirst() { pos_ = 0; }
  void moveNext() {
    if (!eof()) ++pos_;
  }
  int count() const { return static_cast<int>(records_.size()); }

  // Attribute fields in table order; index fieldCount() is the geometry, named "Shape".
  int fieldCount() const;
  QString fieldName(int i) const;
  int fieldIndex(const QString& name) const;  // without case; -1 when absent
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

  // The current record's value: text for character and date fields, a whole number or a real
  // number for numeric fields, a Boolean for flags; an empty value for a null attribute, the
  // geometry field, or no current record.
  QVariant value(int i) const;
  QVariant value(const QString& name) const { return value(fieldIndex(name)); }
  QString valueAsString(int i) const;
  Shape shape() const;
  int recordNumber() const;  // the current record's position in the layer, -1 at the end

 private:
  std::shared_ptr<const LayerData> data_;
  std::vector<int> records_;
  int pos_ = 0;
};

class MapLayer {
 public:
  // Reads the three files into memory; the error when they cannot be read or pass the limits
  // (see ReadShapefile).
  static Result<std::unique_ptr<MapLayer>> open(const QString& shpPath, const ShapefileLimits& limits = {});
  explicit MapLayer(std::shared_ptr<const LayerData> data);

  QString file() const { return data_->file; }
  QString name, tag;
  bool visible = true;
  int shapeType() const { return data_->shapeType; }
  int layerType() const { return 0; }  // a feature layer
  // A new layer's symbol: points a black-outlined white circle of 7, lines solid black of 1,
  // polygons and other types the default fill.
  Symbol& symbol() { return symbol_; }
  // When set, the symbol of each feature (the layer's own symbol is then not used).
  std::shared_ptr<const FeatureRenderer> renderer;
  // When set, drawn over the layer's features while the layer is visible.
  std::shared_ptr<const LayerLabels> labels;
  const Symbol& symbol() const { return symbol_; }
  MapRect extent() const { return data_->extent; }

  Recordset records() const;
  Result<Recordset> searchShape(const Shape& shape, int method, const QString& expression) const;
  Result<Recordset> searchShape(const MapRect& rect, int method, const QString& expression) const;
  Result<Recordset> searchShape(const MapPoint& point, int method, const QString& expression) const;
  Result<Recordset> searchByDistance(const MapPoint& point, double distance, const QString& expression) const;

  const std::shared_ptr<const LayerData>& data() const { return data_; }

 private:
  template <typename Match>
  Result<Recordset> search(const MapRect& box, const QString& expression, Match match) const;

  std::shared_ptr<const LayerData> data_;
  Symbol symbol_;
};

// The layers of a map: index 0 is the top of the drawing order, drawn last.
class MapLayers {
 public:
  int count() const { return static_cast<int>(layers_.size()); }
  MapLayer* item(int index) const;            // null out of range
  MapLayer* item(const QString& name) const;  // without case; the lowest index wins
  void add(std::unique_ptr<MapLayer> layer);  // at index 0
  void remove(int index);
  void clear();
  void moveTo(int from, int to);
  MapRect fullExtent() const;  // the union of the layers' extents; empty without layers

  // For drawing cycles: the layers held (shared, so removing one mid-cycle is safe) and a
  // number that changes with every change of the collection.
  std::shared_ptr<MapLayer> shared(int index) const { return layers_[index]; }
  quint64 generation() const { return generation_; }
  quint64 emptiedAt() const { return emptiedAt_; }  // the generation at which the map last lost its last layer

 private:
  void changed();

  std::vector<std::shared_ptr<MapLayer>> layers_;
  quint64 generation_ = 0;
  quint64 emptiedAt_ = 0;
};

// An ordered collection of texts from index 0; with unique on, a text already held is refused.
class UniqueStrings {
 public:
  void setUnique(bool unique) { unique_ = unique; }
  bool add(const QString& text);  // false when refused
  int find(const QString& text) const { return static_cast<int>(items_.indexOf(text)); }
  int count() const { return static_cast<int>(items_.size()); }
  QString item(int index) const { return items_.value(index); }
  void clear() { items_.clear(); }

 private:
  bool unique_ = true;
  QStringList items_;
};

}  // namespace qv::mapcontrol
