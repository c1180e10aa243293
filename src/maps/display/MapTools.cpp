/*
 * Turns tool bar clicks and map presses into view changes, label toggles and feature look-ups. For
 * zoom, pan and identify, a click just stores a tool name and sets the pointer; a later press on
 * the map reads that name and acts on it. Full extent and refresh act at once and clear the tool,
 * while the label pair acts at once and keeps it. Identifying first looks up the feature and its
 * data row, then flashes the shape and opens a window.
 */
#include "maps/display/MapTools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

#include "core/Language.h"
#include "maps/display/LayerLoading.h"
#include "maps/display/frmMAPIdentify.h"
#include "maps/layers/MapState.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "ui/Hourglass.h"

namespace qv::mapdisplay {

namespace {

QString Trimmed(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

}  // namespace

// The search stops at the first visible layer of type 0 with a feature in range, even if that
// feature then identifies nothing. `shape` may be written although `found` is false, so callers
// must test `found` first.
IdentifyResult IdentifyAt(mapcontrol::MapControl& map, sql::Connection& cn, double xTwips, double yTwips,
                          const QString& indicator, mapcontrol::Shape* shape) {
  IdentifyResult out;
  out.indicator = indicator;
  const mapcontrol::MapPoint p = map.toMapPoint(xTwips, yTwips);
  // The difference between two converted points turns a fixed distance on the control into map
  // units, so the reach covers less ground the further the map is zoomed in.
  const double distance = map.toMapPoint(50, 50).x - map.toMapPoint(0, 0).x;
  for (int i = 0; i < map.layers().count(); ++i) {
    const mapcontrol::MapLayer* layer = map.layers().item(i);
    if (!layer->visible || layer->layerType() != 0) continue;
    const Result<mapcontrol::Recordset> found = layer->searchByDistance(p, distance, QString());
    if (!found.ok() || found.value().eof()) continue;
    const mapcontrol::Recordset& record = found.value();
    out.found = true;
    out.layerName = layer->name;
    if (shape) *shape = record.shape();
    const QString idField = Return_Field_Name(record);
    if (idField.isEmpty()) return {};  // a layer without area codes identifies nothing
    const QString code = record.valueAsString(record.fieldIndex(idField)).trimmed();
    // Case and outer spaces are ignored on both sides, so " ab1" in the layer matches "AB1 " in
    // the table. When an area has several rows, the one with the lowest _MapDataID is shown.
    sql::Statement st = cn.Prepare(
        "SELECT AreaID, AreaName, DataValue, SubPop, Unit, TimePeriod FROM _MapData WHERE TRIM(AreaID) = ? "
        "COLLATE NOCASE ORDER BY _MapDataID");
    if (!st.IsValid()) return {};
    st.Bind(1, code);
    if (st.Next()) {
      out.areaId = Trimmed(st.Value(0));
      const char* const keys[] = {"Comm_Area Name", "Comm_Datavalue", "Subpop", "Comm_Unit", "Comm_Time"};
      // Column 0 is the code, so label c - 1 belongs to column c: DataValue, column 2, takes
      // keys[1]. A null column still gives a row, with nothing after the equals sign.
      for (int c = 1; c <= 5; ++c)
        out.rows << GetString(QString::fromLatin1(keys[c - 1])) + QStringLiteral(" = ") + Trimmed(st.Value(c));
      return out;
    }
    // No row in the theme: the layer's own code and name.
    const QString nameField =
        idField.toUpper() == QLatin1String("ID_") ? QStringLiteral("NAME1_") : QStringLiteral("NAME");
    // Empty values are skipped, so a feature can be found and still have no area id or no name
    // row.
    for (int f = 0; f < record.fieldCount(); ++f) {
      const QString name = record.fieldName(f).trimmed().toUpper();
      const QString value = record.valueAsString(f);
      if (value.trimmed().isEmpty()) continue;
      if (name == idField.toUpper())
        out.areaId = value;
      else if (name == nameField)
        out.rows << GetString(QStringLiteral("Comm_Area Name")) + QStringLiteral(" = ") + value;
    }
    return out;
  }
  return out;
}

// The map, the label state and a given `labelSwitch` are held by reference and must outlive this
// object, which `bar` owns as its parent.
MapTools::MapTools(mapcontrol::MapControl& map, QWidget* bar, maps::MapLayerState& labels,
                   std::function<void()> relabel, std::function<sql::Connection&()> connection, bool* labelSwitch)
    : QObject(bar),
      ShowLayerLabels(labelSwitch ? *labelSwitch : ownLabelSwitch_),
      map_(map),
      labels_(labels),
      relabel_(std::move(relabel)),
      connection_(std::move(connection)) {
  // These tables and the cases of CmdToolBar_Click share one index, so moving a button means
  // changing all of them together.
  static const char* const tips[] = {"Full Extent", "Zoom In", "Zoom Out",
                                     "Pan",         "TLB_REFRESH", "MAP_IDENTIFY_FEATURE",
                                     "Label",       "Label"};
  static const char* const icons[] = {"zoom-fit-best", "zoom-in", "zoom-out", "transform-move", "view-refresh",
                                      "help-about",    "format-text-bold", "format-text-bold"};
  static const char* const marks[] = {"\u2922", "+", "\u2212", "\u2725", "\u21bb", "?", "A", "A"};
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < 8; ++i) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QStringLiteral("CmdToolBar_%1").arg(i));
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(icons[i]));
    if (icon.isNull())
      b->setText(QString::fromUtf8(marks[i]));
    else
      b->setIcon(icon);
    const QString tip = GetString(QString::fromLatin1(tips[i]));
    b->setToolTip(tip);
    b->setAccessibleName(tip.isEmpty() ? QString::fromLatin1(tips[i]) : tip);
    b->setAutoRaise(true);
    b->setFixedSize(26, 26);
    connect(b, &QToolButton::clicked, this, [this, i] { CmdToolBar_Click(i); });
    row->addWidget(b);
    CmdToolBar[size_t(i)] = b;
  }
  row->addStretch(1);
  // The label pair: the "on" button shows pressed, in the place of the "off" one.
  CmdToolBar[7]->setCheckable(true);
  CmdToolBar[7]->setChecked(true);
  ShowLabelState();
  connect(&map_, &mapcontrol::MapControl::mouseDown, this, &MapTools::Map1_MouseDown);
}

void MapTools::CmdToolBar_Click(int index) {
  switch (index) {
    case 0:
      map_.setExtent(map_.fullExtent());
      map_.setMousePointer(mapcontrol::kPointerArrow);
      sMapTool.clear();
      break;
    case 1:
      map_.setMousePointer(mapcontrol::kPointerZoomIn);
      sMapTool = QStringLiteral("ZoomIn");
      break;
    case 2:
      map_.setMousePointer(mapcontrol::kPointerZoomOut);
      sMapTool = QStringLiteral("ZoomOut");
      break;
    case 3:
      map_.setMousePointer(mapcontrol::kPointerPan);
      sMapTool = QStringLiteral("Pan");
      break;
    case 4:
      map_.setMousePointer(mapcontrol::kPointerArrow);
      sMapTool.clear();
      map_.refresh();
      break;
    case 5:
      map_.setMousePointer(mapcontrol::kPointerIdentify);
      sMapTool = QStringLiteral("Identify");
      break;
    case 6:
    case 7: {
      ShowLayerLabels = !ShowLayerLabels;
      ShowLabelState();
      // Entries are addressed by layer index below, so a state that no longer fits the layers is
      // rebuilt first. The flags must be set before relabelling, and the redraw comes last to show
      // the result.
      if (!labels_.IsAlignedWith(map_.layers())) labels_.Create(map_.layers());
      for (int i = 0; i < map_.layers().count(); ++i)
        if (const Result<maps::LayerEntry*> e = labels_.Entry(i); e.ok()) e.value()->showLabels = ShowLayerLabels;
      if (relabel_) relabel_();
      emit labelsToggled(ShowLayerLabels);
      map_.refresh();
      break;
    }
    default: break;
  }
}

void MapTools::ShowLabelState() {
  CmdToolBar[6]->setVisible(!ShowLayerLabels);
  CmdToolBar[7]->setVisible(ShowLayerLabels);
  // A click on a checkable button flips its checked state before this runs, so it is set again to
  // keep the button looking pressed.
  CmdToolBar[7]->setChecked(true);
}

void MapTools::Map1_MouseDown(int, int, double x, double y) {
  if (sMapTool == QLatin1String("ZoomIn")) {
    const mapcontrol::MapRect r = map_.trackRectangle();
    // A press released where it began (within the drag distance) is a click: it zooms in by a
    // step around the pressed point, the opposite of a zoom out; a drag zooms to its rectangle.
    const QPointF a = map_.toControlPixels({r.left, r.top}), b = map_.toControlPixels({r.right, r.bottom});
    // The drag distance is in pixels, hence the conversion above. Both sides must be shorter than
    // it to count as a click, so a long thin drag still zooms to its rectangle.
    const int drag = QApplication::startDragDistance();
    if (std::abs(a.x() - b.x()) < drag && std::abs(a.y() - b.y()) < drag) {
      const mapcontrol::MapRect e = map_.extent();
      const mapcontrol::MapPoint p = map_.toMapPoint(x, y);
      // A quarter of the size on each side halves the extent: 100 wide, pressed at x = 40, becomes
      // 15 to 65. Map y grows upwards, so the top edge is the one added to.
      map_.setExtent({p.x - e.width() / 4, p.y + e.height() / 4, p.x + e.width() / 4, p.y - e.height() / 4});
    } else {
      map_.setExtent(r);
    }
    map_.refresh();
  } else if (sMapTool == QLatin1String("ZoomOut")) {
    map_.setExtent(map_.extent().zoomedOutAround(map_.toMapPoint(x, y)));
    map_.refresh();
  } else if (sMapTool == QLatin1String("Pan")) {
    map_.setMousePointer(mapcontrol::kPointerPanning);
    map_.pan();
    map_.setMousePointer(mapcontrol::kPointerPan);
    map_.refresh();
  } else if (sMapTool == QLatin1String("Identify")) {
    // The identify window runs its own event loop, in which the map may be destroyed; map_ must
    // not be touched after that.
    QPointer<mapcontrol::MapControl> map(&map_);
    Identify(x, y);
    if (map) map_.refresh();
  }
}

void MapTools::Identify(double x, double y) {
  IdentifyResult result;
  mapcontrol::Shape shape;
  {
    // The inner block ends the hourglass before the flashing and the window begin.
    Hourglass wait;
    result = IdentifyAt(map_, connection_(), x, y, MapIndicator, &shape);
  }
  if (!result.found) return;
  QPointer<mapcontrol::MapControl> map(&map_);
  map_.flashShape(shape, 3);
  if (!map) return;
  frmMAPIdentify window(map_.window());
  window.Fill(result);
  responder::Exec(QStringLiteral("frmMAPIdentify"), &window);
  if (!map) return;
  // Closing the window ends the identification and the tool.
  map_.setMousePointer(mapcontrol::kPointerArrow);
  sMapTool.clear();
}

}  // namespace qv::mapdisplay
