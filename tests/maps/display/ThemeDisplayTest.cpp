// The thematic map on the offscreen platform: after the legend is saved, the colour at each
// area's interior point is its class's colour and an area without data shows the missing-data
// colour; the map file table loads one data layer per row, a missing file asks "235" and
// Ignore goes on with the others, Locate takes the file the user picks; a row without a file asks
// "234"; area codes match without case (the colour drawn, identify and the labels).
#include <QTemporaryDir>
#include <QtTest>

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "maps/display/LayerLoading.h"
#include "maps/display/MapLabels.h"
#include "maps/display/MapTools.h"
#include "maps/display/ThemeSymbols.h"
#include "maps/layers/MapState.h"
#include "maps/wizard/MapLegend.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/ShapeFixture.h"
#include "platform/responder/Responder.h"
#include "support/AppFixture.h"
#include "support/FailureLog.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::mapcontrol;
using namespace qv::mapdisplay;
using mapcontrol::test::Feature;
using mapcontrol::test::Square;

namespace {

const QColor kClassColours[] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 220)};
const QColor kMissingColour(90, 90, 90);

// Classifies the theme of `cn` in three classes of equal count over `recordTotal` areas, gives
// them kClassColours and the missing data kMissingColour, saves the legend, draws `map`'s theme
// layers with the missing-data symbol the legend saves (`missing`) and shows it: the number of
// layers drawn, or -1 when the legend could not be made.
int ClassifyAndShow(MapControl& map, sql::Connection& cn, int recordTotal, mapwizard::MapLegend& legend,
                    MissingSymbol& missing) {
  legend.themeShapeKind = mapwizard::kShapePolygons;
  legend.dataRecordTotal = recordTotal;
  legend.settings = {mapwizard::kEqualCount, "3", "0", "0", "0"};
  if (legend.Apply(cn) != mapwizard::MapLegend::ApplyOutcome::Done) return -1;
  for (int r = 1; r <= 3; ++r) legend.SetColour(r, kClassColours[r - 1]);
  legend.SetColour(5, kMissingColour);
  if (!legend.SaveData(cn, missing).ok()) return -1;
  const int drawn = RenderThemeLayers(map, cn, missing);
  map.show();
  map.refresh();
  return drawn;
}

}  // namespace

class ThemeDisplayTest : public qv::test::QtStateTest {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Four areas in a row; A004 has no row in the theme.
    QVERIFY(mapcontrol::test::WriteShapefile(dir_.path(), "Row", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 10)}, "A001", "One"},
                                              Feature{{Square(10, 0, 10)}, "A002", "Two"},
                                              Feature{{Square(20, 0, 10)}, "A003", "Three"},
                                              Feature{{Square(30, 0, 10)}, "A004", "Four"}}));
    QVERIFY(mapcontrol::test::WriteShapefile(dir_.path(), "Dots", SHPT_POINT,
                                             {Feature{{{QPointF(5, 5)}}, "A001", "One"}}));
  }

  void areasTakeTheirClassColour() {
    auto cn = qv::test::MapDataDatabase({"1", "5", "9"});
    MapControl map;
    map.resize(400, 120);
    LayerLoader loader(map, nullptr);
    MapFileTable maps{{"Row.shp", dir_.path()}};
    QString dataMap;
    QCOMPARE(loader.LoadLayers(kDataTag, maps, dataMap), int(mapwizard::kShapePolygons));
    QCOMPARE(dataMap, QString("Row.shp"));
    QCOMPARE(map.layers().item(0)->name, QString("Row"));

    mapwizard::MapLegend legend;
    MissingSymbol missing;
    QCOMPARE(ClassifyAndShow(map, *cn, map.layers().item(0)->records().count(), legend, missing), 1);
    QCOMPARE(legend.cellText(5, 3), QString("1"));  // A004 counts as missing
    const auto& colours = kClassColours;
    const QImage shown = map.shownImage();
    auto at = [&](double x) { return shown.pixelColor(map.toControlPixels({x, 5}).toPoint()); };
    QCOMPARE(at(5), colours[0]);
    QCOMPARE(at(15), colours[1]);
    QCOMPARE(at(25), colours[2]);
    QCOMPARE(at(35), QColor(90, 90, 90));
    map.grab().save(QDir(qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath())).absoluteFilePath(
        "../artifacts/mapdisplay-theme.png"));

    // A layer tagged "data" in other letters is not painted by class.
    map.layers().item(0)->tag = "data";
    map.layers().item(0)->renderer.reset();
    QCOMPARE(RenderThemeLayers(map, *cn, missing), 0);
    map.refresh();
    QCOMPARE(map.shownImage().pixelColor(map.toControlPixels({5, 5}).toPoint()), QColor(Qt::white));
  }

  // Every fill pattern of the legend is drawn in its class's colour on the map: lines, hatches
  // and tints in that colour over the map's white, nothing grey.
  void patternsAreDrawnInTheClassColour() {
    auto cn = qv::test::MapDataDatabase({"1", "5", "9"});
    MapControl map;
    map.resize(400, 120);
    LayerLoader loader(map, nullptr);
    MapFileTable maps{{"Row.shp", dir_.path()}};
    QString dataMap;
    QCOMPARE(loader.LoadLayers(kDataTag, maps, dataMap), int(mapwizard::kShapePolygons));
    mapwizard::MapLegend legend;
    legend.themeShapeKind = mapwizard::kShapePolygons;
    legend.settings = {mapwizard::kEqualCount, "3", "0", "0", "0"};
    QCOMPARE(legend.Apply(*cn), mapwizard::MapLegend::ApplyOutcome::Done);
    const QColor colour(200, 0, 0);
    legend.SetColour(1, colour);
    map.show();
    for (int code = 2; code <= 10; ++code) {
      legend.SetStyle(1, 5, code);
      MissingSymbol missing;
      QVERIFY(legend.SaveData(*cn, missing).ok());
      RenderThemeLayers(map, *cn, missing);
      map.refresh();
      const QImage shown = map.shownImage();
      const QRect area = QRectF(map.toControlPixels({0, 10}), map.toControlPixels({10, 0})).toRect().adjusted(2, 2, -2, -2);
      int inColour = 0, other = 0;
      for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y) {
          const QColor c = shown.pixelColor(x, y);
          if (c == colour) ++inColour;
          else if (c != QColor(Qt::white)) ++other;
        }
      QVERIFY2(inColour > 0 && other == 0, qPrintable(QString("pattern %1: %2 in the class colour, %3 in others")
                                                          .arg(code).arg(inColour).arg(other)));
    }
  }

  // Codes that differ in case between the theme and the map's table (and blanks around them)
  // match by one rule everywhere: the colour drawn, identify and the labels.
  void codesMatchWithoutCaseEverywhere() {
    QTemporaryDir dir;
    QVERIFY(mapcontrol::test::WriteShapefile(dir.path(), "Mixed", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 10)}, "a001", "One"},
                                              Feature{{Square(10, 0, 10)}, "A002", "Two"},
                                              Feature{{Square(20, 0, 10)}, "A003", "Three"},
                                              Feature{{Square(30, 0, 10)}, "a004", "Four"}}));
    auto cn = qv::test::MapDataDatabase({"1", "5", "9"});
    QVERIFY(cn->Execute("UPDATE _MapData SET AreaID = ' a002' WHERE AreaID = 'A002'"));
    MapControl map;
    map.resize(400, 120);
    LayerLoader loader(map, nullptr);
    MapFileTable maps{{"Mixed.shp", dir.path()}};
    QString dataMap;
    QCOMPARE(loader.LoadLayers(kDataTag, maps, dataMap), int(mapwizard::kShapePolygons));
    mapwizard::MapLegend legend;
    MissingSymbol missing;
    QVERIFY(ClassifyAndShow(map, *cn, map.layers().item(0)->records().count(), legend, missing) >= 0);
    const auto& colours = kClassColours;
    LabelSource source(*cn);
    const auto labelled = LayerLabelsFor(*map.layers().item(0), LabelField::DataValue, TextSymbol(), source);
    const QImage shown = map.shownImage();
    struct Case {
      double x;
      QColor colour;
      const char* areaId;  // identify: the theme's row found; empty: none
      const char* label;   // the data value written on the area; empty: none
    };
    const Case cases[] = {{5, colours[0], "A001", "1"},
                          {15, colours[1], "a002", "5"},
                          {25, colours[2], "A003", "9"},
                          {35, QColor(90, 90, 90), "a004", ""}};
    QStringList labels;
    for (const MapLabel& l : labelled->labels) labels << l.text;
    for (const Case& c : cases) {
      const QPointF pixel = map.toControlPixels({c.x, 5});
      QCOMPARE(shown.pixelColor(pixel.toPoint()), c.colour);
      const IdentifyResult found = IdentifyAt(map, *cn, pixel.x() * 15, pixel.y() * 15, "Indicator");
      QVERIFY(found.found);
      QCOMPARE(found.areaId, QString(c.areaId).trimmed());
      QCOMPARE(found.rows.size(), *c.label ? 5 : 1);  // the theme's row, or the layer's own name
      if (*c.label) QVERIFY(labels.contains(c.label));
    }
    QCOMPARE(labels.size(), 3);
  }

  // Two data layers of different levels overlap (districts over their country, the finer level
  // on top): every class the legend counts is seen on the map. A district without data leaves
  // its country's colour visible (only its outline drawn); a district with data covers it; a
  // district without data over no country shows the missing-data colour.
  void classifiedAreasBeneathAnUpperLayerStayVisible() {
    QTemporaryDir dir;
    QVERIFY(mapcontrol::test::WriteShapefile(dir.path(), "Countries", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 20)}, "A001", "One"},
                                              Feature{{Square(20, 0, 20)}, "A002", "Two"}}));
    QVERIFY(mapcontrol::test::WriteShapefile(dir.path(), "Districts", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 10)}, "A003", "Three"},
                                              Feature{{Square(0, 10, 10)}, "A004", "Four"},
                                              Feature{{Square(10, 10, 10)}, "A005", "Five"},
                                              Feature{{Square(10, 0, 10)}, "A006", "Six"},
                                              Feature{{Square(40, 0, 10)}, "A007", "Seven"}}));
    // A001 and A002 the countries, A001 wholly covered by districts: A003 with data, A004 with a
    // row without a value, A005 and A006 without a row; A007 lies over no country.
    auto cn = qv::test::MapDataDatabase({"1", "5", "9", "null"});
    MapControl map;
    map.resize(400, 200);
    LayerLoader loader(map, nullptr);
    MapFileTable maps{{"Countries.shp", dir.path(), {2}}, {"Districts.shp", dir.path(), {4}}};
    QString dataMap;
    QCOMPARE(loader.LoadLayers(kDataTag, maps, dataMap), int(mapwizard::kShapePolygons));
    QCOMPARE(map.layers().item(0)->name, QString("Districts"));  // drawn on top
    mapwizard::MapLegend legend;
    MissingSymbol missing;
    QCOMPARE(ClassifyAndShow(map, *cn,
                             map.layers().item(0)->records().count() + map.layers().item(1)->records().count(), legend,
                             missing),
             2);
    const auto& colours = kClassColours;
    const QImage shown = map.shownImage();
    // Each class's colour covers as many areas' worth of the map as the legend counts.
    auto pixelsOf = [&](const QColor& c) {
      int n = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) n += shown.pixelColor(x, y) == c;
      return n;
    };
    const double areaPixels = map.toControlPixels({10, 0}).x() - map.toControlPixels({0, 0}).x();
    for (int r = 1; r <= 3; ++r) {
      QCOMPARE(legend.cellText(r, 3), QString("1"));
      QVERIFY2(pixelsOf(colours[r - 1]) > areaPixels * areaPixels / 2,
               qPrintable(QString("class %1 shows %2 pixels").arg(r).arg(pixelsOf(colours[r - 1]))));
    }
    struct Case {
      MapPoint at;
      QColor colour;
    };
    const Case cases[] = {{{5, 5}, colours[2]},     // A003 over A001: the district's class
                          {{5, 15}, colours[0]},    // A004, no value: A001 shows through
                          {{15, 15}, colours[0]},   // A005, no row: A001 shows through
                          {{15, 5}, colours[0]},    // A006 likewise
                          {{25, 5}, colours[1]},    // A002, nothing over it
                          {{45, 5}, QColor(90, 90, 90)}};  // A007
    for (const Case& c : cases) QCOMPARE(shown.pixelColor(map.toControlPixels(c.at).toPoint()), c.colour);
  }

  void pointLayersTakeStyleAndSize() {
    auto cn = qv::test::MapDataDatabase({"1"});
    cn->Execute("UPDATE _MapData SET Color = 255, Style = 1, Size = 20");
    MapControl map;
    map.resize(200, 200);
    LayerLoader loader(map, nullptr);
    MapFileTable maps{{"Dots.shp", dir_.path()}};
    QString dataMap;
    QCOMPARE(loader.LoadLayers(kDataTag, maps, dataMap), int(mapwizard::kShapePoints));
    map.setExtent(MapRect::fromCorners({0, 0}, {10, 10}));
    RenderThemeLayers(map, *cn, MissingSymbol{});
    map.show();
    map.refresh();
    const QPointF c = map.toControlPixels({5, 5});
    QCOMPARE(map.shownImage().pixelColor((c + QPointF(8, 8)).toPoint()), QColor(255, 0, 0));  // a square of 20
  }

  // Working copies are keyed by the source's full path and made again when the source changes;
  // the map-file table keeps naming the source.
  void workingCopiesFollowTheirSource() {
    QTemporaryDir other, work;
    QVERIFY(other.isValid() && work.isValid());
    QVERIFY(QFile::copy(dir_.filePath("Row.shp"), other.filePath("Row.shp")) &&
            QFile::copy(dir_.filePath("Row.shx"), other.filePath("Row.shx")) &&
            QFile::copy(dir_.filePath("Row.dbf"), other.filePath("Row.dbf")));
    App().sMapFilesFolder = work.path() + "/";
    MapControl map;
    LayerLoader loader(map, nullptr);
    loader.workingCopy = &MapWorkingCopy;
    loader.workFolder = work.path();
    MapFileTable maps{{"Row.shp", dir_.path()}, {"Row.shp", other.path()}};
    QString dataMap;
    QCOMPARE(loader.LoadLayers(kDataTag, maps, dataMap), int(mapwizard::kShapePolygons));
    QCOMPARE(map.layers().count(), 2);
    QCOMPARE(QDir(work.path()).entryList({"*.SHP"}, QDir::Files).size(), 2);  // one copy per source
    QCOMPARE(maps[1], (MapFileRow{"Row.shp", other.path()}));
    QCOMPARE(map.layers().item(0)->name, QString("Row"));
    const Result<QString> first = MapWorkingCopy(other.filePath("Row.shp"));
    QVERIFY(first.ok());
    QVERIFY(first.value().startsWith(work.path()));
    const QDateTime made = QFileInfo(first.value()).lastModified();
    // Unchanged: the same copy, not made again.
    QCOMPARE(MapWorkingCopy(other.filePath("Row.shp")).value(), first.value());
    QCOMPARE(QFileInfo(first.value()).lastModified(), made);
    // The source replaced by another map of the same name, written later than the copy (its
    // time set two seconds on rather than waited for): the copy follows it.
    for (const char* ext : {".shp", ".shx", ".dbf"}) QFile::remove(other.filePath(QString("Row") + ext));
    QVERIFY(mapcontrol::test::WriteShapefile(other.path(), "Row", SHPT_POINT, {Feature{{{QPointF(1, 1)}}, "A009", "N"}}));
    for (const char* ext : {".shp", ".shx", ".dbf"}) {
      QFile replaced(other.filePath(QString("Row") + ext));
      QVERIFY(replaced.open(QIODevice::ReadWrite));
      QVERIFY(replaced.setFileTime(made.addSecs(2), QFileDevice::FileModificationTime));
    }
    const Result<QString> again = MapWorkingCopy(other.filePath("Row.shp"));
    QVERIFY(again.ok());
    QCOMPARE(MapLayer::open(again.value()).value()->shapeType(), int(kPointShape));
    App().sMapFilesFolder.clear();
  }

  // A data layer that cannot be added is told in words naming its file, with the reason under
  // them, never as a bare error number: a file the map cannot read, or a sound file whose
  // working copy cannot be written; the other rows still load.
  void aDataLayerThatCannotBeAddedIsToldInWords() {
    // The interface texts, which the boxes read their words from.
    qv::test::AppFixture app;
    App().sAppPath = app.appDir();
    QVERIFY(app.ok() && ReadQuorINIFile());
    App().sLanguageCode = SettingsRef().sEnglishColumn = "English [en]";
    FillLanguageArray();
    ReadTranslateFile();
    QTemporaryDir bad;
    QVERIFY(bad.isValid());
    for (const char* ext : {".shp", ".shx", ".dbf"})
      QVERIFY(QFile::copy(dir_.filePath(QString("Row") + ext), bad.filePath(QString("Cut") + ext)));
    QFile cut(bad.filePath("Cut.shp"));
    QVERIFY(cut.open(QIODevice::ReadWrite) && cut.resize(60));
    cut.close();
    // A file where the work-file folder should be: no copy can be written there.
    const QString blocked = bad.filePath("NotAFolder");
    QFile in(blocked);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.close();
    struct Case {
      const char* what;
      MapFileRow row;
      bool copies;
      const char* key;
      QStringList args;
    };
    const Case cases[] = {
        {"a file cut short", {"Cut.shp", bad.path()}, false, "MAP LAYER UNREADABLE", {"Cut.shp"}},
        {"a working copy that cannot be written", {"Row.shp", dir_.path()}, true, "MAP LAYER NOT COPIED",
         {"Row.shp", blocked}},
    };
    for (const Case& k : cases) {
      App().sMapFilesFolder = blocked;
      responder::ScopedResponder answers;
      const qv::test::FailureLog failures;
      MapControl map;
      LayerLoader loader(map, nullptr);
      if (k.copies) {
        loader.workingCopy = &MapWorkingCopy;
        loader.workFolder = bad.filePath("Elsewhere");
      }
      MapFileTable maps{k.row};
      if (!k.copies) maps.push_back({"Dots.shp", dir_.path()});
      answers.Queue("*", "OK");
      QString dataMap;
      loader.LoadLayers(kDataTag, maps, dataMap);
      QVERIFY2(answers.Shown().size() == 1, qPrintable(answers.ShownKeys().join(',')));
      QCOMPARE(answers.Shown()[0].kind, QString("message"));
      const ErrorRecord e = LastError();
      QCOMPARE(e.messageKey, QString(k.key));
      QCOMPARE(e.procedure, QString("AddLayer"));
      QString expected = GetString(k.key);
      for (const QString& a : k.args) expected = expected.arg(a);
      QVERIFY2(answers.Shown()[0].text == expected + "\n\n" + e.description, k.what);
      QVERIFY2(answers.Shown()[0].text.contains(k.args[0]), k.what);
      QVERIFY2(map.layers().count() == (k.copies ? 0 : 1), k.what);
    }
    App().sMapFilesFolder.clear();
  }

  void missingFilesAskToLocateOrIgnore() {
    responder::ScopedResponder answers;
    MapControl map;
    LayerLoader loader(map, nullptr);
    loader.sMapsFolder = dir_.path();
    MapFileTable maps{{"Row.shp", dir_.path()}, {"Gone.shp", ""}, {"", ""}, {"Gone.shp", dir_.path()}};
    answers.Queue("235", "Ignore");
    answers.Queue("234", "Ignore");
    answers.Queue("235", "Locate");
    answers.Queue("AddLayer", dir_.filePath("Dots.shp"));
    QString dataMap;
    QCOMPARE(loader.LoadLayers(kDataTag, maps, dataMap), int(mapwizard::kShapeBoth));
    QCOMPARE(answers.ShownKeys(), QStringList({"235", "234", "235", "AddLayer"}));
    QCOMPARE(map.layers().count(), 2);
    QCOMPARE(maps[3], (MapFileRow{"Dots.shp", dir_.path()}));
    QCOMPARE(loader.sMapLayerFile, dir_.path());
    // The map module's, which the layer dialogs start their open dialogs from.
    QCOMPARE(maps::MapModule().sMapLayerFile, dir_.path());
    QCOMPARE(dataMap, QString("Dots.shp"));
    QVERIFY(loader.bDataPolygonLayer && loader.bDataPointLayer);

    // No rows at all: "222", no layer.
    answers.Clear();
    MapControl empty;
    LayerLoader none(empty, nullptr);
    MapFileTable nothing;
    answers.Queue("222", "OK");
    QCOMPARE(none.LoadLayers(kDataTag, nothing, dataMap), 0);
    QCOMPARE(answers.ShownKeys(), QStringList({"222"}));
  }
};

QTEST_MAIN(ThemeDisplayTest)
#include "ThemeDisplayTest.moc"
