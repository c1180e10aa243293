// The theme's data on the sample database: one row per selected area holding its latest value,
// checked against plain SQL over the data; the theme; the map files per level, looked for inside
// the maps folder only; the decimals found and the re-rounding from the original values.
#include <QtTest>

#include "dataview/DataViewFixture.h"
#include "maps/wizard/MapData.h"
#include "maps/wizard/MapLegendTestSupport.h"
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
    QVERIFY(Get_Data(cn, theme, QString(), mapsFolder, maps).ok());
    QVERIFY(!theme.ThemeIndicator.isEmpty());
    QCOMPARE(theme.ThemeSubgroup, QString());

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

    // Levels 2 and 3: the world map, the province map, and provinces without a map (one Null,
    // one empty: two distinct rows).
    QCOMPARE(maps.size(), size_t(4));
    QCOMPARE(maps[0], (MapFileRow{"World.shp", mapsFolder}));
    QCOMPARE(maps[1], (MapFileRow{"", ""}));
    QCOMPARE(maps[2], (MapFileRow{"", ""}));
    QCOMPARE(maps[3], (MapFileRow{"Valdoria.shp", mapsFolder}));
    QCOMPARE(theme.BaseMapFile, QString("Valdoria.shp"));

    // A chosen theme keeps its map files.
    theme.ThemeChosen = true;
    maps = {MapFileRow{"Other.shp", "/somewhere"}};
    QVERIFY(Get_Data(cn, theme, QString(), mapsFolder, maps).ok());
    QCOMPARE(maps.size(), size_t(1));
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

QTEST_GUILESS_MAIN(MapDataTest)
#include "MapDataTest.moc"
