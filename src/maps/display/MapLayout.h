// The map layout workbook (PrintMap): the chosen layout's template filled with the title and
// subtitle, the map picture at B4, the legend title, the sources and the disclaimer, the legend
// entries (markers and fill boxes drawn as pictures in the classes' colours, with their labels
// in the legend grid's fonts), the page header and footer, the data sheet from _MapData and the
// sources sheet. The workbook is written to a new name in the temporary folder ("Map.xlsx", or
// the next free one).
//
// Nothing half made is left: a missing template, a map picture that could not be made or a
// failed save ends the build with the message to show and no file.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

#include "platform/error/Error.h"

namespace qv::sql {
class Connection;
}
namespace qv::sheet {
class Workbook;
}

namespace qv::mapdisplay {

// A text of the wizard with its font (name, size, bold and italic are copied).
struct LayoutText {
  QString text;
  QFont font;
};

// One row of the legend grid: its label in the cell's font, the class colour (red in the low
// byte), the fill pattern and point style codes.
struct LegendEntry {
  QString label;
  QFont font;
  quint32 color = 0;
  int fillCode = 0;
  int markerCode = 0;
};

struct MapLayoutInput {
  QString kind;  // "Square", "Vertical" or "Horizontal"
  LayoutText title, subtitle, legendTitle, disclaimer;
  QImage mapPicture;  // the map at the layout's factor, labels at their print size
  int shapeMix = 0;   // 0 none, 1 polygons, 2 points, 3 both
  std::vector<LegendEntry> classes;
  LegendEntry missing;
  QString indicator;       // MapIndicator
  QString sourceNote;      // below the sources: how an area's one value was chosen among several
  QString templateFolder;  // the application's Bin/Template
  QString folder;          // where the workbook is made (the temporary folder)
};

struct MapLayoutResult {
  bool ok = false;
  QString file;        // the workbook made
  QString messageKey;  // shown when it failed: "011" no template, "045" not made
  qv::Error error;     // what failed, for the error report
};

// Fills `wb` (a template of `input.kind`) from the input and _MapData. Progress 20 to 98.
qv::Error FillMapLayout(sheet::Workbook& wb, sql::Connection& cn, const MapLayoutInput& input,
                        const std::function<void(int)>& progress = {});

// Builds and saves the layout workbook.
MapLayoutResult PrintMap(sql::Connection& cn, const MapLayoutInput& input,
                         const std::function<void(int)>& progress = {});

// The picture of a legend entry: a point marker filling a box of (width x height) points, or a
// fill box; drawn at twice the resolution of the screen.
QImage MarkerPicture(int code, quint32 color, double widthPoints, double heightPoints);
QImage FillBoxPicture(int code, quint32 color, double widthPoints, double heightPoints);

}  // namespace qv::mapdisplay
