// The map wizard over the large database: its largest indicator at every one of the 5,000 areas
// and every period; the map of all 5,000 areas (make-maps --all beside the database).
//   - Classify:  the theme table filled and reduced to the latest value per area (Get_Data), the
//                decimals found, and the legend classified (equal count, 5 classes), against the
//                plain SQL that reads the same values (every value of the selection, stepped);
//                counter `ratio` (aim: at most 2).
//   - Redraw:    a redraw of the control with every area in its class's colour (one renderer
//                keyed by area code, built from _MapData read once) against a bare QPainter
//                drawing the same prebuilt paths in the same colours; counter `ratio` (aim: at
//                most 1.5).
//   - Reload:    a new theme of the advanced dialog: the window's thread's part of it now (the
//                theme's values written into _MapData, WriteThemeValues) against the whole of
//                Get_Data, which it ran before, the read (ReadThemeValues) going to the worker's
//                connection; counters `window_ms`, `whole_ms`, `worker_ms` and `share` (the
//                window's part of the whole).
//   - Pause:     a stop request during a redraw (with event processing on, as the wizard draws):
//                the time from the request to the end of the drawing; counter `stop_ms` (aim:
//                under 100).
// Each iteration runs both sides of a pair, alternating which goes first; times are this
// thread's CPU time, which a loaded machine moves less than the wall time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <ctime>

#include "BenchGuiMain.h"
#include "BenchSupport.h"
#include "core/SelectionData.h"
#include "maps/display/ThemeSymbols.h"
#include "maps/wizard/MapData.h"
#include "maps/wizard/MapLegend.h"
#include "platform/mapcontrol/MapControl.h"

using namespace qv;

namespace {

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

QString MapPath() { return QFileInfo(bench::DatabasePath()).absolutePath() + "/Maps/AllAreas.shp"; }

struct Theme : bench::WorkingDatabase {
  std::unique_ptr<sql::Connection> cn;
  Theme() {
    if (!error.isEmpty()) return;
    cn = Open();
    if (!cn) return;
    if (!bench::LinkLanguageTables(cn.get(), {"Indicator", "Unit", "Subpop", "Source", "Area"})) {
      error = "cannot link the language tables";
      return;
    }
    // The largest indicator-unit-subgroup, with its sources; every area; every period.
    const bool ok =
        cn->Execute(
            "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId,"
            " Source, RecommendedSource, Deleted) SELECT I.IUSNId, I.IndicatorGId, N.Indicator, I.UnitGId, U.Unit,"
            " I.SubpopGId, P.Subpop, S.SourceNId, R.Source, S.RecommendedSource, 0 FROM Indicator_Unit_Subpop I"
            " JOIN Indicator_Source S ON S.IUSNId = I.IUSNId JOIN Indicator N ON N.IndicatorGId = I.IndicatorGId"
            " JOIN Unit U ON U.UnitGId = I.UnitGId JOIN Subpop P ON P.SubpopGId = I.SubpopGId"
            " JOIN Source R ON R.SourceNId = S.SourceNId WHERE I.IUSNId = (SELECT IUSNId FROM Data GROUP BY 1"
            " ORDER BY count(*) DESC LIMIT 1)") &&
        cn->Execute(
            "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile)"
            " SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile FROM Area") &&
        cn->Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod");
    if (!ok) error = cn->LastError().description;
  }
};

void BM_ClassifyAgainstPlainQuery(benchmark::State& state) {
  Theme t;
  if (!bench::Ready(state, t.error)) return;
  double times[2] = {0, 0};
  int first = 0;
  qint64 rows = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const double start = CpuMs();
      if ((first + k) % 2 == 0) {
        sql::Statement st = t.cn->Prepare(
            "SELECT A.AreaID, T.TimePeriod, D.Datavalue FROM _SelIUSNId AS IUS JOIN Data AS D ON IUS.IUSNId ="
            " D.IUSNId AND IUS.SourceNId = D.SourceNId JOIN _SelArea AS A ON A.AreaNId = D.AreaNId"
            " JOIN _SelTimePeriod AS T ON T.TimePeriodNId = D.TimePeriodNId WHERE IUS.Deleted = 0");
        qint64 n = 0;
        while (st.Next()) {
          benchmark::DoNotOptimize(st.Value(2));
          ++n;
        }
        rows = n;
        times[0] += CpuMs() - start;
      } else {
        mapwizard::MapTheme theme;
        mapwizard::MapFileTable maps;
        mapwizard::Get_Data(*t.cn, theme, DataFilter{}, QString(), maps);
        mapwizard::MapLegend legend;
        if (const auto d = mapwizard::SetDecimal(*t.cn)) legend.decimalsApplied = *d;
        legend.settings = {QStringLiteral("EqualCount"), "5", QString::number(legend.decimalsApplied), "0", "0"};
        legend.Apply(*t.cn);
        state.counters["areas"] = double(t.cn->Scalar("SELECT count(*) FROM _MapData").toLongLong());
        times[1] += CpuMs() - start;
      }
    }
    first = 1 - first;
  }
  const double n = double(state.iterations());
  state.counters["values"] = double(rows);
  state.counters["query_ms"] = times[0] / n;
  state.counters["classify_ms"] = times[1] / n;
  state.counters["ratio"] = times[0] > 0 ? times[1] / times[0] : 0;
}
BENCHMARK(BM_ClassifyAgainstPlainQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReloadOnTheWindowsThread(benchmark::State& state) {
  Theme t;
  if (!bench::Ready(state, t.error)) return;
  // The worker's connection: its own, over the same working database.
  std::unique_ptr<sql::Connection> worker = t.Open();
  if (!worker || !bench::LinkLanguageTables(worker.get(), {"Indicator", "Unit", "Subpop", "Source", "Area"})) {
    state.SkipWithError("cannot open the worker's connection");
    return;
  }
  double whole = 0, read = 0, write = 0;
  for (auto _ : state) {
    mapwizard::MapTheme theme;
    mapwizard::MapFileTable maps;
    double start = CpuMs();
    mapwizard::Get_Data(*t.cn, theme, DataFilter{}, QString(), maps);
    whole += CpuMs() - start;
    mapwizard::ThemeValues values;
    values.theme = mapwizard::MapTheme{};
    start = CpuMs();
    mapwizard::ReadThemeValues(*worker, DataFilter{}, values);
    read += CpuMs() - start;
    mapwizard::MapTheme written;
    mapwizard::MapFileTable writtenMaps;
    start = CpuMs();
    mapwizard::WriteThemeValues(*t.cn, values, written, QString(), writtenMaps);
    write += CpuMs() - start;
    benchmark::DoNotOptimize(written);
  }
  const double n = double(state.iterations());
  state.counters["areas"] = double(t.cn->Scalar("SELECT count(*) FROM _MapData").toLongLong());
  state.counters["whole_ms"] = whole / n;
  state.counters["worker_ms"] = read / n;
  state.counters["window_ms"] = write / n;
  state.counters["share"] = whole > 0 ? write / whole : 0;
}
BENCHMARK(BM_ReloadOnTheWindowsThread)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kWidth = 800, kHeight = 500;

void BM_ClassifiedRedrawAgainstBarePainter(benchmark::State& state) {
  if (!QFileInfo::exists(MapPath())) {
    state.SkipWithError(("no map at " + MapPath() + "; build the target bench_maps").toStdString().c_str());
    return;
  }
  // Every area in one of five colours by its code, as a classified theme paints it.
  auto layer = mapcontrol::MapLayer::open(MapPath()).value();
  const auto& data = *layer->data();
  const int field = data.fieldIndex("AREAID");
  const quint32 colours[5] = {0xB2FFFF, 0x76CCFE, 0x3C8DFD, 0x1C4EF0, 0x2600BD};
  auto renderer = std::make_shared<mapcontrol::FeatureRenderer>();
  std::vector<QBrush> brushes;
  std::vector<QPainterPath> paths;
  for (int r = 0; r < data.recordCount(); ++r) {
    mapcontrol::Symbol s = layer->symbol();
    s.color = colours[r % 5];
    renderer->setClassSymbol(data.cell(r, field), s);
    brushes.emplace_back(mapcontrol::OleColor(s.color));
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const QPolygonF& ring : data.shapes[size_t(r)].parts()) path.addPolygon(ring);
    path.closeSubpath();
    paths.push_back(path);
  }
  const mapcontrol::MapTransform transform(layer->extent(), QSizeF(kWidth, kHeight));
  layer->renderer = renderer;
  mapcontrol::MapControl map;
  map.resize(kWidth, kHeight);
  map.layers().add(std::move(layer));
  map.refresh();  // the paths are built on the first drawing
  QPen pen(Qt::black);
  pen.setCosmetic(true);
  pen.setWidthF(1);
  pen.setJoinStyle(Qt::RoundJoin);
  double times[2] = {0, 0};
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const double start = CpuMs();
      if ((first + k) % 2 == 0) {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setWorldTransform(transform.transform());
        p.setPen(pen);
        for (size_t i = 0; i < paths.size(); ++i) {
          p.setBrush(brushes[i]);
          p.drawPath(paths[i]);
        }
        p.end();
        benchmark::DoNotOptimize(image);
        times[0] += CpuMs() - start;
      } else {
        map.refresh();
        times[1] += CpuMs() - start;
      }
    }
    first = 1 - first;
  }
  const double n = double(state.iterations());
  state.counters["polygons"] = double(paths.size());
  state.counters["bare_ms"] = times[0] / n;
  state.counters["redraw_ms"] = times[1] / n;
  state.counters["ratio"] = times[0] > 0 ? times[1] / times[0] : 0;
}
BENCHMARK(BM_ClassifiedRedrawAgainstBarePainter)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PauseStopsARedraw(benchmark::State& state) {
  if (!QFileInfo::exists(MapPath())) {
    state.SkipWithError(("no map at " + MapPath() + "; build the target bench_maps").toStdString().c_str());
    return;
  }
  mapcontrol::MapControl map;
  map.resize(kWidth, kHeight);
  // The wizard's map draws in turns, its event loop turning between them.
  map.setDrawInTurns(true);
  // Three copies of the map, so a redraw lasts long enough to be stopped in its middle.
  for (int i = 0; i < 3; ++i) map.layers().add(mapcontrol::MapLayer::open(MapPath()).value());
  map.refresh();
  map.finishDrawing();
  double worst = 0, total = 0;
  for (auto _ : state) {
    // The request is due 30 ms into the drawing, as a key pressed then; what counts is the time
    // from then to the end of the drawing, the wait for the control to look at its input included.
    QElapsedTimer since;
    since.start();
    bool asked = false;
    QTimer::singleShot(30, &map, [&] {
      asked = true;
      map.stopDrawing();
    });
    map.refresh();
    while (map.isDrawing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = asked ? std::max(0.0, double(since.nsecsElapsed()) / 1e6 - 30) : 0;
    worst = std::max(worst, ms);
    total += ms;
  }
  state.counters["stop_ms"] = total / double(state.iterations());
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_PauseStopsARedraw)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
