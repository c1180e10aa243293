// The map wizard's decisions without its window: Apply's classification and its refusals with
// their messages and the box to mend, the "Missing Data" count, the classes' counts and the range
// from the theme layers' codes against plain SQL (a selected area on no map takes part in none of
// them), the language's legend font (a point theme's size column included, as the grid draws
// it), what each step shows and allows, the layout and the map's place, the theme layers'
// defaults against the geometry GDAL reads in their files, what an advanced theme choice
// changes, the theme's boxes and decimals against plain SQL, and the legend's entries of the map
// layout.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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
    a.sLanguageCode = SettingsRef().sEnglishColumn = "English [en]";
    QVERIFY(!LanguageLegendFont(grid));
    a.sLanguageCode = "French [fr]";
    SettingsRef().sDefaultFont = "Liberation Mono";
    SettingsRef().iDefaultFontSize = 11;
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
    SettingsRef().sEnglishColumn = "English [en]";
    a.sLanguageCode = "French [fr]";
    SettingsRef().sDefaultFont = "Liberation Mono";
    SettingsRef().iDefaultFontSize = 13;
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

  // What each step shows and allows: Next leaves the legend only for a map with a layer; the
  // commands under the map at the Customize step alone, the export never for marked map files.
  void theStepsShowAndAllowWhatTheirTableSays_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<int>("layers");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("mapCommands");
    QTest::addColumn<bool>("exportCommand");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("savesLegend");
    const int unchanged = int(StepFocus::Unchanged), title = int(StepFocus::MapTitle), next = int(StepFocus::Next);
    QTest::newRow("theme, no layer") << 1 << false << 0 << "222" << false << false << unchanged << true;
    QTest::newRow("theme") << 1 << false << 2 << "" << false << false << unchanged << true;
    QTest::newRow("options") << 2 << false << 0 << "" << false << false << title << false;
    QTest::newRow("customize") << 3 << false << 1 << "" << true << true << next << false;
    QTest::newRow("customize, marked maps") << 3 << true << 1 << "" << true << false << next << false;
    QTest::newRow("preview") << 4 << false << 1 << "" << false << false << next << false;
  }
  void theStepsShowAndAllowWhatTheirTableSays() {
    QFETCH(int, step);
    QFETCH(bool, encrypt);
    QFETCH(int, layers);
    QFETCH(QString, refusal);
    QFETCH(bool, mapCommands);
    QFETCH(bool, exportCommand);
    QFETCH(int, focus);
    QFETCH(bool, savesLegend);
    QCOMPARE(NextRefusal(step, layers), refusal);
    const StepView view = ViewOfStep(step, encrypt);
    QCOMPARE(view.mapCommands, mapCommands);
    QCOMPARE(view.exportCommand, exportCommand);
    QCOMPARE(int(view.focus), focus);
    QCOMPARE(view.savesLegend, savesLegend);
  }

  // The layout Next at step 2 takes from the layout buttons, and where the map then stands on a
  // panel of 9480 by 6075 twips (the window's normal size).
  void theLayoutPlacesTheMap_data() {
    QTest::addColumn<QList<bool>>("pressed");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QRect>("place");
    const QSize panel(9480, 6075);
    QTest::newRow("square") << QList<bool>{true, false, false} << false << "Square" << QRect(2100, 200, 5420, 5420);
    QTest::newRow("tall") << QList<bool>{false, true, false} << false << "Vertical" << QRect(3000, 200, 3500, 5420);
    QTest::newRow("wide") << QList<bool>{false, false, true} << false << "Horizontal"
                          << QRect((panel.width() - 9000) / 2, (panel.height() - 4920) / 2, 9000, 4920);
    QTest::newRow("none pressed keeps the layout") << QList<bool>{false, false, false} << false << "Vertical"
                                                   << QRect(3000, 200, 3500, 5420);
    QTest::newRow("maximised fills the panel")
        << QList<bool>{false, false, true} << true << "Horizontal" << QRect(60, 200, panel.width() - 120, panel.height() - 675);
  }
  void theLayoutPlacesTheMap() {
    QFETCH(QList<bool>, pressed);
    QFETCH(bool, maximised);
    QFETCH(QString, layout);
    QFETCH(QRect, place);
    const QString chosen = ChosenLayout({pressed[0], pressed[1], pressed[2]}, maximised, "Vertical");
    QCOMPARE(chosen, layout);
    QCOMPARE(MapPlacementTwips(chosen, maximised, QSize(9480, 6075)), place);
  }

  // The theme layers' default symbol follows the geometry GDAL reads in each map file (a fill
  // or a line solid, a point a square marker); layers of the dialogs keep theirs. The area code
  // and the value are labelled in the settings' default font, other fields and advanced labels in
  // the label sample's.
  void theThemeLayersTakeTheirDefaults_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<QString>("labelField");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("defaultFamily");  // the settings' default font
    QTest::newRow("area code") << "Area ID" << false << "Area ID" << "Liberation Mono" << 14 << "Liberation Mono";
    QTest::newRow("value, other case") << "data value" << false << "data value" << "Liberation Mono" << 14
                                       << "Liberation Mono";
    QTest::newRow("area name") << "Area Name" << false << "Area Name" << "Liberation Serif" << 10 << "Liberation Mono";
    QTest::newRow("advanced labels") << "Area ID" << true << "Advanced Labels" << "Liberation Serif" << 10
                                     << "Liberation Mono";
    // No default family: the sample's, never an empty family the system would fill with any face.
    QTest::newRow("value, no default family") << "Data Value" << false << "Data Value" << "Liberation Serif" << 14
                                              << QString();
  }
  void theThemeLayersTakeTheirDefaults() {
    if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
      QSKIP("GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)");
    QFETCH(QString, field);
    QFETCH(bool, advanced);
    QFETCH(QString, labelField);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(QString, defaultFamily);
    QTemporaryDir files;
    QVERIFY(mapcontrol::test::WriteShapefile(files.path(), "Towns", SHPT_POINT, {Feature{{{QPointF(5, 5)}}, "A001", "One"}}));
    QVERIFY(mapcontrol::test::WriteShapefile(files.path(), "Roads", SHPT_ARC,
                                             {Feature{{{QPointF(0, 0), QPointF(9, 9)}}, "A002", "Two"}}));
    const QStringList names{"Row", "Towns", "Roads", "Rivers"};
    QVERIFY(QFile::copy(files.filePath("Roads.shp"), files.filePath("Rivers.shp")) &&
            QFile::copy(files.filePath("Roads.shx"), files.filePath("Rivers.shx")) &&
            QFile::copy(files.filePath("Roads.dbf"), files.filePath("Rivers.dbf")));
    for (const char* ext : {".shp", ".shx", ".dbf"})
      QVERIFY(QFile::copy(dir_.filePath(QString("Row") + ext), files.filePath(QString("Row") + ext)));

    LayerDefaultsInput in;
    for (const QString& name : names) {
      auto layer = mapcontrol::MapLayer::open(files.filePath(name + ".shp"));
      QVERIFY(layer.ok());
      // Rivers is a layer the user added in the layer dialog.
      in.layers.push_back({name == "Rivers" ? "Customize - " + files.path() : mapdisplay::kDataTag,
                           layer.value()->shapeType()});
    }
    in.labelField = field;
    in.areaIdField = "Area ID";
    in.dataValueField = "Data Value";
    in.useAdvancedLabels = advanced;
    in.showLayerLabels = true;
    in.previewFont = QFont("Liberation Serif", 10);
    in.previewColour = QColor(200, 0, 0);
    in.defaultFont = defaultFamily;
    in.useDefaultFontSize = true;
    in.defaultFontSize = 14;
    in.charset = 161;
    const LayerDefaults out = LayerDefaultsFor(in);

    QCOMPARE(int(out.layers.size()), 3);
    for (const LayerDefault& d : out.layers) {
      const QString name = names[d.index];
      QVERIFY(name != "Rivers");
      QProcess ogrinfo;
      ogrinfo.start("ogrinfo", {"-ro", "-so", "-al", files.filePath(name + ".shp")});
      QVERIFY(ogrinfo.waitForFinished(60000));
      const QString geometry = QRegularExpression("Geometry: ([A-Za-z ]+)")
                                   .match(QString::fromUtf8(ogrinfo.readAllStandardOutput()))
                                   .captured(1)
                                   .trimmed();
      QVERIFY2(d.symbolStyle, qPrintable(name));
      QCOMPARE(*d.symbolStyle, geometry == "Point" ? 1 : 0);
      QVERIFY2(geometry == "Point" || geometry == "Polygon" || geometry == "Line String", qPrintable(geometry));
      QCOMPARE(d.labelField, labelField);
      QCOMPARE(d.font.family(), family);
      QCOMPARE(d.font.pointSize(), size);
      QCOMPARE(d.colour, QColor(200, 0, 0));
      QCOMPARE(d.charset, 161);
      QCOMPARE(d.keep, QString("0"));
      QVERIFY(d.showLabels);
    }
    QVERIFY(out.layersCustomized && !out.resetLayerArrays && !out.themeChosen);
  }

  // The per-layer settings are made afresh when they no longer match the layers, or when the
  // label settings are not the user's own and a theme was chosen or the wizard has just started.
  void theLayerSettingsAreMadeAfreshOnlyWhenTheyMustBe_data() {
    QTest::addColumn<bool>("aligned");
    QTest::addColumn<bool>("customized");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("recreate");
    QTest::newRow("other layers") << false << true << false << false << true;
    QTest::newRow("first defaults") << true << false << false << true << true;
    QTest::newRow("theme chosen") << true << false << true << false << true;
    QTest::newRow("label field changed") << true << false << false << false << false;
    QTest::newRow("customized, theme chosen") << true << true << true << true << false;
  }
  void theLayerSettingsAreMadeAfreshOnlyWhenTheyMustBe() {
    QFETCH(bool, aligned);
    QFETCH(bool, customized);
    QFETCH(bool, chosen);
    QFETCH(bool, reset);
    QFETCH(bool, recreate);
    LayerDefaultsInput in;
    in.layers = {{mapdisplay::kDataTag, mapcontrol::kPolygonShape}};
    in.arraysAligned = aligned;
    in.layersCustomized = customized;
    in.themeChosen = chosen;
    in.resetLayerArrays = reset;
    QCOMPARE(LayerDefaultsFor(in).recreateArrays, recreate);
  }

  // What a choice of the advanced theme dialog changes: nothing for the same theme and base map
  // (the map files it lists are taken all the same), the layers for another base map or after a
  // load that mixed polygons and points, and the theme's data too for another theme.
  void anAdvancedChoiceChangesWhatItNames_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("baseMap");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<bool>("reload");
    QTest::addColumn<bool>("newTheme");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("the same") << "Percent" << "Orbis.shp" << false << false << false << false;
    QTest::newRow("the same, mixed load") << "Percent" << "Orbis.shp" << true << true << false << false;
    QTest::newRow("another base map") << "Percent" << "Provinces.shp" << false << true << false << true;
    QTest::newRow("another unit") << "Number" << "Orbis.shp" << false << true << true << true;
  }
  void anAdvancedChoiceChangesWhatItNames() {
    QFETCH(QString, unit);
    QFETCH(QString, baseMap);
    QFETCH(bool, mixed);
    QFETCH(bool, reload);
    QFETCH(bool, newTheme);
    QFETCH(bool, chosen);
    MapTheme current;
    current.ThemeIndicator = "Literacy";
    current.ThemeSubgroup = "Total";
    current.ThemeUnit = "Percent";
    current.BaseMapFile = "Orbis.shp ";
    const MapFileTable currentMaps{{"Orbis.shp", "/maps"}};
    AdvancedChoice choice{"Literacy", "Total", unit, baseMap, {{baseMap, "/elsewhere"}}};
    const AdvancedThemePlan plan = PlanAdvancedTheme(current, currentMaps, choice, mixed);
    QCOMPARE(plan.reloadLayers, reload);
    QCOMPARE(plan.newTheme, newTheme);
    QCOMPARE(plan.theme.ThemeChosen, chosen);
    QCOMPARE(plan.theme.ThemeUnit, chosen ? unit : QString("Percent"));
    QCOMPARE(plan.theme.BaseMapFile, chosen ? baseMap : QString("Orbis.shp "));
    QCOMPARE(plan.maps.size(), size_t(1));
    QCOMPARE(plan.maps[0].folder, QString("/elsewhere"));
    choice.maps.clear();  // a dialog that lists no map file leaves the wizard's
    QCOMPARE(PlanAdvancedTheme(current, currentMaps, choice, mixed).maps[0].folder, QString("/maps"));
  }

  // The boxes a theme fills, and its values' decimals against plain SQL: the decimals box within
  // its range, the values' own decimals kept for the rounding; none without a decimal.
  void theThemeFillsItsBoxes_data() {
    QTest::addColumn<QStringList>("values");
    QTest::newRow("three decimals") << QStringList{"12.5", "3", "0.125"};
    QTest::newRow("more than the box holds") << QStringList{"1.123456789012345678", "2"};
    QTest::newRow("no decimals") << QStringList{"12", "3"};
  }
  void theThemeFillsItsBoxes() {
    QFETCH(QStringList, values);
    auto cn = qv::test::MapDataDatabase(values);
    const QVariant most = cn->Scalar(
        "SELECT MAX(LENGTH(DataValue) - INSTR(DataValue, '.')) FROM _MapData WHERE INSTR(DataValue, '.') > 0");
    const std::optional<ThemeDecimals> d = DecimalsOfTheme(*cn);
    QCOMPARE(bool(d), !most.isNull());
    if (d) {
      QCOMPARE(d->applied, most.toInt());
      QCOMPARE(d->box, QString::number(std::min(most.toInt(), MapLegend::kMaxDecimals)));
    }
    MapTheme theme;
    theme.ThemeIndicator = "Literacy";
    theme.ThemeUnit = "Percent";
    theme.ThemeSubgroup = "Female";
    const ThemeTexts texts = TextsOfTheme(theme);
    QCOMPARE(texts.legendTitle, QString("Percent"));
    QCOMPARE(texts.mapTitle, QString("Literacy"));
    QCOMPARE(texts.mapSubtitle, QString("Percent, Female"));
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
