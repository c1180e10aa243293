// The map wizard on the sample database, driven as a user would: the start sequence fills the
// legend once and leaves the method list on "Continuous" with Apply disabled; a changed setting
// enables Apply; Next saves the legend and the map shows each area in its class's colour, areas
// without data in the missing-data colour; a missing map file asks "235" and Ignore draws the
// others; Cancel asks "007", No keeps the wizard and Yes closes it.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "dataview/DataViewFixture.h"
#include "maps/layers/MapState.h"
#include "ui/WizardLaunch.h"
#include "maps/wizard/frmMapWizard.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

bool SelectWithMaps(test::DataViewFixture& fx, const QString& areas) {
  return fx.Select("IUS.IUSNId = 1", areas, "1 = 1") &&
         cnQuorSel().Execute(
             "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)");
}

void Started(frmMapWizard& w) {
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(w.bFormActivated, 20000);
}

}  // namespace

class frmMapWizardTest : public QObject {
  Q_OBJECT

 private slots:
  void startsClassifiesAndPaintsTheMap() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel = 2"));
    responder::ScopedResponder answers;
    frmMapWizard w{QString()};
    Started(w);
    QVERIFY(w.grdClassBreaks->isVisible());
    QCOMPARE(w.legend().rows(), 7);
    QCOMPARE(w.cboBBreak->currentIndex(), int(kContinuous));
    QVERIFY(!w.cmdApply->isEnabled());
    QCOMPARE(w.lThemeShapeKind, int(kShapePolygons));
    QCOMPARE(w.windowTitle().right(12), QString(" - Map Theme"));
    QVERIFY(!w.txtMapTitle->text().isEmpty());

    // Typing another number of breaks enables Apply; typing the applied one back disables it.
    w.txtBreakCount->setText("5");
    QVERIFY(w.cmdApply->isEnabled());
    w.txtBreakCount->setText("4");
    QVERIFY(!w.cmdApply->isEnabled());
    // A minimum that is no number: "231", and the grid stays.
    const QString minimum = w.txtMinValue->text();
    w.txtMinValue->setText("abc");
    answers.Queue("231", "OK");
    QTest::mouseClick(w.cmdApply, Qt::LeftButton);
    QCOMPARE(answers.ShownKeys(), QStringList{"231"});
    QCOMPARE(w.legend().rows(), 7);
    w.txtMinValue->setText(minimum);
    QVERIFY(!w.cmdApply->isEnabled());

    // The colour of class 1 from the colour dialog, through a press on its cell.
    answers.Queue("dlgCommonDialog", QColor(0, 0, 0));
    w.grdClassBreaks_MouseDown(1, 4, false);
    QCOMPARE(w.legend().colour(1), QColor(0, 0, 1));

    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.iWizardStep, 2);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.iWizardStep, 3);
    QTRY_VERIFY(!w.Map1->shownImage().isNull());
    w.Map1->refresh();
    const QImage shown = w.Map1->shownImage();
    // Each area of the world map at its interior point: its class's colour, or the missing one.
    const QHash<QString, int> classOf = [] {
      QHash<QString, int> h;
      for (const QString& row : test::DataViewFixture::Rows("SELECT AreaID, BreakValue FROM _MapData"))
        h.insert(row.section('|', 0, 0), row.section('|', 1, 1).toInt());
      return h;
    }();
    int checked = 0;
    for (mapcontrol::Recordset r = w.Map1->layers().item(0)->records(); !r.eof(); r.moveNext()) {
      const QString id = r.value("AREAID").toString();
      const int row = classOf.value(id, 0);
      const QColor expected = row > 0 ? w.legend().colour(row) : w.legend().colour(w.legend().rows() - 1);
      const QPoint at = w.Map1->toControlPixels(r.shape().centroid()).toPoint();
      if (!shown.rect().contains(at)) continue;
      QCOMPARE(shown.pixelColor(at), expected);
      ++checked;
    }
    QVERIFY(checked >= 4);
    w.grab().save(QDir(qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath())).absoluteFilePath(
        "../artifacts/mapwizard-step3.png"));

    // Cancel asks "007": No keeps the wizard, Yes closes it and empties the map.
    answers.Queue("007", "No");
    QTest::mouseClick(w.CmdCancel, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.iWizardStep, 3);
    answers.Queue("007", "Yes");
    QTest::mouseClick(w.CmdCancel, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.Map1->layers().count(), 0);
    QVERIFY(w.bUnloading);
  }

  // Steps 1 to 4 forward and back: captions, buttons, the label list filled once, the layout
  // placing the map, the theme layers' label defaults; step 4 says the layout is not available,
  // and Next there with no workbook to save says so and stays; with one, the gallery is handed
  // "M" and "Map", its Back keeps step 4 and its Finish closes the wizard without asking.
  void stepsWalkForwardAndBackToTheGallery() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel = 2"));
    App().sMapTemplate = "Map Wizard";
    ClearWizards();
    QList<GalleryHandOff> handOffs;
    int answer = 0;
    RegisterGalleryDialog([&](QWidget*, GalleryHandOff& h) {
      handOffs << h;
      return answer++;
    });
    responder::ScopedResponder answers;
    frmMapWizard w{QString()};
    Started(w);
    auto caption = [](int n, const char* key) {
      QString name = GetString(key);
      name.remove('&');
      return QString("Map Wizard - Step %1 of 5 - %2").arg(n).arg(name);
    };
    QCOMPARE(w.windowTitle(), caption(1, "MAP_STEP_THEME"));
    QVERIFY(!w.CmdBack->isEnabled() && w.CmdNext->isEnabled() && !w.CmdFinish->isEnabled());
    QCOMPARE(w.lblMoBreak->text(), GetString("Method of Breaks"));
    QCOMPARE(w.SSRibLayout[1]->property("Tag").toString(), GetString("Tall"));
    QVERIFY(w.cmbLabelField->count() == 0);

    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.windowTitle(), caption(2, "MAP_STEP_OPTIONS"));
    QVERIFY(w.CmdBack->isEnabled() && w.CmdNext->isEnabled() && !w.CmdFinish->isEnabled());
    QCOMPARE(w.cmbLabelField->count(), 6);
    QCOMPARE(w.cmbLabelField->currentText(), GetString("Comm_Area Name"));
    QVERIFY(!w.picMapOptions->isVisible());
    // "Tall" makes the layout vertical, and the map takes its size at the next step.
    QTest::mouseClick(w.SSRibLayout[1], Qt::LeftButton);
    QCOMPARE(w.sMapLayout, QString("Vertical"));
    w.cmbLabelField->setCurrentIndex(3);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.windowTitle(), caption(3, "MAP_STEP_CUSTOMIZE"));
    QVERIFY(w.picMapOptions->isVisible());
    QCOMPARE(w.Map1->geometry().size(), QSize(TwipsToPx(3500), TwipsToPx(5420)));
    maps::MapLayerState& layers = maps::MapModule().layers;
    QVERIFY(layers.IsAlignedWith(w.Map1->layers()));
    QCOMPARE(layers.Entry(0).value()->labelField, GetString("Subpop"));
    QVERIFY(w.LayersCustomized);

    // Back to step 1 and forward again: the list keeps its entries and the user's choice.
    QTest::mouseClick(w.CmdBack, Qt::LeftButton);
    QTest::mouseClick(w.CmdBack, Qt::LeftButton);
    QCOMPARE(w.iWizardStep, 1);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.cmbLabelField->count(), 6);
    QCOMPARE(w.cmbLabelField->currentIndex(), 3);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.windowTitle(), caption(4, "Preview"));
    QVERIFY(w.CmdBack->isEnabled() && w.CmdNext->isEnabled() && !w.CmdFinish->isEnabled());
    QVERIFY(w.lblNoLayout->isVisible());
    QCOMPARE(w.lblNoLayout->text(), GetString("MAP LAYOUT NOT AVAILABLE"));

    // No layout workbook to save: a message, the step stays and the gallery is not shown.
    answers.Queue("MAP NOT SAVED", "OK");
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(answers.ShownKeys(), QStringList{"MAP NOT SAVED"});
    QCOMPARE(w.iWizardStep, 4);
    QVERIFY(handOffs.isEmpty());

    // A layout workbook open in the shared instance: it is saved and handed on.
    StartExcel(false);
    const QString file = QDir(App().sTempPath).absoluteFilePath("Map.xlsx");
    sheet::Workbook* wb = Excel().oExcelApp->Add();
    QVERIFY(wb->SaveAs(file).ok());
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(handOffs.size(), 1);
    QCOMPARE(handOffs[0].presentationType, QString("M"));
    QCOMPARE(handOffs[0].sourceFile, QString("Map"));
    QCOMPARE(handOffs[0].formCaption, caption(5, "MAP_STEP_SAVE"));
    QCOMPARE(w.iWizardStep, 4);
    QVERIFY(w.isVisible());
    // Back at step 4 closes the layout workbook and the shared instance.
    QTest::mouseClick(w.CmdBack, Qt::LeftButton);
    QCOMPARE(w.iWizardStep, 3);
    QVERIFY(!Excel().oExcelApp);
    // Next at step 3 empties the temporary folder before the layout is built.
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QVERIFY(!QFile::exists(file));
    StartExcel(false);
    QVERIFY(Excel().oExcelApp->Add()->SaveAs(file).ok());
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(handOffs.size(), 2);
    QVERIFY(!w.isVisible());
    QVERIFY(!answers.ShownKeys().contains("007"));
    CloseExcel();
    ClearWizards();
  }

  // Next at step 1 on a map without a layer says "222" and stays.
  void noLayerStaysOnTheThemeStep() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel = 2"));
    responder::ScopedResponder answers;
    frmMapWizard w{QString()};
    Started(w);
    while (w.Map1->layers().count() > 0) w.Map1->layers().remove(0);
    answers.Queue("222", "OK");
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(answers.ShownKeys(), QStringList{"222"});
    QCOMPARE(w.iWizardStep, 1);
    QVERIFY(w.cmbLabelField->count() == 0);
    w.CloseWizard(0);
  }

  void missingMapFileAsksAndIgnoreDrawsTheOthers() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel IN (2, 3)"));
    QVERIFY(cnQuorSel().Execute("UPDATE _SelArea SET MapFile = 'Nowhere.shp' WHERE AreaLevel = 3"));
    responder::ScopedResponder answers;
    answers.Queue("235", "Ignore");
    frmMapWizard w{QString()};
    Started(w);
    QCOMPARE(answers.ShownKeys(), QStringList{"235"});
    QCOMPARE(w.Map1->layers().count(), 1);
    QCOMPARE(w.Map1->layers().item(0)->name, QString("World"));
    QCOMPARE(w.theme.BaseMapFile, QString("World.shp"));
    w.CloseWizard(0);
  }
};

QTEST_MAIN(frmMapWizardTest)
#include "frmMapWizardTest.moc"
