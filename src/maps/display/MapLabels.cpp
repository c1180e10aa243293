/*
 * Composes the label texts of the map's layers and hangs them on the layers for drawing.
 * RenderLayerLabels walks the layers and, for those with labels on, has LayerLabelsFor build one
 * text per feature. All layers of a run share one LabelSource, which holds the _MapData rows in
 * memory and queries the area table only for areas without a row. The texts are a snapshot, so a
 * change in the data shows only after RenderLayerLabels runs again.
 */
#include "maps/display/MapLabels.h"

#include <cmath>

#include "core/Language.h"
#include "maps/display/LayerLoading.h"
#include "maps/layers/MapState.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/MapLayer.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/sql/Connection.h"

namespace qv::mapdisplay {

namespace {

// Columns of a row in LabelSource, by field.
int ColumnOf(LabelField field) {
  // These numbers must follow the column order of the SELECT in LabelSource's constructor, which
  // fills each row by position.
  switch (field) {
    case LabelField::Advanced: return 0;
    case LabelField::AreaId: return 1;
    case LabelField::AreaName: return 2;
    case LabelField::Time: return 3;
    case LabelField::DataValue: return 4;
    case LabelField::Subpop: return 5;
    case LabelField::Unit: return 6;
    case LabelField::None: break;
  }
  return -1;
}

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

LabelField LabelFieldOf(const QString& text) {
  if (text == kAdvancedLabels) return LabelField::Advanced;
  if (text.isEmpty()) return LabelField::None;  // never the text of a key that has none
  // The keys are translated on each call rather than stored as text, so the comparison follows the
  // language GetString currently serves. If two keys had the same text, the earlier one would win.
  static const std::pair<const char*, LabelField> keys[] = {
      {"Comm_Area Id", LabelField::AreaId}, {"Comm_Area Name", LabelField::AreaName},
      {"Comm_Time", LabelField::Time},      {"Comm_Datavalue", LabelField::DataValue},
      {"Subpop", LabelField::Subpop},       {"Comm_Unit", LabelField::Unit}};
  for (const auto& [key, field] : keys)
    if (text == GetString(QString::fromLatin1(key))) return field;
  return LabelField::None;
}

double PrintLabelSize(double pointSize) {
  const double whole = std::nearbyint(pointSize);  // halves to even under the default rounding mode
  // A size of 9.5 rounds to 10 and gives 6, while 8.5 rounds to 8 and gives 5. The floor also
  // covers a font sized in pixels, for which Qt reports a point size of -1.
  return std::max(1.0, whole < 10 ? whole - 3 : whole - 4);
}

LabelSource::LabelSource(sql::Connection& cn, const QString& advancedExpr) : cn_(cn), advancedExpr_(advancedExpr) {
  // The first row of an area counts, as a lookup by code would find it.
  sql::Statement st = cn.Prepare(
      "SELECT AdvancedLabels, AreaID, AreaName, TimePeriod, DataValue, SubPop, Unit FROM _MapData ORDER BY "
      "_MapDataID");
  // If the statement cannot be prepared the table stays empty, and every area is then treated as
  // one without a row.
  while (st.IsValid() && st.Next()) {
    const QString key = mapcontrol::AreaCodeKey(Text(st.Value(1)));
    // Inserting again would replace the stored row, so later rows of the same area are skipped;
    // the ORDER BY makes the lowest _MapDataID the one that is kept.
    if (rows_.contains(key)) continue;
    std::array<QString, 7> row;
    for (int c = 0; c < 7; ++c) row[size_t(c)] = Text(st.Value(c));
    rows_.insert(key, row);
  }
}

std::optional<QString> LabelSource::MapDataText(const QString& code, LabelField field) const {
  const auto it = rows_.constFind(mapcontrol::AreaCodeKey(code));
  // The difference matters to LayerLabelsFor: nullopt sends it to the area names, while an empty
  // text from a Null column is final and gives a blank label.
  if (it == rows_.cend()) return std::nullopt;
  const int c = ColumnOf(field);
  return c < 0 ? QString() : it.value()[size_t(c)];
}

LabelSource::Wanted LabelSource::WantedWithoutData(LabelField field) const {
  if (field == LabelField::AreaId) return Wanted::Id;
  if (field == LabelField::AreaName) return Wanted::Name;
  if (field != LabelField::Advanced) return Wanted::Nothing;
  const QString expr = advancedExpr_.toLower();
  // Only the first place of each name counts. In "AreaName & AreaID" the name is at 0 and the id
  // at 11, so the result is NameThenId.
  const qsizetype id = expr.indexOf(QLatin1String("areaid")), name = expr.indexOf(QLatin1String("areaname"));
  if (id < 0 && name < 0) return Wanted::Nothing;
  if (id < 0) return Wanted::Name;
  if (name < 0) return Wanted::Id;
  return id > name ? Wanted::NameThenId : Wanted::IdThenName;
}

std::optional<QString> LabelSource::AreaText(const QString& code, Wanted wanted) {
  if (areaTableMissing_) return std::nullopt;
  QString select;
  switch (wanted) {
    case Wanted::Id: select = QStringLiteral("AreaID"); break;
    case Wanted::Name: select = QStringLiteral("AreaName"); break;
    case Wanted::NameThenId: select = QStringLiteral("AreaName || ' ' || AreaID"); break;
    case Wanted::IdThenName: select = QStringLiteral("AreaID || ' ' || AreaName"); break;
    case Wanted::Nothing: return std::nullopt;
  }
  // Only the fixed column texts chosen above are joined into the statement; the code is bound.
  // NOCASE lets codes that differ only in the case of ASCII letters match.
  sql::Statement st = cn_.Prepare(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM Area WHERE AreaID = ? COLLATE NOCASE"));
  if (!st.IsValid()) {
    // Remembered so that the failing statement is not prepared again for each further feature.
    areaTableMissing_ = true;  // no area table: every area falls back to the layer's names
    return std::nullopt;
  }
  st.Bind(1, code);
  if (!st.Next()) return std::nullopt;
  return Text(st.Value(0));
}

std::shared_ptr<const mapcontrol::LayerLabels> LayerLabelsFor(const mapcontrol::MapLayer& layer, LabelField field,
                                                              const mapcontrol::TextSymbol& symbol,
                                                              LabelSource& source) {
  auto out = std::make_shared<mapcontrol::LayerLabels>();
  out->symbol = symbol;
  out->printPointSize = PrintLabelSize(symbol.font.pointSizeF());
  // The result still carries the symbol and print size, but no labels.
  if (field == LabelField::None) return out;
  mapcontrol::Recordset records = layer.records();
  QString idField, nameField, shortField;
  Return_Layer_Fields(records, idField, nameField, shortField);
  const int idIndex = records.fieldIndex(idField), nameIndex = records.fieldIndex(nameField);
  // Depends only on the field and the advanced expression, so it is worked out once and not for
  // each record.
  const LabelSource::Wanted wanted = source.WantedWithoutData(field);
  out->labels.reserve(size_t(records.count()));
  for (; !records.eof(); records.moveNext()) {
    const mapcontrol::Shape& shape = records.shape();
    if (shape.isNull()) continue;
    // The untrimmed id is kept for display and the trimmed one serves the lookups, so padding in
    // the layer's records does not prevent a match.
    const QString rawId = idIndex < 0 ? QString() : records.valueAsString(idIndex);
    const QString code = rawId.trimmed();
    QString text;
    // This tests whether a row was found, not whether its text is filled.
    if (const std::optional<QString> fromData = source.MapDataText(code, field)) {
      text = *fromData;
    } else if (wanted == LabelSource::Wanted::Nothing) {
      // Time, value, subpopulation and unit exist only in _MapData, so a feature without a row
      // gets no label at all.
      continue;
    } else if (field == LabelField::AreaId) {
      text = rawId;  // as the layer stores it
    } else if (const std::optional<QString> fromArea = source.AreaText(code, wanted)) {
      text = *fromArea;
    } else {
      // Last resort, from the layer's own records: name "North" and id "N1" give "North N1" for
      // NameThenId. A missing name field leaves that part empty.
      const QString name = nameIndex < 0 ? QString() : records.valueAsString(nameIndex);
      switch (wanted) {
        case LabelSource::Wanted::Name: text = name; break;
        case LabelSource::Wanted::Id: text = rawId; break;
        case LabelSource::Wanted::NameThenId: text = name + QLatin1Char(' ') + rawId; break;
        case LabelSource::Wanted::IdThenName: text = rawId + QLatin1Char(' ') + name; break;
        case LabelSource::Wanted::Nothing: break;
      }
    }
    out->labels.push_back({text, shape.centroid()});
  }
  return out;
}

int RenderLayerLabels(mapcontrol::MapControl& map, sql::Connection& cn, maps::MapLayerState& state,
                      const QString& advancedExpr) {
  const bool aligned = state.IsAlignedWith(map.layers());
  std::optional<LabelSource> source;
  int labelled = 0;
  for (int i = 0; i < map.layers().count(); ++i) {
    mapcontrol::MapLayer* layer = map.layers().item(i);
    // Cleared before any of the checks below, so a layer that is skipped does not keep labels from
    // an earlier run.
    layer->labels.reset();
    if (!aligned) continue;
    const Result<maps::LayerEntry*> entry = state.Entry(i);
    if (!entry.ok() || !entry.value()->showLabels) continue;
    const Result<mapcontrol::TextSymbol*> symbol = state.LabelSymbol(i);
    if (!symbol.ok()) continue;
    // Created for the first layer that needs it, so a map with all labels off never reads
    // _MapData.
    if (!source) source.emplace(cn, advancedExpr);
    layer->labels = LayerLabelsFor(*layer, LabelFieldOf(entry.value()->labelField), *symbol.value(), *source);
    // A layer whose label field names nothing is counted too, though its label list is empty.
    ++labelled;
  }
  return labelled;
}

}  // namespace qv::mapdisplay
