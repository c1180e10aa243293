// The map wizard on the sample database, driven as a user would: the start sequence fills the
// legend once, its progress in the status bar, and leaves the method list on "Continuous" with
// Apply disabled; a changed setting enables Apply; Next saves the legend and the map shows each
// area in its class's colour, areas without data in the missing-data colour; a missing map file
// asks "235" and Ignore draws the others; Cancel asks "007", No keeps the wizard and Yes closes it.
#include <algorithm>

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QLineEdit>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "dataview/DataViewFixture.h"
#include "maps/KeyboardWalk.h"
#include "support/AccessKeys.h"
#include "maps/display/MapTools.h"
#include "maps/layers/MapState.h"
#include "maps/layers/frmMAPCustomize.h"
#include "maps/wizard/LegendDialogs.h"
#include "maps/wizard/Palette.h"
#include "maps/wizard/frmMAPAdvanced.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/Recordset.h"
#include "support/FindChild.h"
#include "support/MapMarkKeys.h"
#include "support/SlowWorkerData.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"
#include "ui/GalleryDialog.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "maps/wizard/frmMapWizard.h"
#include "maps/wizard/MapWizardControls.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

bool SelectWithMaps(test::DataViewFixture& fx, const QString& areas, const QString& indicators = "IUS.IUSNId = 1") {
  return fx.Select(indicators, areas, "1 = 1") &&
         cnQuorSel().Execute(
             "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)");
}

void Started(frmMapWizard& w) {
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
}

// In the advanced dialog, the first indicator of its list other than `current`, chosen as a user
// picks it; its name.
QString ChooseAnotherIndicator(frmMAPAdvanced* dialog, const QString& current) {
  auto* list = test::Child<QComboBox>(dialog, "lvIndicators");
  for (int i = 0; i < list->count(); ++i)
    if (list->itemText(i) != current) {
      list->setCurrentIndex(i);
      emit list->activated(i);
      break;
    }
  return list->currentText();
}

// The map wizard on the sample database as a user opens it: the areas `areas` of the indicators
// `indicators` chosen with their map files, then `beforeWizard` (the settings the wizard reads,
// the dialogs it will hand over to), then the wizard made with its answers at hand; Start shows
// it and waits for its start to end.
struct MapWizardRun {
  explicit MapWizardRun(const QString& areas = "A.AreaLevel = 2", const std::function<void()>& beforeWizard = {},
                        const QString& indicators = "IUS.IUSNId = 1")
      : selected(fx.ok() && SelectWithMaps(fx, areas, indicators) && (beforeWizard ? beforeWizard() : void(), true)) {
    if (!selected) return;
    w = std::make_unique<frmMapWizard>(DataFilter{});
    ctl = std::make_unique<const test::MapWizardControls>(*w);
  }
  bool ok() const { return w != nullptr; }
  bool Start() {
    if (!w) return false;
    w->show();
    return QTest::qWaitFor([this] { return w->Started(); }, 20000);
  }

  test::DataViewFixture fx;
  const bool selected;
  responder::ScopedResponder answers;
  std::unique_ptr<frmMapWizard> w;
  std::unique_ptr<const test::MapWizardControls> ctl;
};

// Whether `text` is drawn whole in `rect` of `shown`: as much ink (dark pixels) there as the
// text has drawn alone in `font`; a heading cut short ("Enregis…") has less.
bool DrawnWhole(const QImage& shown, const QRect& rect, const QString& text, const QFont& font) {
  auto ink = [](const QImage& image, const QRect& r) {
    int n = 0;
    const QRect in = r.intersected(image.rect());
    for (int x = in.left(); x <= in.right(); ++x)
      for (int y = in.top(); y <= in.bottom(); ++y) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  QImage alone(QFontMetrics(font).boundingRect(text).size() + QSize(8, 8), QImage::Format_RGB32);
  alone.fill(Qt::white);
  QPainter p(&alone);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(alone.rect(), Qt::AlignCenter, text);
  p.end();
  return ink(shown, rect.adjusted(1, 1, -1, -1)) >= 0.92 * ink(alone, alone.rect());
}


}  // namespace

class frmMapWizardTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  // The regions alone, as a user picks the top of the area list: their map (World.shp) draws
  // only the countries, so no area the map draws has a value. The legend says so rather than
  // showing classes that all read "0.0 - 0.0": no class, the "Missing Data" row counting every
  // area of the map (as GDAL counts them), a box telling why, and every area drawn in the
  // missing colour; Apply again keeps it so, and the layout's legend holds that row alone.
  void noValueOnTheMapLeavesNoClass() {
    MapWizardRun run("A.AreaLevel = 1");
    QVERIFY(run.ok());
    run.answers.Queue("MAP NO VALUES", "OK");
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    // The regions have their values; the map has none of them.
    QVERIFY(test::DataViewFixture::Rows("SELECT COUNT(*) FROM _MapData WHERE DataValue IS NOT NULL")[0].toInt() > 0);
    QCOMPARE(run.answers.ShownKeys(), QStringList{"MAP NO VALUES"});
    QCOMPARE(ctl.Map1->layers().count(), 1);
    const QString world = ctl.Map1->layers().item(0)->file();
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-ro", "-so", "-al", world});
    QVERIFY(ogrinfo.waitForFinished(60000));
    const QString features = QString::fromUtf8(ogrinfo.readAllStandardOutput()).section("Feature Count: ", 1).section('\n', 0, 0);
    QVERIFY2(features.toInt() > 0, qPrintable(world));
    auto legendShown = [&ctl] {
      QStringList rows;
      for (int r = 0; r < ctl.grdClassBreaks->model()->rowCount(); ++r) {
        if (ctl.grdClassBreaks->isRowHidden(r)) continue;
        QStringList cells;
        for (int c = 0; c <= 3; ++c) cells << ctl.grdClassBreaks->model()->index(r, c).data().toString();
        rows << cells.join('|');
      }
      return rows;
    };
    const QStringList expected{GetString("Missing Data") + "|||" + features};
    QCOMPARE(ctl.legend().classCount(), 0);
    QCOMPARE(legendShown(), expected);
    ctl.txtBreakCount->setText("5");
    run.answers.Queue("MAP NO VALUES", "OK");
    QTest::mouseClick(ctl.cmdApply, Qt::LeftButton);
    QCOMPARE(run.answers.ShownKeys(), (QStringList{"MAP NO VALUES", "MAP NO VALUES"}));
    QCOMPARE(legendShown(), expected);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    ctl.Map1->refresh();
    ctl.Map1->finishDrawing();  // the map draws in turns
    const QImage shown = ctl.Map1->shownImage();
    const QColor missing = ctl.legend().colour(ctl.legend().rows() - 1);
    int drawn = 0;
    for (mapcontrol::Recordset r = ctl.Map1->layers().item(0)->records(); !r.eof(); r.moveNext()) {
      const QPoint at = ctl.Map1->toControlPixels(r.shape().centroid()).toPoint();
      if (!shown.rect().contains(at) || !r.shape().contains(r.shape().centroid())) continue;
      QCOMPARE(shown.pixelColor(at), missing);
      ++drawn;
    }
    QVERIFY(drawn >= 4);
    const LayoutLegend layout = LayoutLegendEntries(ctl.legend(), ctl.grdClassBreaks->font());
    QVERIFY(layout.classes.empty());
    QCOMPARE(layout.missing.label, GetString("Missing Data"));
    w.CloseWizard(0);
  }

  void startsClassifiesAndPaintsTheMap() {
    MapWizardRun run;
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    QVERIFY(ctl.grdClassBreaks->isVisible());
    QCOMPARE(ctl.legend().rows(), 7);
    QCOMPARE(ctl.cboBBreak->currentData().toString(), kContinuous);
    QVERIFY(!ctl.cmdApply->isEnabled());
    QCOMPARE(w.ThemeShapeKind(), int(kShapePolygons));
    QCOMPARE(w.windowTitle().right(12), QString(" - Map Theme"));
    QVERIFY(!ctl.txtMapTitle->text().isEmpty());

    // Typing another number of breaks enables Apply; typing the applied one back disables it.
    ctl.txtBreakCount->setText("5");
    QVERIFY(ctl.cmdApply->isEnabled());
    ctl.txtBreakCount->setText("4");
    QVERIFY(!ctl.cmdApply->isEnabled());
    // A minimum that is no number: "231", and the grid stays.
    const QString minimum = ctl.txtMinValue->text();
    ctl.txtMinValue->setText("abc");
    run.answers.Queue("231", "OK");
    QTest::mouseClick(ctl.cmdApply, Qt::LeftButton);
    QCOMPARE(run.answers.ShownKeys(), QStringList{"231"});
    QCOMPARE(ctl.legend().rows(), 7);
    ctl.txtMinValue->setText(minimum);
    QVERIFY(!ctl.cmdApply->isEnabled());

    // The colour of class 1 from the colour dialog, through a press on its cell.
    run.answers.Queue("dlgCommonDialog", QColor(0, 0, 0));
    ctl.PressCell(1, 4);
    QCOMPARE(ctl.legend().colour(1), QColor(0, 0, 1));

    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 2);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QTRY_VERIFY(!ctl.Map1->shownImage().isNull());
    ctl.Map1->refresh();
    ctl.Map1->finishDrawing();  // the map draws in turns
    const QImage shown = ctl.Map1->shownImage();
    // Each area of the world map at its interior point: its class's colour, or the missing one.
    const QHash<QString, int> classOf = [] {
      QHash<QString, int> h;
      for (const QString& row : test::DataViewFixture::Rows("SELECT AreaID, BreakValue FROM _MapData"))
        h.insert(row.section('|', 0, 0), row.section('|', 1, 1).toInt());
      return h;
    }();
    int checked = 0;
    for (mapcontrol::Recordset r = ctl.Map1->layers().item(0)->records(); !r.eof(); r.moveNext()) {
      const QString id = r.value("AREAID").toString();
      const int row = classOf.value(id, 0);
      const QColor expected = row > 0 ? ctl.legend().colour(row) : ctl.legend().colour(ctl.legend().rows() - 1);
      const QPoint at = ctl.Map1->toControlPixels(r.shape().centroid()).toPoint();
      if (!shown.rect().contains(at)) continue;
      QCOMPARE(shown.pixelColor(at), expected);
      ++checked;
    }
    QVERIFY(checked >= 4);
    w.grab().save(QDir(qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath())).absoluteFilePath(
        "../artifacts/mapwizard-step3.png"));

    // Export from the map step: the project and its table (with its code page) side by side, under the name with
    // its blanks made "_"; the same name again gives "021" and nothing else.
    QTemporaryDir out;
    QVERIFY(ctl.cmdExport->isVisible());
    // The commands under the map each get the room their caption needs.
    for (const QPushButton* b : ctl.picMapOptions->findChildren<QPushButton*>())
      if (b->isVisible()) QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    run.answers.Queue("dlgCommonDialog", out.filePath("World map"));
    QTest::mouseClick(ctl.cmdExport, Qt::LeftButton);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"World_map.apr", "World_map.cpg", "World_map.dbf"}));
    run.answers.Clear();
    run.answers.Queue("dlgCommonDialog", out.filePath("World map.apr"));
    run.answers.Queue("021", "OK");
    QTest::mouseClick(ctl.cmdExport, Qt::LeftButton);
    QCOMPARE(run.answers.ShownKeys(), (QStringList{"dlgCommonDialog", "021"}));

    // Cancel asks "007": No keeps the wizard, Yes closes it and empties the map.
    run.answers.Queue("007", "No");
    QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.CurrentStep(), 3);
    run.answers.Queue("007", "Yes");
    QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(ctl.Map1->layers().count(), 0);
    QVERIFY(w.IsClosing());
  }

  // The start shows its progress in the wizard's status bar as it goes, part after part, and
  // hides it once the legend is shown.
  void theStartShowsItsProgressInTheStatusBar() {
    MapWizardRun run;
    QVERIFY(run.ok());
    frmMapWizard& w = *run.w;
    QList<int> shown;
    bool hiddenWhileShown = false;
    connect(PB_Main(w), &QProgressBar::valueChanged, &w, [&](int value) {
      shown << value;
      hiddenWhileShown = hiddenWhileShown || !PB_Main(w)->isVisible();
    });
    QVERIFY(run.Start());
    QCOMPARE(shown, (QList<int>{1, 15, 25, 50, 70, 90, 99}));
    QVERIFY(!hiddenWhileShown);
    QVERIFY(!PB_Main(w)->isVisible());
    const test::MapWizardControls& ctl = *run.ctl;
    QVERIFY(ctl.grdClassBreaks->isVisible());
  }

  // The start's long read (the theme's values) runs beside the window, whose event loop turns
  // all the while, the progress standing at the theme's part. Closing the window then (Cancel,
  // "007" Yes) stops the read, whose statement is interrupted, and nothing of the start follows:
  // _MapData is as it was, even with the window gone before the read's end reaches it.
  void closingTheWindowDuringTheStartsReadStopsIt() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel = 2"));
    QVERIFY(cnQuorSel().Execute("INSERT INTO _MapData (AreaID, DataValue, Original_DataValue) VALUES ('X1', '7', '7')"));
    const QString mapData = "SELECT _MapDataID || '|' || AreaID || '|' || DataValue FROM _MapData ORDER BY 1";
    const QStringList before = test::DataViewFixture::Rows(mapData);
    // The worker's every row of Data slow to read.
    testsupport::SlowWorkerData slow(20000);
    QVERIFY(slow.ok());
    responder::ScopedResponder answers;
    {
      frmMapWizard w{DataFilter{}};
      const test::MapWizardControls ctl(w);
      int turns = 0;
      QTimer tick;
      connect(&tick, &QTimer::timeout, [&turns] { ++turns; });
      tick.start(0);
      w.show();
      QTRY_VERIFY_WITH_TIMEOUT(slow.Reads() >= 10 && turns >= 20, 20000);
      QVERIFY(QuorSelReads().Busy());
      QVERIFY(!w.Started());
      QCOMPARE(PB_Main(w)->value(), 25);
      answers.Queue("007", "Yes");
      QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
      QVERIFY(!w.isVisible());
      QVERIFY(w.IsClosing());
      QCOMPARE(ctl.Map1->layers().count(), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!QuorSelReads().Busy(), 20000);
    const int stoppedAfter = slow.Reads();
    QCOMPARE(test::DataViewFixture::Rows(mapData), before);
    QCOMPARE(answers.ShownKeys(), QStringList{"007"});

    // The same start, not stopped, reads more rows, and fills _MapData.
    slow.ResetCount();
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    Started(w);
    QVERIFY2(stoppedAfter < slow.Reads(), qPrintable(QString("%1 of %2").arg(stoppedAfter).arg(slow.Reads())));
    QVERIFY(test::DataViewFixture::Rows(mapData) != before);
    QVERIFY(ctl.Map1->layers().count() > 0);
  }

  // A typed number of breaks or decimals past its bounds is told in a box and changes nothing:
  // the legend keeps its rows, _MapData its values (no "nan"), Apply stays on, and the box to
  // mend has the focus.
  void breaksAndDecimalsAreBoundedWithAMessage() {
    MapWizardRun run;
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    QApplication::setActiveWindow(&w);
    const QStringList values = test::DataViewFixture::Rows("SELECT DataValue FROM _MapData ORDER BY _MapDataID");
    const QString legendBefore = ctl.legend().cellText(1, 0);
    struct Typed {
      QLineEdit* box;
      const char* text;
      const char* key;
    };
    for (const Typed& t : {Typed{ctl.txtBreakCount, "100000000", "MAP BREAKS RANGE"},
                           Typed{ctl.txtDec, "400", "MAP DECIMALS RANGE"}}) {
      const QString kept = t.box->text();
      t.box->setFocus();
      t.box->selectAll();
      QTest::keyClicks(t.box, t.text);
      QVERIFY(ctl.cmdApply->isEnabled());
      run.answers.Clear();
      run.answers.Queue(t.key, "OK");
      QTest::mouseClick(ctl.cmdApply, Qt::LeftButton);
      QCOMPARE(run.answers.ShownKeys(), QStringList{t.key});
      QVERIFY(!GetString(t.key).isEmpty());
      QCOMPARE(ctl.legend().rows(), 7);
      QCOMPARE(ctl.legend().cellText(1, 0), legendBefore);
      QVERIFY(ctl.cmdApply->isEnabled());
      QCOMPARE(QApplication::focusWidget(), t.box);
      QCOMPARE(test::DataViewFixture::Rows("SELECT DataValue FROM _MapData ORDER BY _MapDataID"), values);
      t.box->setText(kept);
      QVERIFY(!ctl.cmdApply->isEnabled());
    }
    // A wide range: every bound and count shows whole on one line.
    ctl.txtMinValue->setText("0");
    ctl.txtMaxValue->setText("123456789012345");
    QTest::mouseClick(ctl.cmdApply, Qt::LeftButton);
    QVERIFY(!ctl.cmdApply->isEnabled());
    QVERIFY(!ctl.grdClassBreaks->wordWrap());
    const QFontMetrics fm(ctl.grdClassBreaks->font());
    for (int r = 1; r < ctl.legend().rows(); ++r)
      for (int c = 1; c <= 3; ++c)
        QVERIFY2(ctl.grdClassBreaks->columnWidth(c) > fm.horizontalAdvance(ctl.legend().cellText(r, c)),
                 qPrintable(ctl.legend().cellText(r, c)));
    w.CloseWizard(0);
  }

  // Steps 1 to 4 forward and back: captions, buttons, the label list filled once, the layout
  // placing the map, the theme layers' label defaults; step 4 says the layout is not available,
  // and Next there with no workbook to save says so and stays; with one, the gallery is handed
  // "M" and "Map", its Back keeps step 4 and its Finish closes the wizard without asking.
  void stepsWalkForwardAndBackToTheGallery() {
    QList<GalleryHandOff> handOffs;
    int answer = 0;
    MapWizardRun run("A.AreaLevel = 2", [&] {
      SettingsRef().sMapTemplate = "Map Wizard";
      BindGalleryDialog({});
      BindGalleryDialog([&](QWidget*, GalleryHandOff& h) {
        handOffs << h;
        return answer++;
      });
    });
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    auto caption = [](int n, const char* key) {
      QString name = GetString(key);
      name.remove('&');
      return QString("Map Wizard - Step %1 of 5 - %2").arg(n).arg(name);
    };
    QCOMPARE(w.windowTitle(), caption(1, "MAP_STEP_THEME"));
    QVERIFY(!CmdBack(w)->isEnabled() && CmdNext(w)->isEnabled() && !CmdFinish(w)->isEnabled());
    QCOMPARE(ctl.lblMoBreak->text(), GetString("lblMoBreak"));
    QCOMPARE(ctl.SSRibLayout[1]->property("Tag").toString(), GetString("Tall"));
    // The map tool bar keeps its tips when the window's tips are set.
    QCOMPARE(ctl.tools->CmdToolBar[0]->property("Tag").toString(), GetString("Full Extent"));
    if (!App().bUseCustomControls) QCOMPARE(ctl.tools->CmdToolBar[0]->toolTip(), GetString("Full Extent"));
    QCOMPARE(ctl.SSCmdCustomize->property("Tag").toString(), GetString("MAP CUSTOMIZE"));
    QVERIFY(ctl.cmbLabelField->count() == 0);

    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.windowTitle(), caption(2, "MAP_STEP_OPTIONS"));
    QVERIFY(CmdBack(w)->isEnabled() && CmdNext(w)->isEnabled() && !CmdFinish(w)->isEnabled());
    QCOMPARE(ctl.cmbLabelField->count(), 6);
    QCOMPARE(ctl.cmbLabelField->currentText(), GetString("Comm_Area Name"));
    QVERIFY(!ctl.picMapOptions->isVisible());
    // "Tall" makes the layout vertical, and the map takes its size at the next step.
    QTest::mouseClick(ctl.SSRibLayout[1], Qt::LeftButton);
    QCOMPARE(w.MapLayout(), QString("Vertical"));
    ctl.cmbLabelField->setCurrentIndex(3);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.windowTitle(), caption(3, "MAP_STEP_CUSTOMIZE"));
    QVERIFY(ctl.picMapOptions->isVisible());
    QCOMPARE(ctl.Map1->geometry().size(), QSize(TwipsToPx(3500), TwipsToPx(5420)));
    maps::MapLayerState& layers = maps::MapModule().layers;
    QVERIFY(layers.IsAlignedWith(ctl.Map1->layers()));
    QCOMPARE(layers.Entry(0).value()->labelField, GetString("Subpop"));
    QVERIFY(w.LabelSettingsCurrent());

    // Back to step 1 and forward again: the list keeps its entries and the user's choice.
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 1);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(ctl.cmbLabelField->count(), 6);
    QCOMPARE(ctl.cmbLabelField->currentIndex(), 3);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.windowTitle(), caption(4, "Preview"));
    QVERIFY(CmdBack(w)->isEnabled() && CmdNext(w)->isEnabled() && !CmdFinish(w)->isEnabled());
    // The layout workbook, built for the vertical layout, shows in the preview.
    QVERIFY(Excel().oExcelApp);
    sheet::Workbook* wb = ctl.fraExcel->View()->GetWorkbook();
    QVERIFY(wb);
    QCOMPARE(QFileInfo(wb->Path()).completeBaseName(), QString("Map"));
    QCOMPARE(wb->SheetAt(0)->ValueVariant(1, 1).toString(), ctl.txtMapTitle->text());

    // The gallery is handed "M" and "Map"; its Back keeps step 4.
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(handOffs.size(), 1);
    QCOMPARE(handOffs[0].presentationType, QString("M"));
    QCOMPARE(handOffs[0].sourceFile, QString("Map"));
    QCOMPARE(handOffs[0].formCaption, caption(5, "MAP_STEP_SAVE"));
    QCOMPARE(w.CurrentStep(), 4);
    QVERIFY(w.isVisible());
    // Back at step 4 closes the layout workbook and the shared instance.
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QVERIFY(!Excel().oExcelApp);
    QVERIFY(!ctl.fraExcel->View()->GetWorkbook());
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 4);
    // No workbook left to save: a message, the step stays and the gallery is not shown.
    ctl.fraExcel->View()->SetWorkbook(nullptr);
    CloseExcel();
    run.answers.Queue("MAP NOT SAVED", "OK");
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QVERIFY(run.answers.ShownKeys().contains("MAP NOT SAVED"));
    QCOMPARE(w.CurrentStep(), 4);
    QCOMPARE(handOffs.size(), 1);
    // Built again, then the gallery's Finish closes the wizard without asking.
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(handOffs.size(), 2);
    QVERIFY(!w.isVisible());
    QVERIFY(!run.answers.ShownKeys().contains("007"));
    CloseExcel();
    BindGalleryDialog({});
  }

  // Outside English the number boxes take the default font; the titles are larger and bold; the
  // area code as label field gives the theme layers' labels the default font too.
  void fontsFollowTheLanguageAndTheLabelField() {
    MapWizardRun run("A.AreaLevel = 2", [] {
      App().sLanguageCode = "French [fr]";
      SettingsRef().sEnglishColumn = "English [en]";
      SettingsRef().sDefaultFont = "Liberation Mono";
      PrefsRef().iFontSize = 9;
    });
    QVERIFY(run.Start());
    AppState& a = App();
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    QCOMPARE(ctl.txtMinValue->font().family(), QString("Liberation Mono"));
    QCOMPARE(ctl.txtDec->font().family(), QString("Liberation Mono"));
    QCOMPARE(ctl.txtMapTitle->font().pointSize(), 11);
    QCOMPARE(ctl.txtMapSubTitle->font().pointSize(), 10);
    // The legend's words and numbers in the language's font; the missing row's label and the
    // colour and style cells keep the grid's.
    const MapLegend& l = ctl.legend();
    for (int r = 1; r <= l.rows() - 2; ++r)
      for (int c = 0; c <= 3; ++c) QCOMPARE(l.cell(r, c).font.value_or(QFont()).family(), QString("Liberation Mono"));
    for (int c = 1; c <= 3; ++c) QCOMPARE(l.cell(l.rows() - 1, c).font.value_or(QFont()).family(), QString("Liberation Mono"));
    QVERIFY(!l.cell(l.rows() - 1, 0).font);
    QVERIFY(!l.cell(1, 4).font && !l.cell(1, 5).font);
    // The count heading is a count's word, not the verb of the command.
    QCOMPARE(l.headerData(3, Qt::Horizontal).toString(), GetString("MAP COUNT"));
    QVERIFY(ctl.txtMapTitle->font().bold() && ctl.txtMapSubTitle->font().bold());
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    ctl.cmbLabelField->setCurrentIndex(0);
    emit ctl.cmbLabelField->activated(0);
    QVERIFY(!w.LabelSettingsCurrent());
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(maps::MapModule().layers.LabelSymbol(0).value()->font.family(), QString("Liberation Mono"));
    QCOMPARE(ctl.Map1->layers().item(0)->symbol().style, 0);  // polygons: solid fill
    w.CloseWizard(0);
    a.sLanguageCode = SettingsRef().sEnglishColumn;
  }

  // The five font buttons: the title, subtitle, legend title and disclaimer dialogs offer no
  // effects and take name, size, bold and italic; Cancel changes nothing; OK without a change
  // keeps a family that is not installed and its bold; the label font's dialog offers the
  // effects and its colour, shown at once in the label sample.
  void fontButtonsSetTheirTextsFonts() {
    MapWizardRun run;
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    // An installed family other than the one the texts are drawn in, whatever fonts there are;
    // one with an italic face where there is one.
    const QString drawnIn = QFontInfo(ctl.txtMapTitle->font()).family();
    QString family;
    bool hasItalic = false;
    for (const QString& f : QFontDatabase::families()) {
      if (f == drawnIn || QFontDatabase::isPrivateFamily(f) || QFontInfo(QFont(f)).family() != f) continue;
      const QStringList styles = QFontDatabase::styles(f);
      const bool italic = std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
        return QFontDatabase::italic(f, style);
      });
      if (family.isEmpty() || (italic && !hasItalic)) family = f, hasItalic = italic;
    }
    QVERIFY2(!family.isEmpty(), "a second font family installed");
    QFont chosen(family, 15);
    chosen.setBold(true);
    chosen.setItalic(hasItalic);  // a family without an italic face offers none to choose
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    // The font dialog as the user sees it: which switches it shows, the font it starts from;
    // `pick` chosen and OK, or Cancel when it is empty.
    struct Seen {
      bool effects = false;
      QStringList switches;  // the switches shown, by caption
      QFont offered;
      QString sampleShortBy;  // how the sample would not show its text whole, if it would not
    };
    auto answer = [&run](Seen& seen, std::optional<QFont> pick) {
      run.answers.QueueAction("dlgCommonDialog", [&seen, pick](QWidget* d) {
        auto* dialog = qobject_cast<QFontDialog*>(d);
        if (!dialog) return QVariant(int(QDialog::Rejected));
        dialog->show();
        seen.effects = false;
        seen.switches.clear();
        for (QCheckBox* c : dialog->findChildren<QCheckBox*>())
          if (c->isVisibleTo(dialog)) {
            seen.effects = true;
            seen.switches << c->text().remove('&');
          }
        seen.offered = dialog->currentFont();
        // The sample draws its text in the font offered, as tall as the font's lines.
        seen.sampleShortBy.clear();
        for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
          if (e->text() == "AaBbYyZz") {
            QApplication::processEvents();
            const int room = e->contentsRect().height(), needed = QFontMetrics(e->font()).height();
            if (!e->isVisible() || room < needed)
              seen.sampleShortBy = QString("%1 px for a line of %2 px").arg(room).arg(needed);
          }
        if (!pick) {
          dialog->reject();
          return QVariant();
        }
        dialog->setCurrentFont(*pick);
        dialog->accept();
        return QVariant();
      });
    };
    for (const auto& [button, box] : {std::pair{ctl.cmdMapTitleFont, static_cast<QWidget*>(ctl.txtMapTitle)},
                                      std::pair{ctl.cmdMapSubTitleFont, static_cast<QWidget*>(ctl.txtMapSubTitle)},
                                      std::pair{ctl.cmdDisclaimerFont, static_cast<QWidget*>(ctl.txtDisclaimer)},
                                      std::pair{ctl.cmdLegendTitleFont, static_cast<QWidget*>(ctl.txtLegendTitle)}}) {
      const QString name = button->objectName();
      Seen seen;
      const QFont before = box->font();
      answer(seen, std::nullopt);
      QTest::mouseClick(button, Qt::LeftButton);
      QCOMPARE(box->font(), before);
      answer(seen, chosen);
      QTest::mouseClick(button, Qt::LeftButton);
      QVERIFY2(!seen.effects, qPrintable(name));
      QVERIFY2(seen.sampleShortBy.isEmpty(), qPrintable(name + ": the sample has " + seen.sampleShortBy));
      QCOMPARE(box->font().family(), family);
      QCOMPARE(box->font().pointSize(), 15);
      QVERIFY(box->font().bold() && box->font().italic() == hasItalic);
      QVERIFY2(!box->font().underline() && !box->font().strikeOut(), qPrintable(name));
    }
    // A family that is not installed: the dialog shows the family drawn in its place, bold; OK
    // without a change keeps the font as it was.
    QFont missing("No Such Family Quorvel", 12);
    missing.setBold(true);
    ctl.txtMapTitle->setFont(missing);
    Seen seen;
    answer(seen, std::nullopt);
    QTest::mouseClick(ctl.cmdMapTitleFont, Qt::LeftButton);
    QVERIFY(seen.offered.bold());
    QVERIFY2(QFontDatabase::families().contains(seen.offered.family()), qPrintable(seen.offered.family()));
    const QFont offered = seen.offered;
    answer(seen, offered);
    QTest::mouseClick(ctl.cmdMapTitleFont, Qt::LeftButton);
    QCOMPARE(ctl.txtMapTitle->font().family(), QString("No Such Family Quorvel"));
    QVERIFY(ctl.txtMapTitle->font().bold());

    // The label font: effects and colour, in the sample at once; the label settings the map
    // step made are made again at its next showing.
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QVERIFY(w.LabelSettingsCurrent());
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 2);
    answer(seen, chosen);
    run.answers.Queue("dlgCommonDialog", QColor(200, 0, 0));
    QTest::mouseClick(ctl.cmdLabelFont, Qt::LeftButton);
    // Underline, and not strikeout, which the label font never takes.
    QCOMPARE(seen.switches, QStringList{QCoreApplication::translate("QFontDialog", "&Underline").remove('&')});
    QVERIFY2(seen.sampleShortBy.isEmpty(), qPrintable("the label font's sample has " + seen.sampleShortBy));
    QVERIFY(ctl.lblMapLabelPreview->font().underline() && !ctl.lblMapLabelPreview->font().strikeOut());
    QCOMPARE(ctl.lblMapLabelPreview->font().family(), family);
    QCOMPARE(ctl.lblMapLabelPreview->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    QVERIFY(!w.LabelSettingsCurrent());
    // The effects went with the label font's dialog: the title's offers none again.
    answer(seen, std::nullopt);
    QTest::mouseClick(ctl.cmdMapTitleFont, Qt::LeftButton);
    QVERIFY(!seen.effects);
    w.CloseWizard(0);
  }

  // In French every command of the wizard and of the layer window speaks French, the legend
  // counts areas ("Effectif"), and a screen reader hears each control by its caption: boxes by
  // their labels, picture buttons by what they do, up-down buttons by their box; no internal
  // names, no bare "Up" or "Down", no two layout buttons alike; no heading of the layer table cut.
  void frenchCaptionsAndNamesFromTheCaptions() {
    MapWizardRun run("A.AreaLevel = 2", [] {
      App().sLanguageCode = "French [fr]";
      ReadTranslateFile();
    });
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    // The wizard's own name heads its title, not the shipped settings' template file.
    QCOMPARE(w.windowTitle(), QString("Assistant Carte - Étape 1 sur 5 - Thème de la carte"));
    QCOMPARE(CmdNext(w)->text(), QString("&Suivant >"));
    QCOMPARE(CmdBack(w)->text(), QString("< &Précédent"));
    QCOMPARE(CmdCancel(w)->text(), QString("&Annuler"));
    QCOMPARE(ctl.cmdAdvField->text(), QString("Ava&ncé..."));
    QCOMPARE(ctl.SSCmdCustomize->text(), QString("Pe&rsonnaliser..."));
    QCOMPARE(ctl.legend().headerData(3, Qt::Horizontal).toString(), QString("Effectif"));
    QCOMPARE(ctl.txtBreakCount->accessibleName(), QString("Nombre de classes"));
    QCOMPARE(CmdNext(w)->accessibleName(), QString("Suivant"));
    QStringList layoutNames;
    for (QPushButton* b : ctl.SSRibLayout) layoutNames << b->accessibleName();
    QCOMPARE(layoutNames, (QStringList{"Carrée", "En hauteur", "En largeur"}));
    auto check = [&w](const QString& step) {
      QStringList bad;
      for (QWidget* c : test::KeyboardControls(&w)) {
        const QString name = c->accessibleName();
        if (name.isEmpty() || name == c->objectName() || name == "Up" || name == "Down" || name.contains('&'))
          bad << step + ": " + c->objectName() + " = \"" + name + "\"";
      }
      return bad.join(", ");
    };
    QCOMPARE(check("step 1"), QString());
    // The legend's headings drawn whole.
    QHeaderView* header = ctl.grdClassBreaks->horizontalHeader();
    const QImage headings = header->grab().toImage();
    for (int c = 0; c < ctl.legend().cols(); ++c) {
      const QString text = ctl.legend().headerData(c, Qt::Horizontal).toString();
      const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height());
      QVERIFY2(DrawnWhole(headings, section, text, header->font()), qPrintable("cut: " + text));
    }
    const QString artifacts = QDir(qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath())).absoluteFilePath("../artifacts");
    QDir().mkpath(artifacts);
    w.grab().save(artifacts + "/mapwizard-fr-step1.png");
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(check("step 2"), QString());
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QCOMPARE(check("step 3"), QString());
    QStringList bad;
    run.answers.QueueAction("frmMAPCustomize", [&bad, artifacts](QWidget* d) {
      auto* c = qobject_cast<maps::frmMAPCustomize*>(d);
      auto* layers = test::Child<QTableView>(c, "LVLayers");
      c->show();
      c->grab().save(artifacts + "/mapcustomize-fr.png");
      if (test::Child<QPushButton>(c, "cmdAddLayers")->text() != "&Ajouter..." ||
          test::Child<QPushButton>(c, "cmdDone")->text() != GetString("OK BUTTON") ||
          c->windowTitle() != "Personnaliser la carte")
        bad << "captions: " + test::Child<QPushButton>(c, "cmdAddLayers")->text() + " " + c->windowTitle();
      const QFontMetrics fm(layers->font());
      const QImage table = layers->viewport()->grab().toImage();
      for (int col = 0; col < maps::kColKeepValue; ++col) {
        const QString heading = c->logic().Grid().Text(1, col);
        if (layers->columnWidth(col) < fm.horizontalAdvance(heading) + 4) bad << "cut: " + heading;
        // Both heading rows as the table draws them, each in its own font.
        for (int row : {0, 1}) {
          const QModelIndex cell = layers->model()->index(row, col);
          const QString text = cell.data(Qt::DisplayRole).toString();
          const QVariant font = cell.data(Qt::FontRole);
          const QFont drawnIn = font.isValid() ? font.value<QFont>().resolve(layers->font()) : layers->font();
          if (!text.isEmpty() && !DrawnWhole(table, layers->visualRect(cell), text, drawnIn))
            bad << "drawn cut: " + text;
        }
      }
      return QVariant(int(QDialog::Accepted));
    });
    QTest::mouseClick(ctl.SSCmdCustomize, Qt::LeftButton);
    QCOMPARE(run.answers.Shown().last().key, QString("frmMAPCustomize"));
    QCOMPARE(bad.join(", "), QString());
    w.CloseWizard(0);
  }

  // Next at step 1 on a map without a layer says "222" and stays.
  // The map step's tool bar: the label toggle draws each area's label by the chosen field, and
  // identify on an area shows its _MapData row.
  void mapStepToolsLabelAndIdentify() {
    MapWizardRun run;
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    ctl.cmbLabelField->setCurrentIndex(ctl.cmbLabelField->findText(GetString("Comm_Area Id")));
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QVERIFY(ctl.tools->CmdToolBar[6]->isVisible());
    QStringList drawn;
    ctl.Map1->setLabelObserver([&](const mapcontrol::DrawnLabel& l) { if (l.drawn) drawn << l.text; });
    QTest::mouseClick(ctl.tools->CmdToolBar[6], Qt::LeftButton);
    ctl.Map1->setLabelObserver({});
    QVERIFY(w.LabelsShown());
    const QStringList codes = test::DataViewFixture::Rows("SELECT AreaID FROM _MapData");
    QVERIFY(!codes.isEmpty());
    for (const QString& code : codes) QVERIFY2(drawn.contains(code), qPrintable(code));

    // Identify on the first area of the theme: its five rows; closing ends the tool.
    mapcontrol::Recordset r = ctl.Map1->layers().item(0)->records();
    while (!r.eof() && !codes.contains(r.value("AREAID").toString().trimmed())) r.moveNext();
    QVERIFY(!r.eof());
    const QString code = r.value("AREAID").toString().trimmed();
    const QPoint at = ctl.Map1->toControlPixels(r.shape().centroid()).toPoint();
    QTest::mouseClick(ctl.tools->CmdToolBar[5], Qt::LeftButton);
    QString shownCode;
    int rows = 0;
    run.answers.QueueAction("frmMAPIdentify", [&](QWidget* dialog) -> QVariant {
      shownCode = dialog->findChild<QLabel*>("lblAreaID")->text();
      rows = dialog->findChild<QListWidget*>("lstFeatList")->count();
      return QDialog::Accepted;
    });
    QTest::mouseClick(ctl.Map1, Qt::LeftButton, {}, at);
    QCOMPARE(shownCode, code);
    QCOMPARE(rows, 5);
    QCOMPARE(ctl.tools->sMapTool, QString());
    CloseExcel();
  }

  // The map by the keyboard alone: Tab gives it the keys and a cursor mark drawn at its centre;
  // the arrows bring an area under the mark, drawn there in its class's colour; Space with the
  // identify tool identifies that area, as a click on it does; + and - zoom around the mark.
  void theMapIsDrivenByTheKeyboard() {
    MapWizardRun run;
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    QVERIFY(test::Activate(&w));
    // Next by its access key (the button clicks once its press has shown).
    test::Press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(w.CurrentStep(), 2);
    test::Press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(w.CurrentStep(), 3);
    QVERIFY(test::TabTo(ctl.tools->CmdToolBar[5]));
    test::Press(Qt::Key_Space);
    QCOMPARE(ctl.tools->sMapTool, QString("Identify"));
    QVERIFY(test::TabTo(ctl.Map1));
    ctl.Map1->finishDrawing();
    const QPoint mark = ctl.Map1->keyboardCursor();
    QCOMPARE(ctl.Map1->grab().toImage().pixelColor(mark + QPoint(5, 0)), QColor(Qt::black));
    QVERIFY(ctl.Map1->shownImage().pixelColor(mark + QPoint(5, 0)) != QColor(Qt::black));

    // The presses that bring the last area of the theme's map under the mark.
    const QStringList codes = test::DataViewFixture::Rows("SELECT AreaID FROM _MapData WHERE BreakValue > 0");
    mapcontrol::Recordset r = ctl.Map1->layers().item(0)->records();
    mapcontrol::Shape shape;
    QString code;
    for (; !r.eof(); r.moveNext())
      if (codes.contains(r.value("AREAID").toString().trimmed())) {
        shape = r.shape();
        code = r.value("AREAID").toString().trimmed();
      }
    QVERIFY(!shape.isNull());
    QVERIFY(test::ArrowMarkOnto(*ctl.Map1, shape, mark));
    QTest::qWait(50);  // the redraw the new view scheduled
    ctl.Map1->finishDrawing();
    QVERIFY(shape.contains(ctl.Map1->toMapPoint(mark.x() * 15.0, mark.y() * 15.0)));
    const int breakValue =
        test::DataViewFixture::Rows("SELECT BreakValue FROM _MapData WHERE AreaID = '" + code + "'").value(0).toInt();
    QCOMPARE(ctl.Map1->shownImage().pixelColor(mark), ctl.legend().colour(breakValue));

    QString shownCode;
    run.answers.QueueAction("frmMAPIdentify", [&](QWidget* dialog) -> QVariant {
      shownCode = dialog->findChild<QLabel*>("lblAreaID")->text();
      return QDialog::Accepted;
    });
    test::Press(Qt::Key_Space);
    QCOMPARE(shownCode, code);

    const double width = ctl.Map1->extent().width();
    test::Press(Qt::Key_Plus);
    QCOMPARE(ctl.Map1->extent().width(), width / 2);
    QVERIFY(shape.contains(ctl.Map1->toMapPoint(mark.x() * 15.0, mark.y() * 15.0)));
    test::Press(Qt::Key_Minus);
    QCOMPARE(ctl.Map1->extent().width(), width);
    w.CloseWizard(0);
  }

  // The captions of the classification step and of the options step each give their field an
  // access key of their own, in English and in French: the method, the number of breaks and the
  // decimals; the title, the subtitle, the disclaimer and the label field. A screen reader hears
  // the step's combo box by its caption, the entry it shows as its value.
  void theCaptionsHaveAccessKeysAndNameTheirFields_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("step");
    for (int step : {1, 2}) {
      QTest::addRow("English, step %d", step) << QString() << step;
      QTest::addRow("French, step %d", step) << QString("French [fr]") << step;
    }
  }
  void theCaptionsHaveAccessKeysAndNameTheirFields() {
    QFETCH(QString, language);
    QFETCH(int, step);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "A.AreaLevel = 2"));
    const QString english = App().sLanguageCode;
    const auto restore = qScopeGuard([english] {
      App().sLanguageCode = english;
      ReadTranslateFile();
    });
    if (!language.isEmpty()) {
      App().sLanguageCode = language;
      ReadTranslateFile();
    }
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    Started(w);
    QVERIFY(test::Activate(&w));
    if (step == 2) {
      QVERIFY(test::TabTo(CmdNext(w)));
      test::Press(Qt::Key_Space);
    }
    QCOMPARE(w.CurrentStep(), step);
    const QList<QWidget*> fields =
        step == 1 ? QList<QWidget*>{ctl.cboBBreak, ctl.txtBreakCount, ctl.txtDec}
                  : QList<QWidget*>{ctl.txtMapTitle, ctl.txtMapSubTitle, ctl.txtDisclaimer, ctl.cmbLabelField};
    QList<QWidget*> captions;
    for (QLabel* l : w.findChildren<QLabel*>())
      if (QWidget* field = l->buddy(); field && field->isVisibleTo(&w) && fields.contains(field)) captions << l;
    QCOMPARE(captions.size(), fields.size());
    QComboBox* box = step == 1 ? ctl.cboBBreak : ctl.cmbLabelField;
    const auto caption = std::find_if(captions.begin(), captions.end(),
                                      [box](QWidget* l) { return static_cast<QLabel*>(l)->buddy() == box; });
    QVERIFY(caption != captions.end());
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(box);
    QVERIFY(heard);
    QCOMPARE(heard->text(QAccessible::Name), static_cast<QLabel*>(*caption)->text().remove('&'));
    QCOMPARE(heard->text(QAccessible::Value), box->currentText());
    const QStringList faults = test::AccessKeyFaults(&w, captions);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    w.CloseWizard(0);
  }

  // The keyboard alone: Tab reaches every control of each step and of each dialog the wizard
  // opens, and comes back round; Tab, Shift+Tab and Ctrl+Tab leave the legend grid; Enter on a
  // legend cell opens its editor; Tab in the disclaimer goes on instead of typing a tab.
  void everyControlIsReachedByTheKeyboard() {
    MapWizardRun run;
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    QVERIFY(test::Activate(&w));
    ctl.cboBBreak->setFocus();
    {
      const QStringList unreached = test::UnreachedByTab(&w);
      QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(", ")));
    }

    // Into the grid and out again, each way.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                         std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
      ctl.grdClassBreaks->setFocus();
      QTest::keyClick(ctl.grdClassBreaks, key, modifiers);
      QVERIFY2(QApplication::focusWidget() != ctl.grdClassBreaks, qPrintable(QString::number(int(modifiers))));
    }
    // Enter on a colour cell opens the colour dialog, as a click does.
    ctl.grdClassBreaks->setFocus();
    ctl.grdClassBreaks->setCurrentIndex(ctl.legend().index(1, 4));
    run.answers.Queue("dlgCommonDialog", QColor(10, 200, 30));
    QTest::keyClick(ctl.grdClassBreaks, Qt::Key_Return);
    QCOMPARE(run.answers.ShownKeys(), QStringList{"dlgCommonDialog"});
    QCOMPARE(ctl.legend().colour(2), QColor(10, 200, 30));
    QCOMPARE(w.CurrentStep(), 1);

    // The dialogs of step 1, opened by the keyboard and walked.
    QStringList unreached;
    auto walk = [&unreached](const char* key) {
      return [&unreached, key](QWidget* d) {
        const QStringList missing = test::WalkDialog(d);
        for (const QString& m : missing) unreached << QString::fromLatin1(key) + ": " + m;
        d->hide();
        return QVariant(int(QDialog::Rejected));
      };
    };
    run.answers.Clear();
    run.answers.QueueAction("frmMAPLabelCustomize", walk("frmMAPLabelCustomize"));
    ctl.grdClassBreaks->setFocus();
    ctl.grdClassBreaks->setCurrentIndex(ctl.legend().index(0, 0));
    QTest::keyClick(ctl.grdClassBreaks, Qt::Key_Space);
    run.answers.QueueAction("frmMAPPaletteCustomize", walk("frmMAPPaletteCustomize"));
    ctl.SSCmdLoadPalette->setFocus();
    QTest::keyClick(ctl.SSCmdLoadPalette, Qt::Key_Space);
    run.answers.QueueAction("frmMAPAdvanced", walk("frmMAPAdvanced"));
    ctl.cmdAdvanced->setFocus();
    QTest::keyClick(ctl.cmdAdvanced, Qt::Key_Space);
    QCOMPARE(run.answers.ShownKeys(), (QStringList{"frmMAPLabelCustomize", "frmMAPPaletteCustomize", "frmMAPAdvanced"}));
    QVERIFY(test::Activate(&w));

    // Step 2: Tab in the disclaimer leaves its text as it was.
    CmdNext(w)->setFocus();
    QTest::keyClick(CmdNext(w), Qt::Key_Space);
    QCOMPARE(w.CurrentStep(), 2);
    const QString disclaimer = ctl.txtDisclaimer->toPlainText();
    ctl.txtDisclaimer->setFocus();
    QTest::keyClick(ctl.txtDisclaimer, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != ctl.txtDisclaimer);
    QCOMPARE(ctl.txtDisclaimer->toPlainText(), disclaimer);
    ctl.txtDisclaimer->setFocus();
    QTest::keyClick(ctl.txtDisclaimer, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(QApplication::focusWidget() != ctl.txtDisclaimer);
    QCOMPARE(ctl.txtDisclaimer->toPlainText(), disclaimer);
    // The layout buttons are one group: the arrows move between them and choose.
    ctl.SSRibLayout[0]->setFocus();
    QTest::keyClick(ctl.SSRibLayout[0], Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), ctl.SSRibLayout[1]);
    QVERIFY(ctl.SSRibLayout[1]->isChecked());
    QCOMPARE(w.MapLayout(), QString("Vertical"));
    // Letters typed into the label field list pick nothing and keep the label settings (made
    // at the map step).
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 2);
    QVERIFY(w.LabelSettingsCurrent());
    const int field = ctl.cmbLabelField->currentIndex();
    ctl.cmbLabelField->setFocus();
    QTest::keyClicks(ctl.cmbLabelField, "adu");
    QCOMPARE(ctl.cmbLabelField->currentIndex(), field);
    QVERIFY(w.LabelSettingsCurrent());
    ctl.txtMapTitle->setFocus();
    {
      const QStringList unreached = test::UnreachedByTab(&w);
      QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(", ")));
    }
    run.answers.QueueAction("frmMAPAdvLbl", walk("frmMAPAdvLbl"));
    ctl.cmdAdvField->setFocus();
    QTest::keyClick(ctl.cmdAdvField, Qt::Key_Space);
    QVERIFY(test::Activate(&w));

    // Step 3: the map's commands, and the layer window.
    CmdNext(w)->setFocus();
    QTest::keyClick(CmdNext(w), Qt::Key_Space);
    QCOMPARE(w.CurrentStep(), 3);
    CmdNext(w)->setFocus();
    {
      const QStringList unreached = test::UnreachedByTab(&w);
      QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(", ")));
    }
    run.answers.QueueAction("frmMAPCustomize", walk("frmMAPCustomize"));
    ctl.SSCmdCustomize->setFocus();
    QTest::keyClick(ctl.SSCmdCustomize, Qt::Key_Space);
    QCOMPARE(run.answers.ShownKeys().last(), QString("frmMAPCustomize"));
    QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(", ")));
    w.CloseWizard(0);
  }

  void noLayerStaysOnTheThemeStep() {
    MapWizardRun run;
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    while (ctl.Map1->layers().count() > 0) ctl.Map1->layers().remove(0);
    run.answers.Queue("222", "OK");
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(run.answers.ShownKeys(), QStringList{"222"});
    QCOMPARE(w.CurrentStep(), 1);
    QVERIFY(ctl.cmbLabelField->count() == 0);
    w.CloseWizard(0);
  }

  // The legend's cell dialogs, driven as a user would: a bound typed in its dialog recounts the
  // classes; letters are no bound; a size of 0 changes nothing; a label takes its text and its
  // font with the size capped at 20; the fill picker's last button sets style 7.
  void cellDialogsEditTheLegend() {
    MapWizardRun run;
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    MapLegend& l = ctl.legend();
    auto typeBound = [&](const QString& text) {
      run.answers.QueueAction("frmMAPFrom_To", [text](QWidget* d) {
        auto* dialog = qobject_cast<frmMAPFrom_To*>(d);
        test::Child<QLineEdit>(dialog, "txtBreak")->clear();
        QTest::keyClicks(test::Child<QLineEdit>(dialog, "txtBreak"), text);
        QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        return QVariant();
      });
    };
    const QString to1 = l.cellText(1, 2), count2 = l.cellText(2, 3);
    // Letters are no bound: told in a box, the dialog stays open; Cancel then changes nothing.
    bool stayed = false;
    run.answers.QueueAction("frmMAPFrom_To", [&run, &stayed](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPFrom_To*>(d);
      dialog->show();
      test::Child<QLineEdit>(dialog, "txtBreak")->clear();
      QTest::keyClicks(test::Child<QLineEdit>(dialog, "txtBreak"), "abc");
      run.answers.Queue("MAP BOUND NOT A NUMBER", "OK");
      QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
      stayed = dialog->isVisible() && dialog->result() != QDialog::Accepted;
      QTest::mouseClick(test::Child<QPushButton>(dialog, "CmdCancel"), Qt::LeftButton);
      return QVariant();
    });
    ctl.PressCell(1, 2);
    QVERIFY(run.answers.ShownKeys().contains("MAP BOUND NOT A NUMBER"));
    QVERIFY(stayed);
    QCOMPARE(l.cellText(1, 2), to1);
    // A new upper bound of class 1 (continuous): class 1 and the classes after it recount.
    const double low = l.cellText(1, 1).toDouble(), high = l.cellText(l.classCount(), 2).toDouble();
    const QString bound = QString::number(std::floor((low + high) / 2));
    typeBound(bound);
    ctl.PressCell(1, 2);
    QCOMPARE(l.cellText(1, 2).toDouble(), bound.toDouble());
    for (int r = 1; r <= l.classCount(); ++r) {
      sql::Recordset rs = cnQuorSel().Query(
          "SELECT count(*) FROM _MapData WHERE CAST(DataValue AS REAL) BETWEEN ? AND ?",
          {l.cellText(r, 1).toDouble(), l.cellText(r, 2).toDouble()});
      QCOMPARE(l.cellText(r, 3), rs.Value(0).toString());
    }
    QVERIFY(l.cellText(2, 3) != count2 || l.cellText(2, 1) != QString());

    // The label dialog: text and font, a 24-point font kept at 20.
    run.answers.QueueAction("frmMAPLabelCustomize", [&](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPLabelCustomize*>(d);
      QFont big("Liberation Serif", 24);
      big.setItalic(true);
      run.answers.Queue("dlgCommonDialog", big);
      QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdLblFont"), Qt::LeftButton);
      test::Child<QLineEdit>(dialog, "txtLabelModify")->setText("Lowest");
      QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    ctl.PressCell(1, 0);
    QCOMPARE(l.cellText(1, 0), QString("Lowest"));
    QCOMPARE(l.cell(1, 0).font->pointSizeF(), 20.0);
    QVERIFY(l.cell(1, 0).font->italic());
    // Cancel leaves the label.
    run.answers.QueueAction("frmMAPLabelCustomize", [](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPLabelCustomize*>(d);
      test::Child<QLineEdit>(dialog, "txtLabelModify")->setText("Other");
      QTest::mouseClick(test::Child<QPushButton>(dialog, "CmdCancel"), Qt::LeftButton);
      return QVariant();
    });
    ctl.PressCell(1, 0);
    QCOMPARE(l.cellText(1, 0), QString("Lowest"));

    // The fill picker: the twelfth button gives style 7, the fifth the solid 0.
    int fillCol = -1;
    for (int c = 5; c < l.cols(); ++c)
      if (l.symbolColumn(c) == LegendEditor::FillStyle) fillCol = c;
    QVERIFY(fillCol > 0);
    for (const auto& [name, code] : {std::pair{"SSCommandP12", "7"}, std::pair{"SSCommandP11", "8"}, std::pair{"SSCommandP5", "0"}}) {
      const QString button = QString::fromLatin1(name);
      run.answers.QueueAction("frmPStyle", [button](QWidget* d) {
        // The solid button shows its pattern filled, on white, in a thin outline.
        const QImage solid = d->findChild<QToolButton*>("SSCommandP1")->icon().pixmap(28, 18).toImage();
        if (solid.pixelColor(14, 9) != QColor(40, 70, 130) || solid.pixelColor(0, 0) != QColor(Qt::white))
          return QVariant();
        auto* b = d->findChild<QToolButton*>(button);
        if (b) QTest::mouseClick(b, Qt::LeftButton);
        return QVariant();
      });
      ctl.PressCell(2, fillCol);
      QCOMPARE(l.cellText(2, fillCol), QString(code));
    }
    w.CloseWizard(0);
  }

  // A palette saved through the wizard and loaded back through the picker gives the same
  // legend; a damaged palette says so and leaves the legend as it was.
  void paletteSavedAndLoadedBack() {
    QTemporaryDir appDir;
    QString savedAppPath;
    MapWizardRun run("A.AreaLevel = 2", [&] {
      SettingsRef().sAppDataFolder = "Palettes";
      savedAppPath = App().sAppPath;
    });
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    App().sAppPath = appDir.path();
    MapLegend& l = ctl.legend();
    auto snapshot = [&] {
      QStringList rows;
      for (int r = 1; r < l.rows(); ++r)
        rows << l.cellText(r, 0) + "|" + l.cellText(r, 1) + "|" + l.cellText(r, 2) + "|" + l.colour(r).name();
      return rows;
    };
    const QStringList saved = snapshot();
    const QString file = appDir.filePath("Palettes/Mine.plf");
    run.answers.Queue("dlgCommonDialog", appDir.filePath("Palettes/Mine"));
    QTest::mouseClick(ctl.SSCmdSavePalette, Qt::LeftButton);
    QVERIFY(QFile::exists(file));
    // The legend changed, then the palette loaded back through the picker.
    for (int r = 1; r <= l.classCount(); ++r) l.setColourCell(r, QColor(5, 5, 5));
    l.SetLabel(1, "changed", std::nullopt);
    run.answers.QueueAction("frmMAPPaletteCustomize", [](QWidget* d) {
      auto* picker = qobject_cast<frmMAPPaletteCustomize*>(d);
      if (test::Child<QPushButton>(picker, "cmdOK")->isEnabled()) return QVariant();  // OK waits for a file
      const QList<QListWidgetItem*> items =
          test::Child<QListWidget>(picker, "FileSourcePath")->findItems("Mine.plf", Qt::MatchExactly);
      if (items.isEmpty()) return QVariant();
      items.front()->setSelected(true);
      QTest::mouseClick(test::Child<QPushButton>(picker, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.SSCmdLoadPalette, Qt::LeftButton);
    QCOMPARE(snapshot(), saved);

    // A damaged palette: the box, and the legend stays.
    QFile damaged(appDir.filePath("Palettes/Broken.plf"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    QFile mine(file);
    QVERIFY(mine.open(QIODevice::ReadOnly));
    damaged.write(mine.readAll().replace("Color            : 1", "Color            : x"));
    damaged.close();
    run.answers.QueueAction("frmMAPPaletteCustomize", [](QWidget* d) {
      auto* picker = qobject_cast<frmMAPPaletteCustomize*>(d);
      const QList<QListWidgetItem*> items =
          test::Child<QListWidget>(picker, "FileSourcePath")->findItems("Broken.plf", Qt::MatchExactly);
      if (items.isEmpty()) return QVariant();
      // A double click chooses the file and takes it.
      items.front()->setSelected(true);
      emit test::Child<QListWidget>(picker, "FileSourcePath")->itemDoubleClicked(items.front());
      return QVariant();
    });
    run.answers.Queue("PALETTE NOT LOADED", "OK");
    QTest::mouseClick(ctl.SSCmdLoadPalette, Qt::LeftButton);
    QVERIFY(run.answers.ShownKeys().contains("PALETTE NOT LOADED"));
    QCOMPARE(snapshot(), saved);
    // Cancel in the picker turns every part off; the next opening shows them off.
    run.answers.QueueAction("frmMAPPaletteCustomize", [](QWidget* d) {
      QTest::mouseClick(test::Child<QPushButton>(d, "CmdCancel"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.SSCmdLoadPalette, Qt::LeftButton);
    bool anyOn = true;
    run.answers.QueueAction("frmMAPPaletteCustomize", [&anyOn](QWidget* d) {
      auto* picker = qobject_cast<frmMAPPaletteCustomize*>(d);
      anyOn = false;
      for (QCheckBox* c : picker->findChildren<QCheckBox*>(QRegularExpression("^chkLabelColour\\d$")))
        anyOn = anyOn || c->isChecked();
      return QVariant(0);
    });
    QTest::mouseClick(ctl.SSCmdLoadPalette, Qt::LeftButton);
    QVERIFY(!anyOn);

    // Save never suggests the default palette: one Enter would replace it. It suggests a name no
    // palette of the folder has yet.
    QVERIFY(QDir().mkpath(appDir.filePath("Palettes")));
    QFile defaults(appDir.filePath("Palettes/Default.plf"));
    QVERIFY(defaults.open(QIODevice::WriteOnly));
    defaults.write("kept");
    defaults.close();
    QFile first(appDir.filePath("Palettes/Palette1.plf"));
    QVERIFY(first.open(QIODevice::WriteOnly));
    first.close();
    run.answers.Clear();
    run.answers.Queue("dlgCommonDialog", QString());
    QTest::mouseClick(ctl.SSCmdSavePalette, Qt::LeftButton);
    QCOMPARE(run.answers.Shown().size(), 1);
    QCOMPARE(run.answers.Shown().front().kind, QString("save-file"));
    QCOMPARE(QFileInfo(run.answers.Shown().front().text).fileName(), QString("Palette2.plf"));
    QFile still(appDir.filePath("Palettes/Default.plf"));
    QVERIFY(still.open(QIODevice::ReadOnly));
    QCOMPARE(still.readAll(), QByteArray("kept"));

    // A palette saved in another folder is loaded through the picker's Browse, which opens in
    // that folder.
    QTemporaryDir elsewhere;
    const QString away = elsewhere.filePath("Away.plf");
    run.answers.Queue("dlgCommonDialog", away);
    QTest::mouseClick(ctl.SSCmdSavePalette, Qt::LeftButton);
    QVERIFY(QFile::exists(away));
    l.SetLabel(1, "changed again", std::nullopt);
    run.answers.QueueAction("frmMAPPaletteCustomize", [&run, away](QWidget* d) {
      auto* picker = qobject_cast<frmMAPPaletteCustomize*>(d);
      for (QCheckBox* c : picker->findChildren<QCheckBox*>(QRegularExpression("^chkLabelColour\\d$")))
        c->setChecked(true);
      run.answers.Queue("dlgCommonDialog", away);
      QTest::mouseClick(test::Child<QPushButton>(picker, "cmdBrowse"), Qt::LeftButton);
      QTest::mouseClick(test::Child<QPushButton>(picker, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.SSCmdLoadPalette, Qt::LeftButton);
    QCOMPARE(l.cellText(1, 0), saved.front().section('|', 0, 0));
    // Browse opened where the palette was last saved.
    QStringList browsedFrom;
    for (const auto& shown : run.answers.Shown())
      if (shown.kind == "open-file") browsedFrom << shown.text;
    QCOMPARE(browsedFrom, QStringList{QDir(elsewhere.path()).absolutePath()});
    App().sAppPath = savedAppPath;
    w.CloseWizard(0);
  }

  // The advanced dialog: another indicator refills _MapData and the legend, the map reloads;
  // a shapefile browsed from another folder is the one the map loads.
  void advancedDialogChangesTheThemeAndTheBaseMap() {
    MapWizardRun run("A.AreaLevel = 2", {}, "1 = 1");  // every indicator
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    const QString before = w.Theme().ThemeIndicator;
    QString chosen;
    bool okDisabledAtFirst = false;
    run.answers.QueueAction("frmMAPAdvanced", [&](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPAdvanced*>(d);
      okDisabledAtFirst = !test::Child<QPushButton>(dialog, "cmdOK")->isEnabled();
      chosen = ChooseAnotherIndicator(dialog, before);
      QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.cmdAdvanced, Qt::LeftButton);
    QVERIFY(okDisabledAtFirst);
    QVERIFY(!chosen.isEmpty() && chosen != before);
    QCOMPARE(w.Theme().ThemeIndicator, chosen);
    QVERIFY(w.Theme().ThemeChosen);
    QCOMPARE(test::DataViewFixture::Rows("SELECT DISTINCT Indicator FROM _MapData"), QStringList{chosen});
    QVERIFY(ctl.Map1->layers().count() > 0);

    // Browse: World's files copied elsewhere under another name.
    QTemporaryDir elsewhere;
    const QString maps = App().sAppPath + "/Maps/";
    for (const char* ext : {".shp", ".shx", ".dbf"})
      QVERIFY(QFile::copy(maps + "World" + ext, elsewhere.filePath(QString("Away") + ext)));
    run.answers.QueueAction("frmMAPAdvanced", [&](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPAdvanced*>(d);
      run.answers.Queue("dlgCommonDialog", elsewhere.filePath("Away.shp"));
      QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdBrowse"), Qt::LeftButton);
      QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.cmdAdvanced, Qt::LeftButton);
    QCOMPARE(w.Theme().BaseMapFile, QString("Away.shp"));
    bool found = false;
    for (const MapFileRow& row : MapWizardShared().vMapData) found = found || (row.file == "Away.shp" && QDir(row.folder) == QDir(elsewhere.path()));
    QVERIFY(found);
    QCOMPARE(ctl.Map1->layers().item(0)->name, QString("Away"));
    QCOMPARE(maps::MapModule().sMapLayerFile, QDir::cleanPath(elsewhere.path()));
    w.CloseWizard(0);
  }

  // A new theme of the advanced dialog is read beside the window, the theme's step and Next
  // waiting meanwhile. Stopped on the way, by Esc or by Cancel (which then closes nothing), the
  // wizard keeps the theme it had, as the user sees it and as _MapData holds it, and says it
  // stopped in the status bar. Read whole beside the window, the same choice takes the new theme.
  void stoppingAThemeReloadKeepsTheTheme() {
    MapWizardRun run("A.AreaLevel = 2", {}, "1 = 1");  // every indicator
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    const QString mapData = "SELECT _MapDataID || '|' || AreaID || '|' || Indicator || '|' || DataValue FROM _MapData ORDER BY 1";
    auto shown = [&w, &ctl] {
      const MapTheme& t = w.Theme();
      QStringList seen{t.ThemeIndicator,
                       t.ThemeSubgroup,
                       t.ThemeUnit,
                       t.BaseMapFile,
                       ctl.txtMapTitle->text(),
                       ctl.txtMapSubTitle->text(),
                       ctl.txtLegendTitle->text(),
                       ctl.txtMinValue->text(),
                       ctl.txtMaxValue->text(),
                       QString::number(CmdNext(w)->isEnabled())};
      for (int r = 0; r < ctl.legend().rows(); ++r)
        for (int c = 0; c <= 3; ++c) seen << ctl.legend().cellText(r, c);
      for (int i = 0; i < ctl.Map1->layers().count(); ++i) seen << ctl.Map1->layers().item(i)->name;
      for (const MapFileRow& row : MapWizardShared().vMapData) seen << row.file;
      return seen;
    };
    const QStringList before = shown();
    const QStringList rowsBefore = test::DataViewFixture::Rows(mapData);
    QString chosen;
    auto chooseAnother = [&run, &chosen, &w] {
      run.answers.QueueAction("frmMAPAdvanced", [&chosen, &w](QWidget* d) {
        auto* dialog = qobject_cast<frmMAPAdvanced*>(d);
        chosen = ChooseAnotherIndicator(dialog, w.Theme().ThemeIndicator);
        QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        return QVariant();
      });
    };
    {
      // The worker's every row of Data slow to read.
      testsupport::SlowWorkerData slow(20000);
      QVERIFY(slow.ok());
      const std::pair<const char*, std::function<void()>> stops[] = {
          {"Esc", [&w] { QTest::keyClick(&w, Qt::Key_Escape); }},
          {"Cancel", [&w] { QTest::mouseClick(CmdCancel(w), Qt::LeftButton); }}};
      for (const auto& [name, stop] : stops) {
        slow.ResetCount();
        chooseAnother();
        QTest::mouseClick(ctl.cmdAdvanced, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(slow.Reads() >= 10, 20000);
        QVERIFY2(w.Reloading() && QuorSelReads().Busy(), name);
        QVERIFY2(!ctl.cmdAdvanced->isEnabled() && !ctl.cmdApply->isEnabled() && !CmdNext(w)->isEnabled(), name);
        stop();
        QTRY_VERIFY_WITH_TIMEOUT(!QuorSelReads().Busy(), 20000);
        QVERIFY2(!w.Reloading(), name);
        QVERIFY2(w.isVisible(), name);
        QCOMPARE(shown(), before);
        QCOMPARE(test::DataViewFixture::Rows(mapData), rowsBefore);
        QCOMPARE(StatusBar1(w)->PanelText(1), GetString("MAP RELOAD STOPPED"));
        QVERIFY2(ctl.cmdAdvanced->isEnabled() && CmdNext(w)->isEnabled(), name);
      }
      QVERIFY(!run.answers.ShownKeys().contains("007"));
    }
    // Read whole on the worker: the new theme, in _MapData and in the titles.
    testsupport::SlowWorkerData worker(0);
    QVERIFY(worker.ok());
    chooseAnother();
    QTest::mouseClick(ctl.cmdAdvanced, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Reloading(), 60000);
    QVERIFY(!chosen.isEmpty() && chosen != before[0]);
    QCOMPARE(w.Theme().ThemeIndicator, chosen);
    QCOMPARE(test::DataViewFixture::Rows("SELECT DISTINCT Indicator FROM _MapData"), QStringList{chosen});
    QCOMPARE(ctl.txtMapTitle->text(), chosen);
    QVERIFY(ctl.Map1->layers().count() > 0);
    w.CloseWizard(0);
  }

  // A palette that cannot be written is one failure: recorded and logged under its command with
  // its message, and told in its one box.
  void aPaletteThatCannotBeSavedIsToldOnce() {
    QTemporaryDir dir;
    MapWizardRun run;
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    BindErrorDisplay();
    ClearLastError();
    const QString path = dir.filePath("gone/Mine.plf");
    run.answers.Queue("dlgCommonDialog", path);
    run.answers.Queue("PALETTE NOT SAVED", "OK");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error -?\\d+ in SavePalleteLabel: "));
    QTest::mouseClick(ctl.SSCmdSavePalette, Qt::LeftButton);
    QCOMPARE(run.answers.ShownKeys(), (QStringList{"dlgCommonDialog", "PALETTE NOT SAVED"}));
    QCOMPARE(ErrorCount(), 1);
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, QString("SavePalleteLabel"));
    QCOMPARE(e.messageKey, QString("PALETTE NOT SAVED"));
    QVERIFY(e.code != 0);
    QVERIFY(!QFile::exists(path));
    w.CloseWizard(0);
  }

  // A preview with no workbook left to hand on is one failure: recorded and logged under Next
  // with its message, told in its one box; the step stays and the gallery is not shown.
  void aMapWithoutItsWorkbookIsRecordedAndToldOnce() {
    int handOffs = 0;
    MapWizardRun run("A.AreaLevel = 2", [&] {
      SettingsRef().sMapTemplate = "Map Wizard";
      BindGalleryDialog([&](QWidget*, GalleryHandOff&) {
        ++handOffs;
        return 0;
      });
    });
    QVERIFY(run.Start());
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    for (int step = 1; step < 4; ++step) QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 4);
    ctl.fraExcel->View()->SetWorkbook(nullptr);
    CloseExcel();
    BindErrorDisplay();
    ClearLastError();
    run.answers.Clear();
    run.answers.Queue("MAP NOT SAVED", "OK");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error -?\\d+ in CmdNext_Click: "));
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    BindErrorSink({});
    QCOMPARE(run.answers.ShownKeys(), QStringList{"MAP NOT SAVED"});
    QCOMPARE(ErrorCount(), 1);
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, QString("CmdNext_Click"));
    QCOMPARE(e.messageKey, QString("MAP NOT SAVED"));
    QVERIFY(e.code != 0);
    QCOMPARE(w.CurrentStep(), 4);
    QCOMPARE(handOffs, 0);
    BindGalleryDialog({});
    w.CloseWizard(0);
  }

  void missingMapFileAsksAndIgnoreDrawsTheOthers() {
    bool lost = false;  // the level 3 areas' map file
    MapWizardRun run("A.AreaLevel IN (2, 3)", [&] {
      lost = cnQuorSel().Execute("UPDATE _SelArea SET MapFile = 'Nowhere.shp' WHERE AreaLevel = 3");
    });
    QVERIFY(lost);
    QVERIFY(run.ok());
    // Step 1 behind the question is drawn as it is laid out after the start: the settings at
    // their own height, the legend title box where it stays.
    frmMapWizard& w = *run.w;
    const test::MapWizardControls& ctl = *run.ctl;
    w.resize(900, 640);
    QRect rangeAsked, titleAsked;
    QImage stepAsked;
    run.answers.QueueAction("235", [&](QWidget*) {
      rangeAsked = ctl.frmRange->geometry();
      titleAsked = QRect(ctl.txtLegendTitle->mapTo(ctl.Frame[0], QPoint(0, 0)), ctl.txtLegendTitle->size());
      stepAsked = ctl.Frame[0]->grab().toImage();
      return QVariant("Ignore");
    });
    QVERIFY(run.Start());
    QCOMPARE(run.answers.ShownKeys(), QStringList{"235"});
    QCOMPARE(rangeAsked, ctl.frmRange->geometry());
    const QRect title(ctl.txtLegendTitle->mapTo(ctl.Frame[0], QPoint(0, 0)), ctl.txtLegendTitle->size());
    QCOMPARE(titleAsked, title);
    QCOMPARE(stepAsked.pixelColor(title.center()), ctl.txtLegendTitle->palette().color(QPalette::Base));
    QCOMPARE(ctl.Map1->layers().count(), 1);
    QCOMPARE(ctl.Map1->layers().item(0)->name, QString("World"));
    QCOMPARE(w.Theme().BaseMapFile, QString("World.shp"));
    w.CloseWizard(0);
  }
};

QTEST_MAIN(frmMapWizardTest)
#include "frmMapWizardTest.moc"
