#include "gallery/SlideExport.h"

#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetRender.h"

namespace qv::gallery {

namespace {

// Pictures are drawn at twice the screen's resolution so that slides stay sharp when shown large.
constexpr double kPixelsPerPoint = 2 * 96.0 / 72.0;

const sheet::Chart* ActiveChart(const sheet::Workbook& wb) {
  const sheet::Sheet* s = wb.ActiveSheet();
  if (!s || s->Charts().isEmpty()) return nullptr;
  return &s->Charts().front();
}

}  // namespace

ItemPicture SelectAllOnSheet(const sheet::Sheet& sheet) {
  const sheet::Range used = sheet.UsedRange();
  if (!used.IsValid()) return {};
  ItemPicture out;
  out.image = sheet::RenderRange(sheet, used, kPixelsPerPoint);
  if (!out.image.isNull())
    out.naturalSize = QSizeF(out.image.width() / kPixelsPerPoint, out.image.height() / kPixelsPerPoint);
  return out;
}

ItemPicture CopyPres(const sheet::Workbook& wb, const QString& presentationType) {
  const sheet::Sheet* active = wb.ActiveSheet();
  if (!active) return {};
  if (presentationType == QLatin1String("G")) {
    if (const sheet::Chart* chart = ActiveChart(wb)) {
      const QSizeF points(chart->width > 0 ? chart->width : 360, chart->height > 0 ? chart->height : 216);
      const QSize pixels((points * kPixelsPerPoint).toSize());
      ItemPicture out{sheet::RenderChart(wb, *chart, pixels), points};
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
  return SelectAllOnSheet(*active);
}

}  // namespace qv::gallery
