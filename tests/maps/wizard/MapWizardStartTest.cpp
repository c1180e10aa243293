// The map wizard's start without its window, on the sample database: its parts in their order
// with the progress between them, the theme's texts and decimals it shows against plain SQL, the
// layers of the map files the selection names, the legend classified and left on its editing
// mode with the settings applied; a window closed between two parts stops the start there,
// with nothing after it done or shown; and a choice of the advanced theme dialog loads again
// what it changes: nothing, the layers, or the theme's data, texts and classes as well.
#include <QtTest>

#include "dataview/DataViewFixture.h"
#include "maps/display/LayerLoading.h"
#include "maps/wizard/MapWizardStart.h"
#include "platform/mapcontrol/MapControl.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

// The window's side of the start, without the window: what it was told, in order, and the
// settings boxes as the start leaves them.
struct StartRun {
  MapTheme theme;
  MapFileTable maps;
  MapLegend legend;
  mapcontrol::MapControl map;
  mapdisplay::LayerLoader loader{map, nullptr};
  int themeShapeKind = 0;
  QString mapsFolder = App().sAppPath + "/Maps";
  DataFilter filter;
  LegendSettings boxes;  // as the window opens: the first method, 4 breaks, no decimals
  QStringList told;
  int turns = 0;
  int closedAtTurn = 0;  // the turn at which the window is closed; 0: never

  StartWork Work() {
    return {cnQuorSel(), filter, mapsFolder, theme, maps, loader, map.layers(), legend, themeShapeKind};
  }

  bool Run() {
    StartWork work = Work();
    return RunStart(work, Sink());
  }

  bool Reload(const AdvancedChoice& choice) {
    StartWork work = Work();
    return ReloadTheme(work, PlanAdvancedTheme(theme, maps, choice, false), Sink());
  }

  StartSink Sink() {
    StartSink sink;
    sink.progress = [this](int percent) { told << QString::number(percent); };
    sink.goOn = [this] { return ++turns != closedAtTurn; };
    sink.showCaptions = [this] { told << "captions"; };
    sink.showFirstStep = [this] { told << "first step"; };
    sink.showThemeTexts = [this](const ThemeTexts& t) {
      told << "texts " + t.legendTitle + " / " + t.mapTitle + " / " + t.mapSubtitle;
    };
    sink.showDecimals = [this](const ThemeDecimals& d) {
      boxes.decimals = d.box;
      told << "decimals " + d.box;
    };
    sink.applyInput = [this] {
      ClassifyInput in;
      in.settings = boxes;
      return in;
    };
    sink.showClassified = [this](const ClassifyResult& r) {
      boxes.minValue = r.minValue;
      boxes.maxValue = r.maxValue;
      told << (r.messageKey.isEmpty() ? QString("classified") : "refused " + r.messageKey);
    };
    sink.showTips = [this] { told << "tips"; };
    return sink;
  }
};

bool SelectWithMaps(test::DataViewFixture& fx) {
  return fx.Select("IUS.IUSNId = 1", "A.AreaLevel = 2", "1 = 1") &&
         cnQuorSel().Execute(
             "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)");
}

QString Scalar(const QString& sql) {
  const QStringList rows = test::DataViewFixture::Rows(sql);
  return rows.isEmpty() ? QString() : rows[0];
}

}  // namespace

class MapWizardStartTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void runsItsPartsInOrderWithItsProgress() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx));
    StartRun run;
    QVERIFY(run.Run());

    // The theme is the selection's first series: its unit over the legend, its indicator as
    // the map's title, its subgroup in the subtitle.
    const QStringList series = Scalar("SELECT Unit, Indicator, Subpop FROM _SelIUSNId WHERE IUSNId = 1").split('|');
    QCOMPARE(series.size(), 3);
    QCOMPARE(run.theme.ThemeIndicator, series[1]);
    QVERIFY(run.told.size() > 5);
    QVERIFY2(run.told[5].startsWith("texts " + series[0] + " / " + series[1] + " / "), qPrintable(run.told[5]));
    QVERIFY2(run.told[5].contains(series[2]), qPrintable(run.told[5]));
    // The decimals box takes the most decimals a value of the theme has.
    const QString decimals = Scalar(
        "SELECT MAX(CASE WHEN instr(DataValue, '.') > 0 THEN length(DataValue) - instr(DataValue, '.') ELSE 0 END) "
        "FROM _MapData");
    QVERIFY(!decimals.isEmpty());
    QStringList expected{"0", "captions", "15", "first step", "25", run.told[5], "50", "70"};
    if (decimals != "0") expected << "decimals " + decimals;
    expected << "90" << "classified" << "tips" << "99";
    QCOMPARE(run.told, expected);

    // One layer per map file the selected areas name, polygons.
    QCOMPARE(QString::number(run.map.layers().count()),
             Scalar("SELECT COUNT(DISTINCT MapFile COLLATE NOCASE) FROM _SelArea WHERE IFNULL(MapFile, '') <> ''"));
    QCOMPARE(run.themeShapeKind, int(kShapePolygons));
    // Four classes, a separator and "Missing Data"; every feature of the map in one of them.
    QCOMPARE(run.legend.rows(), 4 + 3);
    int features = 0;
    for (int i = 0; i < run.map.layers().count(); ++i)
      for (mapcontrol::Recordset r = run.map.layers().item(i)->records(); !r.eof(); r.moveNext()) ++features;
    int counted = 0;
    for (int row = 1; row < run.legend.rows(); ++row) counted += run.legend.cellText(row, 3).toInt();
    QCOMPARE(counted, features);
    // The user edits from here: the editing mode, the boxes' settings applied, the layer
    // loader past its first load, Apply keeping the legend's colours.
    QCOMPARE(run.legend.settings.method, kContinuous);
    QCOMPARE(run.legend.settings.decimals, run.boxes.decimals);
    QVERIFY(!run.legend.ApplyNeeded());
    QVERIFY(!run.legend.loadDefaultPalette);
    QVERIFY(!run.loader.firstLayerLoad);
  }

  // The window closed at a turn between two parts: the start stops there; the parts after it
  // are neither done nor shown.
  void stopsWhereTheWindowCloses_data() {
    QTest::addColumn<int>("turn");
    QTest::addColumn<QString>("lastTold");
    QTest::addColumn<bool>("themeRead");
    QTest::addColumn<bool>("layersLoaded");
    QTest::addColumn<bool>("classified");
    QTest::newRow("before the captions") << 1 << "0" << false << false << false;
    QTest::newRow("before the theme's data") << 2 << "25" << false << false << false;
    QTest::newRow("before the layers") << 3 << "50" << true << false << false;
    QTest::newRow("before the decimals") << 4 << "70" << true << true << false;
    QTest::newRow("before the classes") << 5 << "90" << true << true << false;
    QTest::newRow("before the editing mode") << 6 << "99" << true << true << true;
  }
  void stopsWhereTheWindowCloses() {
    QFETCH(int, turn);
    QFETCH(QString, lastTold);
    QFETCH(bool, themeRead);
    QFETCH(bool, layersLoaded);
    QFETCH(bool, classified);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx));
    StartRun run;
    run.closedAtTurn = turn;
    QVERIFY(!run.Run());
    QCOMPARE(run.turns, turn);
    QCOMPARE(run.told.last(), lastTold);
    QCOMPARE(!run.theme.ThemeIndicator.isEmpty(), themeRead);
    QCOMPARE(run.map.layers().count() > 0, layersLoaded);
    QCOMPARE(run.legend.rows() > 0, classified);
    // Nor is the legend left on its editing mode, nor the loader past its first load.
    QVERIFY(run.legend.settings.method != kContinuous);
    QVERIFY(run.legend.loadDefaultPalette);
    QVERIFY(run.loader.firstLayerLoad);
  }

  // The advanced theme dialog's choice: the same theme and base map load nothing again; another
  // base map with its map files loads the layers again and keeps the legend's classes; another
  // subgroup reads its values into _MapData (against plain SQL), shows its texts and takes its
  // range from its own data.
  void reloadsWhatTheAdvancedChoiceChanges() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId IN (2, 3)", "A.AreaLevel IN (2, 3)", "1 = 1"));
    QVERIFY(cnQuorSel().Execute(
        "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)"));
    StartRun run;
    QVERIFY(run.Run());
    const MapTheme started = run.theme;
    const int layers = run.map.layers().count();
    QCOMPARE(layers, 2);
    const QStringList classes = [&] {
      QStringList texts;
      for (int r = 1; r < run.legend.rows(); ++r) texts << run.legend.cellText(r, 1) + "-" + run.legend.cellText(r, 2);
      return texts;
    }();

    AdvancedChoice same{started.ThemeIndicator, started.ThemeSubgroup, started.ThemeUnit, started.BaseMapFile, {}};
    run.told.clear();
    QVERIFY(!run.Reload(same));
    QCOMPARE(run.map.layers().count(), layers);
    QCOMPARE(run.told, QStringList{});

    // The world map alone, as the base map.
    AdvancedChoice otherMap = same;
    otherMap.baseMap = "World.shp";
    otherMap.maps = {MapFileRow{"World.shp", run.mapsFolder, {2}}};
    QVERIFY(started.BaseMapFile != otherMap.baseMap);
    QVERIFY(run.Reload(otherMap));
    QCOMPARE(run.map.layers().count(), 1);
    QCOMPARE(run.theme.BaseMapFile, QString("World.shp"));
    QVERIFY(run.theme.ThemeChosen);
    QCOMPARE(run.told, QStringList{"decimals " + run.boxes.decimals});
    QCOMPARE(run.legend.rows(), classes.size() + 1);
    for (int r = 1; r < run.legend.rows(); ++r)
      QCOMPARE(run.legend.cellText(r, 1) + "-" + run.legend.cellText(r, 2), classes[r - 1]);

    // The other subgroup of the selection.
    const QString other = Scalar("SELECT Subpop FROM _SelIUSNId WHERE Subpop <> '" + started.ThemeSubgroup + "'");
    QVERIFY(!other.isEmpty());
    AdvancedChoice otherSubgroup = otherMap;
    otherSubgroup.subgroup = other;
    otherSubgroup.maps.clear();
    run.told.clear();
    QVERIFY(run.Reload(otherSubgroup));
    QCOMPARE(run.theme.ThemeSubgroup, other);
    QCOMPARE(run.map.layers().count(), 1);
    QVERIFY(run.told.size() >= 2);
    QVERIFY2(run.told.first().startsWith("texts ") && run.told.first().contains(other), qPrintable(run.told.first()));
    QCOMPARE(run.told.last(), QString("classified"));
    // Each area's latest value of that subgroup, and the range over the areas of the world map.
    const QStringList values = test::DataViewFixture::Rows(
        "SELECT A.AreaID, CStr(D.Datavalue) FROM Data D JOIN _SelArea A ON A.AreaNId = D.AreaNId "
        "JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId "
        "AND IUS.SourceNId = D.SourceNId WHERE IUS.Subpop = '" + other + "' AND T.TimePeriod = (SELECT "
        "MAX(T2.TimePeriod) FROM Data D2 JOIN _SelTimePeriod T2 ON T2.TimePeriodNId = D2.TimePeriodNId JOIN "
        "_SelIUSNId I2 ON I2.IUSNId = D2.IUSNId AND I2.SourceNId = D2.SourceNId WHERE D2.AreaNId = D.AreaNId AND "
        "I2.Subpop = IUS.Subpop) GROUP BY A.AreaID ORDER BY A.AreaID");
    QVERIFY(!values.isEmpty());
    QCOMPARE(test::DataViewFixture::Rows("SELECT AreaID, DataValue FROM _MapData ORDER BY AreaID"), values);
    const QString onWorld = "FROM _MapData WHERE AreaID IN (SELECT AreaID FROM _SelArea WHERE AreaLevel = 2)";
    QCOMPARE(run.legend.settings.minValue, Scalar("SELECT MIN(CAST(DataValue AS REAL)) " + onWorld));
    QCOMPARE(run.legend.settings.maxValue, Scalar("SELECT MAX(CAST(DataValue AS REAL)) " + onWorld));
    QVERIFY(!run.legend.themeChanged);
  }
};

QTEST_MAIN(MapWizardStartTest)
#include "MapWizardStartTest.moc"
