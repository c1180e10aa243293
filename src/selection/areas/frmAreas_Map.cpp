// The area step's map: the map of the chosen area, its tools, identification of a clicked area,
// the highlight of the chosen areas and the area names at their centroids.
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/Database.h"
#include "core/Startup.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "selection/areas/AreaMapFiles.h"
#include "selection/areas/AreaQueries.h"
#include "selection/areas/AreaSettings.h"
#include "selection/areas/frmAreas.h"
#include "ui/Captions.h"
#include "ui/Messages.h"

namespace qv::areas {

namespace {

// White in the byte layout that OleOf builds: 255 + 256 * 255 + 65536 * 255.
constexpr quint32 kWhite = 16777215;

// Packs three decimal texts into one colour number, the first part in the lowest byte: "255",
// "128", "0" gives 255 + 256 * 128 + 0 = 33023. Fewer than three parts give 0, which is black, and
// a part that is not a number counts as 0 because toInt returns 0 for it.
quint32 OleOf(const QStringList& rgb) {
  if (rgb.size() < 3) return 0;
  return static_cast<quint32>(rgb[0].trimmed().toInt()) + 256u * static_cast<quint32>(rgb[1].trimmed().toInt()) +
         65536u * static_cast<quint32>(rgb[2].trimmed().toInt());
}

void MapNotAvailable() { ShowMessage(QStringLiteral("222"), msg::kOK, msg::kInformation); }

}  // namespace

// Both names are looked up and the later hit overwrites the earlier one, so AREAID wins over ID_
// when a map has both. An empty result means that neither field exists; the code that reads area
// codes tests for that first.
QString GetAreaIdFieldName(const mapcontrol::Recordset& records) {
  QString name;
  int i = records.fieldIndex(QStringLiteral("ID_"));
  if (i >= 0) name = records.fieldName(i);
  i = records.fieldIndex(QStringLiteral("AREAID"));
  if (i >= 0) name = records.fieldName(i);
  return name;
}

// The layers, names and ID field of the former map are dropped before anything can fail, so both
// early returns leave an empty map, and HighlightSelectedAreas and DrawLabels then find no layer
// to work on. labelCache_ holds names for the current map's codes, hence it is emptied here too.
void frmAreas::ShowMapForThisArea(const QString& areaId) {
  AreaMap->layers().clear();
  labelCache_.clear();
  sAreaIdField.clear();
  CreateMapTempFolder();
  const QVariant mapFile = cnQuorSel().Scalar(QStringLiteral("SELECT MapFile FROM Area WHERE AreaId = ?"), {areaId});
  const Result<QString> path =
      MapFileToLoad(mapFile.toString(), App().sAppPath + QStringLiteral("/Maps"), AreaSettingsRef().bEncryptMapFiles);
  if (!path.ok()) {
    MapNotAvailable();
    AreaMap->refresh();
    return;
  }
  auto opened = mapcontrol::MapLayer::open(path.value());
  if (!opened.ok()) {
    // A damaged map leaves an empty map and says so; the step goes on.
    ReportFailure({opened.error(), QStringLiteral("ShowMapForThisArea"), QStringLiteral("222"), msg::kInformation});
    AreaMap->refresh();
    return;
  }
  std::unique_ptr<mapcontrol::MapLayer> layer = std::move(opened).value();
  mapcontrol::Symbol& symbol = layer->symbol();
  switch (layer->shapeType()) {
    case mapcontrol::kLineShape: symbol.color = 0; break;
    case mapcontrol::kPointShape:
      symbol.style = 0;
      symbol.color = kWhite;
      break;
    default: symbol.color = kWhite; break;
  }
  // Has to come before the layer is added: std::move gives the layer away, and the local pointer
  // must not be used after that.
  sAreaIdField = GetAreaIdFieldName(layer->records());
  AreaMap->layers().add(std::move(layer));
  AreaMap->setExtent(AreaMap->fullExtent());
  AreaMap->refresh();
}

// Buttons 1 to 3 just arm a tool in sMapTool and set the pointer; the zoom or pan itself happens
// at the next OnMapMouseDown. Buttons 0 and 4 leave sMapTool empty, the state in which a left
// click picks an area.
void frmAreas::CmdToolBar_Click(int index) {
  switch (index) {
    case 0:
      AreaMap->setExtent(AreaMap->fullExtent());
      AreaMap->setMousePointer(mapcontrol::kPointerArrow);
      sMapTool.clear();
      break;
    case 1:
      AreaMap->setMousePointer(mapcontrol::kPointerZoomIn);
      sMapTool = QStringLiteral("ZoomIn");
      break;
    case 2:
      AreaMap->setMousePointer(mapcontrol::kPointerZoomOut);
      sMapTool = QStringLiteral("ZoomOut");
      break;
    case 3:
      AreaMap->setMousePointer(mapcontrol::kPointerPan);
      sMapTool = QStringLiteral("Pan");
      break;
    case 4:
      AreaMap->setMousePointer(mapcontrol::kPointerArrow);
      sMapTool.clear();
      AreaMap->refresh();
      break;
    case 5:
      // OnAfterLayerDraw reads this flag, so it takes the refresh below to make the names appear
      // or vanish.
      bShowMapLabels = !bShowMapLabels;
      CmdToolBar[5]->setChecked(bShowMapLabels);
      AreaMap->refresh();
      break;
    default: break;
  }
  TV_Areas->setFocus();
}

// An armed tool takes the click and is cleared after use. A left click with no tool is not
// identified here: its position is kept under the tool name "SELECT", and the refresh leads to
// OnAfterLayerDraw, which does the search.
void frmAreas::OnMapMouseDown(int button, int, double x, double y) {
  if (button == 2) return;
  if (sMapTool == QLatin1String("ZoomIn")) {
    const mapcontrol::MapRect r = AreaMap->trackRectangle();
    if (!r.isNull()) AreaMap->setExtent(r);
    sMapTool.clear();
    AreaMap->setMousePointer(mapcontrol::kPointerArrow);
  } else if (sMapTool == QLatin1String("ZoomOut")) {
    AreaMap->setExtent(AreaMap->extent().zoomedOutAround(AreaMap->toMapPoint(x, y)));
    sMapTool.clear();
    AreaMap->setMousePointer(mapcontrol::kPointerArrow);
  } else if (sMapTool == QLatin1String("Pan")) {
    // At full width there is nothing to pan to. The return comes before the tool is cleared, so
    // Pan stays armed for a click after zooming in.
    if (AreaMap->extent().width() == AreaMap->fullExtent().width()) return;
    AreaMap->setMousePointer(mapcontrol::kPointerPanning);
    AreaMap->pan();
    AreaMap->setMousePointer(mapcontrol::kPointerPan);
    sMapTool.clear();
    AreaMap->setMousePointer(mapcontrol::kPointerArrow);
  } else if (button == 1) {
    sMapTool = QStringLiteral("SELECT");
    sngPickX = x;
    sngPickY = y;
    AreaMap->refresh();
  }
}

// Runs the work that belongs on top of the drawn map. Identify goes first so that an area it adds
// is already chosen when the highlight is drawn, and the names come last so that the highlight
// does not cover them.
void frmAreas::OnAfterLayerDraw(int index) {
  if (index != 0) return;
  if (sMapTool == QLatin1String("SELECT")) {
    Identify(sngPickX, sngPickY);
    // Without this the next redraw, for whatever reason, would pick the same point again.
    sMapTool.clear();
  }
  HighlightSelectedAreas();
  if (bShowMapLabels) DrawLabels();
}

void frmAreas::Identify(double xTwips, double yTwips) {
  const mapcontrol::MapPoint p = AreaMap->toMapPoint(xTwips, yTwips);
  const mapcontrol::MapLayers& layers = AreaMap->layers();
  for (int i = 0; i < layers.count(); ++i) {
    const mapcontrol::MapLayer* layer = layers.item(i);
    if (!layer || !layer->visible || layer->layerType() != 0) continue;
    // A polygon is found by the point lying inside it. Points and lines have no inside to hit, so
    // they are searched within a distance, converted to map units first.
    const mapcontrol::Recordset found = (layer->shapeType() == mapcontrol::kPolygonShape
                                             ? layer->searchShape(p, mapcontrol::kSearchPointInPolygon, QString())
                                             : layer->searchByDistance(p, AreaMap->toMapDistance(100), QString()))
                                            .value();
    if (found.count() == 0) break;
    sAreaIdField = GetAreaIdFieldName(found);
    if (sAreaIdField.isEmpty()) continue;
    // One record of the find is read, so a click where shapes overlap yields a single area code.
    const QString code = found.value(sAreaIdField).toString().trimmed();
    const QList<qint64> nids =
        NIdsOf(cnQuorSel().Query(QStringLiteral("SELECT AreaNId FROM Area WHERE AreaId = ?"), {code}));
    if (!nids.isEmpty()) AddAreasToSelection(nids);
    RefillSelectedAreas();
  }
}

void frmAreas::HighlightSelectedAreas() {
  if (selection_.IsEmpty()) return;
  // The stop key ends the highlight before its first chosen area, whether that area is in view
  // or not: the names of this redraw are then still written.
  if (bStopMapLabels) {
    // The flag is reset where it is obeyed, so one press of the stop key does not also end the
    // next redraw.
    bStopMapLabels = false;
    return;
  }
  if (AreaMap->layers().count() == 0 || sAreaIdField.isEmpty()) return;
  const mapcontrol::MapLayer* layer = AreaMap->layers().item(0);
  mapcontrol::Symbol symbol;
  switch (layer->shapeType()) {
    case mapcontrol::kPolygonShape:
      symbol.symbolType = mapcontrol::kFillSymbol;
      symbol.style = 0;
      break;
    case mapcontrol::kPointShape:
      symbol.symbolType = mapcontrol::kMarkerSymbol;
      symbol.style = 0;
      symbol.size = 3;
      break;
    case mapcontrol::kLineShape:
      symbol.symbolType = mapcontrol::kLineSymbol;
      symbol.style = 2;
      break;
    default: break;
  }
  symbol.color = OleOf(AreaSettingsRef().vSelectedListBackColor);
  // One search of the features in view; each is drawn when its code is chosen. The codes are
  // compared as values, never written into a search expression, and without case, as the
  // database compares them: a map may hold "NORKV1" for the area coded "nOrKv1".
  mapcontrol::Recordset records =
      layer->searchShape(AreaMap->extent(), mapcontrol::kSearchExtentOverlap, QString()).value();
  // Folding the codes once into a set makes the test one lookup per feature, however many areas
  // are chosen.
  QSet<QString> chosen;
  for (const QString& code : selection_.CodeList()) chosen.insert(code.toCaseFolded());
  for (; !records.eof(); records.moveNext()) {
    if (!chosen.contains(records.value(sAreaIdField).toString().trimmed().toCaseFolded())) continue;
    if (bStopMapLabels) {
      bStopMapLabels = false;
      return;
    }
    AreaMap->drawShape(records.shape(), symbol);
  }
}

// Works in two passes over the features in view: the first gathers codes that labelCache_ lacks,
// the second writes the names. The ID field is taken from these records, not from sAreaIdField.
void frmAreas::DrawLabels() {
  if (AreaMap->layers().count() == 0) return;
  const mapcontrol::MapLayer* layer = AreaMap->layers().item(0);
  mapcontrol::TextSymbol text;
  const AppState& a = App();
  if (!PrefsRef().sFontName.isEmpty()) text.font.setFamily(PrefsRef().sFontName);
  if (PrefsRef().iFontSize > 0) text.font.setPointSizeF(PrefsRef().iFontSize);
  // Style 1 is italic, 2 is bold and 3 is both, so 3 appears in both tests.
  text.font.setBold(PrefsRef().iFontStyle == 2 || PrefsRef().iFontStyle == 3);
  text.font.setItalic(PrefsRef().iFontStyle == 1 || PrefsRef().iFontStyle == 3);
  text.charset = a.iFontCharset;
  mapcontrol::Recordset records =
      layer->searchShape(AreaMap->extent(), mapcontrol::kSearchExtentOverlap, QString()).value();
  const QString field = GetAreaIdFieldName(records);
  // The names of the codes in view, read once per map: one statement for those not read yet.
  QStringList missing;
  for (records.moveFirst(); !field.isEmpty() && !records.eof(); records.moveNext()) {
    const QString code = records.value(field).toString().trimmed();
    if (!labelCache_.contains(code)) {
      missing << code;
      // The null string marks a code as asked for, so a code shared by several features enters the
      // list once. It stays null if the database has no such area.
      labelCache_.insert(code, QString());
    }
  }
  if (!missing.isEmpty()) {
    // The codes travel as one JSON array in one parameter, so the statement text is the same for
    // any number of them.
    sql::Recordset rs = cnQuorSel().Query(
        QStringLiteral("SELECT AreaID, AreaName FROM Area WHERE AreaID IN (SELECT value FROM json_each(?))"),
        {JsonList(missing)});
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      // An area without a name gets an empty string that is not null, which keeps it apart from a
      // code the database does not know.
      const QString name =
          rs.Value(1).isNull() ? QStringLiteral("") : SetCaption(rs.Value(1).toString(), nullptr, true);
      // Codes compare without case, as in the database.
      for (const QString& code : missing)
        if (code.compare(rs.Value(0).toString(), Qt::CaseInsensitive) == 0) labelCache_[code] = name;
    }
  }
  for (records.moveFirst(); !records.eof(); records.moveNext()) {
    if (bStopMapLabels) {
      bStopMapLabels = false;
      return;
    }
    if (field.isEmpty()) return;
    const auto it = labelCache_.constFind(records.value(field).toString().trimmed());
    if (it == labelCache_.constEnd() || it->isNull()) continue;
    const mapcontrol::Shape& shape = records.shape();
    // A polygon's name is anchored at its centroid; points and lines serve as their own anchor.
    const mapcontrol::Shape anchor =
        layer->shapeType() == mapcontrol::kPolygonShape ? mapcontrol::Shape::point(shape.centroid()) : shape;
    AreaMap->drawText(*it, anchor, text);
  }
}

}  // namespace qv::areas
