// The three map layout templates, defined here and written into the application folder
// (Bin/Template/MapLayoutSquare.xlsx, MapLayoutVertical.xlsx, MapLayoutHorizontal.xlsx) at build
// time. Sheet 1 "Map" has room for the map picture from B4 and the cells of its layout, sheet 2
// "Data" the data rows from row 7, sheet 3 "Sources" the sources from row 3. Arial 10.
//
// This file depends on the workbook model only, so the template generator can build it alone.
#pragma once

#include <QString>

#include <memory>

namespace qv::sheet {
class Workbook;
}

namespace qv::mapdisplay {

// The layout's numbers; all zero for a kind that is none of "Square", "Vertical", "Horizontal".
struct MapLayoutGeometry {
  QString templateFile;         // "MapLayoutSquare.xlsx", ...
  double pictureFactor = 0;     // the map picture's enlargement of the map control's size
  int mapWidthTwips = 0;        // the map control's size for the layout
  int mapHeightTwips = 0;
  int legendRow = 0, legendCol = 0;  // the legend title cell, from which the legend is laid out
  int sourcesHeaderRow = 0;          // in column A
  int firstSourceRow = 0;
  int sourcesLastCol = 0;
};
MapLayoutGeometry LayoutGeometry(const QString& kind);

// The template workbook of a layout kind; null for another kind.
std::unique_ptr<sheet::Workbook> MapLayoutTemplate(const QString& kind);

}  // namespace qv::mapdisplay
