// The map control over the large database's areas: one shapefile of 5,000 polygons (every area
// at every level, written by make-maps --all next to the benchmark database).
//
// Reading: MapLayer::open against shapelib alone reading every shape and every attribute of the
// same three files. Drawing: a full redraw cycle of the control (a new image, every layer, the
// after-layer-draw signal) against a bare QPainter drawing the same paths, prebuilt, with the
// same pen, brush, transform and antialiasing into an image of the same size; and the same
// with a class colour per polygon and its name drawn over it.
//
// Memory at the bound of points: a polygon layer of 4,000,000 points that the benchmark writes,
// read, drawn whole and searched, with the heap it holds and the process's peak.
#include <shapefil.h>

#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "ProcessMemory.h"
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

// The layer's polygons as the bare painter draws them, built once.
std::vector<QPainterPath> Paths(const MapLayer& layer) {
  std::vector<QPainterPath> paths;
  for (const Shape& s : layer.data()->shapes) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const QPolygonF& ring : s.parts()) path.addPolygon(ring);
    path.closeSubpath();
    paths.push_back(path);
  }
  return paths;
}

// A white image of the drawing's size, and a painter on it set up as the map control sets its own.
QImage BlankImage() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

void BeginMapPainting(QPainter& p, const MapTransform& t, const QPen& pen) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setWorldTransform(t.transform());
  p.setPen(pen);
}

QPen OutlinePen() {
  QPen pen(Qt::black);
  pen.setCosmetic(true);
  pen.setWidthF(1);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void BM_DrawBareQPainter(benchmark::State& state) {
  if (!MapReady(state)) return;
  auto layer = MapLayer::open(MapPath()).value();
  const std::vector<QPainterPath> paths = Paths(*layer);
  const MapTransform t(layer->extent(), QSizeF(kWidth, kHeight));
  const QPen pen = OutlinePen();
  const QBrush brush(OleColor(layer->symbol().color));
  for (auto _ : state) {
    QImage image = BlankImage();
    QPainter p(&image);
    BeginMapPainting(p, t, pen);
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
  map.refresh();  // a first cycle, so that those timed are redraws
  int events = 0;
  QObject::connect(&map, &MapControl::afterLayerDraw, &map, [&] { ++events; });
  for (auto _ : state) map.refresh();
  state.counters["cycles"] = events;
  state.counters["width"] = map.shownImage().width();
  state.counters["height"] = map.shownImage().height();
}
BENCHMARK(BM_DrawMapControl)->Unit(benchmark::kMillisecond);

// A thematic redraw with labels: each polygon in one of five class colours with its name
// centred on it, by the map control against the bare painter drawing the same paths, brushes
// and texts at the same points.
const quint32 kColors[5] = {0x3030C0, 0x30A030, 0xC09030, 0x9030C0, 0x30C0C0};

struct Theme {
  std::shared_ptr<const FeatureRenderer> renderer;
  std::shared_ptr<const LayerLabels> labels;
  std::vector<int> classOf;  // per record
};

Theme MakeTheme(const MapLayer& layer) {
  Theme t;
  auto renderer = std::make_shared<FeatureRenderer>();
  auto labels = std::make_shared<LayerLabels>();
  labels->symbol.font.setPointSizeF(8);
  Recordset r = layer.records();
  const int id = r.fieldIndex("AREAID"), name = r.fieldIndex("NAME");
  for (int i = 0; !r.eof(); r.moveNext(), ++i) {
    Symbol s = layer.symbol();
    t.classOf.push_back(i % 5);
    s.color = kColors[i % 5];
    renderer->setClassSymbol(r.valueAsString(id).trimmed(), s);
    labels->labels.push_back({r.valueAsString(name), r.shape().centroid()});
  }
  t.renderer = renderer;
  t.labels = labels;
  return t;
}

void BM_ThemeWithLabelsBareQPainter(benchmark::State& state) {
  if (!MapReady(state)) return;
  auto layer = MapLayer::open(MapPath()).value();
  const Theme theme = MakeTheme(*layer);
  const std::vector<QPainterPath> paths = Paths(*layer);
  const MapTransform t(layer->extent(), QSizeF(kWidth, kHeight));
  const QPen pen = OutlinePen();
  std::vector<QBrush> brushes;
  for (quint32 c : kColors) brushes.emplace_back(OleColor(c));
  const QFont font = theme.labels->symbol.font;
  for (auto _ : state) {
    QImage image = BlankImage();
    QPainter p(&image);
    BeginMapPainting(p, t, pen);
    for (size_t i = 0; i < paths.size(); ++i) {
      p.setBrush(brushes[size_t(theme.classOf[i])]);
      p.drawPath(paths[i]);
    }
    p.resetTransform();
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF m(font, &image);
    for (const MapLabel& l : theme.labels->labels) {
      const QPointF at = t.toPixel(l.at);
      p.drawText(QPointF(at.x() - m.horizontalAdvance(l.text) / 2, at.y() + (m.ascent() - m.descent()) / 2), l.text);
    }
    p.end();
    benchmark::DoNotOptimize(image);
  }
  state.counters["labels"] = double(theme.labels->labels.size());
}
BENCHMARK(BM_ThemeWithLabelsBareQPainter)->Unit(benchmark::kMillisecond);

void BM_ThemeWithLabelsMapControl(benchmark::State& state) {
  if (!MapReady(state)) return;
  MapControl map;
  map.resize(kWidth, kHeight);
  map.layers().add(MapLayer::open(MapPath()).value());
  const Theme theme = MakeTheme(*map.layers().item(0));
  map.layers().item(0)->renderer = theme.renderer;
  map.layers().item(0)->labels = theme.labels;
  map.refresh();  // a first cycle, so that those timed are redraws
  int drawn = 0;
  map.setLabelObserver([&](const DrawnLabel&) { ++drawn; });
  map.refresh();
  map.setLabelObserver({});
  for (auto _ : state) map.refresh();
  state.counters["labels"] = drawn;
}
BENCHMARK(BM_ThemeWithLabelsMapControl)->Unit(benchmark::kMillisecond);

// Memory at the bound of points: a polygon layer of 4,000,000 points written by the benchmark in
// a temporary folder under the current one, each record an outer ring and a hole of opposite
// winding (the argument: the points of a record, so 400,000 records of two rings of 5 points, or
// 40,000 of two rings of 50), with a code in its table. One iteration reads it, draws it whole
// at 800 x 500 and searches it by point and by distance. Counters in MB: `held_read`, the heap
// the layer holds once read; `held_drawn`, once drawn as well; `peak_rss`, the process's
// resident high-water mark over the iteration (reset at its start), over `base_rss` before it.
constexpr int kBoundPoints = 4'000'000;

double HeapMB() {
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd) / (1024 * 1024);
}

bool WriteBoundLayer(const QString& base, int perRecord) {
  const QByteArray name = QFile::encodeName(base);
  SHPHandle shp = SHPCreate(name.constData(), SHPT_POLYGON);
  DBFHandle dbf = DBFCreateEx(name.constData(), "LDID/87");
  if (!shp || !dbf) return false;
  DBFAddField(dbf, "AREAID", FTString, 8, 0);
  const int ring = perRecord / 2, records = kBoundPoints / perRecord;
  std::vector<double> xs(static_cast<size_t>(perRecord)), ys(static_cast<size_t>(perRecord));
  const int starts[2] = {0, ring};
  for (int r = 0; r < records; ++r) {
    const double cx = (r % 1000) * 3.0, cy = (r / 1000) * 3.0;
    for (int k = 0; k < ring; ++k) {
      const double a = k == ring - 1 ? 0 : 2 * M_PI * k / (ring - 1);
      xs[size_t(k)] = cx + std::cos(-a);  // outer ring clockwise, closed
      ys[size_t(k)] = cy + std::sin(-a);
      xs[size_t(ring + k)] = cx + 0.5 * std::cos(a);  // the hole the other way
      ys[size_t(ring + k)] = cy + 0.5 * std::sin(a);
    }
    SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, 2, starts, nullptr, perRecord, xs.data(), ys.data(), nullptr,
                                   nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteStringAttribute(dbf, r, 0, QByteArray::number(r).constData());
  }
  SHPClose(shp);
  DBFClose(dbf);
  return true;
}

void BM_LayerMemoryAtTheBound(benchmark::State& state) {
  const int perRecord = int(state.range(0));
  QTemporaryDir dir(QDir::currentPath() + "/map_draw-XXXXXX");
  const QString base = dir.filePath("Bound");
  if (!WriteBoundLayer(base, perRecord)) {
    state.SkipWithError("cannot write the layer");
    return;
  }
  for (auto _ : state) {
    malloc_trim(0);
    const double heap = HeapMB();
    state.counters["base_rss"] = qv::bench::StatusMB("VmRSS:");
    qv::bench::ResetPeakRss();
    {
      MapControl map;
      map.resize(kWidth, kHeight);
      auto layer = MapLayer::open(base + ".shp");
      if (!layer.ok()) {
        state.SkipWithError(layer.error().description.toStdString().c_str());
        return;
      }
      state.counters["held_read"] = HeapMB() - heap;
      map.layers().add(std::move(layer).value());
      map.refresh();
      state.counters["held_drawn"] = HeapMB() - heap;
      const MapLayer& l = *map.layers().item(0);
      const MapPoint in{1.0 * 3 + 0.75, 0}, hole{1.0 * 3, 0};
      state.counters["found_in"] = l.searchShape(in, kSearchPointInPolygon, {}).value().count();
      state.counters["found_hole"] = l.searchShape(hole, kSearchPointInPolygon, {}).value().count();
      state.counters["found_near"] = l.searchByDistance(hole, 0.6, {}).value().count();
      state.counters["records"] = l.records().count();
    }
    state.counters["peak_rss"] = qv::bench::StatusMB("VmHWM:");
  }
}
BENCHMARK(BM_LayerMemoryAtTheBound)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
