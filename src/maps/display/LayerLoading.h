// Loading the map's layers: one shapefile layer per row of the map-file table (the data layers,
// tagged "Data"), and single layers added by the layer dialogs. A missing file asks the user to
// locate it or to go on without it ("234" when the row names no file, "235" otherwise). The
// loader keeps what the map window shares with the dialogs: the folder last located, whether a
// data layer of polygons or points was added, and whether the last layer took the default
// polygon or point symbol.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "maps/layers/MapState.h"
#include "platform/error/Error.h"

class QWidget;

namespace qv::mapcontrol {
class MapControl;
class Recordset;
}  // namespace qv::mapcontrol

namespace qv::mapdisplay {

// One row of the map-file table (vMapData): a map file name and the folder holding it (empty
// when it was not found), and the area levels of the selection it serves. A map file serves all
// its levels in one row, so it is loaded as one layer; a row without a file stands for a level
// whose areas name none.
struct MapFileRow {
  QString file;
  QString folder;
  std::vector<int> levels = {};
  bool operator==(const MapFileRow&) const = default;
};
using MapFileTable = std::vector<MapFileRow>;

class LayerLoader {
 public:
  LayerLoader(mapcontrol::MapControl& map, QWidget* owner) : map_(map), owner_(owner) {}

  QString sMapsFolder;     // the application's maps folder
  // The folder a layer file was last taken from: the map module's own, which the layer dialogs
  // and the advanced dialog read and write too.
  QString& sMapLayerFile = maps::MapModule().sMapLayerFile;
  int wizardStep = 1;      // the window's step: dialog polygon layers are hollow on step 2
  bool firstLayerLoad = true;
  bool bDataPolygonLayer = false, bDataPointLayer = false;
  bool iMapLabelFlag1 = false, iMapLabelFlag2 = false;
  // When map files are kept marked: the working copy to read instead of a source file, made
  // (or refreshed) in the work folder, or an error. The map-file table keeps naming the source,
  // so every load sees a changed source.
  std::function<Result<QString>(const QString& shpPath)> workingCopy;
  QString workFolder;  // where working copies live, without a trailing "/"

  enum class Outcome { Added, Ignored, Failed };
  // Adds the shapefile at `path` with `tag` on top of the map. `row`, for data layers, takes the
  // located file and the working copy; a row without a folder names a file not found in the maps
  // folder (or a name refused there), which is asked for ("235") and never looked for elsewhere.
  // Failed leaves its error in `failure` for the caller to report: the caller knows how to tell it.
  Outcome AddLayer(const QString& path, QString tag, MapFileRow* row = nullptr);
  Error failure;
  // A layer for each row of `maps`, tagged `tag`; then the data layers' shape kind (0 none,
  // 1 polygons, 2 points, 3 both) and the full extent. `dataMapFile` follows the rows as loaded.
  int LoadLayers(const QString& tag, MapFileTable& maps, QString& dataMapFile);

 private:
  mapcontrol::MapControl& map_;
  QWidget* owner_;
};

// The working copy of the map file `shpPath` when map files are kept marked: its three files
// copied into the map work-file folder under a name made of the file's base name and its full
// path, so two maps of one name in different folders never share a copy, and copied again when
// the source is newer or of another size than the copy. The copy's path, or the error.
Result<QString> MapWorkingCopy(const QString& shpPath);

// The field of a layer's records that holds the area code: "AREAID" when it has one, else
// "ID_", else empty.
QString Return_Field_Name(const mapcontrol::Recordset& records);
// The name fields that go with it: "Name1_" and "Name2_" beside "ID_", else "Name" and
// "Name_Abbr".
void Return_Layer_Fields(const mapcontrol::Recordset& records, QString& idField, QString& nameField,
                         QString& shortNameField);

}  // namespace qv::mapdisplay
