// The map layout workbook of a 5,000-area map: PrintMap (the template read, the map sheet with
// its picture, legend and sources, the data sheet of 5,000 rows, the sources sheet, the file
// written) against bare libxlsxwriter writing the same cells and the same picture, its PNG made
// from the same image inside the timing as PrintMap makes it.
#include <xlsxwriter.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "core/State.h"
#include "maps/display/MapLayout.h"
#include "maps/display/MapLayoutTemplates.h"
#include "platform/sheet/Workbook.h"

using namespace qv;

namespace {

constexpr int kAreas = 5000;

// Gives each benchmark its own in-memory database, filled the same way each time. Row i = 1234
// gets AreaID A01234, DataValue 43.4 (10 + 334 / 10) and Source "Survey 2" (1234 % 7); values run
// from 10 to 99.9 and repeat every 900 rows.
std::unique_ptr<sql::Connection> MapData() {
  auto cn = sql::Connection::Open(QStringLiteral(":memory:"), sql::Connection::Mode::Create);
  cn->Execute(
      "CREATE TABLE _MapData (_MapDataID INTEGER PRIMARY KEY, TimePeriod TEXT, AreaID TEXT, AreaName TEXT, "
      "Indicator TEXT, SubPop TEXT, DataValue TEXT, Unit TEXT, Source TEXT)");
  // One transaction around the loop, so the inserts don't each commit on their own.
  cn->Begin();
  for (int i = 0; i < kAreas; ++i)
    cn->Execute("INSERT INTO _MapData (TimePeriod, AreaID, AreaName, Indicator, SubPop, DataValue, Unit, Source) "
                "VALUES ('2005', ?, ?, 'Under-five mortality', 'Total', ?, 'Deaths per 1000', ?)",
                {QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("District number %1").arg(i),
                 QString::number(10 + (i % 900) / 10.0), QStringLiteral("Survey %1").arg(i % 7)});
  cn->Commit();
  return cn;
}

// Draws from the loop index alone, so every call gives the same pixels and both sides encode an
// equal image.
QImage Picture() {
  QImage image(614, 614, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 400; ++i) {
    // The hue wraps at 360 because fromHsv takes 0 to 359; the remainders below keep the centres
    // inside the image, ellipse 100 landing at (16, 388).
    p.setBrush(QColor::fromHsv(i % 360, 150, 220));
    p.drawEllipse(QPointF((i * 37) % 614, (i * 53) % 614), 20, 14);
  }
  return image;
}

mapdisplay::MapLayoutInput Input(const QString& folder, const QImage& picture) {
  mapdisplay::MapLayoutInput in;
  in.kind = "Square";
  in.title.text = "Under-five mortality rate";
  in.subtitle.text = "Deaths per 1000 live births";
  in.legendTitle.text = "Legend";
  in.disclaimer.text = "Boundaries are not authoritative";
  in.mapPicture = picture;
  in.shapeMix = 1;
  // Multiples of one number give five distinct colours within 24 bits, from 0 for class 0 to
  // 0x810300 for class 4.
  for (int i = 0; i < 5; ++i) in.classes.push_back({QStringLiteral("Class %1").arg(i), QFont("Arial"), 0x2040C0u * i, 0, 0});
  in.missing = {"Missing Data", QFont("Arial"), 0x808080, 0, 0};
  in.indicator = "Under-five mortality";
  in.templateFolder = folder;
  in.folder = folder;
  return in;
}

void BM_LayoutBareLibxlsxwriter(benchmark::State& state) {
  auto cn = MapData();
  const QImage picture = Picture();
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("bare.xlsx"));
  for (auto _ : state) {
    // A fresh array each time round, declared before the buffer that writes into it and alive
    // until the workbook is closed.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    lxw_workbook* wb = workbook_new(path.constData());
    lxw_worksheet* map = workbook_add_worksheet(wb, "Map");
    lxw_worksheet* data = workbook_add_worksheet(wb, "Data");
    lxw_worksheet* sources = workbook_add_worksheet(wb, "Sources");
    worksheet_write_string(map, 0, 0, "Under-five mortality rate", nullptr);
    worksheet_write_string(map, 1, 0, "Deaths per 1000 live births", nullptr);
    // Rows and columns count from zero here, so the picture's corner is at cell B4.
    worksheet_insert_image_buffer(map, 3, 1, reinterpret_cast<const unsigned char*>(png.constData()), size_t(png.size()));
    for (int i = 0; i < 7; ++i) worksheet_write_string(map, 47 + i, 5, "Class", nullptr);
    worksheet_write_string(data, 2, 0, "Indicator", nullptr);
    sql::Statement st = cn->Prepare("SELECT TimePeriod,AreaId,AreaName,DataValue,Unit,SubPop,Source FROM _MapData");
    // The first data row is sheet row 7, and the 5,000th is row 5006.
    int row = 6;
    while (st.Next()) {
      // The bound must match the seven columns of the SELECT above.
      for (int c = 0; c < 7; ++c)
        worksheet_write_string(data, lxw_row_t(row), lxw_col_t(c), st.Value(c).toString().toUtf8().constData(), nullptr);
      ++row;
    }
    // The sources repeat every seven areas, so this gives seven rows, in A3 to A9.
    sql::Statement s2 = cn->Prepare("SELECT DISTINCT Source FROM _MapData ORDER BY Source");
    row = 2;
    while (s2.Next()) worksheet_write_string(sources, lxw_row_t(row++), 0, s2.Value(0).toString().toUtf8().constData(), nullptr);
    // libxlsxwriter assembles and writes the file only here, and frees the workbook with its
    // sheets, so the call belongs inside the timing.
    workbook_close(wb);
  }
}
BENCHMARK(BM_LayoutBareLibxlsxwriter)->Unit(benchmark::kMillisecond);

// What PrintMap is given: the data, the square template in a folder of its own, the input.
struct Layout {
  std::unique_ptr<sql::Connection> cn = MapData();
  // Must stay declared before the input and the template path: members are initialised in
  // declaration order, and both take their paths from this folder, which is deleted with the
  // struct.
  QTemporaryDir dir;
  mapdisplay::MapLayoutInput in;
  QString templateFile = dir.filePath("MapLayoutSquare.xlsx");
  // Saves the template while the fixture is built, before the timed loops that read it.
  Layout() : in(Input(dir.path(), Picture())) { mapdisplay::MapLayoutTemplate("Square")->SaveAs(templateFile); }
};

void BM_LayoutPrintMap(benchmark::State& state) {
  const Layout layout;
  for (auto _ : state) {
    const mapdisplay::MapLayoutResult r = mapdisplay::PrintMap(*layout.cn, layout.in);
    if (!r.ok) {
      state.SkipWithError(r.error.description.toStdString().c_str());
      return;
    }
    // Deleting the result is kept out of the time, and files don't pile up over the iterations.
    state.PauseTiming();
    QFile::remove(r.file);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LayoutPrintMap)->Unit(benchmark::kMillisecond);

// The part of PrintMap before the file is written: the template read and filled.
void BM_LayoutFillOnly(benchmark::State& state) {
  const Layout layout;
  for (auto _ : state) {
    // Opened anew each time, since filling changes the workbook; a reused one would already hold
    // the previous cells.
    auto wb = sheet::Workbook::Open(layout.templateFile).value();
    benchmark::DoNotOptimize(mapdisplay::FillMapLayout(*wb, *layout.cn, layout.in));
  }
}
BENCHMARK(BM_LayoutFillOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
