// The map wizard's decisions without its window: Apply's classification and its refusals with
// their messages and the box to mend, the "Missing Data" count, the classes' counts and the range
// from the theme layers' codes against plain SQL (a selected area on no map takes part in none of
// them), the language's legend font (a point theme's size column included, as the grid draws
// it), and the legend's entries of the map layout.
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/State.h"
#include "maps/display/LayerLoading.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "maps/wizard/MapWizardModel.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/ShapeFixture.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::mapwizard;
using mapcontrol::test::Feature;
using mapcontrol::test::Square;

class MapWizardModelTest : public qv::test::QtStateTest {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Three areas with values; A009 has none; the theme's A004 is on no map.
    QVERIFY(mapcontrol::test::WriteShapefile(dir_.path(), "Row", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 10)}, "A001", "One"},
                                              Feature{{Square(10, 0, 10)}, "a002", "Two"},
                                              Feature{{Square(20, 0, 10)}, "A003", "Three"},
                                              Feature{{Square(30, 0, 10)}, "A009", "Nine"}}));
  }

  void classifiesAndCountsTheMapsAreasWithoutData() {
    auto cn = qv::test::MapDataDatabase({"1", "5", "9", "7"});
    mapcontrol::MapControl map;
    mapdisplay::LayerLoader loader(map, nullptr);
    mapdisplay::MapFileTable maps{{"Row.shp", dir_.path()}};
    QString dataMap;
    QCOMPARE(loader.LoadLayers(mapdisplay::kDataTag, maps, dataMap), int(kShapePolygons));
    ClassifyInput in;
    in.settings = {kEqualCount, "3", "0", "0", "0"};
    in.dataAreaCodes = DataAreaCodes(map.layers());
    QCOMPARE(in.dataAreaCodes, (std::vector<QString>{"A001", "A002", "A003", "A009"}));
    MapLegend legend;
    const ClassifyResult r = Classify(legend, *cn, in);
    QVERIFY(r.outcome == MapLegend::ApplyOutcome::Done);
    QVERIFY(r.messageKey.isEmpty());
    QCOMPARE(r.minValue, QString("1"));
    QCOMPARE(r.maxValue, QString("9"));
    QCOMPARE(legend.rows(), 6);
    // The map's features whose code has no value in the theme.
    int without = 0;
    for (const QString& code : in.dataAreaCodes)
      without += cn->Scalar("SELECT COUNT(*) FROM _MapData WHERE TRIM(AreaID) = ? COLLATE NOCASE AND DataValue IS NOT NULL",
                            {code})
                     .toInt() == 0;
    QCOMPARE(legend.cellText(5, 3), QString::number(without));
    QCOMPARE(without, 1);
  }

  // The classes hold the areas drawn on the map: a selected area that no theme layer holds
  // (A004 here, its value above, below or inside the others) changes neither the range taken
  // from the data nor any class's count.
  void classesCountOnlyTheAreasOnTheMap_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("breaks");
    QTest::newRow("off the map, highest") << QStringList{"1", "5", "9", "20"} << kEqualCount << "3";
    QTest::newRow("off the map, lowest") << QStringList{"4", "5", "9", "-3"} << kEqualCount << "2";
    QTest::newRow("off the map, inside") << QStringList{"1", "5", "9", "6"} << kEqualCount << "3";
    QTest::newRow("equal size") << QStringList{"0", "50", "100", "400"} << kEqualSize << "4";
  }
  void classesCountOnlyTheAreasOnTheMap() {
    QFETCH(QStringList, values);
    QFETCH(QString, method);
    QFETCH(QString, breaks);
    auto cn = qv::test::MapDataDatabase(values);
    mapcontrol::MapControl map;
    mapdisplay::LayerLoader loader(map, nullptr);
    mapdisplay::MapFileTable maps{{"Row.shp", dir_.path()}};
    QString dataMap;
    QCOMPARE(loader.LoadLayers(mapdisplay::kDataTag, maps, dataMap), int(kShapePolygons));
    ClassifyInput in;
    in.settings = {method, breaks, "0", "0", "0"};
    in.dataAreaCodes = DataAreaCodes(map.layers());
    MapLegend legend;
    QVERIFY(Classify(legend, *cn, in).outcome == MapLegend::ApplyOutcome::Done);

    // The areas of the map file's table, matched as the database matches codes (without case).
    const QString onMap = "TRIM(AreaID) COLLATE NOCASE IN ('A001', 'a002', 'A003', 'A009') AND DataValue IS NOT NULL";
    QCOMPARE(legend.settings.minValue, cn->Scalar("SELECT MIN(CAST(DataValue AS REAL)) FROM _MapData WHERE " + onMap).toString());
    QCOMPARE(legend.settings.maxValue, cn->Scalar("SELECT MAX(CAST(DataValue AS REAL)) FROM _MapData WHERE " + onMap).toString());
    const int n = breaks.toInt();
    QCOMPARE(legend.rows(), n + 3);
    int counted = 0;
    for (int r = 1; r <= n; ++r) {
      const QVariant expected =
          cn->Scalar("SELECT COUNT(*) FROM _MapData WHERE " + onMap + " AND CAST(DataValue AS REAL) BETWEEN ? AND ?",
                     {legend.cellText(r, 1).toDouble(), legend.cellText(r, 2).toDouble()});
      QCOMPARE(legend.cellText(r, 3), expected.toString());
      counted += expected.toInt();
    }
    QCOMPARE(counted, cn->Scalar("SELECT COUNT(*) FROM _MapData WHERE " + onMap).toInt());
    // A009 alone of the map's areas has no value.
    QCOMPARE(legend.cellText(n + 2, 3), QString("1"));
  }

  void refusedSettingsSayWhyAndLeaveTheLegend() {
    auto cn = qv::test::MapDataDatabase({"1", "5", "9"});
    MapLegend legend;
    ClassifyInput in;
    in.settings = {kEqualCount, "3", "0", "0", "0"};
    QVERIFY(Classify(legend, *cn, in).outcome == MapLegend::ApplyOutcome::Done);
    const QString firstClass = legend.cellText(1, 0);
    struct Case {
      LegendSettings settings;
      QString key;
      SettingsBox focus;
    };
    for (const Case& c : {Case{{kEqualCount, "0", "0", "1", "9"}, "MAP BREAKS RANGE", SettingsBox::BreakCount},
                          Case{{kEqualCount, "3", "14", "1", "9"}, "MAP DECIMALS RANGE", SettingsBox::Decimals},
                          Case{{kEqualCount, "3", "0", "abc", "9"}, "231", SettingsBox::None},
                          Case{{kEqualCount, "3", "0", "10", "5"}, "231", SettingsBox::None}}) {
      in.settings = c.settings;
      const ClassifyResult r = Classify(legend, *cn, in);
      QVERIFY(r.outcome != MapLegend::ApplyOutcome::Done);
      QCOMPARE(r.messageKey, c.key);
      QVERIFY(r.focus == c.focus);
      QCOMPARE(legend.rows(), 6);
      QCOMPARE(legend.cellText(1, 0), firstClass);
    }
  }

  void legendFontFollowsTheLanguage() {
    AppState& a = App();
    const QFont grid("Liberation Sans", 9);
    a.sLanguageCode = a.sEnglishColumn = "English [en]";
    QVERIFY(!LanguageLegendFont(grid));
    a.sLanguageCode = "French [fr]";
    a.sDefaultFont = "Liberation Mono";
    a.iDefaultFontSize = 11;
    const std::optional<QFont> f = LanguageLegendFont(grid);
    QVERIFY(f);
    QCOMPARE(f->family(), QString("Liberation Mono"));
    QCOMPARE(f->pointSize(), 11);
  }

  // Outside English a point theme's size column is drawn in the language's font as the class
  // rows' words and numbers are; the style columns and the "Missing Data" row's size keep the
  // grid's font. What the grid's delegate paints each cell with is read back.
  void theSizeColumnIsDrawnInTheLanguagesFont_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sizeColumn");
    QTest::addColumn<int>("markerColumn");
    QTest::newRow("points") << int(kShapePoints) << 6 << 5;
    QTest::newRow("points and polygons") << int(kShapeBoth) << 7 << 6;
  }
  void theSizeColumnIsDrawnInTheLanguagesFont() {
    QFETCH(int, kind);
    QFETCH(int, sizeColumn);
    QFETCH(int, markerColumn);
    AppState& a = App();
    a.sEnglishColumn = "English [en]";
    a.sLanguageCode = "French [fr]";
    a.sDefaultFont = "Liberation Mono";
    a.iDefaultFontSize = 13;
    auto cn = qv::test::MapDataDatabase({"1", "5", "9"});
    QTableView grid;
    grid.setFont(QFont("Liberation Sans", 9));
    MapLegend legend;
    grid.setModel(&legend);
    ClassifyInput in;
    in.settings = {kEqualCount, "3", "0", "0", "0"};
    in.themeShapeKind = kind;
    in.languageFont = LanguageLegendFont(grid.font());
    QVERIFY(Classify(legend, *cn, in).outcome == MapLegend::ApplyOutcome::Done);
    QCOMPARE(legend.cellText(0, sizeColumn), QString("Size"));

    struct Painted : QStyledItemDelegate {
      QFont fontOf(const QTableView& view, const QModelIndex& index) const {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.font = view.font();
        initStyleOption(&option, index);
        return option.font;
      }
    } painted;
    auto drawnFont = [&](int row, int col) { return painted.fontOf(grid, legend.index(row - 1, col)); };
    for (int r = 1; r <= 3; ++r) {
      QCOMPARE(drawnFont(r, sizeColumn).family(), QString("Liberation Mono"));
      QCOMPARE(drawnFont(r, sizeColumn).pointSize(), 13);
      QCOMPARE(drawnFont(r, 3).family(), QString("Liberation Mono"));
      QCOMPARE(drawnFont(r, markerColumn).family(), QString("Liberation Sans"));
    }
    QCOMPARE(drawnFont(5, sizeColumn).family(), QString("Liberation Sans"));
    QCOMPARE(legend.cellText(5, sizeColumn), QString("5"));
  }

  void layoutLegendTakesEachRowsLabelColourAndStyle() {
    auto cn = qv::test::MapDataDatabase({"1", "5", "9"});
    MapLegend legend;
    ClassifyInput in;
    in.settings = {kEqualCount, "3", "0", "0", "0"};
    QVERIFY(Classify(legend, *cn, in).outcome == MapLegend::ApplyOutcome::Done);
    legend.SetColour(2, QColor(0, 150, 0));
    legend.SetStyle(2, 5, 6);
    QFont own("Liberation Serif", 14);
    legend.SetLabel(1, "Lowest", own);
    const QFont grid("Liberation Sans", 9);
    const LayoutLegend entries = LayoutLegendEntries(legend, grid);
    QCOMPARE(int(entries.classes.size()), 3);
    QCOMPARE(entries.classes[0].label, QString("Lowest"));
    QCOMPARE(entries.classes[0].font.family(), QString("Liberation Serif"));
    QCOMPARE(entries.classes[1].font, grid);
    QCOMPARE(entries.classes[1].color, mapcontrol::ToOleColor(QColor(0, 150, 0)));
    QCOMPARE(entries.classes[1].fillCode, 6);
    QCOMPARE(entries.missing.label, legend.cellText(5, 0));
    QCOMPARE(entries.missing.color, mapcontrol::ToOleColor(legend.colour(5)));
  }
};

QTEST_MAIN(MapWizardModelTest)
#include "MapWizardModelTest.moc"
