// The theme's data on the sample database: one row per selected area holding its latest value,
// checked against plain SQL over the data; the theme, one subgroup of it; the map files, one row
// per file with the levels it serves, looked for inside the maps folder only (a name found
// nowhere there loads nothing from anywhere); the decimals found and the re-rounding from the
// original values.
#include <QTemporaryDir>
#include <QtTest>

#include "core/Language.h"
#include "core/SelectionData.h"
#include "dataview/DataViewFixture.h"
#include "maps/display/LayerLoading.h"
#include "maps/wizard/MapData.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::mapwizard;

class MapDataTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void latestValuePerArea() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId = 1", "A.AreaLevel IN (2, 3)", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute("UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)"));
    MapTheme theme;
    MapFileTable maps;
    const QString mapsFolder = App().sAppPath + "/Maps";
    QVERIFY(Get_Data(cn, theme, DataFilter{}, mapsFolder, maps).ok());
    QVERIFY(!theme.ThemeIndicator.isEmpty());
    QCOMPARE(theme.ThemeSubgroup, test::DataViewFixture::Rows("SELECT Subpop FROM _SelIUSNId WHERE IUSNId = 1")[0]);

    // Each area keeps the value of its greatest period, among rows of the theme's first IUS.
    const QStringList expected = test::DataViewFixture::Rows(
        "SELECT A.AreaID, T.TimePeriod, CStr(D.Datavalue) FROM Data D JOIN _SelArea A ON A.AreaNId = D.AreaNId "
        "JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId "
        "AND IUS.SourceNId = D.SourceNId WHERE T.TimePeriod = (SELECT MAX(T2.TimePeriod) FROM Data D2 JOIN "
        "_SelTimePeriod T2 ON T2.TimePeriodNId = D2.TimePeriodNId JOIN _SelIUSNId I2 ON I2.IUSNId = D2.IUSNId AND "
        "I2.SourceNId = D2.SourceNId WHERE D2.AreaNId = D.AreaNId) GROUP BY A.AreaID ORDER BY A.AreaID");
    const QStringList got = test::DataViewFixture::Rows(
        "SELECT AreaID, TimePeriod, DataValue FROM _MapData ORDER BY AreaID");
    QVERIFY(!got.isEmpty());
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) QCOMPARE(got[i].section('|', 0, 1), expected[i].section('|', 0, 1));
    QCOMPARE(test::DataViewFixture::Rows("SELECT count(*) FROM _MapData WHERE DataValue <> Original_DataValue"),
             QStringList{"0"});

    // Levels 2 and 3: the world map and the province map; the provinces without a map (one
    // Null, one empty) are not on the map, and their level, which has a map, asks for nothing.
    QCOMPARE(maps.size(), size_t(2));
    QCOMPARE(maps[0], (MapFileRow{"World.shp", mapsFolder, {2}}));
    QCOMPARE(maps[1], (MapFileRow{"Valdoria.shp", mapsFolder, {3}}));
    QCOMPARE(theme.BaseMapFile, QString("Valdoria.shp"));

    // A chosen theme keeps its map files.
    theme.ThemeChosen = true;
    maps = {MapFileRow{"Other.shp", "/somewhere"}};
    QVERIFY(Get_Data(cn, theme, DataFilter{}, mapsFolder, maps).ok());
    QCOMPARE(maps.size(), size_t(1));
  }

  // One area with values of two sources in its latest period (the sample's infant mortality in
  // Valdoria, 2010): the map shows one of them, always the same, that of the source whose name
  // comes first, whatever order the data table holds them in.
  void twoSourcesOfTheLatestPeriodKeepTheFirstSourceByName() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId = 4", "A.AreaLevel = 2", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    const QString latest =
        "WITH R AS (SELECT A.AreaID, T.TimePeriod, IUS.Source, D.Datavalue FROM Data D JOIN _SelArea A ON A.AreaNId = "
        "D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN _SelIUSNId IUS ON IUS.IUSNId = "
        "D.IUSNId AND IUS.SourceNId = D.SourceNId), M AS (SELECT AreaID, MAX(TimePeriod) AS p FROM R GROUP BY AreaID) ";
    QVERIFY(!test::DataViewFixture::Rows(latest + "SELECT R.AreaID FROM R JOIN M ON M.AreaID = R.AreaID AND "
                                                  "R.TimePeriod = M.p GROUP BY R.AreaID HAVING COUNT(DISTINCT R.Source) > 1")
                 .isEmpty());
    const QStringList expected = test::DataViewFixture::Rows(
        latest + "SELECT R.AreaID, R.TimePeriod, R.Source, COALESCE(CStr(R.Datavalue), '') FROM R JOIN M ON M.AreaID = "
                 "R.AreaID AND R.TimePeriod = M.p WHERE R.Source = (SELECT MIN(r2.Source) FROM R r2 WHERE r2.AreaID = "
                 "R.AreaID AND r2.TimePeriod = M.p) ORDER BY R.AreaID");
    MapTheme theme;
    MapFileTable maps;
    // Twice, the data table's rows read in either order.
    for (const bool reversed : {false, true}) {
      if (reversed) QVERIFY(cn.Execute("PRAGMA reverse_unordered_selects = ON"));
      QVERIFY(Get_Data(cn, theme, DataFilter{}, App().sAppPath + "/Maps", maps).ok());
      QCOMPARE(test::DataViewFixture::Rows(
                   "SELECT AreaID, TimePeriod, Source, COALESCE(DataValue, '') FROM _MapData ORDER BY AreaID"),
               expected);
    }
    QVERIFY(cn.Execute("PRAGMA reverse_unordered_selects = OFF"));
  }

  // Several subgroups of one indicator and unit: the theme starts from the first data row's
  // subgroup, and every area shows that subgroup's latest value (checked against plain SQL); the
  // subtitle names the unit and the subgroup.
  void theThemeIsOneSubgroup() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId IN (2, 3)", "A.AreaLevel = 2", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    MapTheme theme;
    MapFileTable maps;
    QVERIFY(Get_Data(cn, theme, DataFilter{}, App().sAppPath + "/Maps", maps).ok());
    QVERIFY(!theme.ThemeSubgroup.isEmpty());
    QCOMPARE(test::DataViewFixture::Rows("SELECT DISTINCT SubPop FROM _MapData"), QStringList{theme.ThemeSubgroup});
    const QStringList expected = test::DataViewFixture::Rows(
        "SELECT A.AreaID, MAX(T.TimePeriod) FROM Data D JOIN _SelArea A ON A.AreaNId = D.AreaNId "
        "JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId "
        "AND IUS.SourceNId = D.SourceNId WHERE IUS.Subpop = '" + theme.ThemeSubgroup + "' GROUP BY A.AreaID ORDER BY A.AreaID");
    QCOMPARE(test::DataViewFixture::Rows("SELECT AreaID, TimePeriod FROM _MapData ORDER BY AreaID"), expected);
    QCOMPARE(ThemeSubtitle(theme), theme.ThemeUnit + ", " + theme.ThemeSubgroup);
    theme.ThemeSubgroup.clear();  // all subgroups, as the advanced dialog can choose: said so
    QCOMPARE(ThemeSubtitle(theme), theme.ThemeUnit + ", " + GetString("MAP_ALL_SUBGROUPS"));
  }

  // Two selected areas whose codes differ only in case are one area of the map, as every map
  // look-up matches codes without case: _MapData keeps one row for them.
  void codesDifferingInCaseAreOneRow() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId = 1", "A.AreaLevel = 2", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    const QStringList codes = test::DataViewFixture::Rows("SELECT AreaId FROM _SelArea ORDER BY AreaId LIMIT 2");
    QCOMPARE(codes.size(), 2);
    QVERIFY(cn.Execute("UPDATE _SelArea SET AreaId = ? WHERE AreaId = ?", QVariantList{codes[0].toLower() + " ", codes[1]}));
    MapTheme theme;
    MapFileTable maps;
    QVERIFY(Get_Data(cn, theme, DataFilter{}, App().sAppPath + "/Maps", maps).ok());
    QCOMPARE(test::DataViewFixture::Rows("SELECT count(*) FROM _MapData WHERE TRIM(AreaID) = '" + codes[0] +
                                         "' COLLATE NOCASE"),
             QStringList{"1"});
  }

  // One row per map file with the levels it serves, whatever the spelling the areas give it; a
  // row without a file only for a level none of whose areas names a map.
  void oneRowPerMapFile_data() {
    QTest::addColumn<QString>("update");
    QTest::addColumn<QStringList>("rows");  // file|levels, in order
    QTest::addColumn<QString>("base");
    QTest::newRow("as the sample names them")
        << QString() << QStringList{"World.shp|1 2", "Valdoria.shp|3", "Valdoria_Districts.shp|4"}
        << "Valdoria_Districts.shp";
    QTest::newRow("spelt otherwise at each level")
        << "UPDATE _SelArea SET MapFile = CASE AreaLevel WHEN 1 THEN 'WORLD.SHP' WHEN 2 THEN ' world ' "
           "ELSE MapFile END"
        << QStringList{"World.shp|1 2", "Valdoria.shp|3", "Valdoria_Districts.shp|4"} << "Valdoria_Districts.shp";
    QTest::newRow("one map for every level")
        << "UPDATE _SelArea SET MapFile = 'World'"
        << QStringList{"World.shp|1 2 3 4"} << "World.shp";
    QTest::newRow("a level without any map")
        << "UPDATE _SelArea SET MapFile = NULL WHERE AreaLevel = 3"
        << QStringList{"World.shp|1 2", "|3", "Valdoria_Districts.shp|4"} << "Valdoria_Districts.shp";
  }
  void oneRowPerMapFile() {
    QFETCH(QString, update);
    QFETCH(QStringList, rows);
    QFETCH(QString, base);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("IUS.IUSNId = 1", "1 = 1", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute("UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)"));
    if (!update.isEmpty()) QVERIFY(cn.Execute(update));
    const QString mapsFolder = App().sAppPath + "/Maps";
    MapTheme theme;
    MapFileTable maps;
    QVERIFY(Get_Data(cn, theme, DataFilter{}, mapsFolder, maps).ok());
    QStringList got;
    for (const MapFileRow& r : maps) {
      QStringList levels;
      for (int l : r.levels) levels << QString::number(l);
      got << r.file + "|" + levels.join(' ');
      QCOMPARE(r.folder, r.file.isEmpty() ? QString() : mapsFolder);
    }
    QCOMPARE(got, rows);
    QCOMPARE(theme.BaseMapFile, base);
  }

  // A map file name that is not a plain name of the maps folder loads nothing from anywhere:
  // the loader asks "235" for it, and Ignore leaves the map without it.
  void refusedMapFilesLoadNothing_data() {
    QTest::addColumn<bool>("absolute");
    QTest::newRow("a folder without its leading slash") << false;
    QTest::newRow("an absolute path") << true;
  }
  void refusedMapFilesLoadNothing() {
    QFETCH(bool, absolute);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QTemporaryDir elsewhere;
    for (const char* ext : {".shp", ".shx", ".dbf"})
      QVERIFY(QFile::copy(App().sAppPath + "/Maps/World" + ext, elsewhere.filePath(QString("Elsewhere") + ext)));
    QString name = elsewhere.filePath("Elsewhere.shp");
    if (!absolute) name = name.mid(1);
    QVERIFY(fx.Select("IUS.IUSNId = 1", "A.AreaLevel = 2", "1 = 1"));
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute("UPDATE _SelArea SET MapFile = ?", QVariantList{name}));
    MapTheme theme;
    MapFileTable maps;
    QVERIFY(Get_Data(cn, theme, DataFilter{}, App().sAppPath + "/Maps", maps).ok());
    QCOMPARE(maps.size(), size_t(1));
    QCOMPARE(maps[0].folder, QString());

    responder::ScopedResponder answers;
    answers.Queue("235", "Ignore");
    mapcontrol::MapControl map;
    mapdisplay::LayerLoader loader(map, nullptr);
    QString dataMap;
    loader.LoadLayers("Data", maps, dataMap);
    QCOMPARE(answers.ShownKeys(), QStringList{"235"});
    QCOMPARE(map.layers().count(), 0);
  }

  void mapFilesAreNamesInsideTheMapsFolder() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    const QString maps = App().sAppPath + "/Maps";
    QCOMPARE(ResolveMapFile("World.shp", maps), QString("World.shp"));
    QCOMPARE(ResolveMapFile(" world.SHP ", maps), QString("World.shp"));
    QCOMPARE(ResolveMapFile("Valdoria", maps), QString("Valdoria.shp"));  // named without ".shp"
    for (const char* bad : {"../Maps/World.shp", "Maps/World.shp", "..\\World.shp", "W*.shp", "World?.shp",
                            "/etc/passwd", "", "Missing.shp"})
      QCOMPARE(ResolveMapFile(bad, maps), QString());
  }

  void decimalsAndRounding() {
    auto cn = test::MapDataDatabase({"12.5", "3", "0.125", "2.5", "3.5", "null"});
    QCOMPARE(SetDecimal(*cn), std::optional<int>(3));
    QVERIFY(RoundDataValues(*cn, 0).ok());
    QCOMPARE(test::QueryRows(*cn, "SELECT DataValue FROM _MapData ORDER BY _MapDataID"),
             QStringList({"12", "3", "0", "2", "4", ""}));
    QCOMPARE(SetDecimal(*cn), std::optional<int>());
    QVERIFY(RoundDataValues(*cn, 2).ok());  // from the originals again
    QCOMPARE(test::QueryRows(*cn, "SELECT DataValue FROM _MapData ORDER BY _MapDataID"),
             QStringList({"12.5", "3", "0.12", "2.5", "3.5", ""}));
    const std::vector<double> values = ReadMapValues(*cn);
    QCOMPARE(values, (std::vector<double>{0.12, 2.5, 3, 3.5, 12.5}));
  }
};

QTEST_MAIN(MapDataTest)
#include "MapDataTest.moc"
