// What a gallery item becomes on a slide: the picture of a table's used range, of a graph's
// chart, or of a map's picture, taken from the item's workbook as it is shown.
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include "platform/sheet/Types.h"

namespace qv::sheet {
class Workbook;
class Sheet;
}  // namespace qv::sheet

namespace qv::gallery {

struct ItemPicture {
  QImage image;
  QSizeF naturalSize;  // points
};

// The slide size of a new presentation, in points.
inline constexpr QSizeF kDefaultSlideSize{720, 540};
// A slide picture is at most this many points for each point of the slide: a table larger than
// that shows its top-left part, from A1, at no less than two thirds of its size once fitted.
inline constexpr double kSlideRangeFactor = 1.5;
// No side of a slide picture has more pixels than this.
inline constexpr int kMaxSlidePixels = 4096;

// The picture of `wb` for an item of `presentationType` ("T", "G", "M" or empty), for a slide
// of `slide` points:
// - "G": the active chart (the chart of an active chart sheet, else the first chart on the
//   active sheet), at its chart-area size;
// - "M": the picture named "Picture 1" on the active sheet;
// - "T", any other type, and a graph or map without its chart or picture: the range from A1 to
//   the last used row and column of the active sheet, drawn as the sheet view draws it, cut to
//   the rows and columns that fit kSlideRangeFactor times the slide.
// A null image when there is nothing to draw (an empty sheet).
ItemPicture CopyPres(const sheet::Workbook& wb, const QString& presentationType, QSizeF slide = kDefaultSlideSize);

// The used range of a sheet as the table copy takes it: A1 to (last used row, last used column),
// as far as it fits kSlideRangeFactor times the slide (always at least A1).
ItemPicture SelectAllOnSheet(const sheet::Sheet& sheet, QSizeF slide = kDefaultSlideSize);
// The part of the used range that SelectAllOnSheet draws.
sheet::Range SlideRange(const sheet::Sheet& sheet, QSizeF slide = kDefaultSlideSize);

}  // namespace qv::gallery
