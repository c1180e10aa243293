// The map control over the large database's areas: one shapefile of 5,000 polygons (every area
// at every level, written by make-maps --all next to the benchmark database).
//
// Reading: MapLayer::open against shapelib alone reading every shape and every attribute of the
// same three files. Drawing: a full redraw cycle of the control (a new image, every layer, the
// after-layer-draw signal) against a bare QPainter drawing the same paths, prebuilt, with the
// same pen, brush, transform and antialiasing into an image of the same size.
#include <shapefil.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "BenchSupport.h"
#include "platform/mapcontrol/MapControl.h"

using namespace qv::mapcontrol;

namespace {

QString MapPath() { return QFileInfo(qv::bench::DatabasePath()).absolutePath() + "/Maps/AllAreas.shp"; }

bool MapReady(benchmark::State& state) {
  if (QFileInfo::exists(MapPath())) return true;
  state.SkipWithError(("no map at " + MapPath() + "; build the target bench_maps").toStdString().c_str());
  return false;
}

void BM_ReadShapelibAlone(benchmark::State& state) {
  if (!MapReady(state)) return;
  QString base = MapPath();
  base.chop(4);
  const QByteArray name = QFile::encodeName(base);
  for (auto _ : state) {
    SHPHandle shp = SHPOpen(name.constData(), "rb");
    DBFHandle dbf = DBFOpen((name + ".dbf").constData(), "rb");
    int count = 0;
    SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
    const int fields = DBFGetFieldCount(dbf);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
      SHPObject* o = SHPReadObject(shp, i);
      sum += o->nVertices ? o->padfX[0] : 0;
      SHPDestroyObject(o);
      for (int f = 0; f < fields; ++f) benchmark::DoNotOptimize(DBFReadStringAttribute(dbf, i, f));
    }
    benchmark::DoNotOptimize(sum);
    SHPClose(shp);
    DBFClose(dbf);
    state.counters["shapes"] = count;
  }
}
BENCHMARK(BM_ReadShapelibAlone)->Unit(benchmark::kMillisecond);

void BM_ReadMapLayer(benchmark::State& state) {
  if (!MapReady(state)) return;
  for (auto _ : state) {
    auto layer = MapLayer::open(MapPath());
    if (!layer.ok()) {
      state.SkipWithError(layer.error().description.toStdString().c_str());
      return;
    }
    state.counters["shapes"] = layer.value()->records().count();
    benchmark::DoNotOptimize(layer);
  }
}
BENCHMARK(BM_ReadMapLayer)->Unit(benchmark::kMillisecond);

constexpr int kWidth = 800, kHeight = 500;

void BM_DrawBareQPainter(benchmark::State& state) {
  if (!MapReady(state)) return;
  auto layer = MapLayer::open(MapPath()).value();
  std::vector<QPainterPath> paths;
  for (const Shape& s : layer->data()->shapes) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const QPolygonF& ring : s.parts()) path.addPolygon(ring);
    path.closeSubpath();
    paths.push_back(path);
  }
  const MapTransform t(layer->extent(), QSizeF(kWidth, kHeight));
  QPen pen(Qt::black);
  pen.setCosmetic(true);
  pen.setWidthF(1);
  pen.setJoinStyle(Qt::RoundJoin);
  const QBrush brush(OleColor(layer->symbol().color));
  for (auto _ : state) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setWorldTransform(t.transform());
    p.setPen(pen);
    p.setBrush(brush);
    for (const QPainterPath& path : paths) p.drawPath(path);
    p.end();
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_DrawBareQPainter)->Unit(benchmark::kMillisecond);

void BM_DrawMapControl(benchmark::State& state) {
  if (!MapReady(state)) return;
  MapControl map;
  map.resize(kWidth, kHeight);
  map.layers().add(MapLayer::open(MapPath()).value());
  map.refresh();  // the paths are built on the first drawing
  int events = 0;
  QObject::connect(&map, &MapControl::afterLayerDraw, &map, [&] { ++events; });
  for (auto _ : state) map.refresh();
  state.counters["cycles"] = events;
  state.counters["width"] = map.shownImage().width();
  state.counters["height"] = map.shownImage().height();
}
BENCHMARK(BM_DrawMapControl)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
