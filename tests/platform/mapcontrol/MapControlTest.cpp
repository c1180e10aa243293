// The map control on the offscreen platform: drawing the sample's maps, the drawing cycle and
// its signals, extents and transforms, interrupting a cycle, overlay drawing, mouse tracking and
// panning, identify through the control's coordinates, and the exported picture.
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/mapcontrol/ShapeFixture.h"

using namespace qv::mapcontrol;

namespace {

QString SampleMaps() { return qEnvironmentVariable("QUORVEL_APP_TEMPLATE") + "/Maps"; }

QString ArtefactDir() {
  const QString bin = qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath());
  const QString dir = QDir(bin).absoluteFilePath("../artifacts");
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

QRgb Rgb(quint32 ole) { return OleColor(ole).rgb() | 0xFF000000u; }

void Press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mousePress(w, button, Qt::NoModifier, at);
}

// Sends a drag to `to` and the release there, from the event loop, while a modal drag runs.
void DragLater(QWidget* w, QPoint to) {
  QTimer::singleShot(0, w, [w, to] {
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
  });
}

// The codes of a record set, in order.
QStringList Codes(Recordset r) {
  QStringList codes;
  for (r.moveFirst(); !r.eof(); r.moveNext()) codes << r.value("AREAID").toString();
  return codes;
}

}  // namespace

class MapControlTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  std::unique_ptr<MapLayer> Three() {
    auto layer = MapLayer::open(dir_.filePath("Three.shp"));
    if (!layer.ok()) qWarning() << layer.error().description;
    return std::move(layer).value();
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(qv::mapcontrol::test::WriteThreeAreas(dir_.path()));
  }

  // Labels lie over every layer's features: a layer drawn above (a buffer ring) never cuts one;
  // where labels would overlap, the first drawn (the top layer's first) stands and the others
  // are left out, so many small areas never run their labels together.
  void labelsLieOverEveryLayerAndNeverOverlap() {
    MapControl map;
    map.resize(400, 200);
    map.setDrawInTurns(false);
    auto labelled = Three();
    auto covering = Three();
    covering->symbol().color = 0x00FF00;  // green, over the labelled layer
    covering->symbol().style = 0;
    covering->symbol().outline = false;
    auto labels = std::make_shared<LayerLabels>();
    labels->symbol.color = 0;  // black
    // West and middle: one label each, far apart; east: three at the same point.
    labels->labels = {{"WWW", {5, 5}}, {"MMM", {15, 5}}, {"EEE", {30, 2}}, {"FFF", {30, 2}}, {"GGG", {30.2, 2}}};
    labelled->labels = labels;
    map.layers().add(std::move(labelled));
    map.layers().add(std::move(covering));  // on top of the labelled layer
    map.setExtent(map.fullExtent());
    QStringList drawn;
    map.setLabelObserver([&](const DrawnLabel& d) { if (d.drawn) drawn << d.text; });
    map.show();
    map.refresh();
    QCOMPARE(drawn, (QStringList{"WWW", "MMM", "EEE"}));
    // The west label's text shows in black over the green layer above it.
    const QImage shown = map.shownImage();
    const QPointF at = map.toControlPixels({5, 5});
    int black = 0;
    for (int y = int(at.y()) - 6; y <= int(at.y()) + 6; ++y)
      for (int x = int(at.x()) - 15; x <= int(at.x()) + 15; ++x) black += QColor(shown.pixel(x, y)).lightness() < 60;
    QVERIFY2(black > 10, qPrintable(QString::number(black)));
  }

  // The sample's maps draw: each area's label point shows the fill, the sea between the regions
  // stays the background, and a screenshot is kept for people to look at.
  void drawsTheSampleMaps() {
    for (const char* name : {"World.shp", "Valdoria.shp", "Valdoria_Districts.shp"}) {
      MapControl map;
      map.resize(480, 300);
      auto opened = MapLayer::open(SampleMaps() + "/" + name);
      QVERIFY2(opened.ok(), qPrintable(opened.error().description));
      auto layer = std::move(opened).value();
      layer->symbol().color = 0x80C0A0;
      const std::shared_ptr<const LayerData> data = layer->data();
      map.layers().add(std::move(layer));
      MapRect wide = map.fullExtent();
      const double mx = wide.width() / 5, my = wide.height() / 5;
      map.setExtent({wide.left - mx, wide.top + my, wide.right + mx, wide.bottom - my});
      map.show();
      map.refresh();
      const QImage shown = map.shownImage();
      QCOMPARE(shown.size(), QSize(480, 300));
      QVERIFY(data->recordCount() > 0);
      for (const Shape& s : data->shapes) {
        const QPoint at = map.toControlPixels(s.centroid()).toPoint();
        QCOMPARE(shown.pixel(at), Rgb(0x80C0A0));
      }
      QCOMPARE(shown.pixel(1, 1), Rgb(0xFFFFFF));
      if (QString(name) == "World.shp") {
        const TextSymbol text;
        QObject::connect(&map, &MapControl::afterLayerDraw, &map, [&] {
          for (Recordset r = map.layers().item(0)->records(); !r.eof(); r.moveNext())
            map.drawText(r.value("NAME").toString(), r.shape(), text);
        });
        map.refresh();
        map.grab().save(ArtefactDir() + "/mapcontrol-world.png");
      }
    }
  }

  void cycleRaisesAfterLayerDrawFromTheBottom() {
    MapControl map;
    map.resize(200, 100);
    map.layers().add(Three());
    map.layers().add(Three());
    map.layers().add(Three());
    map.layers().item(1)->visible = false;
    QSignalSpy spy(&map, &MapControl::afterLayerDraw);
    map.refresh();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy[0][0].toInt(), 2);
    QCOMPARE(spy[1][0].toInt(), 1);  // hidden layers raise it too
    QCOMPARE(spy[2][0].toInt(), 0);
  }

  void extentIsKeptAndSchedulesOneRedraw() {
    MapControl map;
    map.resize(300, 150);
    map.layers().add(Three());
    QCOMPARE(map.extent(), (MapRect{0, 20, 40, 0}));  // the full extent until one is assigned
    QCOMPARE(map.fullExtent(), (MapRect{0, 20, 40, 0}));
    QSignalSpy spy(&map, &MapControl::afterLayerDraw);
    const MapRect wanted{1.25, 7.5, 3.75, 2.5};
    map.setExtent(wanted);
    map.setExtent(wanted);
    QCOMPARE(map.extent(), wanted);
    QCOMPARE(spy.count(), 0);  // the redraw is scheduled, not run at once
    QTRY_COMPARE(spy.count(), 1);
    QTest::qWait(20);
    QCOMPARE(spy.count(), 1);  // two assignments, one cycle
    map.setExtent({0, 20, 40, 0});
    map.refresh();
    QCOMPARE(spy.count(), 2);
    QTest::qWait(20);
    QCOMPARE(spy.count(), 2);  // a refresh replaces the scheduled redraw

    // A new map after the old layers went: the new full extent again.
    map.layers().clear();
    QVERIFY(map.extent().isNull());
    QTemporaryDir other;
    QVERIFY(qv::mapcontrol::test::WriteShapefile(other.path(), "Far", SHPT_POLYGON,
                                                 {{{qv::mapcontrol::test::Square(100, 100, 5)}, "9", "far"}}));
    map.layers().add(MapLayer::open(other.filePath("Far.shp")).value());
    QCOMPARE(map.extent(), (MapRect{100, 105, 105, 100}));
  }

  void controlCoordinatesAreTwips() {
    MapControl map;
    map.resize(400, 200);  // the extent [0,40]x[0,20] fills it at 10 pixels a unit
    map.layers().add(Three());
    const MapPoint centre = map.toMapPoint(200 * 15, 100 * 15);
    QCOMPARE(centre.x, 20.0);
    QCOMPARE(centre.y, 10.0);
    const MapPoint corner = map.toMapPoint(0, 0);
    QCOMPARE(corner.x, 0.0);
    QCOMPARE(corner.y, 20.0);  // control y grows downwards, map y upwards
    QCOMPARE(map.toMapDistance(100), 100.0 / 15 / 10);
    // A wider extent is centred at one scale for both axes.
    map.setExtent({0, 10, 10, 0});
    QCOMPARE(map.toMapPoint(200 * 15, 100 * 15).x, 5.0);
    QCOMPARE(map.toMapDistance(15), 0.05);
    // Identify through the control: inside a polygon its record, outside none.
    map.setExtent({0, 20, 40, 0});
    const MapLayer* layer = map.layers().item(0);
    Recordset hit = layer->searchShape(map.toMapPoint(150 * 15, 150 * 15), kSearchPointInPolygon, "").value();
    QCOMPARE(hit.count(), 1);
    QCOMPARE(hit.value("AREAID").toString(), QString("001002"));
    QCOMPARE(layer->searchShape(map.toMapPoint(150 * 15, 50 * 15), kSearchPointInPolygon, "").value().count(), 0);
    QCOMPARE(layer->searchShape(map.toMapPoint(300 * 15, 100 * 15), kSearchPointInPolygon, "").value().count(),
             0);  // the hole
  }

  // A new extent during a cycle ends it; the next cycle draws the new extent.
  void newExtentInterruptsTheCycle() {
    MapControl map;
    map.resize(400, 200);
    map.layers().add(Three());
    map.layers().add(Three());
    QList<int> events;
    bool moved = false;
    QObject::connect(&map, &MapControl::afterLayerDraw, &map, [&](int i) {
      events << i;
      if (!moved) {
        moved = true;
        map.setExtent({0, 10, 10, 0});  // only the west area in view
      }
    });
    map.refresh();
    QCOMPARE(events, QList<int>({1, 1, 0}));                    // layer 0 of the old extent is never drawn
    QCOMPARE(map.shownImage().pixel(200, 100), Rgb(13421772));  // the west area fills the view
  }

  // Drawn in turns, queued input reaches the map: a new extent stops the drawing of a long layer
  // between features.
  void queuedExtentStopsALongDrawing() {
    auto data = std::make_shared<LayerData>();
    data->shapeType = kPolygonShape;
    data->extent = {0, 400, 400, 0};
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x) data->shapes.push_back(Shape::rectangle({double(x), y + 0.9, x + 0.9, double(y)}));
    MapControl map;
    map.resize(200, 200);
    map.setDrawInTurns(true);
    map.layers().add(std::make_unique<MapLayer>(data));
    int cycles = 0;
    QObject::connect(&map, &MapControl::afterLayerDraw, &map, [&] { ++cycles; });
    QTimer::singleShot(0, &map, [&] { map.setExtent({0, 2, 2, 0}); });
    map.refresh();
    QTRY_VERIFY(!map.isDrawing());
    QCOMPARE(cycles, 1);  // the first cycle ended before its layer was done
    QCOMPARE(map.extent(), (MapRect{0, 2, 2, 0}));
  }

  // Drawn in turns, a long drawing leaves the event loop its turns: refresh() returns with the
  // cycle under way and the shown map as it was, the window's timers run meanwhile, and a stop
  // asked between two turns (the Pause key) ends the cycle, the map showing what was drawn: some
  // of the layer's features, not all. A refresh drawn to its end (finishDrawing) shows them all.
  void aDrawingInTurnsLeavesTheEventLoopItsTurnsAndStops() {
    auto data = std::make_shared<LayerData>();
    data->shapeType = kPolygonShape;
    data->extent = {0, 400, 400, 0};
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x) data->shapes.push_back(Shape::rectangle({double(x), y + 0.9, x + 0.9, double(y)}));
    MapControl map;
    map.resize(800, 800);  // two pixels a unit: each feature covers a pixel whole
    map.setDrawInTurns(true);
    auto layer = std::make_unique<MapLayer>(data);
    layer->symbol().color = 0x0000FF;  // red
    layer->symbol().outline = false;
    map.layers().add(std::move(layer));
    map.setExtent({0, 400, 400, 0});
    // Features drawn: of every other one across and down, those whose whole pixel is red.
    const auto drawn = [&map] {
      const QImage shown = map.shownImage();
      int n = 0;
      for (int y = 0; y < 400 && !shown.isNull(); y += 2)
        for (int x = 0; x < 400; x += 2) n += shown.pixel(2 * x, 799 - 2 * y) == Rgb(0x0000FF);
      return n;
    };
    const int all = 200 * 200;
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(0);
    map.refresh();
    QVERIFY(map.isDrawing());
    QCOMPARE(drawn(), 0);
    QTRY_VERIFY(ticks >= 2);
    QVERIFY(map.isDrawing());
    map.stopDrawing();
    QTRY_VERIFY(!map.isDrawing());
    const int partly = drawn();
    QVERIFY2(partly > 0 && partly < all, qPrintable(QString::number(partly)));

    map.refresh();
    map.finishDrawing();
    QVERIFY(!map.isDrawing());
    QCOMPARE(drawn(), all);
  }

  void drawShapeAndTextPaintOverTheLayer() {
    MapControl map;
    map.resize(400, 200);
    map.layers().add(Three());
    Symbol red;
    red.color = 0x0000FF;
    QObject::connect(&map, &MapControl::afterLayerDraw, &map, [&] {
      const MapLayer* layer = map.layers().item(0);
      map.drawShape(layer->searchShape(layer->extent(), kSearchExtentOverlap, "AREAID = '001001'").value(), red);
    });
    map.refresh();
    QCOMPARE(map.shownImage().pixel(50, 150), Rgb(0x0000FF));
    QCOMPARE(map.shownImage().pixel(150, 150), Rgb(13421772));
    // Outside a cycle it paints over the shown map; the next cycle draws anew.
    Symbol blue;
    blue.color = 0xFF0000;
    map.drawShape(Shape::rectangle({10, 10, 20, 0}), blue);
    QCOMPARE(map.shownImage().pixel(150, 150), Rgb(0xFF0000));
    map.refresh();
    QCOMPARE(map.shownImage().pixel(150, 150), Rgb(13421772));
  }

  // The exported picture is the map enlarged: pixels sampled at the enlarged places.
  void exportedPictureSavesAsPng() {
    MapControl map;
    map.resize(400, 200);
    map.layers().add(Three());
    Symbol green;
    green.color = 0x00C000;
    int events = 0;
    QObject::connect(&map, &MapControl::afterLayerDraw, &map, [&] {
      ++events;
      map.drawShape(
          map.layers().item(0)->searchShape(MapRect{0, 20, 40, 0}, kSearchExtentOverlap, "AREAID = '001002'").value(),
          green);
    });
    const QImage picture = map.exportPicture(1.5);
    QCOMPARE(events, 1);  // the cycle runs inside the call
    QCOMPARE(picture.size(), QSize(600, 300));
    const QString png = dir_.filePath("map.png");
    QVERIFY(picture.save(png));
    QImage read(png);
    QCOMPARE(read.size(), QSize(600, 300));
    QCOMPARE(read.pixel(75, 225), Rgb(13421772));   // west area
    QCOMPARE(read.pixel(225, 225), Rgb(0x00C000));  // middle area, drawn in the event
    QCOMPARE(read.pixel(450, 150), Rgb(0xFFFFFF));  // the hole
    QCOMPARE(read.pixel(225, 75), Rgb(0xFFFFFF));   // above the middle area
    QVERIFY2(std::min(qGray(read.pixel(149, 225)), qGray(read.pixel(150, 225))) < 60, "the shared border is outlined");
    QVERIFY(map.shownImage().isNull());  // the shown map is not touched
  }

  void trackRectangleAndPanFollowTheMouse() {
    MapControl map;
    map.resize(400, 200);
    map.layers().add(Three());
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    MapRect tracked;
    QList<QList<double>> downs;
    QObject::connect(&map, &MapControl::mouseDown, &map, [&](int button, int shift, double x, double y) {
      downs << QList<double>{double(button), double(shift), x, y};
      if (map.mousePointer() == kPointerZoomIn) tracked = map.trackRectangle();
      if (map.mousePointer() == kPointerPan) map.pan();
    });
    map.setMousePointer(kPointerZoomIn);
    DragLater(&map, QPoint(300, 150));
    Press(&map, QPoint(100, 50));
    QCOMPARE(downs.size(), 1);
    QCOMPARE(downs[0], (QList<double>{1, 0, 1500, 750}));
    QCOMPARE(tracked, (MapRect{10, 15, 30, 5}));
    // With no button down there is no rectangle, not the last one dragged.
    QVERIFY(map.trackRectangle().isNull());

    map.setMousePointer(kPointerPan);
    DragLater(&map, QPoint(150, 100));
    Press(&map, QPoint(100, 100));
    QCOMPARE(map.extent(), (MapRect{-5, 20, 35, 0}));  // dragged 50 pixels right: the map moved 5 units

    map.setMousePointer(kPointerArrow);
    Press(&map, QPoint(10, 10), Qt::RightButton);
    QCOMPARE(downs.last()[0], 2.0);
    QTest::mouseRelease(&map, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  }

  // By the keyboard alone: Tab gives the map the keys and a cursor mark drawn at its centre;
  // the arrows move the view by an eighth, + and - zoom around the centre, and Space clicks at
  // the mark.
  void theKeyboardMovesZoomsAndClicksAtTheMark() {
    QWidget window;
    auto* before = new QWidget(&window);
    before->setFocusPolicy(Qt::StrongFocus);
    auto* map = new MapControl(&window);
    before->setGeometry(0, 0, 10, 10);
    map->setGeometry(0, 20, 400, 200);
    map->layers().add(Three());
    window.resize(400, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    map->refresh();
    const QPoint mark = map->keyboardCursor();
    QCOMPARE(mark, QPoint(199, 99));
    // Without the keys the map is drawn as it is; with them the mark shows at the centre.
    QCOMPARE(map->grab().toImage().convertToFormat(QImage::Format_RGB32),
             map->shownImage().convertToFormat(QImage::Format_RGB32));
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(map->hasFocus());
    const QImage marked = map->grab().toImage();
    QCOMPARE(marked.pixelColor(mark + QPoint(5, 0)), QColor(Qt::black));
    QCOMPARE(marked.pixelColor(mark + QPoint(0, -5)), QColor(Qt::black));
    QVERIFY(map->shownImage().pixelColor(mark + QPoint(5, 0)) != QColor(Qt::black));

    struct Step {
      Qt::Key key;
      MapRect extent;
    };
    for (const Step& step : {Step{Qt::Key_Right, {5, 20, 45, 0}}, Step{Qt::Key_Left, {0, 20, 40, 0}},
                             Step{Qt::Key_Up, {0, 22.5, 40, 2.5}}, Step{Qt::Key_Down, {0, 20, 40, 0}},
                             Step{Qt::Key_Plus, {10, 15, 30, 5}}, Step{Qt::Key_Minus, {0, 20, 40, 0}}}) {
      QTest::keyClick(map, step.key);
      QVERIFY2(map->extent() == step.extent, qPrintable(QString("%1: %2 %3 %4 %5").arg(step.key).arg(map->extent().left).arg(map->extent().top).arg(map->extent().right).arg(map->extent().bottom)));
    }
    // The view drawn moves with it: the map's left edge, 10 pixels a unit, now 100 pixels in.
    map->setExtent({0, 20, 40, 0});
    QTest::keyClick(map, Qt::Key_Left);
    QTest::keyClick(map, Qt::Key_Left);
    map->refresh();
    const QImage moved = map->shownImage();
    QCOMPARE(moved.pixelColor(95, 150), map->backColor());
    QVERIFY(moved.pixelColor(105, 150) != map->backColor());

    QList<QList<double>> downs;
    QObject::connect(map, &MapControl::mouseDown, map, [&](int button, int shift, double x, double y) {
      downs << QList<double>{double(button), double(shift), x, y};
    });
    QTest::keyClick(map, Qt::Key_Space);
    QTest::keyClick(map, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(downs, (QList<QList<double>>{{1, 0, 199 * 15, 99 * 15}, {1, 1, 199 * 15, 99 * 15}}));
  }

  void layerCollection() {
    MapLayers layers;
    auto a = Three(), b = Three(), c = Three();
    a->name = "Alpha";
    b->name = "Beta";
    c->name = "beta";
    MapLayer *pa = a.get(), *pb = b.get(), *pc = c.get();
    layers.add(std::move(a));
    layers.add(std::move(b));
    layers.add(std::move(c));
    QCOMPARE(layers.count(), 3);
    QCOMPARE(layers.item(0), pc);  // added at the top
    QCOMPARE(layers.item(2), pa);
    QCOMPARE(layers.item("BETA"), pc);  // by name without case, the lowest index first
    layers.moveTo(0, 2);
    QCOMPARE(layers.item(0), pb);
    QCOMPARE(layers.item(2), pc);
    layers.remove(0);
    QCOMPARE(layers.item(0), pa);
    QCOMPARE(layers.item(5), nullptr);
    layers.clear();
    QCOMPARE(layers.count(), 0);

    UniqueStrings ids;
    QVERIFY(ids.add("001"));
    QVERIFY(ids.add("002"));
    QVERIFY(!ids.add("001"));
    QCOMPARE(ids.count(), 2);
    QCOMPARE(ids.item(1), QString("002"));
    QCOMPARE(ids.find("002"), 1);
    QCOMPARE(ids.find("003"), -1);
  }

  // Polygons of several parts with holes, a null record among them and an island in a hole (its
  // ring left open in the file): each part is filled on its own, a hole shows what lies beneath
  // (the island's colour in it), and no part joins another record's or another part of its own,
  // so the map and its enlarged picture are what a bare painter draws from the same rings;
  // identify, the searches, the label points and a selection drawn over the map find the record
  // the point lies in.
  void partsAndHolesDrawAndIdentifyAsTheirRings() {
    using Ring = std::vector<QPointF>;
    const auto reversed = [](Ring r) { return Ring(r.rbegin(), r.rend()); };
    const Ring westHole = reversed(qv::mapcontrol::test::Square(3, 3, 4));
    const Ring eastHole = reversed(qv::mapcontrol::test::Square(22, 2, 2));
    const std::vector<qv::mapcontrol::test::Feature> features = {
        {{qv::mapcontrol::test::Square(0, 0, 10), westHole, qv::mapcontrol::test::Square(20, 0, 10), eastHole},
         "A01",
         "Two parts"},
        {{}, "N00", "Null"},
        {{{{4, 4}, {4, 6}, {6, 6}, {6, 4}}}, "B01", "Island"},
        {{{{12, 0}, {15, 6}, {18, 0}, {12, 0}}}, "C01", "Triangle"},
    };
    QVERIFY(qv::mapcontrol::test::WriteShapefile(dir_.path(), "Holes", SHPT_POLYGON, features));
    auto opened = MapLayer::open(dir_.filePath("Holes.shp"));
    QVERIFY2(opened.ok(), qPrintable(opened.error().description));
    std::unique_ptr<MapLayer> layer = std::move(opened).value();
    const struct {
      const char* code;
      quint32 color;
    } colors[] = {{"A01", 0x0000FF}, {"B01", 0xFF0000}, {"C01", 0x00A000}};
    auto renderer = std::make_shared<FeatureRenderer>();
    for (const auto& c : colors) {
      Symbol s;
      s.color = c.color;
      s.outline = false;
      renderer->setClassSymbol(c.code, s);
    }
    layer->renderer = renderer;
    MapControl map;
    map.resize(600, 200);  // the extent [0, 30] x [0, 10] at 20 pixels a unit
    map.layers().add(std::move(layer));
    map.refresh();
    const MapLayer& holes = *map.layers().item(0);

    // What a bare painter draws from the rings as written, each closed.
    const auto bare = [&](double factor) {
      QImage image(QSize(600, 200) * factor, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setWorldTransform(QTransform(20, 0, 0, -20, 0, 200) * QTransform::fromScale(factor, factor));
      p.setPen(Qt::NoPen);
      for (const auto& f : features) {
        if (f.parts.empty()) continue;
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (Ring ring : f.parts) {
          if (ring.front() != ring.back()) ring.push_back(ring.front());
          path.addPolygon(QPolygonF(QList<QPointF>(ring.begin(), ring.end())));
        }
        path.closeSubpath();
        for (const auto& c : colors)
          if (f.areaId == c.code) p.setBrush(OleColor(c.color));
        p.drawPath(path);
      }
      return image;
    };
    QVERIFY(map.shownImage() == bare(1));
    QVERIFY(map.exportPicture(2) == bare(2));

    const struct {
      MapPoint at;
      const char* found;  // identify: the record whose area holds the point
      QRgb shown;
    } points[] = {
        {{1, 1}, "A01", Rgb(0x0000FF)},     // the west part
        {{5, 5}, "B01", Rgb(0xFF0000)},     // the island in the west part's hole
        {{3.5, 5}, "", Rgb(0xFFFFFF)},      // the hole beside the island
        {{21, 1}, "A01", Rgb(0x0000FF)},    // the east part, after the first part's hole
        {{23, 3}, "", Rgb(0xFFFFFF)},       // its own hole
        {{15, 1}, "C01", Rgb(0x00A000)},    // the triangle, after the null record
        {{15, 8}, "", Rgb(0xFFFFFF)},       // between the two parts
        {{10.5, 9.5}, "", Rgb(0xFFFFFF)},   // where a ring joined to the next part would pass
    };
    const QImage shown = map.shownImage();
    for (const auto& c : points) {
      const QString where = QString("at (%1, %2)").arg(c.at.x).arg(c.at.y);
      const auto found = holes.searchShape(c.at, kSearchPointInPolygon, "");
      QVERIFY(found.ok());
      QCOMPARE(Codes(found.value()).join(','), QString(c.found));
      const QPointF pixel = map.toControlPixels(c.at);
      QVERIFY2(shown.pixel(pixel.toPoint()) == c.shown, qPrintable(where));
    }
    QCOMPARE(Codes(holes.searchByDistance({23, 3}, 1, "").value()), QStringList{"A01"});  // the hole's edge
    QCOMPARE(Codes(holes.searchByDistance({23, 3}, 0.9, "").value()), QStringList{});
    QCOMPARE(Codes(holes.searchByDistance({5, 7}, 1, "").value()), (QStringList{"A01", "B01"}));
    QCOMPARE(Codes(holes.searchShape(MapRect{15, 9, 16, 8}, kSearchExtentOverlap, "").value()), QStringList{"A01"});
    QCOMPARE(Codes(holes.searchShape(MapRect{0, 10, 30, 0}, kSearchExtentOverlap, "").value()),
             (QStringList{"A01", "B01", "C01"}));

    // Label points: the area-weighted centre, holes taken out ((84 x (5, 5) + 96 x (25 + 1/12,
    // 5 + 1/12)) / 180 by hand), the island's centre, the triangle's.
    Recordset all = holes.records();
    const MapPoint labels[] = {{(84 * 5 + 100 * 25 - 4 * 23) / 180.0, (84 * 5 + 100 * 5 - 4 * 3) / 180.0},
                               {NAN, NAN},
                               {5, 5},
                               {15, 2}};
    for (const MapPoint& expected : labels) {
      QVERIFY(!all.eof());
      const Shape s = all.shape();
      QCOMPARE(s.isNull(), std::isnan(expected.x));
      if (!s.isNull()) {
        QVERIFY(std::abs(s.centroid().x - expected.x) < 1e-9);
        QVERIFY(std::abs(s.centroid().y - expected.y) < 1e-9);
      }
      all.moveNext();
    }

    // A selection drawn over the map fills both parts and leaves the holes as they were.
    Symbol yellow;
    yellow.color = 0x00FFFF;
    yellow.outline = false;
    map.drawShape(holes.searchShape(MapRect{0, 10, 30, 0}, kSearchExtentOverlap, "AREAID = 'A01'").value(), yellow);
    for (const auto& [at, color] : {std::pair{MapPoint{1, 1}, 0x00FFFFu}, {MapPoint{21, 1}, 0x00FFFFu},
                                    {MapPoint{5, 5}, 0xFF0000u}, {MapPoint{23, 3}, 0xFFFFFFu}})
      QCOMPARE(map.shownImage().pixel(map.toControlPixels(at).toPoint()), Rgb(color));
  }

  void removingLayersDuringTheCycleEndsIt() {
    MapControl map;
    map.resize(100, 100);
    map.layers().add(Three());
    map.layers().add(Three());
    QList<int> events;
    QObject::connect(&map, &MapControl::afterLayerDraw, &map, [&](int i) {
      events << i;
      map.layers().clear();
    });
    map.refresh();
    QCOMPARE(events, QList<int>({1}));  // then an empty map is drawn
    QCOMPARE(map.shownImage().pixel(50, 50), Rgb(0xFFFFFF));
  }
};

QTEST_MAIN(MapControlTest)
#include "MapControlTest.moc"
