/*
 * Builds small workbooks in memory from fixed numbers and saves them as .xlsx files. The table and
 * the graph share one block of figures, placed at a different row in each, while the map is a
 * picture painted here. Each builder hands its caller a new workbook, and the writer makes the
 * folders first, then builds and saves one workbook after another until one fails.
 */
#include "SampleGallery.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include "platform/sheet/Workbook.h"
#include "platform/sheet/Xlsx.h"

namespace qv::samples {

namespace {

const char* const kAreas[] = {"Northland", "Riverside", "Highmoor", "Eastvale",    "Southcape",
                              "Westfold",  "Lakeshore", "Midmark",  "Stonebridge", "Greenhill"};

// Fills eleven rows from firstRow, the headings and then ten areas, so callers must fit their
// ranges to that: from row 2 the block ends at row 12.
void FillData(sheet::Sheet& s, int firstRow) {
  s.SetValue(firstRow, 1, QStringLiteral("Area"));
  s.SetValue(firstRow, 2, QStringLiteral("2003"));
  s.SetValue(firstRow, 3, QStringLiteral("2004"));
  s.SetValue(firstRow, 4, QStringLiteral("2005"));
  s.SetBold({firstRow, 1, firstRow, 4}, true);
  for (int i = 0; i < 10; ++i) {
    s.SetValue(firstRow + 1 + i, 1, QString::fromLatin1(kAreas[i]));
    // Values run from 33 (first area, 2005: 40 + 0 - 7) to 103 (last area, 2003: 40 + 63 - 0).
    for (int c = 0; c < 3; ++c) s.SetValue(firstRow + 1 + i, 2 + c, 40.0 + 7 * i - 3.5 * c);
  }
  s.SetColumnWidth(1, 16);
}

}  // namespace

std::unique_ptr<sheet::Workbook> SampleTable() {
  auto wb = std::make_unique<sheet::Workbook>();
  sheet::Sheet* s = wb->AddSheet(QStringLiteral("Table")).value();
  s->SetValue(1, 1, QStringLiteral("Under-five mortality rate, per 1000 live births"));
  s->SetBold({1, 1, 1, 1}, true);
  FillData(*s, 2);
  // The right-most used cell is in column E, the lowest in row 12, and no used cell is in both.
  s->SetValue(3, 5, QStringLiteral("Source: sample survey"));
  return wb;
}

std::unique_ptr<sheet::Workbook> SampleGraph() {
  auto wb = std::make_unique<sheet::Workbook>();
  sheet::Sheet* s = wb->AddSheet(QStringLiteral("Graph")).value();
  FillData(*s, 1);
  sheet::Chart chart;
  chart.type = sheet::ChartType::Column;
  chart.title = QStringLiteral("Under-five mortality rate");
  // The block starts at row 1 here, so headings and ten areas fill rows 1 to 11.
  chart.series = sheet::SeriesFromRange(*s, {1, 1, 11, 4}, true);
  chart.row = 2;
  chart.col = 6;
  chart.width = 420;
  chart.height = 260;
  s->AddChart(chart);
  sheet::RefreshChartCaches(*wb);
  return wb;
}

std::unique_ptr<sheet::Workbook> SampleMap() {
  auto wb = std::make_unique<sheet::Workbook>();
  sheet::Sheet* s = wb->AddSheet(QStringLiteral("Map")).value();
  s->SetValue(1, 1, QStringLiteral("Literacy rate by area"));
  s->SetBold({1, 1, 1, 1}, true);
  QImage map(480, 360, QImage::Format_RGB32);
  map.fill(QColor(0xDDEEFF));
  {
    // The inner block ends the painter before the image is passed on.
    QPainter p(&map);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor shades[] = {QColor(0xFEE5D9), QColor(0xFCAE91), QColor(0xFB6A4A), QColor(0xCB181D)};
    for (int i = 0; i < 10; ++i) {
      p.setBrush(shades[i % 4]);
      p.setPen(QPen(Qt::darkGray, 2));
      // Two rows of five: i = 7 gives x = 200, y = 190.
      const int x = 30 + (i % 5) * 85, y = 60 + (i / 5) * 130;
      p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 80, y + 10), QPoint(x + 70, y + 110), QPoint(x + 5, y + 95)}));
    }
  }
  s->AddPicture(3, 1, map);
  return wb;
}

bool WriteSampleGallery(const QString& folder, QString* error) {
  // Also creates the folder itself, and succeeds if both exist.
  if (!QDir().mkpath(folder + QStringLiteral("/2005"))) {
    if (error) *error = QStringLiteral("cannot make %1").arg(folder);
    return false;
  }
  const auto write = [&](const std::unique_ptr<sheet::Workbook>& wb, const QString& name) {
    const qv::Error e = sheet::WriteXlsx(*wb, folder + name);
    if (!e.ok() && error) *error = e.description;
    return e.ok();
  };
  // The first failure skips the rest; files already written stay.
  return write(SampleTable(), QStringLiteral("/Under-five mortality - Table.xlsx")) &&
         write(SampleGraph(), QStringLiteral("/Under-five mortality - Graph.xlsx")) &&
         write(SampleMap(), QStringLiteral("/Literacy - Map.xlsx")) &&
         write(SampleTable(), QStringLiteral("/2005/Archive - Table.xlsx"));
}

}  // namespace qv::samples
