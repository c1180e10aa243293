// The feature renderer on the offscreen platform: classes keyed by area code, the symbol of codes
// without a class, the highlight over both, checked by the colour at each area's interior point
// in the drawn map and in an exported picture; hatches drawn on white as their swatches are; the
// class-breaks colour ramp; legend swatches; and
// a stop request that ends a drawing with what was drawn shown.
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/mapcontrol/ShapeFixture.h"

using namespace qv::mapcontrol;

namespace {

Symbol Fill(quint32 color, int style = 0) {
  Symbol s;
  s.symbolType = kFillSymbol;
  s.color = color;
  s.style = style;
  s.outline = false;
  return s;
}

}  // namespace

class RendererTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  std::unique_ptr<MapLayer> Three() { return std::move(MapLayer::open(dir_.filePath("Three.shp"))).value(); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(qv::mapcontrol::test::WriteThreeAreas(dir_.path()));
  }

  void classesMissingAndHighlightByPixel() {
    MapControl map;
    map.resize(400, 200);
    auto layer = Three();
    auto renderer = std::make_shared<FeatureRenderer>(Fill(0xFFFFFF));
    renderer->setClassSymbol("001001", Fill(0x0000FF));     // red
    renderer->setClassSymbol(" 001002 ", Fill(0xFF0000));   // blue; codes compare trimmed
    renderer->setMissingSymbol(Fill(0x808080));             // 001003 has no class
    QVERIFY(renderer->classified());
    layer->renderer = renderer;
    MapLayer* held = layer.get();
    map.layers().add(std::move(layer));
    map.show();
    map.refresh();
    // Interior points: the middle of each square, and of the east area's ring (outside its hole).
    auto pixel = [&](const QImage& image, MapPoint p, double factor = 1) {
      const QPointF at = map.toControlPixels(p) * factor;
      return QColor(image.pixel(at.toPoint()));
    };
    QImage shown = map.shownImage();
    QCOMPARE(pixel(shown, {5, 5}), QColor(255, 0, 0));
    QCOMPARE(pixel(shown, {15, 5}), QColor(0, 0, 255));
    QCOMPARE(pixel(shown, {22, 2}), QColor(128, 128, 128));
    QCOMPARE(pixel(shown, {30, 10}), QColor(Qt::white));  // the hole shows the background

    // The same symbols in a picture of the map.
    const QImage picture = map.exportPicture(2);
    QCOMPARE(pixel(picture, {5, 5}, 2), QColor(255, 0, 0));
    QCOMPARE(pixel(picture, {22, 2}, 2), QColor(128, 128, 128));

    // A highlight wins over the class; a new renderer replaces the old one whole.
    auto highlighted = std::make_shared<FeatureRenderer>(*renderer);
    highlighted->setHighlight({"001002"}, Fill(0x00FFFF));
    held->renderer = highlighted;
    map.refresh();
    shown = map.shownImage();
    QCOMPARE(pixel(shown, {15, 5}), QColor(255, 255, 0));
    QCOMPARE(pixel(shown, {5, 5}), QColor(255, 0, 0));

    // A single-symbol renderer draws every feature alike.
    held->renderer = std::make_shared<FeatureRenderer>(Fill(0x00FF00));
    map.refresh();
    shown = map.shownImage();
    QCOMPARE(pixel(shown, {5, 5}), QColor(0, 255, 0));
    QCOMPARE(pixel(shown, {22, 2}), QColor(0, 255, 0));
  }

  // A hatched or grey-patterned class over another layer's area: between its lines the map and
  // its picture show white, as the legend swatch does, never the colour beneath; a see-through
  // hatch alone shows what lies beneath between its lines.
  void patternsAreDrawnOnWhiteAsTheirSwatches_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("seeThrough");
    for (int style = 2; style <= 10; ++style)
      QTest::newRow(qPrintable(QString("style %1").arg(style))) << style << false;
    QTest::newRow("see-through diagonal cross") << 7 << true;
  }
  void patternsAreDrawnOnWhiteAsTheirSwatches() {
    QFETCH(int, style);
    QFETCH(bool, seeThrough);
    MapControl map;
    map.resize(400, 200);
    auto beneath = Three();
    beneath->renderer = std::make_shared<FeatureRenderer>(Fill(0x0000FF));  // red
    auto over = Three();
    Symbol hatch = Fill(0xFF0000, style);  // blue lines
    hatch.seeThrough = seeThrough;
    over->renderer = std::make_shared<FeatureRenderer>(hatch);
    map.layers().add(std::move(beneath));
    map.layers().add(std::move(over));  // index 0, drawn on top
    map.show();
    map.refresh();
    // The colours inside the west square, well within its edges.
    auto colours = [&](const QImage& image, double factor) {
      QHash<QRgb, int> seen;
      const QRect inside = QRectF(map.toControlPixels({2, 8}) * factor, map.toControlPixels({8, 2}) * factor).toRect();
      for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++seen[image.pixel(x, y) | 0xFF000000];
      return seen;
    };
    const QImage swatch = SymbolSwatch(hatch, QSize(40, 40)).toImage();
    for (const auto& [image, factor] : {std::pair{map.shownImage(), 1.0}, std::pair{map.exportPicture(2), 2.0}}) {
      const QHash<QRgb, int> seen = colours(image, factor);
      QVERIFY2(seen.value(qRgb(0, 0, 255)) > 0, "the hatch lines");
      if (seeThrough) {
        QVERIFY2(seen.value(qRgb(255, 0, 0)) > 0, "the area beneath between the lines");
      } else {
        QVERIFY2(seen.value(qRgb(255, 0, 0)) == 0, qPrintable(QString("%1 red pixels").arg(seen.value(qRgb(255, 0, 0)))));
        QVERIFY2(seen.value(qRgb(255, 255, 255)) > 0, "white between the lines");
        int swatchWhite = 0;
        for (int y = 10; y < 30; ++y)
          for (int x = 10; x < 30; ++x) swatchWhite += swatch.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY2(swatchWhite > 0, "the swatch shows the same white");
      }
    }
  }

  void rampRunsFromTheFirstColourToTheLast() {
    ClassBreaksRenderer ramp;
    ramp.setBreakCount(5);
    ramp.rampColors(ToOleColor(QColor(0, 0, 0)), ToOleColor(QColor(200, 100, 40)));
    QCOMPARE(OleColor(ramp.symbolColor(0)), QColor(0, 0, 0));
    QCOMPARE(OleColor(ramp.symbolColor(4)), QColor(200, 100, 40));
    QCOMPARE(OleColor(ramp.symbolColor(2)), QColor(100, 50, 20));
    for (int i = 1; i < 5; ++i) QVERIFY(OleColor(ramp.symbolColor(i)).red() > OleColor(ramp.symbolColor(i - 1)).red());
    QCOMPARE(ramp.symbolColor(5), 0u);
  }

  void swatchShowsTheSymbol() {
    const QPixmap fill = SymbolSwatch(Fill(0x0000FF), QSize(20, 12));
    QCOMPARE(fill.toImage().pixelColor(10, 6), QColor(255, 0, 0));
    Symbol marker;
    marker.symbolType = kMarkerSymbol;
    marker.color = 0xFF0000;
    marker.size = 8;
    marker.outline = false;
    const QImage m = SymbolSwatch(marker, QSize(20, 12)).toImage();
    QCOMPARE(m.pixelColor(10, 6), QColor(0, 0, 255));
    QCOMPARE(m.pixelColor(1, 1), QColor(Qt::white));
  }

  // The stop request (the Pause key) ends the cycle: the layers drawn so far show, the rest not;
  // the next refresh draws everything again.
  void stopShowsWhatWasDrawn() {
    MapControl map;
    map.resize(400, 200);
    auto bottom = Three();
    bottom->symbol() = Fill(0x0000FF);
    auto top = Three();
    top->symbol() = Fill(0xFF0000);
    map.layers().add(std::move(bottom));
    map.layers().add(std::move(top));
    bool stopOnce = true;
    connect(&map, &MapControl::afterLayerDraw, &map, [&](int index) {
      if (index == 1 && stopOnce) {
        stopOnce = false;
        map.stopDrawing();
      }
    });
    map.show();
    map.refresh();
    const QPointF at = map.toControlPixels({5, 5});
    QCOMPARE(map.shownImage().pixelColor(at.toPoint()), QColor(255, 0, 0));  // the bottom layer only
    map.refresh();
    QCOMPARE(map.shownImage().pixelColor(at.toPoint()), QColor(0, 0, 255));
    map.stopDrawing();  // no cycle: nothing waits for the next one
    map.refresh();
    QCOMPARE(map.shownImage().pixelColor(at.toPoint()), QColor(0, 0, 255));
  }
};

QTEST_MAIN(RendererTest)
#include "RendererTest.moc"
