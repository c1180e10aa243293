// The labels of the map's layers: for each feature a short text from its area's row of
// _MapData, by the layer's label field, centred on the feature's label point; an area without a
// row shows its id, or its name from the area table or else from the layer's own name field.
// The texts are composed once per change of the labels or the theme, and the map control draws
// them on every redraw and picture (smaller in pictures made for printing).
//
// _MapData is read once into a table keyed by area code; names from the area table are looked
// up with the code as a bound value, so an area code from a shapefile never becomes SQL text.
#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <optional>

#include "platform/mapcontrol/Labels.h"

namespace qv::sql {
class Connection;
}
namespace qv::mapcontrol {
class MapControl;
class MapLayer;
}  // namespace qv::mapcontrol
namespace qv::maps {
class MapLayerState;
}

namespace qv::mapdisplay {

inline const QString kAdvancedLabels = QStringLiteral("Advanced Labels");

enum class LabelField { None, Advanced, AreaId, AreaName, Time, DataValue, Subpop, Unit };

// The field a layer's label-field text names: "Advanced Labels" literally, else the exact
// language text of "Comm_Area Id", "Comm_Area Name", "Comm_Time", "Comm_Datavalue", "Subpop" or
// "Comm_Unit"; anything else names nothing.
LabelField LabelFieldOf(const QString& text);

// The label font while printing: 3 points smaller under 10 points, else 4 smaller, from the
// size taken to a whole number (halves to even), never under 1 point.
double PrintLabelSize(double pointSize);

// What labelling reads from the working database, read once per labelling of the map.
class LabelSource {
 public:
  explicit LabelSource(sql::Connection& cn, const QString& advancedExpr = {});
  // The text of `field` for the area `code`: its _MapData row's column (empty for Null), or
  // nullopt when the area has no row.
  std::optional<QString> MapDataText(const QString& code, LabelField field) const;
  // For an area without a row: the select list of the area table wanted by `field` (empty for
  // none), and the order of id and name in the advanced expression.
  enum class Wanted { Nothing, Id, Name, NameThenId, IdThenName };
  Wanted WantedWithoutData(LabelField field) const;
  // The first value of `wanted` from the area table for `code`; nullopt without a row.
  std::optional<QString> AreaText(const QString& code, Wanted wanted);

 private:
  sql::Connection& cn_;
  QString advancedExpr_;
  QHash<QString, std::array<QString, 7>> rows_;  // by upper-case code: advanced, id, name, time, value, subpop, unit
  bool areaTableMissing_ = false;
};

// The labels of one layer for `field`, in the layer's record order.
std::shared_ptr<const mapcontrol::LayerLabels> LayerLabelsFor(const mapcontrol::MapLayer& layer, LabelField field,
                                                              const mapcontrol::TextSymbol& symbol, LabelSource& source);

// Gives each layer of `map` the labels its entry of `state` asks for (labels on, a label field),
// or none; a state that does not match the map's layers takes every layer's labels away.
// Returns the number of layers labelled.
int RenderLayerLabels(mapcontrol::MapControl& map, sql::Connection& cn, maps::MapLayerState& state,
                      const QString& advancedExpr);

}  // namespace qv::mapdisplay
