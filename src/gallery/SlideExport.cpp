#include "gallery/SlideExport.h"

#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetRender.h"

#include <algorithm>

namespace qv::gallery {

namespace {

// Pictures are drawn at twice the screen's resolution so that slides stay sharp when shown large.
constexpr double kPixelsPerPoint = 2 * 96.0 / 72.0;

// Pixels per point for a picture of `points`: the sharp resolution, less where a side would
// pass the pixel bound.
double PictureScale(const QSizeF& points) {
  const double longest = std::max(points.width(), points.height());
  return longest * kPixelsPerPoint > kMaxSlidePixels ? kMaxSlidePixels / longest : kPixelsPerPoint;
}

const sheet::Chart* ActiveChart(const sheet::Workbook& wb) {
  const sheet::Sheet* s = wb.ActiveSheet();
  if (!s || s->Charts().isEmpty()) return nullptr;
  return &s->Charts().front();
}

}  // namespace

sheet::Range SlideRange(const sheet::Sheet& sheet, QSizeF slide) {
  const sheet::Range used = sheet.UsedRange();
  if (!used.IsValid()) return used;
  if (slide.isEmpty()) slide = kDefaultSlideSize;
  // Rows and columns are added while they fit; a table of many thousand rows stops after a page.
  sheet::Range r{1, 1, 1, 1};
  double height = sheet.RowHeight(1), width = sheet.ColumnPoints(1);
  while (r.row2 < used.row2 && height + sheet.RowHeight(r.row2 + 1) <= slide.height() * kSlideRangeFactor)
    height += sheet.RowHeight(++r.row2);
  while (r.col2 < used.col2 && width + sheet.ColumnPoints(r.col2 + 1) <= slide.width() * kSlideRangeFactor)
    width += sheet.ColumnPoints(++r.col2);
  return r;
}

ItemPicture SelectAllOnSheet(const sheet::Sheet& sheet, QSizeF slide) {
  const sheet::Range range = SlideRange(sheet, slide);
  if (!range.IsValid()) return {};
  double width = 0, height = 0;
  for (int c = range.col1; c <= range.col2; ++c) width += sheet.ColumnPoints(c);
  for (int r = range.row1; r <= range.row2; ++r) height += sheet.RowHeight(r);
  const double scale = PictureScale({width, height});
  ItemPicture out;
  out.image = sheet::RenderRange(sheet, range, scale);
  if (!out.image.isNull()) out.naturalSize = QSizeF(out.image.width() / scale, out.image.height() / scale);
  return out;
}

ItemPicture CopyPres(const sheet::Workbook& wb, const QString& presentationType, QSizeF slide) {
  const sheet::Sheet* active = wb.ActiveSheet();
  if (!active) return {};
  if (presentationType == QLatin1String("G")) {
    if (const sheet::Chart* chart = ActiveChart(wb)) {
      const QSizeF points(chart->width > 0 ? chart->width : 360, chart->height > 0 ? chart->height : 216);
      const double scale = PictureScale(points);
      const QSize pixels((points * scale).toSize());
      // Sharper, not smaller: the chart's texts keep their size on the slide.
      ItemPicture out{sheet::RenderChart(wb, *chart, pixels, nullptr, scale * 72.0 / 96.0), points};
      if (!out.image.isNull()) return out;
    }
  } else if (presentationType == QLatin1String("M")) {
    if (const sheet::Picture* pic = active->PictureByName(QStringLiteral("Picture 1"))) {
      ItemPicture out{QImage::fromData(pic->png), QSizeF(pic->width, pic->height)};
      if (!out.image.isNull()) {
        if (out.naturalSize.isEmpty())
          out.naturalSize = QSizeF(out.image.width() * 72.0 / 96.0, out.image.height() * 72.0 / 96.0);
        return out;
      }
    }
  }
  if (active->IsChartSheet()) return {};
  return SelectAllOnSheet(*active, slide);
}

}  // namespace qv::gallery
