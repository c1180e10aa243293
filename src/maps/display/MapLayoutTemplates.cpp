#include "maps/display/MapLayoutTemplates.h"

#include "platform/sheet/Workbook.h"

namespace qv::mapdisplay {

MapLayoutGeometry LayoutGeometry(const QString& kind) {
  if (kind == QLatin1String("Square")) return {QStringLiteral("MapLayoutSquare.xlsx"), 1.7, 5420, 5420, 46, 2, 65, 67, 6};
  if (kind == QLatin1String("Horizontal"))
    return {QStringLiteral("MapLayoutHorizontal.xlsx"), 1.5, 9000, 4920, 36, 2, 55, 57, 6};
  if (kind == QLatin1String("Vertical"))
    return {QStringLiteral("MapLayoutVertical.xlsx"), 2.3, 3500, 5420, 4, 11, 55, 57, 4};
  return {};
}

std::unique_ptr<sheet::Workbook> MapLayoutTemplate(const QString& kind) {
  const MapLayoutGeometry g = LayoutGeometry(kind);
  if (g.templateFile.isEmpty()) return nullptr;
  auto wb = std::make_unique<sheet::Workbook>();
  sheet::Sheet* map = wb->AddSheet(QStringLiteral("Map")).value();
  sheet::Sheet* data = wb->AddSheet(QStringLiteral("Data")).value();
  sheet::Sheet* sources = wb->AddSheet(QStringLiteral("Sources")).value();
  if (!map || !data || !sources) return nullptr;
  // A narrow first column keeps the picture close to the page's edge; the title and the
  // sources start there.
  map->SetColumnWidth(1, 3);
  // The legend's columns from its title's: a marker about as wide as a row is high, a narrow
  // gap, a fill box (which reaches 30 points past its column), then two columns that take the
  // rest of the box; the label follows a few points after the box or the marker, whichever
  // columns the theme's shapes use.
  const double legendWidths[] = {2.29, 0.57, 2.29, 3, 3};
  for (int i = 0; i < 5; ++i) map->SetColumnWidth(g.legendCol + i, legendWidths[i]);
  map->SetBold(sheet::Range::Cell(1, 1), true);
  map->SetFontSize(sheet::Range::Cell(1, 1), 14);
  sheet::PageSetup& page = map->Page();
  page.landscape = kind == QLatin1String("Horizontal");
  page.fitWidth = 1;
  page.fitHeight = 1;
  page.marginLeft = page.marginRight = 0.5;
  data->SetBold({5, 1, 5, 7}, true);
  data->SetBold(sheet::Range::Cell(3, 1), true);
  // The data sheet prints all its columns on one page wide, as many pages down as its rows need.
  data->Page().landscape = true;
  data->Page().fitWidth = 1;
  data->Page().fitHeight = 0;
  sources->SetBold(sheet::Range::Cell(1, 1), true);
  sources->SetColumnWidth(1, 40);
  wb->SetActiveSheet(0);
  return wb;
}

}  // namespace qv::mapdisplay
