// The thematic symbols of the data layers (the layers tagged exactly "Data"): each area drawn
// with its class's colour, fill pattern or point style and size from _MapData, an area without a
// row with the missing-data symbol. A polygon data layer drawn over another one (districts over
// their countries) draws its areas without a class that lie over an area beneath with a
// see-through hatch in the missing-data colour: the hatch says "no data" (the legend's missing
// row names it), and the classified area beneath still shows its class between the lines. An
// area is thus never read as a class it does not have, and no area the legend counts in a
// class is covered by an area without data.
// _MapData is read once per redraw into a table keyed by area code, and the symbols go to the
// map control as one renderer per data layer.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

#include "platform/mapcontrol/Renderer.h"

namespace qv::sql {
class Connection;
}
namespace qv::mapcontrol {
class MapControl;
class MapLayer;
}  // namespace qv::mapcontrol

namespace qv::mapdisplay {

inline const QString kDataTag = QStringLiteral("Data");

// The symbol of areas without a class, as the legend's save left it.
struct MissingSymbol {
  quint32 color = 0;
  int fillStyle = 0;
  int markerStyle = 0;
  int size = 0;
};

struct AreaSymbol {
  quint32 color = 0;
  int fillStyle = 0;
  int markerStyle = 0;
  int size = 0;
  bool classified = false;  // the row's value lies in a class of the legend
};
using AreaSymbols = QHash<QString, AreaSymbol>;

// Every row of _MapData by its area code (mapcontrol::AreaCodeKey). Null columns read as 0.
AreaSymbols ReadAreaSymbols(sql::Connection& cn);

// The renderer of one data layer: polygons take colour and fill pattern, points colour, marker
// style and size, lines the colour; the rest of each symbol is the layer's own. `overData`: the
// codes of the areas that lie over an area of a polygon data layer beneath; those without a
// class take the see-through missing-data hatch (MissingHatch).
std::shared_ptr<const mapcontrol::FeatureRenderer> ThemeRenderer(const mapcontrol::MapLayer& layer,
                                                                 const AreaSymbols& areas,
                                                                 const MissingSymbol& missing,
                                                                 const QSet<QString>& overData = {});

// The see-through hatch of an area without a class over an area beneath: the missing-data
// colour, in the missing-data fill's hatch when it is one, else in a diagonal cross.
mapcontrol::Symbol MissingHatch(const mapcontrol::Symbol& base, const MissingSymbol& missing);

// Gives every data layer of `map` its thematic renderer, from _MapData read once; the other
// layers keep their own symbols. Returns the number of data layers; `hatched` takes the number of
// areas drawn with the missing-data hatch.
int RenderThemeLayers(mapcontrol::MapControl& map, sql::Connection& cn, const MissingSymbol& missing,
                      int* hatched = nullptr);

}  // namespace qv::mapdisplay
