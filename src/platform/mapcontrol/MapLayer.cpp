/*
 * Holds a layer's records, searches them and keeps the ordered list of layers. A search parses its
 * expression into a filter, narrows the records by bounds and field text, then applies an exact
 * geometric test; the result is a Recordset of record numbers that shares the layer's data instead
 * of copying it. Changes to the layer list go through one counter, by which the map control
 * notices that a drawing or an assigned extent is out of date.
 */
#include "platform/mapcontrol/MapLayer.h"

#include <QRegularExpression>

#include <algorithm>

namespace qv::mapcontrol {

namespace {

// The filter of a search: every record, or one field equal to one text.
struct Filter {
  // An index into the layer's fields, as fieldIndex gives it.
  int field = -1;  // -1: every record
  QString text;
};

// A blank expression gives the filter that accepts every record. Otherwise only the form name =
// 'text' is taken, and an unknown field is an error rather than an empty result.
Result<Filter> ParseFilter(const LayerData& data, const QString& expression) {
  Filter filter;
  if (expression.trimmed().isEmpty()) return filter;
  // The name may hold no space, quote or equals sign. Inside the quotes a quote must be doubled,
  // so 'it''s' is captured as it''s and unescaped below to it's.
  static const QRegularExpression kForm(R"(^\s*([^\s=']+)\s*=\s*'((?:[^']|'')*)'\s*$)");
  const QRegularExpressionMatch m = kForm.match(expression);
  if (!m.hasMatch()) return Error(kErrInvalidArgument, "unsupported search expression: " + expression);
  filter.field = data.fieldIndex(m.captured(1));
  if (filter.field < 0) return Error(kErrInvalidArgument, "no field " + m.captured(1));
  filter.text = m.captured(2).replace("''", "'");
  return filter;
}

}  // namespace

Recordset::Recordset(std::shared_ptr<const LayerData> data, std::vector<int> records)
    : data_(std::move(data)), records_(std::move(records)) {}

int Recordset::fieldCount() const { return data_ ? static_cast<int>(data_->fields.size()) : 0; }

QString Recordset::fieldName(int i) const {
  // The shape counts as one more column after the real fields: with 5 fields, index 5 is "Shape".
  // fieldCount leaves it out, and value() returns nothing for it.
  if (i == fieldCount()) return QStringLiteral("Shape");
  return data_ && i >= 0 && i < fieldCount() ? data_->fields[i].name : QString();
}

int Recordset::fieldIndex(const QString& name) const {
  if (name.compare(QLatin1String("Shape"), Qt::CaseInsensitive) == 0) return fieldCount();
  return data_ ? data_->fieldIndex(name) : -1;
}

int Recordset::recordNumber() const { return eof() ? -1 : records_[pos_]; }

QVariant Recordset::value(int i) const {
  if (eof() || i < 0 || i >= fieldCount() || data_->isNull(records_[pos_], i)) return {};
  const QString& text = data_->cell(records_[pos_], i);
  const FieldInfo& field = data_->fields[i];
  switch (field.type) {
    case 'N':
    case 'F': {
      bool ok = false;
      // Without decimals "12" becomes the integer 12. Text that is no integer falls through to
      // double, so "1e3" gives 1000.0, and text that is no number at all comes back as it stands.
      if (field.decimals == 0) {
        const qlonglong n = text.toLongLong(&ok);
        if (ok) return n;
      }
      const double d = text.toDouble(&ok);
      return ok ? QVariant(d) : QVariant(text);
    }
    case 'L': return text.size() == 1 && QStringLiteral("TtYy").contains(text[0]);
    default: return text;
  }
}

QString Recordset::valueAsString(int i) const {
  if (eof() || i < 0 || i >= fieldCount() || data_->isNull(records_[pos_], i)) return {};
  return data_->cell(records_[pos_], i);
}

Shape Recordset::shape() const { return eof() ? Shape() : data_->shapes[size_t(records_[pos_])]; }

Result<std::unique_ptr<MapLayer>> MapLayer::open(const QString& shpPath, const ShapefileLimits& limits) {
  auto data = ReadShapefile(shpPath, limits);
  if (!data.ok()) return data.error();
  return std::make_unique<MapLayer>(std::move(data).value());
}

MapLayer::MapLayer(std::shared_ptr<const LayerData> data) : data_(std::move(data)) {
  // Shapes other than points and lines keep the symbol's default values.
  if (data_->shapeType == kPointShape) {
    symbol_ = {kMarkerSymbol, 0, 16777215, 7, true, 0};
  } else if (data_->shapeType == kLineShape) {
    symbol_ = {kLineSymbol, 0, 0, 1, false, 0};
  }
}

Recordset MapLayer::records() const {
  std::vector<int> all(data_->shapes.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return Recordset(data_, std::move(all));
}

// The one loop behind every search. Records come back in ascending order, and a bad expression
// returns its error before any record is looked at.
template <typename Match>
Result<Recordset> MapLayer::search(const MapRect& box, const QString& expression, Match match) const {
  const Result<Filter> parsed = ParseFilter(*data_, expression);
  if (!parsed.ok()) return parsed.error();
  const Filter& filter = parsed.value();
  std::vector<int> found;
  const ShapeList& shapes = data_->shapes;
  for (int i = 0; i < data_->recordCount(); ++i) {
    // The bounds test comes before the match, so the shape itself is fetched only for records that
    // pass both cheaper tests. Records without a shape are never found.
    if (shapes.typeAt(size_t(i)) == kNoShapeType || !shapes.boundsAt(size_t(i)).intersects(box)) continue;
    // A null cell matches no text, not even an empty one. The comparison is exact and respects
    // case.
    if (filter.field >= 0 && (data_->isNull(i, filter.field) || data_->cell(i, filter.field) != filter.text)) continue;
    if (match(shapes[size_t(i)])) found.push_back(i);
  }
  return Recordset(data_, std::move(found));
}

Result<Recordset> MapLayer::searchShape(const Shape& shape, int method, const QString& expression) const {
  // A null shape finds nothing and raises no error, and its expression is not even parsed.
  if (shape.isNull()) return Recordset(data_, {});
  if (method == kSearchPointInPolygon) {
    if (shape.shapeType() != kPointShape) return Recordset(data_, {});
    return searchShape(shape.centroid(), method, expression);
  }
  return searchShape(shape.bounds(), method, expression);
}

Result<Recordset> MapLayer::searchShape(const MapRect& rect, int method, const QString& expression) const {
  if (method != kSearchExtentOverlap)
    return Error(kErrInvalidArgument, QString("search method %1 needs a point").arg(method));
  return search(rect, expression, [](const Shape&) { return true; });
}

Result<Recordset> MapLayer::searchShape(const MapPoint& point, int method, const QString& expression) const {
  // A box of no size: it meets the bounds that hold the point, which for the overlap method is
  // already the whole answer.
  const MapRect box{point.x, point.y, point.x, point.y};
  if (method == kSearchExtentOverlap) return search(box, expression, [](const Shape&) { return true; });
  if (method != kSearchPointInPolygon)
    return Error(kErrInvalidArgument, QString("unsupported search method %1").arg(method));
  return search(box, expression, [&](const Shape& s) { return s.contains(point); });
}

Result<Recordset> MapLayer::searchByDistance(const MapPoint& point, double distance, const QString& expression) const {
  const double d = std::max(distance, 0.0);
  // Map y grows upwards, so top is y + d. The square only preselects: at distance 10 a point 9 off
  // both ways lies inside it, but is about 12.7 away and fails the exact test.
  const MapRect box{point.x - d, point.y + d, point.x + d, point.y - d};
  return search(box, expression, [&](const Shape& s) { return s.distanceTo(point) <= d; });
}

MapLayer* MapLayers::item(int index) const { return index >= 0 && index < count() ? layers_[index].get() : nullptr; }

MapLayer* MapLayers::item(const QString& name) const {
  for (const auto& layer : layers_)
    if (layer->name.compare(name, Qt::CaseInsensitive) == 0) return layer.get();
  return nullptr;
}

void MapLayers::add(std::unique_ptr<MapLayer> layer) {
  if (!layer) return;
  // A new layer goes to index 0, the top of the map, and shifts the others down by one. Shared
  // ownership lets a drawing under way keep a layer that is removed meanwhile.
  layers_.insert(layers_.begin(), std::shared_ptr<MapLayer>(std::move(layer)));
  changed();
}

void MapLayers::remove(int index) {
  if (index < 0 || index >= count()) return;
  layers_.erase(layers_.begin() + index);
  changed();
}

void MapLayers::clear() {
  layers_.clear();
  changed();
}

void MapLayers::moveTo(int from, int to) {
  if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
  auto layer = layers_[from];
  layers_.erase(layers_.begin() + from);
  // The target index counts after the removal: moving 0 to 2 in A, B, C gives B, C, A.
  layers_.insert(layers_.begin() + to, std::move(layer));
  changed();
}

// Must follow each change of the list. Remembering when the list was last empty lets the map
// control drop an extent assigned before that: one set at generation 3 is ignored once clearing
// makes it 4, even after new layers are added.
void MapLayers::changed() {
  ++generation_;
  if (layers_.empty()) emptiedAt_ = generation_;
}

MapRect MapLayers::fullExtent() const {
  MapRect full;
  bool any = false;
  for (const auto& layer : layers_) {
    // A layer without records has no extent to contribute. The first one with records starts the
    // union, so the empty initial rectangle never takes part in it.
    if (layer->data()->recordCount() == 0) continue;
    full = any ? full.united(layer->extent()) : layer->extent();
    any = true;
  }
  return full;
}

bool UniqueStrings::add(const QString& text) {
  // Duplicates are refused only when unique_ is set; the comparison respects case.
  if (unique_ && items_.contains(text)) return false;
  items_.append(text);
  return true;
}

}  // namespace qv::mapcontrol
