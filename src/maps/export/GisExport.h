// The map wizard's export command: the map on screen saved as a project of the desktop GIS, the
// project text file "<base>.apr" and the dBase table "<base>.dbf" of the map data (with its code
// page file "<base>.cpg") side by side in the folder the user picks, where base is the chosen
// name with every blank made "_". The
// table's area codes are written as the map's own tables write them, which the project joins on.
//
// An existing project of that name is never replaced: message "021" and nothing is written. A
// table of that name is never replaced when it is a map's own (a shapefile of that name lies
// beside it): a message, and nothing is written; any other is replaced only when the user says
// so. Both files are built in memory and put in place together, so
// a project never names a table that was not written, and a failure leaves neither file (an
// existing table keeps its content) and is shown once.
#pragma once

#include <QHash>
#include <QString>

#include <vector>

#include "maps/display/LayerLoading.h"
#include "maps/export/GisProject.h"

class QWidget;

namespace qv::sql {
class Connection;
}
namespace qv::mapcontrol {
class MapControl;
}

namespace qv::mapexport {

// The names that follow from the file the save dialog returned.
struct ProjectPaths {
  QString folder;     // without a trailing "/"
  QString base;       // the file name less ".apr", blanks made "_"
  QString project;    // folder/base.apr
  QString table;      // folder/base.dbf
  QString fileTitle;  // the chosen file name, blanks kept
};
// `chosen` without the extension ".apr" (in any case) gets it added, as the dialog's default.
ProjectPaths PathsFor(const QString& chosen);

// What the export reads of the wizard besides the map.
struct ExportSources {
  mapcontrol::MapControl* map = nullptr;
  sql::Connection* cn = nullptr;
  QString breakCount;              // the class count box's text
  std::vector<LegendRow> legend;   // the legend grid's rows
  mapdisplay::MapFileTable maps;   // vMapData
};

// The layers of the map as the project writer reads them, index 0 first.
std::vector<ProjectLayer> ProjectLayers(const mapcontrol::MapControl& map);

// The area codes of the map's data layers (tagged "Data") as their tables write them, by the
// code as the map matches codes (AreaCodeKey); the first layer holding a code gives its text.
QHash<QString, QString> MapAreaCodeTexts(const mapcontrol::MapControl& map);

enum class ExportOutcome { Cancelled, Exists, Failed, Written };

// The export to the file `chosen` (as the dialog returned it): the refusal of an existing
// project or of a map's table (Exists), the question before replacing another table (Cancelled
// on No), then both files together. Messages go through the responder.
ExportOutcome ExportProject(const QString& chosen, const ExportSources& sources);

// The command: asks for the file in the save dialog (starting in the documents folder) and
// exports to it; cancelling does nothing.
ExportOutcome cmdExport_Click(QWidget* owner, const ExportSources& sources);

}  // namespace qv::mapexport
