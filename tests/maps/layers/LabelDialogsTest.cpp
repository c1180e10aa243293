// The label dialogs: the fields a layer offers (2, 6 or 7), the labels dialog writing the layer's
// settings and its label cell, colour and font acting on the label symbol; the advanced labels:
// the expression kept for the label drawing, the update of _MapData with a row missing a value
// left without a label and a name outside the fields refused, and the dialog's OK for none, one
// or several fields.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Database.h"
#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "maps/layers/CShapeFile.h"
#include "maps/layers/LabelDialogs.h"
#include "maps/layers/LayerCustomizer.h"
#include "maps/layers/MapState.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/QueryRows.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::maps;

namespace {

// Sets up the application folder, settings and English texts for a test. The constructor only
// records in ok whether this worked, so each test that makes one must check ok first. The path is
// set before the settings are read, and the language is chosen before the texts are loaded.
struct Texts {
  test::AppFixture app;
  bool ok = false;
  Texts() {
    App().sAppPath = app.appDir();
    ok = app.ok() && ReadQuorINIFile();
    App().sLanguageCode = SettingsRef().sEnglishColumn = "English [en]";
    FillLanguageArray();
    ReadTranslateFile();
  }
};

// Writes a polygon shapefile with one shape, and returns false when creating it, adding the shape
// or committing fails. The shape has to be added before Commit.
bool WritePolygon(const QString& path) {
  CShapeFile f;
  if (!f.SetFileSpec(path, CREATEIT, kPolygonFile).ok()) return false;
  CPolygon poly;
  auto part = std::make_shared<CPart>();
  // Four points make a triangle: the last repeats the first, because a shapefile ring must be
  // closed.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {0.0, 0.0}}) part->Add(std::make_shared<CPoint>(x, y));
  poly.Add(part);
  return f.Add(poly).ok() && f.Commit().ok();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. MapModule(), App() and the
// connection behind cnQuorSel() belong to the whole process, while layers, links and folders are
// locals of each slot.
class LabelDialogsTest : public test::QtStateTest {
  Q_OBJECT

 private slots:
  void fieldsOfferedByLayerKind() {
    Texts t;
    QVERIFY(t.ok);
    // With the first flag off, the second adds nothing: the list stays at area id and area name.
    // With the first on, the second adds the seventh entry, at the end.
    QCOMPARE(LabelFieldEntries(false, true), (QStringList{GetString("Comm_Area Id"), GetString("Comm_Area Name")}));
    QCOMPARE(LabelFieldEntries(true, false).size(), 6);
    QCOMPARE(LabelFieldEntries(true, true).size(), 7);
    QCOMPARE(LabelFieldEntries(true, true).last(), QString("Advanced Labels"));
    QVERIFY(!LabelFieldEntries(true, false).contains(QString()));
  }

  void labelsDialogWritesTheLayerAndItsCell() {
    Texts t;
    QVERIFY(t.ok);
    QTemporaryDir dir;
    QVERIFY(WritePolygon(dir.filePath("Theme.shp")) && WritePolygon(dir.filePath("Lakes.shp")));
    mapcontrol::MapControl map;
    // A layer added later lies on top, so after this loop Lakes is layer 0 and Theme is layer 1.
    // In the table they are rows 2 and 3, below the two heading rows.
    for (const char* name : {"Theme", "Lakes"}) {
      auto layer = std::move(mapcontrol::MapLayer::open(dir.filePath(QString(name) + ".shp"))).value();
      layer->name = name;
      layer->tag = QString(name) == "Theme" ? "Data" : "Customize - x";
      map.layers().add(std::move(layer));
    }
    // Has to follow the loop: the settings entries are made from the layers present, and Entry(0)
    // below must be the one for Lakes.
    MapModule().layers.Create(map.layers());
    bool show = true, advanced = true;
    // The link holds plain pointers to the map and the two flags, so these locals must outlive the
    // customizer that uses it.
    MapWindowLink link;
    link.Map1 = &map;
    link.ShowLayerLabels = &show;
    link.UseAdvancedLabels = &advanced;
    LayerCustomizer c(link);
    QVERIFY(c.Open().ok());
    responder::ScopedResponder answers;
    bool opened = false;
    // Stands in for showing the dialog: MouseDown calls it and returns only when the dialog has
    // been driven to its end. A failing QCOMPARE or QVERIFY in here leaves only the lambda, though
    // the test still counts as failed; the opened flag proves that the callback ran at all.
    c.openLabelsDialog = [&] {
      opened = true;
      frmMapLabels d(c);
      // Lakes, not the theme: two fields; the cell read "No"; a blank field shows the area name.
      QCOMPARE(test::Child<QComboBox>(d, "cmbLabelField")->count(), 2);
      QVERIFY(!test::Child<QCheckBox>(d, "chkLabel")->isChecked() &&
              !test::Child<QComboBox>(d, "cmbLabelField")->isEnabled() &&
              !test::Child<QPushButton>(d, "cmdLabelColor")->isEnabled());
      QCOMPARE(test::Child<QComboBox>(d, "cmbLabelField")->currentText(), GetString("Comm_Area Name"));
      test::Child<QCheckBox>(d, "chkLabel")->setChecked(true);
      QVERIFY(test::Child<QComboBox>(d, "cmbLabelField")->isEnabled() &&
              test::Child<QPushButton>(d, "cmdLabelFont")->isEnabled());
      answers.Queue("dlgCommonDialog", QVariant());  // cancelled: the colour stays
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdLabelColor"), Qt::LeftButton);
      QCOMPARE(MapModule().layers.LabelSymbol(0).value()->color, 0u);
      // Colour and font dialogs answer to the same key, so the type of the queued value must suit
      // the button pressed next. Each answer is queued before its click because the click itself
      // consumes it.
      answers.Queue("dlgCommonDialog", QColor(200, 0, 0));
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdLabelColor"), Qt::LeftButton);
      QFont bold("Liberation Serif", 14);
      bold.setBold(true);
      answers.Queue("dlgCommonDialog", bold);
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdLabelFont"), Qt::LeftButton);
      // Index 0 is the area id. The dialog started on the area name, so the field checked after OK
      // can only come from this choice.
      test::Child<QComboBox>(d, "cmbLabelField")->setCurrentIndex(0);
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOKLabel"), Qt::LeftButton);
    };
    c.MouseDown(1, 2, kColLabel, false);
    QVERIFY(opened);
    const LayerEntry& e = *MapModule().layers.Entry(0).value();
    QCOMPARE(e.labelField, GetString("Comm_Area Id"));
    QVERIFY(e.showLabels);
    QCOMPARE(e.labelSymbol->color, mapcontrol::ToOleColor(QColor(200, 0, 0)));
    QCOMPARE(e.labelSymbol->font.family(), QString("Liberation Serif"));
    QVERIFY(e.labelSymbol->font.bold());
    // OK also carries the symbol's colour, weight and size into the layer's label cell, so the
    // table previews the label.
    const LayerCell& cell = c.Grid().Cell(2, kColLabel);
    QCOMPARE(cell.text, GetString("Yes"));
    QCOMPARE(cell.fore, QColor(200, 0, 0));
    QVERIFY(cell.bold);
    QCOMPARE(cell.fontSize, 14.0);
    QVERIFY(c.cmd.apply);
    // The theme layer with advanced labels on offers seven fields.
    c.openLabelsDialog = [&] {
      frmMapLabels d(c);
      QCOMPARE(test::Child<QComboBox>(d, "cmbLabelField")->count(), 7);
      d.reject();  // the close box writes nothing
    };
    c.MouseDown(1, 3, kColLabel, false);
    QVERIFY(c.bThemeLayerSelected);
    QVERIFY(!MapModule().layers.Entry(1).value()->showLabels);
    c.Apply();
    QVERIFY(show);  // one label cell reads "Yes"
  }

  void advancedLabelsUpdateTheMapData() {
    QTemporaryDir dir;
    auto cn = sql::Connection::Open(dir.filePath("w.mdb"), sql::Connection::Mode::Create);
    QVERIFY(cn && cn->Execute("CREATE TABLE _MapData (AreaID TEXT, AreaName TEXT, DataValue TEXT, AdvancedLabels TEXT)"));
    // A1 has spaces around its name to show the trimming; A2 has no value but an old label, to
    // show that the old label does not survive.
    QVERIFY(cn->Execute("INSERT INTO _MapData VALUES ('A1', ' North ', '12.5', ''), ('A2', 'South', NULL, 'old')"));
    const std::vector<AdvancedField> fields = {{"Areaname", "Area"}, {"datavalue", "Value"}};
    // Only the field names enter the expression, not their captions. Every field is followed by
    // two spaces, the last one too.
    QCOMPARE(AdvancedLabelExpression(fields), QString("Trim(Areaname)+'  '+Trim(datavalue)+'  '"));
    QCOMPARE(AdvancedLabelExpression({}), QString());
    QVERIFY(WriteAdvancedLabelsTo(*cn, fields).ok());
    // The IS NULL column tells a missing label from an empty one. A1 gives "North", two spaces,
    // "12.5", two spaces; A2 becomes NULL because one of its parts is NULL.
    QCOMPARE(test::QueryRows(*cn, "SELECT AreaID, AdvancedLabels IS NULL, AdvancedLabels FROM _MapData ORDER BY AreaID"),
             (QStringList{"A1|0|North  12.5  ", "A2|1|"}));
    // Only the map data's own fields reach the statement.
    QVERIFY(!WriteAdvancedLabelsTo(*cn, {{"AreaID\") || 'x' --", "x"}}).ok());
    QVERIFY(!WriteAdvancedLabelsTo(*cn, {{"Unknown", "x"}}).ok());
    // The refused calls left the earlier label in place.
    QCOMPARE(test::QueryRows(*cn, "SELECT AdvancedLabels FROM _MapData WHERE AreaID = 'A1'"),
             QStringList{"North  12.5  "});
  }

  void advancedDialogOkForNoneOneOrSeveralFields() {
    Texts t;
    QVERIFY(t.ok);
    QTemporaryDir dir;
    auto cn = sql::Connection::Open(dir.filePath("w.mdb"), sql::Connection::Mode::Create);
    QVERIFY(cn && cn->Execute("CREATE TABLE _MapData (AreaID TEXT, AreaName TEXT, DataValue TEXT, SubPop TEXT, "
                              "Unit TEXT, TimePeriod TEXT, AdvancedLabels TEXT)"));
    QVERIFY(cn->Execute("INSERT INTO _MapData VALUES ('A1', 'North', '3', 'All', 'Per cent', '2005', '')"));
    // The connection moves into the shared state, so cn is empty from here on and the test goes
    // through cnQuorSel().
    SetQuorSelConnection(std::move(cn));
    QComboBox labelField;
    labelField.addItems(LabelFieldEntries(true, false));
    labelField.setCurrentIndex(1);  // the area name
    bool show = true, customized = true, advanced = false;
    // A leftover entry that differs from the label field, so the checks below can tell which of
    // the two the dialog starts from.
    std::vector<AdvancedField> lv1{{"unit", "stale"}};
    MapWindowLink link;
    link.ShowLayerLabels = &show;
    link.LayersCustomized = &customized;
    link.UseAdvancedLabels = &advanced;
    link.cmbLabelField = &labelField;
    link.lv1 = &lv1;
    {
      // Advanced labels off: the label field in use is the one chosen; lv1 is emptied.
      frmMAPAdvLbl d(link);
      QCOMPARE(test::Child<QListWidget>(d, "LVAvailable")->count(), 6);
      QCOMPARE(test::Child<QListWidget>(d, "LVSelected")->count(), 1);
      // The field name is kept in the item's user data, apart from the text shown.
      QCOMPARE(test::Child<QListWidget>(d, "LVSelected")->item(0)->data(Qt::UserRole).toString(), QString("Areaname"));
      QVERIFY(lv1.empty());
      test::Child<QListWidget>(d, "LVAvailable")->setCurrentRow(2);  // the data value
      d.LVAvailable_DblClick();
      d.LVAvailable_DblClick();  // already there: nothing
      QCOMPARE(test::Child<QListWidget>(d, "LVSelected")->count(), 2);
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    }
    // OK with two fields turns advanced labels on and clears the customized flag, while labels
    // stay shown.
    QVERIFY(advanced && !customized && show);
    QCOMPARE(lv1, (std::vector<AdvancedField>{{"Areaname", GetString("Comm_Area Name")},
                                              {"datavalue", GetString("Comm_Datavalue")}}));
    QCOMPARE(MapModule().sMapLayerName, QString("Trim(Areaname)+'  '+Trim(datavalue)+'  '"));
    QCOMPARE(test::QueryRows(cnQuorSel(), "SELECT AdvancedLabels FROM _MapData"), QStringList{"North  3  "});
    {
      // Reopened with advanced labels on: the two fields in their order; one left: the label
      // field becomes it and _MapData is not written.
      frmMAPAdvLbl d(link);
      QCOMPARE(test::Child<QListWidget>(d, "LVSelected")->count(), 2);
      // Item 0 is Areaname, so deleting it leaves datavalue as the single field.
      test::Child<QListWidget>(d, "LVSelected")->item(0)->setSelected(true);
      d.LVSelected_KeyDown(Qt::Key_Delete, Qt::NoModifier);
      QCOMPARE(test::Child<QListWidget>(d, "LVSelected")->count(), 1);
      // A marker value: if OK wrote the labels again, "kept" would be gone from the row.
      QVERIFY(cnQuorSel().Execute("UPDATE _MapData SET AdvancedLabels = 'kept'"));
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    }
    QCOMPARE(labelField.currentText(), GetString("Comm_Datavalue"));
    QVERIFY(!advanced);
    QCOMPARE(test::QueryRows(cnQuorSel(), "SELECT AdvancedLabels FROM _MapData"), QStringList{"kept"});
    {
      // None: labels off, advanced on with no field, nothing written.
      frmMAPAdvLbl d(link);
      // Option 0 of the selected list's menu empties that list; option 0 of the available list's
      // menu, used further down, selects all six fields.
      d.Lst_SEL_PopUpMenuOptions(0);
      QCOMPARE(test::Child<QListWidget>(d, "LVSelected")->count(), 0);
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    }
    QVERIFY(!show && advanced && lv1.empty());
    QCOMPARE(MapModule().sMapLayerName, QString());
    QCOMPARE(test::QueryRows(cnQuorSel(), "SELECT AdvancedLabels FROM _MapData"), QStringList{"kept"});
    {
      // Select all, then Cancel: nothing changes.
      frmMAPAdvLbl d(link);
      d.Lst_AVL_PopUpMenuOptions(0);
      QCOMPARE(test::Child<QListWidget>(d, "LVSelected")->count(), 6);
      QTest::mouseClick(test::Child<QPushButton>(d, "CmdCancel"), Qt::LeftButton);
    }
    QVERIFY(lv1.empty());
    // Lets go of the shared connection while the temporary folder still exists; the folder, with
    // the database file in it, is removed when dir goes out of scope.
    SetQuorSelConnection(nullptr);
  }
};

// Supplies main with a QApplication, which the widgets here need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(LabelDialogsTest)
#include "LabelDialogsTest.moc"
