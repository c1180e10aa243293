// What a gallery item becomes on a slide: the picture of a table's used range, of a graph's
// chart, or of a map's picture, taken from the item's workbook as it is shown.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace qv::sheet {
class Workbook;
class Sheet;
}  // namespace qv::sheet

namespace qv::gallery {

struct ItemPicture {
  QImage image;
  QSizeF naturalSize;  // points
};

// The picture of `wb` for an item of `presentationType` ("T", "G", "M" or empty):
// - "G": the active chart (the chart of an active chart sheet, else the first chart on the
//   active sheet), at its chart-area size;
// - "M": the picture named "Picture 1" on the active sheet;
// - "T", any other type, and a graph or map without its chart or picture: the range from A1 to
//   the last used row and column of the active sheet, drawn as the sheet view draws it.
// A null image when there is nothing to draw (an empty sheet).
ItemPicture CopyPres(const sheet::Workbook& wb, const QString& presentationType);

// The used range of a sheet as the table copy takes it: A1 to (last used row, last used column).
ItemPicture SelectAllOnSheet(const sheet::Sheet& sheet);

}  // namespace qv::gallery
