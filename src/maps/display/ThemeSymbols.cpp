/*
 * Gives the map's data layers their colours and patterns from _MapData. RenderThemeLayers reads
 * the symbols once, then for each data layer finds the unclassed areas that lie over another data
 * layer and builds a renderer from both. Areas are matched by a normalised code, and the missing
 * symbol is the default for codes without a row. Unclassed areas over data get a see-through hatch
 * instead, so that the layer beneath still shows.
 */
#include "maps/display/ThemeSymbols.h"

#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/MapLayer.h"
#include "platform/sql/Connection.h"

namespace qv::mapdisplay {

AreaSymbols ReadAreaSymbols(sql::Connection& cn) {
  AreaSymbols areas;
  // An area counts as classified when it has a value and a break above 0: a value of 12 with break
  // 0 does not. If the statement cannot be prepared the result is empty, and areas fall back to
  // the missing symbol.
  sql::Statement st = cn.Prepare(
      "SELECT AreaID, [Color], PStyle, Style, [Size], DataValue IS NOT NULL AND BreakValue > 0 FROM _MapData");
  while (st.IsValid() && st.Next()) {
    AreaSymbol s;
    s.color = quint32(st.Int64(1));
    s.fillStyle = int(st.Int64(2));
    s.markerStyle = int(st.Int64(3));
    s.size = int(st.Int64(4));
    s.classified = st.Int64(5) != 0;
    areas.insert(mapcontrol::AreaCodeKey(st.Value(0).toString()), s);
  }
  return areas;
}

namespace {

// Starts from the layer's own symbol, so whatever is not set here carries over. Size is applied to
// points alone, and lines take just the colour.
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
                                                                 const MissingSymbol& missing,
                                                                 const QSet<QString>& overData) {
  const int type = layer.shapeType();
  auto renderer = std::make_shared<mapcontrol::FeatureRenderer>(
      SymbolOf(layer.symbol(), type, missing.color, missing.fillStyle, missing.markerStyle, missing.size));
  for (auto it = areas.cbegin(); it != areas.cend(); ++it) {
    const AreaSymbol& a = it.value();
    renderer->setClassSymbol(it.key(), SymbolOf(layer.symbol(), type, a.color, a.fillStyle, a.markerStyle, a.size));
  }
  if (type == mapcontrol::kPolygonShape) {
    const mapcontrol::Symbol hatch = MissingHatch(layer.symbol(), missing);
    // Runs after the loop above because an unclassed area with a row already has a symbol from it,
    // which the hatch is to replace.
    for (const QString& code : overData) {
      const auto a = areas.constFind(code);
      if (a != areas.cend() && a->classified) continue;
      renderer->setClassSymbol(code, hatch);
    }
  }
  return renderer;
}

mapcontrol::Symbol MissingHatch(const mapcontrol::Symbol& base, const MissingSymbol& missing) {
  const int kDiagonalCross = 7;
  const bool hatch = missing.fillStyle >= 2 && missing.fillStyle <= 7;
  // Styles 2 to 7 are kept and the others become 7: 5 stays 5, 0 becomes 7.
  mapcontrol::Symbol s = SymbolOf(base, mapcontrol::kPolygonShape, missing.color,
                                  hatch ? missing.fillStyle : kDiagonalCross, missing.markerStyle, missing.size);
  s.seeThrough = true;
  return s;
}

namespace {

// The codes of `layer`'s areas without a class whose label point lies inside an area of a polygon
// data layer drawn beneath it (index 0 is drawn last, on top).
QSet<QString> AreasOverData(const mapcontrol::MapLayers& layers, int index, const AreaSymbols& areas) {
  QSet<QString> over;
  const mapcontrol::MapLayer* layer = layers.item(index);
  if (layer->shapeType() != mapcontrol::kPolygonShape) return over;
  std::vector<const mapcontrol::MapLayer*> beneath;
  for (int j = index + 1; j < layers.count(); ++j) {
    const mapcontrol::MapLayer* below = layers.item(j);
    if (below->tag == kDataTag && below->shapeType() == mapcontrol::kPolygonShape) beneath.push_back(below);
  }
  if (beneath.empty()) return over;
  const QString field = mapcontrol::FeatureRenderer::CodeField(*layer->data());
  if (field.isEmpty()) return over;
  for (mapcontrol::Recordset r = layer->records(); !r.eof(); r.moveNext()) {
    const QString code = mapcontrol::AreaCodeKey(r.value(field).toString());
    // Classified areas keep their class symbol, so no search is made for them.
    if (const auto a = areas.constFind(code); a != areas.cend() && a->classified) continue;
    const mapcontrol::MapPoint centre = r.shape().centroid();
    for (const mapcontrol::MapLayer* below : beneath) {
      // Just the centre is tested, so an area that merely overlaps at its edge is not counted. One
      // hit is enough, and a failed search counts as no hit.
      const Result<mapcontrol::Recordset> under = below->searchShape(centre, mapcontrol::kSearchPointInPolygon, {});
      if (under.ok() && !under.value().eof()) {
        over.insert(code);
        break;
      }
    }
  }
  return over;
}

}  // namespace

int RenderThemeLayers(mapcontrol::MapControl& map, sql::Connection& cn, const MissingSymbol& missing, int* hatched) {
  int data = 0;
  if (hatched) *hatched = 0;
  AreaSymbols areas;
  bool read = false;
  for (int i = 0; i < map.layers().count(); ++i) {
    mapcontrol::MapLayer* layer = map.layers().item(i);
    if (layer->tag != kDataTag) continue;  // exactly "Data"
    // Read at the first data layer and reused, so a map without one runs no query.
    if (!read) {
      areas = ReadAreaSymbols(cn);
      read = true;
    }
    const QSet<QString> over = AreasOverData(map.layers(), i, areas);
    // A code counts once within a layer, but again in another layer that has it.
    if (hatched && layer->shapeType() == mapcontrol::kPolygonShape) *hatched += int(over.size());
    layer->renderer = ThemeRenderer(*layer, areas, missing, over);
    ++data;
  }
  return data;
}

}  // namespace qv::mapdisplay
