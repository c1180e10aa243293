// The map wizard's tool bar and the mouse on its map: full extent, zoom in to a dragged
// rectangle (or by a step at a click), zoom out around the pressed point, pan, refresh, identify, and the label toggle
// (two buttons in one place, one shown per state). A tool stays selected over any number of
// presses, except that closing the identify window returns to no tool. The tool bar keeps its
// own tool: the tool last chosen on another map does not carry over.
//
// Identify searches the visible feature layers, top first, for features within 50 pixels' worth
// of twips of the pressed point; the first found is flashed three times and shown in the
// identify window with its area's _MapData row, read with the code as a bound value, or the
// layer's own id and name when the theme has no row for it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QToolButton;
class QWidget;

namespace qv::sql {
class Connection;
}
namespace qv::mapcontrol {
class MapControl;
class Shape;
}  // namespace qv::mapcontrol
namespace qv::maps {
class MapLayerState;
}

namespace qv::mapdisplay {

// What the identify window lists for one feature.
struct IdentifyResult {
  bool found = false;
  QString layerName;
  QString areaId;
  QStringList rows;  // "label = value"
  QString indicator;
};

// Identifies the feature under the control position (twips) of `map`; found is false when no
// visible layer has one near.
IdentifyResult IdentifyAt(mapcontrol::MapControl& map, sql::Connection& cn, double xTwips, double yTwips,
                          const QString& indicator, mapcontrol::Shape* shape = nullptr);

class MapTools : public QObject {
  Q_OBJECT

 public:
  // The buttons are made in `bar`, in a row; `relabel` gives the layers their labels again from
  // the label state (before the redraw of the label toggle).
  // `labelSwitch`, when given, is the map window's labels switch, which its layer dialogs also
  // set: the tool bar keeps no switch of its own then, so its label button always shows, and
  // turns, the switch as it stands.
  MapTools(mapcontrol::MapControl& map, QWidget* bar, maps::MapLayerState& labels, std::function<void()> relabel,
           std::function<sql::Connection&()> connection, bool* labelSwitch = nullptr);

  std::array<QToolButton*, 8> CmdToolBar{};
  QString sMapTool;  // "ZoomIn", "ZoomOut", "Pan", "Identify" or empty

 private:
  bool ownLabelSwitch_ = false;

 public:
  bool& ShowLayerLabels;  // the labels switch: the window's, or the tool bar's own
  QString MapIndicator;

  void CmdToolBar_Click(int index);
  // The label buttons as the switch stands (after another command has set it).
  void ShowLabelState();
  void Map1_MouseDown(int button, int shift, double xTwips, double yTwips);
  // The identify window of the press at (x, y); returns when it is closed, or at once when
  // nothing was found.
  void Identify(double xTwips, double yTwips);

 signals:
  void labelsToggled(bool on);

 private:
  mapcontrol::MapControl& map_;
  maps::MapLayerState& labels_;
  std::function<void()> relabel_;
  std::function<sql::Connection&()> connection_;
};

}  // namespace qv::mapdisplay
