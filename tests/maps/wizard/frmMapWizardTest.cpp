// The map wizard on the sample database, driven as a user would: the start sequence fills the
// legend once and leaves the method list on "Continuous" with Apply disabled; a changed setting
// enables Apply; Next saves the legend and the map shows each area in its class's colour, areas
// without data in the missing-data colour; a missing map file asks "235" and Ignore draws the
// others; Cancel asks "007", No keeps the wizard and Yes closes it.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QLineEdit>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "dataview/DataViewFixture.h"
#include "maps/display/MapTools.h"
#include "maps/layers/MapState.h"
#include "maps/wizard/LegendDialogs.h"
#include "maps/wizard/Palette.h"
#include "maps/wizard/frmMAPAdvanced.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Recordset.h"
#include "support/StateReset.h"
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

class frmMapWizardTest : public qv::test::QtStateTest {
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

    // Export from the map step: the project and its table side by side, under the name with
    // its blanks made "_"; the same name again gives "021" and nothing else.
    QTemporaryDir out;
    QVERIFY(w.cmdExport->isVisible());
    answers.Queue("dlgCommonDialog", out.filePath("World map"));
    QTest::mouseClick(w.cmdExport, Qt::LeftButton);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"World_map.apr", "World_map.dbf"}));
    answers.Clear();
    answers.Queue("dlgCommonDialog", out.filePath("World map.apr"));
    answers.Queue("021", "OK");
    QTest::mouseClick(w.cmdExport, Qt::LeftButton);
    QCOMPARE(answers.ShownKeys(), (QStringList{"dlgCommonDialog", "021"}));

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
    // The map tool bar keeps its tips when the window's tips are set.
    QCOMPARE(w.tools->CmdToolBar[0]->property("Tag").toString(), GetString("Full Extent"));
    if (!App().bUseCustomControls) QCOMPARE(w.tools->CmdToolBar[0]->toolTip(), GetString("Full Extent"));
    QCOMPARE(w.SSCmdCustomize->property("Tag").toString(), GetString("MAP CUSTOMIZE"));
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
    // The layout workbook, built for the vertical layout, shows in the preview.
    QVERIFY(Excel().oExcelApp);
    sheet::Workbook* wb = w.fraExcel->View()->GetWorkbook();
    QVERIFY(wb);
    QCOMPARE(QFileInfo(wb->Path()).completeBaseName(), QString("Map"));
    QCOMPARE(wb->SheetAt(0)->ValueVariant(1, 1).toString(), w.txtMapTitle->text());

    // The gallery is handed "M" and "Map"; its Back keeps step 4.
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
    QVERIFY(!w.fraExcel->View()->GetWorkbook());
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.iWizardStep, 4);
    // No workbook left to save: a message, the step stays and the gallery is not shown.
    w.fraExcel->View()->SetWorkbook(nullptr);
    CloseExcel();
    answers.Queue("MAP NOT SAVED", "OK");
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QVERIFY(answers.ShownKeys().contains("MAP NOT SAVED"));
    QCOMPARE(w.iWizardStep, 4);
    QCOMPARE(handOffs.size(), 1);
    // Built again, then the gallery's Finish closes the wizard without asking.
    QTest::mouseClick(w.CmdBack, Qt::LeftButton);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(handOffs.size(), 2);
    QVERIFY(!w.isVisible());
    QVERIFY(!answers.ShownKeys().contains("007"));
    CloseExcel();
    ClearWizards();
  }

  // Outside English the number boxes take the default font; the titles are larger and bold; the
  // area code as label field gives the theme layers' labels the default font too.
  void fontsFollowTheLanguageAndTheLabelField() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel = 2"));
    AppState& a = App();
    a.sLanguageCode = "French [fr]";
    a.sEnglishColumn = "English [en]";
    a.sDefaultFont = "Liberation Mono";
    a.iFontSize = 9;
    responder::ScopedResponder answers;
    frmMapWizard w{QString()};
    Started(w);
    QCOMPARE(w.txtMinValue->font().family(), QString("Liberation Mono"));
    QCOMPARE(w.txtDec->font().family(), QString("Liberation Mono"));
    QCOMPARE(w.txtMapTitle->font().pointSize(), 11);
    QCOMPARE(w.txtMapSubTitle->font().pointSize(), 10);
    QVERIFY(w.txtMapTitle->font().bold() && w.txtMapSubTitle->font().bold());
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    w.cmbLabelField->setCurrentIndex(0);
    emit w.cmbLabelField->activated(0);
    QVERIFY(!w.LayersCustomized);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(maps::MapModule().layers.LabelSymbol(0).value()->font.family(), QString("Liberation Mono"));
    QCOMPARE(w.Map1->layers().item(0)->symbol().style, 0);  // polygons: solid fill
    w.CloseWizard(0);
    a.sLanguageCode = a.sEnglishColumn;
  }

  // Next at step 1 on a map without a layer says "222" and stays.
  // The map step's tool bar: the label toggle draws each area's label by the chosen field, and
  // identify on an area shows its _MapData row.
  void mapStepToolsLabelAndIdentify() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel = 2"));
    responder::ScopedResponder answers;
    frmMapWizard w{QString()};
    Started(w);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    w.cmbLabelField->setCurrentIndex(w.cmbLabelField->findText(GetString("Comm_Area Id")));
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.iWizardStep, 3);
    QVERIFY(w.tools->CmdToolBar[6]->isVisible());
    QStringList drawn;
    w.Map1->setLabelObserver([&](const mapcontrol::DrawnLabel& l) { drawn << l.text; });
    QTest::mouseClick(w.tools->CmdToolBar[6], Qt::LeftButton);
    w.Map1->setLabelObserver({});
    QVERIFY(w.ShowLayerLabels);
    const QStringList codes = test::DataViewFixture::Rows("SELECT AreaID FROM _MapData");
    QVERIFY(!codes.isEmpty());
    for (const QString& code : codes) QVERIFY2(drawn.contains(code), qPrintable(code));

    // Identify on the first area of the theme: its five rows; closing ends the tool.
    mapcontrol::Recordset r = w.Map1->layers().item(0)->records();
    while (!r.eof() && !codes.contains(r.value("AREAID").toString().trimmed())) r.moveNext();
    QVERIFY(!r.eof());
    const QString code = r.value("AREAID").toString().trimmed();
    const QPoint at = w.Map1->toControlPixels(r.shape().centroid()).toPoint();
    QTest::mouseClick(w.tools->CmdToolBar[5], Qt::LeftButton);
    QString shownCode;
    int rows = 0;
    answers.QueueAction("frmMAPIdentify", [&](QWidget* dialog) -> QVariant {
      shownCode = dialog->findChild<QLabel*>("lblAreaID")->text();
      rows = dialog->findChild<QListWidget*>("lstFeatList")->count();
      return QDialog::Accepted;
    });
    QTest::mouseClick(w.Map1, Qt::LeftButton, {}, at);
    QCOMPARE(shownCode, code);
    QCOMPARE(rows, 5);
    QCOMPARE(w.tools->sMapTool, QString());
    CloseExcel();
  }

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

  // The legend's cell dialogs, driven as a user would: a bound typed in its dialog recounts the
  // classes; letters are no bound; a size of 0 changes nothing; a label takes its text and its
  // font with the size capped at 20; the fill picker's last button sets style 7.
  void cellDialogsEditTheLegend() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel = 2"));
    responder::ScopedResponder answers;
    frmMapWizard w{QString()};
    Started(w);
    MapLegend& l = w.legend();
    auto typeBound = [&](const QString& text) {
      answers.QueueAction("frmMAPFrom_To", [text](QWidget* d) {
        auto* dialog = qobject_cast<frmMAPFrom_To*>(d);
        dialog->txtBreak->clear();
        QTest::keyClicks(dialog->txtBreak, text);
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        return QVariant();
      });
    };
    const QString to1 = l.cellText(1, 2), count2 = l.cellText(2, 3);
    typeBound("abc");
    w.grdClassBreaks_MouseDown(1, 2, false);
    QCOMPARE(l.cellText(1, 2), to1);
    // A new upper bound of class 1 (continuous): class 1 and the classes after it recount.
    const double low = l.cellText(1, 1).toDouble(), high = l.cellText(l.classCount(), 2).toDouble();
    const QString bound = QString::number(std::floor((low + high) / 2));
    typeBound(bound);
    w.grdClassBreaks_MouseDown(1, 2, false);
    QCOMPARE(l.cellText(1, 2).toDouble(), bound.toDouble());
    for (int r = 1; r <= l.classCount(); ++r) {
      sql::Recordset rs = cnQuorSel().Query(
          "SELECT count(*) FROM _MapData WHERE CAST(DataValue AS REAL) BETWEEN ? AND ?",
          {l.cellText(r, 1).toDouble(), l.cellText(r, 2).toDouble()});
      QCOMPARE(l.cellText(r, 3), rs.Value(0).toString());
    }
    QVERIFY(l.cellText(2, 3) != count2 || l.cellText(2, 1) != QString());

    // The label dialog: text and font, a 24-point font kept at 20.
    answers.QueueAction("frmMAPLabelCustomize", [&](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPLabelCustomize*>(d);
      QFont big("Liberation Serif", 24);
      big.setItalic(true);
      answers.Queue("dlgCommonDialog", big);
      QTest::mouseClick(dialog->cmdLblFont, Qt::LeftButton);
      dialog->txtLabelModify->setText("Lowest");
      QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
      return QVariant();
    });
    w.grdClassBreaks_MouseDown(1, 0, false);
    QCOMPARE(l.cellText(1, 0), QString("Lowest"));
    QCOMPARE(l.cell(1, 0).font->pointSizeF(), 20.0);
    QVERIFY(l.cell(1, 0).font->italic());
    // Cancel leaves the label.
    answers.QueueAction("frmMAPLabelCustomize", [](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPLabelCustomize*>(d);
      dialog->txtLabelModify->setText("Other");
      QTest::mouseClick(dialog->CmdCancel, Qt::LeftButton);
      return QVariant();
    });
    w.grdClassBreaks_MouseDown(1, 0, false);
    QCOMPARE(l.cellText(1, 0), QString("Lowest"));

    // The fill picker: the twelfth button gives style 7, the fifth the solid 0.
    int fillCol = -1;
    for (int c = 5; c < l.cols(); ++c)
      if (l.symbolColumn(c) == LegendEditor::FillStyle) fillCol = c;
    QVERIFY(fillCol > 0);
    for (const auto& [name, code] : {std::pair{"SSCommandP12", "7"}, std::pair{"SSCommandP11", "8"}, std::pair{"SSCommandP5", "0"}}) {
      const QString button = QString::fromLatin1(name);
      answers.QueueAction("frmPStyle", [button](QWidget* d) {
        // The solid button shows its pattern filled, on white, in a thin outline.
        const QImage solid = d->findChild<QToolButton*>("SSCommandP1")->icon().pixmap(28, 18).toImage();
        if (solid.pixelColor(14, 9) != QColor(40, 70, 130) || solid.pixelColor(0, 0) != QColor(Qt::white))
          return QVariant();
        auto* b = d->findChild<QToolButton*>(button);
        if (b) QTest::mouseClick(b, Qt::LeftButton);
        return QVariant();
      });
      w.grdClassBreaks_MouseDown(2, fillCol, false);
      QCOMPARE(l.cellText(2, fillCol), QString(code));
    }
    w.CloseWizard(0);
  }

  // A palette saved through the wizard and loaded back through the picker gives the same
  // legend; a damaged palette says so and leaves the legend as it was.
  void paletteSavedAndLoadedBack() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel = 2"));
    QTemporaryDir appDir;
    App().sAppDataFolder = "Palettes";
    const QString savedAppPath = App().sAppPath;
    responder::ScopedResponder answers;
    frmMapWizard w{QString()};
    Started(w);
    App().sAppPath = appDir.path();
    MapLegend& l = w.legend();
    auto snapshot = [&] {
      QStringList rows;
      for (int r = 1; r < l.rows(); ++r)
        rows << l.cellText(r, 0) + "|" + l.cellText(r, 1) + "|" + l.cellText(r, 2) + "|" + l.colour(r).name();
      return rows;
    };
    const QStringList saved = snapshot();
    const QString file = appDir.filePath("Palettes/Mine.plf");
    answers.Queue("dlgCommonDialog", appDir.filePath("Palettes/Mine"));
    QTest::mouseClick(w.SSCmdSavePalette, Qt::LeftButton);
    QVERIFY(QFile::exists(file));
    // The legend changed, then the palette loaded back through the picker.
    for (int r = 1; r <= l.classCount(); ++r) l.setColourCell(r, QColor(5, 5, 5));
    l.SetLabel(1, "changed", std::nullopt);
    answers.QueueAction("frmMAPPaletteCustomize", [](QWidget* d) {
      auto* picker = qobject_cast<frmMAPPaletteCustomize*>(d);
      if (picker->cmdOK->isEnabled()) return QVariant();  // OK waits for a file
      const QList<QListWidgetItem*> items = picker->FileSourcePath->findItems("Mine.plf", Qt::MatchExactly);
      if (items.isEmpty()) return QVariant();
      items.front()->setSelected(true);
      QTest::mouseClick(picker->cmdOK, Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(w.SSCmdLoadPalette, Qt::LeftButton);
    QCOMPARE(snapshot(), saved);

    // A damaged palette: the box, and the legend stays.
    QFile damaged(appDir.filePath("Palettes/Broken.plf"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    QFile mine(file);
    QVERIFY(mine.open(QIODevice::ReadOnly));
    damaged.write(mine.readAll().replace("Color            : 1", "Color            : x"));
    damaged.close();
    answers.QueueAction("frmMAPPaletteCustomize", [](QWidget* d) {
      auto* picker = qobject_cast<frmMAPPaletteCustomize*>(d);
      const QList<QListWidgetItem*> items = picker->FileSourcePath->findItems("Broken.plf", Qt::MatchExactly);
      if (items.isEmpty()) return QVariant();
      // A double click chooses the file and takes it.
      items.front()->setSelected(true);
      emit picker->FileSourcePath->itemDoubleClicked(items.front());
      return QVariant();
    });
    answers.Queue("PALETTE NOT LOADED", "OK");
    QTest::mouseClick(w.SSCmdLoadPalette, Qt::LeftButton);
    QVERIFY(answers.ShownKeys().contains("PALETTE NOT LOADED"));
    QCOMPARE(snapshot(), saved);
    // Cancel in the picker turns every part off; the next opening shows them off.
    answers.QueueAction("frmMAPPaletteCustomize", [](QWidget* d) {
      QTest::mouseClick(qobject_cast<frmMAPPaletteCustomize*>(d)->CmdCancel, Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(w.SSCmdLoadPalette, Qt::LeftButton);
    bool anyOn = true;
    answers.QueueAction("frmMAPPaletteCustomize", [&anyOn](QWidget* d) {
      auto* picker = qobject_cast<frmMAPPaletteCustomize*>(d);
      anyOn = false;
      for (QCheckBox* c : picker->chkLabelColour) anyOn = anyOn || c->isChecked();
      return QVariant(0);
    });
    QTest::mouseClick(w.SSCmdLoadPalette, Qt::LeftButton);
    QVERIFY(!anyOn);
    App().sAppPath = savedAppPath;
    w.CloseWizard(0);
  }

  // The advanced dialog: another indicator refills _MapData and the legend, the map reloads;
  // a shapefile browsed from another folder is the one the map loads.
  void advancedDialogChangesTheThemeAndTheBaseMap() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.Select("1 = 1", "A.AreaLevel = 2", "1 = 1") &&
            cnQuorSel().Execute(
                "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)"));
    responder::ScopedResponder answers;
    frmMapWizard w{QString()};
    Started(w);
    const QString before = w.theme.ThemeIndicator;
    QString chosen;
    bool okDisabledAtFirst = false;
    answers.QueueAction("frmMAPAdvanced", [&](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPAdvanced*>(d);
      okDisabledAtFirst = !dialog->cmdOK->isEnabled();
      for (int i = 0; i < dialog->lvIndicators->count(); ++i)
        if (dialog->lvIndicators->itemText(i) != before) {
          dialog->lvIndicators->setCurrentIndex(i);
          emit dialog->lvIndicators->activated(i);
          break;
        }
      chosen = dialog->lvIndicators->currentText();
      QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(w.cmdAdvanced, Qt::LeftButton);
    QVERIFY(okDisabledAtFirst);
    QVERIFY(!chosen.isEmpty() && chosen != before);
    QCOMPARE(w.theme.ThemeIndicator, chosen);
    QVERIFY(w.theme.ThemeChosen);
    QCOMPARE(test::DataViewFixture::Rows("SELECT DISTINCT Indicator FROM _MapData"), QStringList{chosen});
    QVERIFY(w.Map1->layers().count() > 0);

    // Browse: World's files copied elsewhere under another name.
    QTemporaryDir elsewhere;
    const QString maps = App().sAppPath + "/Maps/";
    for (const char* ext : {".shp", ".shx", ".dbf"})
      QVERIFY(QFile::copy(maps + "World" + ext, elsewhere.filePath(QString("Away") + ext)));
    answers.QueueAction("frmMAPAdvanced", [&](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPAdvanced*>(d);
      answers.Queue("dlgCommonDialog", elsewhere.filePath("Away.shp"));
      QTest::mouseClick(dialog->cmdBrowse, Qt::LeftButton);
      QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(w.cmdAdvanced, Qt::LeftButton);
    QCOMPARE(w.theme.BaseMapFile, QString("Away.shp"));
    bool found = false;
    for (const MapFileRow& row : w.vMapData) found = found || (row.file == "Away.shp" && QDir(row.folder) == QDir(elsewhere.path()));
    QVERIFY(found);
    QCOMPARE(w.Map1->layers().item(0)->name, QString("Away"));
    QCOMPARE(maps::MapModule().sMapLayerFile, QDir::cleanPath(elsewhere.path()));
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
