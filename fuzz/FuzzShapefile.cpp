// The shapefile reader behind the map control, and drawing and searching what it lets through.
// An input is three little-endian 32-bit lengths, then the .shp, .shx and .dbf bytes of those
// lengths (cut short where the input ends), and the rest as a .cpg code page file.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/mapcontrol/MapLayer.h"
#include "platform/mapcontrol/MapRender.h"
#include "ShapefileInput.h"

using namespace qv::mapcontrol;

namespace {

void Write(const QString& path, const QByteArray& data) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_shapefile";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  static QTemporaryDir dir;
  (void)app;

  const ShapefileInput in = SplitShapefileInput(data, size);
  const QString base = dir.filePath("input");
  const char* exts[] = {".shp", ".shx", ".dbf"};
  for (int i = 0; i < 3; ++i) Write(base + exts[i], in.files[i]);
  QFile::remove(base + ".cpg");
  if (!in.rest.isEmpty()) Write(base + ".cpg", in.rest);

  auto opened = MapLayer::open(base + ".shp");
  if (!opened.ok()) return 0;
  const auto layer = std::move(opened).value();
  MapRect e = layer->extent();
  if (!(e.width() > 0 && e.height() > 0 && std::isfinite(e.width()) && std::isfinite(e.height()))) e = {0, 1, 1, 0};
  const MapTransform t(e, QSizeF(48, 48));
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawLayer(painter, *layer->data(), layer->symbol(), t);
  for (Recordset r = layer->records(); !r.eof(); r.moveNext()) {
    for (int f = 0; f <= r.fieldCount(); ++f) (void)r.value(f);
    DrawText(painter, r.valueAsString(0), r.shape(), TextSymbol(), t);
  }
  (void)layer->searchShape(e.center(), kSearchPointInPolygon, "");
  (void)layer->searchByDistance(e.center(), e.width() / 10, "");
  (void)layer->searchShape(e, kSearchExtentOverlap, "AREAID = 'x'");
  return 0;
}
