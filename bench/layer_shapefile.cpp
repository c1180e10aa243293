// The map layers' shapefile class against shapelib alone, on a layer of 5,000 polygons (rings of
// 100 points, each with an ID in its table), made by the benchmark in a temporary folder.
//
// Writing: CShapeFile from polygons already built, their points held by value (three files
// put in place together on Commit, flushed to disk) against shapelib writing the same
// coordinates, already in arrays, straight into the three files. Reading: CShapeFile opening the
// pair and reading every record into the geometry classes with its ID (each point's coordinates
// read by value), against shapelib reading every shape and the ID. Each iteration runs both,
// alternating which goes first, so a change of load falls on both alike; the `ratio` counter is
// CShapeFile's time over shapelib's.
#include <shapefil.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "maps/layers/CShapeFile.h"

using namespace qv::maps;

namespace {

constexpr int kPolygons = 5000;
constexpr int kPoints = 100;

struct Layer {
  std::vector<std::shared_ptr<CPolygon>> polygons;
  std::vector<std::vector<double>> xs, ys;
};

const Layer& TheLayer() {
  static const Layer layer = [] {
    Layer l;
    for (int i = 0; i < kPolygons; ++i) {
      const double cx = (i % 100) * 3.0, cy = (i / 100) * 3.0;
      auto part = std::make_shared<CPart>();
      std::vector<double> xs, ys;
      for (int k = 0; k < kPoints; ++k) {
        const double a = k == kPoints - 1 ? 0 : -2 * M_PI * k / (kPoints - 1);  // clockwise, closed
        xs.push_back(cx + std::cos(a) * (1 + 0.1 * std::sin(5 * a)));
        ys.push_back(cy + std::sin(a) * (1 + 0.1 * std::sin(5 * a)));
        part->Add(xs.back(), ys.back());
      }
      auto polygon = std::make_shared<CPolygon>();
      polygon->Add(part);
      l.polygons.push_back(polygon);
      l.xs.push_back(std::move(xs));
      l.ys.push_back(std::move(ys));
    }
    return l;
  }();
  return layer;
}

void WriteShapelib(const QString& base) {
  const QByteArray name = QFile::encodeName(base);
  SHPHandle shp = SHPCreate(name.constData(), SHPT_POLYGON);
  DBFHandle dbf = DBFCreateEx(name.constData(), "LDID/87");
  DBFAddField(dbf, "ID", FTInteger, 10, 0);
  const Layer& l = TheLayer();
  for (int i = 0; i < kPolygons; ++i) {
    SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, kPoints, l.xs[i].data(), l.ys[i].data(), nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteIntegerAttribute(dbf, i, 0, i + 1);
  }
  SHPClose(shp);
  DBFClose(dbf);
}

void WriteLayer(const QString& base) {
  CShapeFile f;
  f.SetFileSpec(base + ".shp", CREATEIT);
  for (const auto& p : TheLayer().polygons) f.Add(*p);
  f.Commit();
}

void ReadShapelib(const QString& base) {
  const QByteArray name = QFile::encodeName(base);
  SHPHandle shp = SHPOpen(name.constData(), "rb");
  DBFHandle dbf = DBFOpen((name + ".dbf").constData(), "rb");
  int count = 0;
  SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    SHPObject* o = SHPReadObject(shp, i);
    for (int k = 0; k < o->nVertices; ++k) sum += o->padfX[k];
    SHPDestroyObject(o);
    sum += DBFReadIntegerAttribute(dbf, i, 0);
  }
  benchmark::DoNotOptimize(sum);
  SHPClose(shp);
  DBFClose(dbf);
}

void ReadLayer(const QString& base) {
  CShapeFile f;
  f.SetFileSpec(base + ".shp", OPENIT);
  double sum = 0;
  for (int n = 1; n <= f.Count(); ++n) {
    auto shape = f.Item(n);
    for (const auto& part : static_cast<const CPolygon&>(*shape.value()))
      for (const CPart::Coord p : part->Points()) sum += p.X;
    sum += f.Attribute(n, 0).toDouble();
  }
  benchmark::DoNotOptimize(sum);
}

// Seconds that one run of `work` on `base` takes.
double Seconds(void (*work)(const QString&), const QString& base) {
  QElapsedTimer t;
  t.start();
  work(base);
  return t.nsecsElapsed() / 1e9;
}

// Runs ours and shapelib's in turn, the first of them alternating, and reports both.
void Paired(benchmark::State& state, void (*ours)(const QString&), void (*plain)(const QString&)) {
  QTemporaryDir dir(QDir::currentPath() + "/layer_shapefile-XXXXXX");
  const QString a = dir.filePath("ours"), b = dir.filePath("plain");
  TheLayer();
  WriteShapelib(a);  // both pairs exist for the readers
  WriteShapelib(b);
  double oursTotal = 0, plainTotal = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double o = 0, p = 0;
    if (oursFirst) {
      o = Seconds(ours, a);
      p = Seconds(plain, b);
    } else {
      p = Seconds(plain, b);
      o = Seconds(ours, a);
    }
    oursFirst = !oursFirst;
    oursTotal += o;
    plainTotal += p;
    state.SetIterationTime(o);
  }
  state.counters["plain_ms"] = benchmark::Counter(1000 * plainTotal / state.iterations());
  state.counters["ratio"] = oursTotal / plainTotal;
}

void BM_WriteLayer(benchmark::State& state) { Paired(state, WriteLayer, WriteShapelib); }
BENCHMARK(BM_WriteLayer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ReadLayer(benchmark::State& state) { Paired(state, ReadLayer, ReadShapelib); }
BENCHMARK(BM_ReadLayer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
