// The layer customisation window over a map of a theme layer and three shapefile layers (points,
// lines, polygons): the table as filled from the map, a table of presses per column and layer
// kind, the draw order and removal keeping map, rows and settings together, adding a layer,
// Apply and OK, and the kept layers written with their own folder and added again on the next
// map; a damaged kept list is refused with a message and adds nothing.
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "maps/KeyboardWalk.h"
#include "maps/layers/CShapeFile.h"
#include "maps/layers/LayerCustomizer.h"
#include "maps/layers/LoadedLayersList.h"
#include "maps/layers/MapState.h"
#include "maps/layers/frmMAPCustomize.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/ShapeFixture.h"
#include "platform/responder/Responder.h"
#include "support/AppFixture.h"
#include "support/FailureLog.h"
#include "support/FindChild.h"
#include "support/StateReset.h"
#include "ui/Messages.h"

using namespace qv;
using namespace qv::maps;
using qv::mapcontrol::MapLayer;

namespace {

// A shapefile of `type` with `n` shapes around (x, y).
bool WriteShapes(const QString& path, int type, int n, double x = 10, double y = 20) {
  CShapeFile f;
  if (!f.SetFileSpec(path, CREATEIT, type).ok()) return false;
  for (int i = 0; i < n; ++i) {
    if (type == kPointFile) {
      if (!f.Add(CPoint(x + i, y + i)).ok()) return false;
      continue;
    }
    CPolygon poly;
    auto part = std::make_shared<CPart>();
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}, {0.0, 0.0}})
      part->Add(std::make_shared<CPoint>(x + i + dx, y + dy));
    poly.Add(part);
    if (!f.Add(poly).ok()) return false;
  }
  return f.Commit().ok();
}

// The map window as the dialogs see it: a map control, its flags and AddLayer.
struct MapWindow {
  mapcontrol::MapControl map;
  QComboBox labelField;
  bool showLabels = false, customized = false, advanced = false;
  std::vector<AdvancedField> lv1;
  QStringList added;  // tags passed to AddLayer
  int redrawn = 0;

  MapWindowLink Link() {
    MapWindowLink l;
    l.Map1 = &map;
    l.ShowLayerLabels = &showLabels;
    l.LayersCustomized = &customized;
    l.UseAdvancedLabels = &advanced;
    l.cmbLabelField = &labelField;
    l.lv1 = &lv1;
    l.AddLayer = [this](const QString& path, const QString& tag, Error* failure) { return Add(path, tag, failure); };
    l.Refresh = [this] {
      ++redrawn;
      map.refresh();
    };
    return l;
  }
  bool Add(const QString& path, const QString& tag, Error* failure = nullptr) {
    auto opened = MapLayer::open(path);
    if (!opened.ok()) {
      qWarning() << path << opened.error().description;
      if (failure) *failure = opened.error();
      return false;
    }
    std::unique_ptr<MapLayer> layer = std::move(opened).value();
    layer->name = QFileInfo(path).completeBaseName();
    layer->tag = tag;
    map.layers().add(std::move(layer));
    added << tag;
    return true;
  }
  QStringList Names() const {
    QStringList n;
    for (int i = 0; i < map.layers().count(); ++i) n << map.layers().item(i)->name;
    return n;
  }
};

struct Fixture {
  test::AppFixture app;
  QString data, other;
  MapWindow window;
  bool ok = false;

  Fixture() {
    AppState& s = App();
    s.sAppPath = app.appDir();
    ok = app.ok() && ReadQuorINIFile();
    s.sLanguageCode = SettingsRef().sEnglishColumn = "English [en]";
    FillLanguageArray();
    ReadTranslateFile();
    MapModule().sMapsFolder = app.appDir() + "/Maps";
    data = app.path("Data1");
    other = app.path("Other");
    ok = ok && QDir().mkpath(data) && QDir().mkpath(other) &&
         WriteShapes(data + "/Theme.shp", kPolygonFile, 2) && WriteShapes(data + "/Regions.shp", kPolygonFile, 1) &&
         WriteShapes(data + "/Roads.shp", kLineFile, 1) && WriteShapes(data + "/Cities.shp", kPointFile, 3) &&
         WriteShapes(other + "/Lakes.shp", kPolygonFile, 1);
    // From the top: Cities, Roads, Regions, Theme.
    ok = ok && window.Add(data + "/Theme.shp", "Data") && window.Add(data + "/Regions.shp", "Customize - " + data) &&
         window.Add(data + "/Roads.shp", "Customize - " + data) && window.Add(data + "/Cities.shp", "Customize - " + data);
    if (!ok) return;
    window.map.layers().item(2)->symbol().size = 0;
    MapModule().layers.Create(window.map.layers());
  }
};

QStringList Column(LayerCustomizer& c, int col) {
  QStringList out;
  for (int r = 2; r < c.Grid().Rows(); ++r) out << c.Grid().Text(r, col);
  return out;
}

}  // namespace

class LayerCustomizerTest : public test::QtStateTest {
  Q_OBJECT

 private slots:
  void fillsOneRowPerLayerAndSelectsTheFirst() {
    Fixture fx;
    QVERIFY(fx.ok);
    MapModule().layers.Entry(1).value()->keep = "1";
    MapModule().layers.Entry(1).value()->showLabels = true;
    fx.window.showLabels = true;
    LayerCustomizer c(fx.window.Link());
    QVERIFY(c.Open().ok());
    QCOMPARE(c.Grid().Rows(), 6);
    QCOMPARE(Column(c, kColName), (QStringList{"Cities", "Roads", "Regions", "Theme"}));
    QCOMPARE(Column(c, kColType), (QStringList{"Point", "Line", "Polygon", "Polygon"}));
    QCOMPARE(Column(c, kColLabel), (QStringList{"No", "Yes", "No", "No"}));
    QCOMPARE(Column(c, kColKeepValue), (QStringList{"0", "1", "0", "0"}));
    QCOMPARE(c.Grid().Text(4, kColWidth), QString("1"));  // a size of 0 shows as 1
    QCOMPARE(c.Grid().Text(1, kColName), QString("Layer name"));
    QCOMPARE(c.Grid().Text(1, kColLabel), QString("Labels"));
    QCOMPARE(c.Grid().HeadingSpans(), (std::vector<std::pair<int, int>>{{0, 3}, {3, 2}, {5, 2}}));
    QCOMPARE(c.Grid().Cell(2, kColFill).back, mapcontrol::OleColor(fx.window.map.layers().item(0)->symbol().color));
    // Row 2 selected: bold, buffer for points, only demote.
    QCOMPARE(c.sSelectedLayer, QString("Cities"));
    QVERIFY(c.Grid().Cell(2, kColName).bold);
    QVERIFY(c.cmd.buffer && c.cmd.remove && c.cmd.demote && !c.cmd.promote && !c.cmd.apply);
  }

  // One press per column and layer kind: what opens, what changes, what the commands become.
  void pressesPerColumn() {
    struct Case {
      const char* what;
      int button, row, col;
      QVariant colour;  // the colour dialog's answer; invalid: no dialog expected
      LayerCustomizer::Panel panel;
      bool apply;       // Apply enabled after
      bool commands;    // the layer commands enabled after
    };
    using P = LayerCustomizer::Panel;
    const Case cases[] = {
        {"right button", 2, 3, kColStyle, {}, P::None, false, true},
        {"below the rows", 1, -1, kColStyle, {}, P::None, false, true},
        {"heading row", 1, 1, kColStyle, {}, P::None, false, true},
        {"name of the line layer", 1, 3, kColName, {}, P::None, true, true},
        {"style of the point layer", 1, 2, kColStyle, {}, P::PointStyle, true, false},
        {"style of the line layer", 1, 3, kColStyle, {}, P::LineStyle, true, false},
        {"style of the polygon layer", 1, 4, kColStyle, {}, P::PolygonStyle, true, false},
        {"style of the theme layer", 1, 5, kColStyle, {}, P::None, true, true},
        {"fill of the polygon layer", 1, 4, kColFill, QColor(1, 2, 3), P::None, true, true},
        {"fill colour cancelled", 1, 4, kColFill, QVariant(QColor()), P::None, true, true},
        {"fill of the theme layer", 1, 5, kColFill, {}, P::None, true, true},
        {"width of the line layer", 1, 3, kColWidth, {}, P::Width, true, false},
        {"width of the theme layer", 1, 5, kColWidth, {}, P::None, true, true},
        {"outline of the polygon layer", 1, 4, kColOutline, QColor(9, 8, 7), P::None, true, true},
        {"outline of the line layer", 1, 3, kColOutline, {}, P::None, true, true},
        {"keep of the point layer", 1, 2, kColKeep, {}, P::None, true, true},
        {"keep of the theme layer", 1, 5, kColKeep, {}, P::None, true, true},
    };
    for (const Case& k : cases) {
      Fixture fx;
      QVERIFY(fx.ok);
      LayerCustomizer c(fx.window.Link());
      QVERIFY(c.Open().ok());
      responder::ScopedResponder answers;
      const bool dialog = k.colour.isValid();
      if (dialog) answers.Queue("dlgCommonDialog", k.colour.value<QColor>().isValid() ? k.colour : QVariant());
      const int layer = k.row - 2;
      const auto before = layer >= 0 ? fx.window.map.layers().item(layer)->symbol() : mapcontrol::Symbol();
      const QString keepBefore = layer >= 0 ? c.Grid().Text(k.row, kColKeepValue) : QString();
      c.MouseDown(k.button, k.row, k.col, k.row < 0);
      QVERIFY2(answers.ShownKeys() == (dialog ? QStringList{"dlgCommonDialog"} : QStringList{}), k.what);
      QVERIFY2(c.panel == k.panel, k.what);
      QVERIFY2(c.cmd.apply == k.apply, k.what);
      QVERIFY2(c.cmd.frame == k.commands && c.cmd.add == k.commands, k.what);
      if (k.button == 1 && k.row >= 2) QVERIFY2(c.sSelectedLayer == c.Grid().Text(k.row, kColName), k.what);
      if (layer < 0) continue;
      const mapcontrol::Symbol& after = fx.window.map.layers().item(layer)->symbol();
      const int colourCol = k.col == kColOutline ? kColOutline : kColFill;
      const quint32 expect = k.colour.value<QColor>().isValid() ? mapcontrol::ToOleColor(k.colour.value<QColor>())
                             : k.col == kColOutline                 ? before.outlineColor
                                                                     : before.color;
      QVERIFY2((k.col == kColOutline ? after.outlineColor : after.color) == expect, k.what);
      if (k.col == kColFill || k.col == kColOutline)
        QVERIFY2(c.Grid().Cell(k.row, colourCol).back == mapcontrol::OleColor(expect), k.what);
      const bool toggled = k.col == kColKeep && k.row != 5;
      QVERIFY2((c.Grid().Text(k.row, kColKeepValue) != keepBefore) == toggled, k.what);
      QVERIFY2(MapModule().layers.Entry(layer).value()->keep == c.Grid().Text(k.row, kColKeepValue), k.what);
    }
  }

  void panelsSetStyleAndWidthAndKeepToggles() {
    Fixture fx;
    QVERIFY(fx.ok);
    LayerCustomizer c(fx.window.Link());
    QVERIFY(c.Open().ok());
    // Polygon button 11 is the solid fill, like button 0.
    c.MouseDown(1, 4, kColStyle, false);
    c.StyleButton(LayerCustomizer::Panel::PolygonStyle, 7);
    QCOMPARE(fx.window.map.layers().item(2)->symbol().style, 7);
    c.MouseDown(1, 4, kColStyle, false);
    c.StyleButton(LayerCustomizer::Panel::PolygonStyle, 11);
    QCOMPARE(fx.window.map.layers().item(2)->symbol().style, 0);
    QVERIFY(c.panel == LayerCustomizer::Panel::None && c.cmd.frame && c.cmd.apply);
    // The width panel refuses what is not a whole number from 1 to 50 and stays open.
    c.MouseDown(1, 3, kColWidth, false);
    QCOMPARE(c.txtBorderWidth, QString("1"));
    for (const char* bad : {"x", "0", "51", "2.5", ""}) QVERIFY2(!c.WidthOK(bad), bad);
    QVERIFY(c.panel == LayerCustomizer::Panel::Width);
    QVERIFY(c.WidthOK("7"));
    QCOMPARE(fx.window.map.layers().item(1)->symbol().size, 7.0);
    QCOMPARE(c.Grid().Text(3, kColWidth), QString("7"));
    QVERIFY(c.panel == LayerCustomizer::Panel::None && c.cmd.frame);
    // The keep mark twice comes back to where it was.
    c.MouseDown(1, 2, kColKeep, false);
    c.MouseDown(1, 2, kColKeep, false);
    QCOMPARE(c.Grid().Text(2, kColKeepValue), QString("0"));
    QCOMPARE(MapModule().layers.Entry(0).value()->keep, QString("0"));
  }

  void drawOrderAndRemovalKeepMapRowsAndSettingsTogether() {
    Fixture fx;
    QVERIFY(fx.ok);
    LayerCustomizer c(fx.window.Link());
    QVERIFY(c.Open().ok());
    for (int i = 0; i < 4; ++i) MapModule().layers.Entry(i).value()->labelField = fx.window.Names()[i];
    c.MouseDown(1, 2, kColKeep, false);  // Cities kept
    c.MouseDown(1, 3, kColName, false);  // Roads selected
    c.Promote();
    QCOMPARE(fx.window.Names(), (QStringList{"Roads", "Cities", "Regions", "Theme"}));
    QCOMPARE(Column(c, kColName), fx.window.Names());
    QCOMPARE(Column(c, kColKeepValue), (QStringList{"0", "1", "0", "0"}));
    QCOMPARE(c.sSelectedLayer, QString("Roads"));
    QVERIFY(!c.cmd.promote && c.cmd.demote && c.cmd.apply);
    for (int i = 0; i < 4; ++i) QCOMPARE(MapModule().layers.Entry(i).value()->labelField, fx.window.Names()[i]);
    // Regions down below the theme layer: the last row, demote off.
    c.MouseDown(1, 4, kColName, false);
    c.Demote();
    QCOMPARE(fx.window.Names(), (QStringList{"Roads", "Cities", "Theme", "Regions"}));
    QVERIFY(c.cmd.promote && !c.cmd.demote);
    // The theme layer moves but is never removable.
    c.MouseDown(1, 4, kColName, false);
    QVERIFY(!c.cmd.remove);
    c.Promote();
    QCOMPARE(fx.window.Names(), (QStringList{"Roads", "Theme", "Cities", "Regions"}));
    QVERIFY(!c.cmd.remove);
    // Removing the last row selects the one above it; any other, the next.
    c.MouseDown(1, 5, kColName, false);
    c.Remove();
    QCOMPARE(fx.window.Names(), (QStringList{"Roads", "Theme", "Cities"}));
    QCOMPARE(c.sSelectedLayer, QString("Cities"));
    c.MouseDown(1, 2, kColName, false);
    c.Remove();
    QCOMPARE(fx.window.Names(), (QStringList{"Theme", "Cities"}));
    QCOMPARE(Column(c, kColName), fx.window.Names());
    QCOMPARE(c.sSelectedLayer, QString("Theme"));
    QVERIFY(!c.cmd.apply);
    QVERIFY(MapModule().layers.IsAlignedWith(fx.window.map.layers()));
    QCOMPARE(MapModule().layers.Entry(1).value()->keep, QString("1"));
    QCOMPARE(MapModule().layers.Entry(1).value()->labelField, QString("Cities"));
  }

  // A layer added from another folder and kept comes back from that folder on the next map,
  // even after another file was taken from elsewhere; Apply follows the label cells.
  void keptLayersComeBackFromTheirOwnFolder() {
    Fixture fx;
    QVERIFY(fx.ok);
    {
      responder::ScopedResponder answers;
      LayerCustomizer c(fx.window.Link());
      QVERIFY(c.Open().ok());
      answers.Queue("cmdAddLayers", QVariant());  // cancelled: nothing changes
      QVERIFY(!c.AddLayers());
      QCOMPARE(fx.window.map.layers().count(), 4);
      answers.Queue("cmdAddLayers", fx.other + "/Lakes.shp");
      QVERIFY(c.AddLayers());
      QCOMPARE(fx.window.redrawn, 1);  // the new layer shows at once
      QCOMPARE(c.Grid().Text(2, kColName), QString("Lakes"));
      QCOMPARE(c.sSelectedLayer, QString("Lakes"));
      QCOMPARE(fx.window.added.last(), "Customize - " + fx.other);
      QCOMPARE(MapModule().layers.Entry(0).value()->labelField, GetString("Comm_Area Id"));
      QCOMPARE(MapModule().sMapLayerFile, fx.other);
      c.MouseDown(1, 2, kColKeep, false);
      c.MouseDown(1, 3, kColKeep, false);  // Cities, from the data folder
      MapModule().sMapLayerFile = fx.data + "/elsewhere";
      c.Grid().Cell(4, kColLabel).text = GetString("Yes");
      QVERIFY(c.Done().ok());
      QVERIFY(fx.window.customized);
      QVERIFY(fx.window.showLabels);
    }
    QFile list(MapModule().sMapsFolder + "/LoadChkSHP.chk");
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), QByteArray("[Detail of Shape file to be Loaded]\r\n6\r\n \r\n"
                                        "Layer            : Cities\r\nLayer Path       : ") +
                                 fx.data.toUtf8() + "\r\nLayer            : Lakes\r\nLayer Path       : " +
                                 fx.other.toUtf8() + "\r\n");
    list.close();

    // The next map has the theme layer only: both come back, in their order, kept.
    MapWindow next;
    QVERIFY(next.Add(fx.data + "/Theme.shp", "Data"));
    MapModule().layers.Create(next.map.layers());
    LayerCustomizer again(next.Link());
    QVERIFY(again.Open().ok());
    QCOMPARE(next.Names(), (QStringList{"Lakes", "Cities", "Theme"}));
    QCOMPARE(next.redrawn, 1);
    QCOMPARE(Column(again, kColKeepValue), (QStringList{"1", "1", "0"}));
    // Opening once more adds nothing twice.
    LayerCustomizer third(next.Link());
    QVERIFY(third.Open().ok());
    QCOMPARE(next.map.layers().count(), 3);
    QCOMPARE(next.redrawn, 1);  // nothing added, nothing redrawn
    // Nothing kept deletes the list.
    third.MouseDown(1, 2, kColKeep, false);
    third.MouseDown(1, 3, kColKeep, false);
    QVERIFY(third.Done().ok());
    QVERIFY(!QFile::exists(MapModule().sMapsFolder + "/LoadChkSHP.chk"));
  }

  // Apply turns the map's labels on exactly when a label cell reads "Yes" (in any case) and
  // redraws; OK with nothing pending redraws nothing but still marks the layers customised.
  void applyFollowsTheLabelCellsAndOkRedrawsOnlyWhatIsPending() {
    Fixture fx;
    QVERIFY(fx.ok);
    LayerCustomizer c(fx.window.Link());
    QVERIFY(c.Open().ok());
    QVERIFY(!c.cmd.apply);
    QVERIFY(c.Done().ok());
    QCOMPARE(fx.window.redrawn, 0);
    QVERIFY(fx.window.customized);
    const QString yes = GetString("Yes"), no = GetString("No");
    struct Case {
      const char* what;
      QStringList cells;  // the label column, from the top row
      bool before, after;
    };
    const Case cases[] = {
        {"none reads Yes", {no, no, no, no}, true, false},
        {"one reads Yes", {no, no, no, yes}, false, true},
        {"one reads YES", {yes.toUpper(), no, no, no}, false, true},
    };
    for (const Case& k : cases) {
      for (int r = 0; r < k.cells.size(); ++r) c.Grid().Cell(r + 2, kColLabel).text = k.cells[r];
      fx.window.showLabels = k.before;
      const int redrawn = fx.window.redrawn;
      c.Apply();
      QVERIFY2(fx.window.showLabels == k.after, k.what);
      QVERIFY2(fx.window.redrawn == redrawn + 1 && !c.cmd.apply, k.what);
    }
  }

  // The window: a damaged list is told in a message box and adds nothing; the buttons follow the
  // selection; OK writes and closes.
  void windowShowsTheStateAndTellsADamagedList() {
    Fixture fx;
    QVERIFY(fx.ok);
    QFile list(MapModule().sMapsFolder + "/LoadChkSHP.chk");
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("[Detail of Shape file to be Loaded]\r\n3\r\n \r\nLayer            : ../../etc/x\r\nLayer Path       : /\r\n");
    list.close();
    responder::ScopedResponder answers;
    answers.Queue("MAP KEPT LIST DAMAGED", "OK");
    frmMAPCustomize w(fx.window.Link());
    QCOMPARE(fx.window.map.layers().count(), 4);
    QCOMPARE(answers.ShownKeys(), QStringList{"MAP KEPT LIST DAMAGED"});
    answers.Clear();
    w.show();
    QCOMPARE(test::Child<QLabel>(w, "lblCLayer")->text(), QString("Cities"));
    QVERIFY(!test::Child<QPushButton>(w, "SSCmdPromoteLayer")->isEnabled() &&
            test::Child<QPushButton>(w, "SSCmdDemoteLayer")->isEnabled() &&
            !test::Child<QPushButton>(w, "cmdApply")->isEnabled());
    // A press on the polygon layer's style cell opens its panel and disables the commands.
    const QRect cell = test::Child<QTableView>(w, "LVLayers")->visualRect(w.logic().Grid().index(4, kColStyle));
    QTest::mouseClick(test::Child<QTableView>(w, "LVLayers")->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(test::Child<QFrame>(w, "frameStylePolygon")->isVisible());
    QVERIFY(w.rect().contains(test::Child<QFrame>(w, "frameStylePolygon")->geometry()));
    QVERIFY(!test::Child<QPushButton>(w, "cmdAddLayers")->isEnabled() &&
            !test::Child<QFrame>(w, "framCLayer")->isEnabled());
    QTest::mouseClick(test::Child<QFrame>(w, "frameStylePolygon")->findChild<QWidget*>("cmdPolygonStyle_4"),
                      Qt::LeftButton);
    QVERIFY(!test::Child<QFrame>(w, "frameStylePolygon")->isVisible());
    QCOMPARE(fx.window.map.layers().item(2)->symbol().style, 4);
    QVERIFY(test::Child<QPushButton>(w, "cmdApply")->isEnabled() &&
            test::Child<QPushButton>(w, "cmdAddLayers")->isEnabled());
    QCOMPARE(test::Child<QLabel>(w, "lblCLayer")->text(), QString("Regions"));
    // The width panel: a width that is no whole number from 1 to 50 is told and the panel stays.
    QTest::mouseClick(
        test::Child<QTableView>(w, "LVLayers")->viewport(), Qt::LeftButton, {},
        test::Child<QTableView>(w, "LVLayers")->visualRect(w.logic().Grid().index(4, kColWidth)).center());
    QVERIFY(test::Child<QFrame>(w, "frameWidth")->isVisible());
    QVERIFY(w.rect().contains(test::Child<QFrame>(w, "frameWidth")->geometry()));
    test::Child<QLineEdit>(w, "txtBorderWidth")->setText("abc");
    answers.Queue("MAP WIDTH RANGE", "OK");
    QTest::mouseClick(test::Child<QPushButton>(w, "cmdOKWidth"), Qt::LeftButton);
    QCOMPARE(answers.ShownKeys(), QStringList{"MAP WIDTH RANGE"});
    QVERIFY(test::Child<QFrame>(w, "frameWidth")->isVisible());
    test::Child<QLineEdit>(w, "txtBorderWidth")->setText("3");
    QTest::mouseClick(test::Child<QPushButton>(w, "cmdOKWidth"), Qt::LeftButton);
    QVERIFY(!test::Child<QFrame>(w, "frameWidth")->isVisible());
    QCOMPARE(fx.window.map.layers().item(2)->symbol().size, 3.0);
    QTest::mouseClick(test::Child<QPushButton>(w, "SSCmdPromoteLayer"), Qt::LeftButton);
    QCOMPARE(fx.window.Names(), (QStringList{"Cities", "Regions", "Roads", "Theme"}));
    QTest::mouseClick(test::Child<QPushButton>(w, "cmdDone"), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(fx.window.customized);
  }

  // A kept-layers list that cannot be written is an error the user must see: OK records and logs
  // it under the save's name and tells it in words naming the folder, with the reason under
  // them, even while error display is off as it is once the program has started; the window
  // still closes.
  void aKeptListThatCannotBeWrittenIsRecordedLoggedAndShown() {
    Fixture fx;
    QVERIFY(fx.ok);
    // A folder in the list file's place: the written list cannot be put there.
    QVERIFY(QDir().mkpath(MapModule().sMapsFolder + "/LoadChkSHP.chk/in the way"));
    BindErrorDisplay();
    App().bSuppressErrors = true;
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    frmMAPCustomize w(fx.window.Link());
    w.show();
    w.logic().MouseDown(1, 2, kColKeep, false);
    w.Sync();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error \\d+ in SaveCheckedLayers: "));
    QTest::mouseClick(test::Child<QPushButton>(w, "cmdDone"), Qt::LeftButton);
    QCOMPARE(answers.Shown().size(), 1);
    QCOMPARE(answers.Shown()[0].kind, QString("message"));
    QCOMPARE(ErrorCount(), 1);
    QCOMPARE(LastError().procedure, QString("SaveCheckedLayers"));
    QCOMPARE(LastError().messageKey, QString("MAP KEPT LIST NOT SAVED"));
    QVERIFY(LastError().code != 0 && !LastError().description.isEmpty());
    QCOMPARE(answers.Shown()[0].text, GetString("MAP KEPT LIST NOT SAVED").arg(MapModule().sMapsFolder) + "\n\n" +
                                          LastError().description);
    QCOMPARE(w.result(), int(QDialog::Accepted));
  }

  // A buffers folder that cannot be made, and a kept layer whose file cannot be read, are told in
  // words naming the folder or the file, never as a bare error number; nothing is added.
  void buffersFolderAndKeptLayerFailuresAreToldInWords() {
    struct Case {
      const char* what;
      const char* key;
    };
    const Case cases[] = {{"buffers folder", "MAP BUFFERS FOLDER FAILED"}, {"kept layer", "MAP LAYER UNREADABLE"}};
    for (const Case& k : cases) {
      Fixture fx;
      QVERIFY(fx.ok);
      const QString maps = MapModule().sMapsFolder;
      QVERIFY(QDir().mkpath(maps));
      QString named;
      const bool buffers = QString(k.key) == "MAP BUFFERS FOLDER FAILED";
      if (buffers) {
        // A file where the buffers' folder should be.
        named = maps + "/Buffers";
        QFile in(named);
        QVERIFY(in.open(QIODevice::WriteOnly));
      } else {
        for (const char* ext : {".shp", ".shx", ".dbf"})
          QVERIFY(QFile::copy(fx.other + "/Lakes" + ext, fx.other + "/Cut" + ext));
        QFile cut(fx.other + "/Cut.shp");
        QVERIFY(cut.open(QIODevice::ReadWrite) && cut.resize(60));
        QVERIFY(SaveLoadedLayersList(maps, 5, {{"Cut", fx.other}}).ok());
        named = "Cut.shp";
      }
      const test::FailureLog failures;
      responder::ScopedResponder answers;
      answers.Queue("*", "OK");
      LayerCustomizer c(fx.window.Link());
      QVERIFY2(c.Open().ok(), k.what);
      if (buffers) QVERIFY2(!c.Buffer(), k.what);  // the top layer, the points, is selected
      QVERIFY2(answers.Shown().size() == 1, qPrintable(answers.ShownKeys().join(',')));
      QCOMPARE(answers.Shown()[0].kind, QString("message"));
      QCOMPARE(LastError().messageKey, QString(k.key));
      QVERIFY2(answers.Shown()[0].text.startsWith(GetString(k.key).arg(named)), k.what);
      QVERIFY2(answers.Shown()[0].text.contains(named), k.what);
      QCOMPARE(fx.window.Names(), (QStringList{"Cities", "Roads", "Regions", "Theme"}));
    }
  }

  // A damaged shapefile chosen with Add is refused with a box that says which file and why; the
  // map and the table stay as they were.
  void aDamagedShapefileIsRefusedWithTheReason() {
    Fixture fx;
    QVERIFY(fx.ok);
    const QString folder = fx.app.path("Damaged");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteShapes(folder + "/Cut.shp", kPolygonFile, 3));
    QVERIFY(WriteShapes(folder + "/NoTable.shp", kPointFile, 2));
    QVERIFY(QFile::remove(folder + "/NoTable.dbf"));
    {
      QFile cut(folder + "/Cut.shp");
      QVERIFY(cut.open(QIODevice::ReadWrite));
      QVERIFY(cut.resize(cut.size() / 2));
      QFile noise(folder + "/Noise.shp");
      QVERIFY(noise.open(QIODevice::WriteOnly));
      QByteArray bytes;
      for (int i = 0; i < 700; ++i) bytes += char((i * 37 + 11) % 251);
      noise.write(bytes);
      QFile noiseIndex(folder + "/Noise.shx");
      QVERIFY(noiseIndex.open(QIODevice::WriteOnly));
      noiseIndex.write(bytes.left(140));
      QFile noiseTable(folder + "/Noise.dbf");
      QVERIFY(noiseTable.open(QIODevice::WriteOnly));
      noiseTable.write(bytes.left(90));
    }
    responder::ScopedResponder answers;
    frmMAPCustomize w(fx.window.Link());
    w.show();
    for (const char* name : {"Cut.shp", "NoTable.shp", "Noise.shp"}) {
      answers.Clear();
      answers.Queue("cmdAddLayers", folder + "/" + name);
      answers.Queue("*", "OK");
      QTest::mouseClick(test::Child<QPushButton>(w, "cmdAddLayers"), Qt::LeftButton);
      const QList<responder::Request> shown = answers.Shown();
      QCOMPARE(shown.size(), 2);
      QCOMPARE(shown[1].kind, QString("message"));
      QVERIFY2(shown[1].text.contains(name) || shown[1].key.contains(name), qPrintable(shown[1].key + shown[1].text));
      QCOMPARE(fx.window.map.layers().count(), 4);
      QCOMPARE(w.logic().Grid().Rows(), 6);
    }
  }

  // A shapefile larger than a map layer may be (a table of 650 MB, every row within the limits)
  // is refused with a box that names the file and the limit, and is never held whole; the map
  // and the table stay as they were.
  void aLayerPastTheBoundIsRefusedWithTheLimitNamed() {
    Fixture fx;
    QVERIFY(fx.ok);
    const QString folder = fx.app.path("Large");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteShapes(folder + "/Wide.shp", kPointFile, 10'000));
    QVERIFY(mapcontrol::test::WriteWideTable(folder + "/Wide.dbf", 10'000));
    responder::ScopedResponder answers;
    frmMAPCustomize w(fx.window.Link());
    w.show();
    answers.Queue("cmdAddLayers", folder + "/Wide.shp");
    answers.Queue("*", "OK");
    QTest::mouseClick(test::Child<QPushButton>(w, "cmdAddLayers"), Qt::LeftButton);
    const QList<responder::Request> shown = answers.Shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, QString("message"));
    QCOMPARE(shown[1].text, QString("Wide.shp cannot be added as a layer: it holds more than a map layer may hold.\n\n"
                                    "cannot read Wide.shp: its shapes and table together take more than 512 MB, the "
                                    "limit for a map layer"));
    QCOMPARE(fx.window.map.layers().count(), 4);
    QCOMPARE(w.logic().Grid().Rows(), 6);
  }

  // The uneven database's maps, of real shape, through the window: BigTowns.shp (Windows-1252
  // said nowhere, POP an N(18,0) field above 2^31, DENSITY an F field) added with Add shows its
  // table's figures as ogrinfo reads them; kept, it comes back on the next map from the maps
  // folder; a polygon layer offers no buffer.
  void unevenMapAddedKeptAndBack() {
    Fixture fx;
    QVERIFY(fx.ok);
    const QString big = MapModule().sMapsFolder + "/BigTowns.shp";
    if (!QFile::exists(big)) QSKIP("the application folder has no uneven maps (BigTowns.shp)");
    responder::ScopedResponder answers;
    {
      frmMAPCustomize w(fx.window.Link());
      w.show();
      answers.Queue("cmdAddLayers", big);
      QTest::mouseClick(test::Child<QPushButton>(w, "cmdAddLayers"), Qt::LeftButton);
      QCOMPARE(fx.window.Names().first(), QString("BigTowns"));
      QCOMPARE(test::Child<QLabel>(w, "lblCLayer")->text(), QString("BigTowns"));
      QVERIFY(!test::Child<QPushButton>(w, "cmdBuffer")->isEnabled());  // polygons
      QStringList ours;
      for (mapcontrol::Recordset r = fx.window.map.layers().item(0)->records(); !r.eof(); r.moveNext())
        ours << r.value("POP").toString().trimmed() + "|" + QString::number(r.value("DENSITY").toString().toDouble(), 'f', 3);
      QVERIFY(!ours.isEmpty());
      const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
      if (!ogrinfo.isEmpty()) {
        QProcess p;
        p.start(ogrinfo, {"-ro", "-al", big});
        QVERIFY(p.waitForFinished(60000));
        QStringList theirs;
        QString pop;
        for (const QString& line : QString::fromLatin1(p.readAllStandardOutput()).split('\n')) {
          const QString l = line.trimmed();
          if (l.startsWith("POP (Integer64) = ")) pop = l.mid(18);
          if (l.startsWith("DENSITY (Real) = ")) theirs << pop + "|" + QString::number(l.mid(17).toDouble(), 'f', 3);
        }
        QCOMPARE(ours, theirs);
        bool above = false;
        for (const QString& row : ours) above = above || row.section('|', 0, 0).toLongLong() > 2147483647LL;
        QVERIFY(above);
      }
      // Kept, and OK.
      QTest::mouseClick(
          test::Child<QTableView>(w, "LVLayers")->viewport(), Qt::LeftButton, {},
          test::Child<QTableView>(w, "LVLayers")->visualRect(w.logic().Grid().index(2, kColKeep)).center());
      QCOMPARE(w.logic().Grid().Text(2, kColKeepValue), QString("1"));
      QTest::mouseClick(test::Child<QPushButton>(w, "cmdDone"), Qt::LeftButton);
    }
    MapWindow next;
    QVERIFY(next.Add(fx.data + "/Theme.shp", "Data"));
    MapModule().layers.Create(next.map.layers());
    frmMAPCustomize again(next.Link());
    QCOMPARE(next.Names(), (QStringList{"BigTowns", "Theme"}));
    QCOMPARE(again.logic().Grid().Text(2, kColKeepValue), QString("1"));
  }

  // The keyboard alone: Tab goes round every control and leaves the layer table; Enter on a
  // style cell opens its panel as a click does.
  // In French the buttons have tips. Each, asked for with the pointer resting low on its button
  // in the window as it opens on a desktop's screen, shows its French text and covers none of
  // the other buttons (enabled or not) nor the layer table: the tip of "Ajouter..." leaves
  // "Retirer" in view.
  void frenchTipsLeaveTheOtherControlsInView() {
    Fixture fx;
    QVERIFY(fx.ok);
    App().sLanguageCode = "French [fr]";
    ReadTranslateFile();
    App().bUseCustomControls = true;  // as the preferences, once read, always set it
    responder::ScopedResponder answers;
    frmMAPCustomize w(fx.window.Link());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.width() >= 1280, "the test wants a desktop's screen (Screen1280x1024.json)");
    w.show();
    w.move(screen.center() - w.rect().center());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(test::Child<QPushButton>(w, "cmdAddLayers")->text(), QString("&Ajouter..."));
    QVERIFY(test::Child<QPushButton>(w, "cmdRemoveLayer")->isEnabled() &&
            test::Child<QPushButton>(w, "cmdBuffer")->isEnabled());
    QStringList bad;
    for (QPushButton* b : {test::Child<QPushButton>(w, "cmdAddLayers"), test::Child<QPushButton>(w, "cmdRemoveLayer"),
                           test::Child<QPushButton>(w, "cmdBuffer"), test::Child<QPushButton>(w, "cmdDone")}) {
      const QPoint low(b->width() / 2, b->height() - 2);
      QHelpEvent help(QEvent::ToolTip, low, b->mapToGlobal(low));
      QApplication::sendEvent(b, &help);
      QLabel* tip = nullptr;
      for (QLabel* l : w.findChildren<QLabel*>("tooltips_class32"))
        if (l->isVisible()) tip = l;
      QVERIFY2(tip, qPrintable(b->text()));
      if (b == test::Child<QPushButton>(w, "cmdAddLayers"))
        QCOMPARE(tip->text(), QString("Ajouter une couche de fichier de formes à la carte"));
      const QRect shown = tip->frameGeometry();
      QVERIFY(screen.contains(shown));
      QList<QWidget*> others{test::Child<QTableView>(w, "LVLayers")};
      for (QPushButton* o : w.findChildren<QPushButton*>())
        if (o != b && o->isVisible()) others << o;
      for (QWidget* o : others)
        if (shown.intersects(QRect(o->mapToGlobal(QPoint(0, 0)), o->size())))
          bad << "the tip of " + b->text() + " covers " +
                     (o == test::Child<QTableView>(w, "LVLayers") ? QString("the table") : o->objectName());
      if (b == test::Child<QPushButton>(w, "cmdAddLayers")) {
        // The window with the tip where it stands, for a look.
        const QRect window = w.frameGeometry(), both = window.united(shown);
        QImage drawn(both.size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter p(&drawn);
        p.drawPixmap(window.topLeft() - both.topLeft(), w.grab());
        p.drawPixmap(shown.topLeft() - both.topLeft(), tip->grab());
        p.end();
        const QString artifacts = QDir(test::AppFixture::binDir()).absoluteFilePath("../artifacts");
        QVERIFY(QDir().mkpath(artifacts) && drawn.save(artifacts + "/mapcustomize-fr-tip.png"));
      }
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(b, &leave);
    }
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(", ")));
  }

  void keyboardReachesEveryControl() {
    Fixture fx;
    QVERIFY(fx.ok);
    responder::ScopedResponder answers;
    frmMAPCustomize w(fx.window.Link());
    w.show();
    QVERIFY(test::Activate(&w));
    test::Child<QTableView>(w, "LVLayers")->setFocus();
    {
      const QStringList unreached = test::UnreachedByTab(&w);
      QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(", ")));
    }
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                         std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
      test::Child<QTableView>(w, "LVLayers")->setFocus();
      QTest::keyClick(test::Child<QTableView>(w, "LVLayers"), key, modifiers);
      QVERIFY(QApplication::focusWidget() != test::Child<QTableView>(w, "LVLayers"));
    }
    test::Child<QTableView>(w, "LVLayers")->setFocus();
    test::Child<QTableView>(w, "LVLayers")->setCurrentIndex(w.logic().Grid().index(4, kColStyle));
    QTest::keyClick(test::Child<QTableView>(w, "LVLayers"), Qt::Key_Return);
    QVERIFY(test::Child<QFrame>(w, "frameStylePolygon")->isVisible());
  }
};

QTEST_MAIN(LayerCustomizerTest)
#include "LayerCustomizerTest.moc"
