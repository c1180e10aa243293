// The project text file of the desktop GIS that the map export writes beside its dBase table: a
// text of numbered objects, a table document over the exported table and a view whose themes are
// the map's layers in their order.
//
// Invariants the file keeps:
// - objects are numbered 1, 2, 3 ... in the order written, with no gap; the 29 frame objects come
//   first, then one theme per polygon, line or point layer (22 objects for a polygon layer, 5(K+1)
//   + 23 for a data layer, 17 for a line, 25 for a point), then the NameDict and the closing FN;
//   the project's and the view's forward references are computed from these sizes first, so
//   every theme writes exactly its count, whatever it fails to read;
// - every line ends in CR LF, the last included; ")" is followed by a line of one blank except
//   for the last object;
// - numbers read from the map are written with "." whatever the user's locale, so the file reads
//   the same everywhere;
// - a text value between double quotes stays one value: a double quote in it is written \" and a
//   backslash \\ (the escapes of the format's own strings), a line break \n, so a label or name
//   holding a quote cannot end the value early;
// - the text is UTF-8, as the names of files are on this system: every name and path keeps its
//   letters, and the paths name the files as they lie on disk.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

#include "maps/display/LayerLoading.h"
#include "platform/mapcontrol/Geometry.h"

namespace qv::mapexport {

inline constexpr int kPointShape = 21, kLineShape = 22, kPolygonShape = 23;

// What the writer reads of one layer of the map.
struct ProjectLayer {
  QString name;  // the layer's name as the map shows it
  QString tag;   // "Data" for a data layer, "Customize - <folder>" for a layer of the dialogs
  int shapeType = 0;
  quint32 color = 0;  // the symbol's colour, red in the low byte
  int size = 0;       // the symbol's width (line) or size (point)
  int style = 0;      // the point symbol's marker style
  QString idField, nameField, name2Field;
  // The layer's shapefile and its table as they lie on disk. Without them the files are taken to
  // be name + ".shp" / ".dbf" in the folder of the layer's map file (a data layer) or of its tag.
  QString file = {}, table = {};
};

// One row of the legend grid: its label (column 0) and its colour (column 4).
struct LegendRow {
  QString label;
  quint32 colour = 0;
};

struct ProjectInput {
  QString path;        // folder + "/" + base + ".apr"
  QString table;       // the exported table's path; empty for folder + "/" + base + ".dbf"
  QString fileTitle;   // the chosen file name without its folder, blanks kept
  QString breakCount;  // the text of the class count box, read with `locale`
  std::vector<ProjectLayer> layers;
  mapdisplay::MapFileTable maps;  // the data layers' map files and folders
  std::vector<LegendRow> legend;  // every row of the grid: headings, K classes, blank, missing data
  mapcontrol::MapRect extent;
  QDateTime now;  // the creation date written
  QLocale locale;
};

struct ProjectText {
  QByteArray bytes;     // the whole file
  QStringList problems;  // what could not be read (a class count that is no number, a missing grid row)
};

// The project file for `in`. Never fails: a value that cannot be read is listed in `problems` and
// the writer goes on with what it held before, so the numbering always holds.
ProjectText WriteGisProject(const ProjectInput& in);

// The number S of the closing NameDict object for the layers and class count K.
int ClosingObject(const std::vector<ProjectLayer>& layers, int K);

// The three lines of a colour object ("      Red:    0xFFFF" ...).
QStringList ColourLines(quint32 colour);
// The "Pattern" of a point symbol for the marker style (35 circle, square and font character,
// 36 triangle, 209 cross; 35 for a style the map control does not have).
int MarkerPattern(int style);
// A text as it stands between the double quotes of a value.
QString QuotedValue(const QString& text);

}  // namespace qv::mapexport
