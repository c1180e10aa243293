#include "maps/display/ThemeSymbols.h"

#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/MapLayer.h"
#include "platform/sql/Connection.h"

namespace qv::mapdisplay {

AreaSymbols ReadAreaSymbols(sql::Connection& cn) {
  AreaSymbols areas;
  sql::Statement st = cn.Prepare("SELECT AreaID, [Color], PStyle, Style, [Size], DataValue IS NOT NULL FROM _MapData");
  while (st.IsValid() && st.Next()) {
    AreaSymbol s;
    s.color = quint32(st.Int64(1));
    s.fillStyle = int(st.Int64(2));
    s.markerStyle = int(st.Int64(3));
    s.size = int(st.Int64(4));
    s.valued = st.Int64(5) != 0;
    areas.insert(mapcontrol::AreaCodeKey(st.Value(0).toString()), s);
  }
  return areas;
}

namespace {

mapcontrol::Symbol SymbolOf(const mapcontrol::Symbol& base, int shapeType, quint32 color, int fill, int marker,
                            int size) {
  mapcontrol::Symbol s = base;
  s.color = color;
  if (shapeType == mapcontrol::kPolygonShape) {
    s.symbolType = mapcontrol::kFillSymbol;
    s.style = fill;
  } else if (shapeType == mapcontrol::kPointShape) {
    s.symbolType = mapcontrol::kMarkerSymbol;
    s.style = marker;
    s.size = size;
  } else if (shapeType == mapcontrol::kLineShape) {
    s.symbolType = mapcontrol::kLineSymbol;
  }
  return s;
}

}  // namespace

std::shared_ptr<const mapcontrol::FeatureRenderer> ThemeRenderer(const mapcontrol::MapLayer& layer,
                                                                 const AreaSymbols& areas,
                                                                 const MissingSymbol& missing, bool overData) {
  const int type = layer.shapeType();
  const bool unfilled = overData && type == mapcontrol::kPolygonShape;
  const int kUnfilled = 1;  // the control's transparent fill: the outline alone
  auto renderer = std::make_shared<mapcontrol::FeatureRenderer>(SymbolOf(
      layer.symbol(), type, missing.color, unfilled ? kUnfilled : missing.fillStyle, missing.markerStyle, missing.size));
  for (auto it = areas.cbegin(); it != areas.cend(); ++it) {
    const AreaSymbol& a = it.value();
    const int fill = unfilled && !a.valued ? kUnfilled : a.fillStyle;
    renderer->setClassSymbol(it.key(), SymbolOf(layer.symbol(), type, a.color, fill, a.markerStyle, a.size));
  }
  return renderer;
}

int RenderThemeLayers(mapcontrol::MapControl& map, sql::Connection& cn, const MissingSymbol& missing) {
  int data = 0;
  AreaSymbols areas;
  bool read = false;
  for (int i = 0; i < map.layers().count(); ++i) {
    mapcontrol::MapLayer* layer = map.layers().item(i);
    if (layer->tag != kDataTag) continue;  // exactly "Data"
    if (!read) {
      areas = ReadAreaSymbols(cn);
      read = true;
    }
    // Index 0 is drawn last, on top: a polygon data layer at a greater index lies beneath.
    bool overData = false;
    for (int j = i + 1; j < map.layers().count() && !overData; ++j) {
      const mapcontrol::MapLayer* below = map.layers().item(j);
      overData = below->tag == kDataTag && below->shapeType() == mapcontrol::kPolygonShape;
    }
    layer->renderer = ThemeRenderer(*layer, areas, missing, overData);
    ++data;
  }
  return data;
}

}  // namespace qv::mapdisplay
