// The map wizard on the sample database, driven as a user would: the start sequence fills the
// legend once and leaves the method list on "Continuous" with Apply disabled; a changed setting
// enables Apply; Next saves the legend and the map shows each area in its class's colour, areas
// without data in the missing-data colour; a missing map file asks "235" and Ignore draws the
// others; Cancel asks "007", No keeps the wizard and Yes closes it.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "dataview/DataViewFixture.h"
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
    QVERIFY(!w.CmdNext->isEnabled());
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
