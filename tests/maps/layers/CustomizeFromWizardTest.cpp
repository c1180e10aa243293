// The layer and label dialogs reached from the map wizard on the sample database: at step 3
// Customize adds a point layer from a folder of its own, keeps it and moves it down, and OK leaves
// it on the map in that order; the next wizard brings it back from its folder; the advanced labels
// dialog of step 2 fills _MapData.AdvancedLabels from the fields chosen; labels turned on in the
// layer window are the map's one labels switch, which the label button then turns off.
#include <QDir>
#include <QListWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "dataview/DataViewFixture.h"
#include "maps/display/MapTools.h"
#include "maps/MapFixtures.h"
#include "maps/layers/LabelDialogs.h"
#include "maps/layers/MapState.h"
#include "maps/layers/frmMAPCustomize.h"
#include "maps/wizard/frmMapWizard.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "support/FindChild.h"
#include "support/StateReset.h"
#include "support/FailureLog.h"
#include "support/WizardControls.h"
#include "ui/Messages.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

// The checks in here return from this helper alone when they fail, so the calling test runs on
// with the wizard at whatever step it reached. Two Next clicks lead from step 1 to the map at step
// 3.
void ToMap(frmMapWizard& w) {
  w.show();
  // The clicks must wait for this: the macro keeps the event loop running and polls for up to 20
  // seconds.
  QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
  QTest::mouseClick(CmdNext(w), Qt::LeftButton);
  QTest::mouseClick(CmdNext(w), Qt::LeftButton);
  QCOMPARE(w.CurrentStep(), 3);
  QVERIFY(test::Child<QPushButton>(&w, "SSCmdCustomize")->isVisible());
}

// The map belongs to the wizard, so the reference is good only while that wizard lives.
mapcontrol::MapControl& MapOf(const frmMapWizard& w) { return *test::Child<mapcontrol::MapControl>(&w, "Map1"); }

// Index 0 is the top layer, so the list reads from the top of the map downwards.
QStringList Names(const mapcontrol::MapControl& map) {
  QStringList n;
  for (int i = 0; i < map.layers().count(); ++i) n << map.layers().item(i)->name;
  return n;
}

}  // namespace

// Answers are queued before the click that opens a dialog, because the queued action plays the
// user while that click is still being handled. The checks on the wizard follow once the click
// returns.
class CustomizeFromWizardTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void customizeKeepsALayerForTheNextMap() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(test::SelectWithMaps(fx));
    // Declared outside both blocks: the second wizard reads the kept layer from this folder again,
    // so it must outlast the first.
    QTemporaryDir dir;
    QVERIFY(test::WriteTowns(dir.filePath("Towns.shp")));
    responder::ScopedResponder answers;
    QStringList before;
    {
      // The block destroys the first wizard before the next one is built, so the layer can only
      // come back from what was saved.
      frmMapWizard w{DataFilter{}};
      ToMap(w);
      before = Names(MapOf(w));
      QVERIFY(!before.isEmpty());
      // Used up inside the action below, when its Add button asks for a file.
      answers.Queue("cmdAddLayers", dir.filePath("Towns.shp"));
      answers.QueueAction("frmMAPCustomize", [](QWidget* d) {
        auto* c = static_cast<maps::frmMAPCustomize*>(d);
        QTest::mouseClick(test::Child<QPushButton>(c, "cmdAddLayers"), Qt::LeftButton);
        // Layer i stands in grid row i + 2, so row 2 is the top layer, here the Towns just added.
        // The click goes to the logic directly, hence the Sync before the window's own buttons are
        // used.
        c->logic().MouseDown(1, 2, maps::kColKeep, false);
        c->Sync();
        QTest::mouseClick(test::Child<QPushButton>(c, "SSCmdDemoteLayer"), Qt::LeftButton);
        QTest::mouseClick(test::Child<QPushButton>(c, "cmdDone"), Qt::LeftButton);
        return QVariant();
      });
      QTest::mouseClick(test::Child<QPushButton>(&w, "SSCmdCustomize"), Qt::LeftButton);
      QCOMPARE(answers.Unanswered(), QStringList());
      // Demoted once from the top: with A, B before, the map now holds A, Towns, B.
      QCOMPARE(Names(MapOf(w)), QStringList(before.mid(0, 1)) << "Towns" << before.mid(1));
      QVERIFY(w.LabelSettingsCurrent());
      QVERIFY(maps::MapModule().layers.IsAlignedWith(MapOf(w).layers()));
    }
    QVERIFY(QFile::exists(App().sAppPath + "/Maps/LoadChkSHP.chk"));
    {
      frmMapWizard w{DataFilter{}};
      ToMap(w);
      // The kept layer is not on a fresh map yet; it comes back when Customize is opened.
      QCOMPARE(Names(MapOf(w)), before);
      answers.QueueAction("frmMAPCustomize", [](QWidget* d) {
        QTest::mouseClick(test::Child<QPushButton>(d, "cmdDone"), Qt::LeftButton);
        return QVariant();
      });
      QTest::mouseClick(test::Child<QPushButton>(&w, "SSCmdCustomize"), Qt::LeftButton);
      // It returns on top, not in the second place it was moved down to.
      QCOMPARE(Names(MapOf(w)), QStringList{"Towns"} << before);
      QCOMPARE(maps::MapModule().layers.Entry(0).value()->keep, QString("1"));
      QCOMPARE(maps::MapModule().layers.Entry(0).value()->sourceFolder, QDir(dir.path()).absolutePath());
    }
  }

  // A shapefile the map cannot read, added in the layer window of the map wizard, is one
  // failure: recorded with the message the user reads, logged, and told in that one box naming
  // the file and the reader's reason, no error-number box before it; the map stays as it was.
  void aLayerThatCannotBeReadIsToldOnce_data() {
    // The row's text is also the switch in the test body; "no table" is its else branch.
    QTest::addColumn<QString>("damage");
    QTest::newRow("random bytes") << "random bytes";
    QTest::newRow("cut short") << "cut short";
    QTest::newRow("no table") << "no table";
  }
  void aLayerThatCannotBeReadIsToldOnce() {
    QFETCH(QString, damage);
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(test::SelectWithMaps(fx));
    QTemporaryDir dir;
    const QString towns = dir.filePath("Towns.shp");
    QVERIFY(test::WriteTowns(towns));
    if (damage == "random bytes") {
      QByteArray bytes;
      // A fixed formula gives the same bytes on every run: 11, 48, 85, and at i = 7, 270 % 251 =
      // 19.
      for (int i = 0; i < 700; ++i) bytes += char((i * 37 + 11) % 251);
      for (const char* ext : {"shp", "shx", "dbf"}) {
        QFile f(dir.filePath(QString("Towns.") + ext));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.left(ext == QLatin1String("shp") ? 700 : 140));
      }
    } else if (damage == "cut short") {
      QFile f(towns);
      QVERIFY(f.open(QIODevice::ReadWrite));
      // The index and the table keep their full length, so they still describe records the
      // shortened file has lost.
      QVERIFY(f.resize(f.size() / 2));
    } else {
      QVERIFY(QFile::remove(dir.filePath("Towns.dbf")));
    }
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    ToMap(w);
    const QStringList before = Names(MapOf(w));
    // Set up after the map stands and before the layer is added, so that the failure falls within
    // its life.
    const test::FailureLog failures;
    const QStringList& log = failures.Lines();
    QList<responder::Request> shown;
    // Starts at a value no count can have, so the check for 1 fails if the action never runs.
    int errors = -1;
    ErrorRecord e;
    QStringList during;
    answers.Queue("cmdAddLayers", towns);
    // Answers the next box whatever its key, so an unexpected box does not block the test; the
    // checks below tell which one came.
    answers.Queue("*", "OK");
    answers.QueueAction("frmMAPCustomize", [&](QWidget* d) {
      auto* c = static_cast<maps::frmMAPCustomize*>(d);
      // Clears what opening the wizard may have left, so the count and the record below come from
      // this one click.
      ClearLastError();
      const qsizetype n = answers.Shown().size();
      QTest::mouseClick(test::Child<QPushButton>(c, "cmdAddLayers"), Qt::LeftButton);
      // Skips the requests shown earlier, the layer window's own among them, leaving the file
      // choice and the message.
      shown = answers.Shown().mid(n);
      errors = ErrorCount();
      e = LastError();
      // Taken while the layer window is still open, before Done can touch the map.
      during = Names(MapOf(w));
      QTest::mouseClick(test::Child<QPushButton>(c, "cmdDone"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(test::Child<QPushButton>(&w, "SSCmdCustomize"), Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].key, QString("cmdAddLayers"));
    QCOMPARE(shown[1].kind, QString("message"));
    QCOMPARE(errors, 1);
    QCOMPARE(e.procedure, QString("AddLayer"));
    QCOMPARE(e.messageKey, QString("MAP LAYER UNREADABLE"));
    QVERIFY(e.code != 0 && !e.description.isEmpty());
    QCOMPARE(shown[1].text, GetString("MAP LAYER UNREADABLE").arg("Towns.shp") + "\n\n" + e.description);
    const QString line = QString("Error %1 in AddLayer: %2").arg(e.code).arg(e.description);
    QVERIFY2(log.contains(line), qPrintable(log.join('\n')));
    QCOMPARE(during, before);
  }

  // The labels turned on in the layer window show on the map's label button, and its first
  // press turns them off: the map keeps one labels switch.
  void labelsTurnedOnInCustomizeAreTurnedOffByTheLabelButton() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(test::SelectWithMaps(fx));
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    ToMap(w);
    QVERIFY(!w.LabelsShown());
    // This dialog opens from within the layer window's action, so its answer has to be waiting
    // already. setChecked does not emit clicked, which is why the handler is called by hand.
    answers.QueueAction("frmMapLabels", [](QWidget* d) {
      auto* labels = static_cast<maps::frmMapLabels*>(d);
      test::Child<QCheckBox>(labels, "chkLabel")->setChecked(true);
      labels->chkLabel_Click();
      QTest::mouseClick(test::Child<QPushButton>(labels, "cmdOKLabel"), Qt::LeftButton);
      return QVariant();
    });
    answers.QueueAction("frmMAPCustomize", [](QWidget* d) {
      auto* c = static_cast<maps::frmMAPCustomize*>(d);
      c->logic().MouseDown(1, 2, maps::kColLabel, false);  // the theme layer's labels cell
      c->Sync();
      QTest::mouseClick(test::Child<QPushButton>(c, "cmdDone"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(test::Child<QPushButton>(&w, "SSCmdCustomize"), Qt::LeftButton);
    QCOMPARE(answers.Unanswered(), QStringList());
    QVERIFY(w.LabelsShown());
    // The two buttons take turns: CmdToolBar_7 shows while labels are on, CmdToolBar_6 while they
    // are off.
    QVERIFY(test::Child<QToolButton>(&w, "CmdToolBar_7")->isVisible());
    QVERIFY(!test::Child<QToolButton>(&w, "CmdToolBar_6")->isVisible());
    QStringList drawn;
    MapOf(w).setLabelObserver([&](const mapcontrol::DrawnLabel& l) { if (l.drawn) drawn << l.text; });
    MapOf(w).refresh();
    MapOf(w).finishDrawing();  // the map draws in turns
    QVERIFY(!drawn.isEmpty());
    // Drops the labels of the first drawing, so anything found after the click was drawn by it.
    drawn.clear();
    QTest::mouseClick(test::Child<QToolButton>(&w, "CmdToolBar_7"), Qt::LeftButton);
    QVERIFY(!w.LabelsShown());
    QVERIFY(test::Child<QToolButton>(&w, "CmdToolBar_6")->isVisible());
    QVERIFY(drawn.isEmpty());
    // The observer holds a reference to drawn, which is destroyed before the wizard and its map,
    // so it must be taken off first.
    MapOf(w).setLabelObserver({});
  }

  void advancedLabelsFromTheOptionsStep() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(test::SelectWithMaps(fx));
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
    // One Next only: the advanced labels button is on step 2.
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QVERIFY(test::Child<QPushButton>(&w, "cmdAdvField")->isVisible());
    answers.QueueAction("frmMAPAdvLbl", [](QWidget* d) {
      auto* a = static_cast<maps::frmMAPAdvLbl*>(d);
      a->Lst_SEL_PopUpMenuOptions(0);
      for (int row : {1, 2}) {  // the area name, then the data value
        test::Child<QListWidget>(a, "LVAvailable")->setCurrentRow(row);
        a->LVAvailable_DblClick();
      }
      QTest::mouseClick(test::Child<QPushButton>(a, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(test::Child<QPushButton>(&w, "cmdAdvField"), Qt::LeftButton);
    // Choosing advanced fields leaves the label settings not current, unlike the plain layer
    // change in the first test.
    QVERIFY(w.AdvancedLabels() && !w.LabelSettingsCurrent());
    QCOMPARE(w.AdvancedLabelFields().size(), size_t(2));
    // Each field is trimmed and followed by two spaces: "Kent" and 12 give "Kent  12  ". Rows
    // without a value are left out, since joining a NULL gives NULL. A NULL label would not count
    // as different either, so the second query makes sure that filled labels exist.
    const QStringList rows = test::DataViewFixture::Rows(
        "SELECT COUNT(*) FROM _MapData WHERE DataValue IS NOT NULL AND "
        "AdvancedLabels <> trim(AreaName) || '  ' || trim(DataValue) || '  '");
    QCOMPARE(rows, QStringList{"0"});
    QCOMPARE(test::DataViewFixture::Rows("SELECT COUNT(*) > 0 FROM _MapData WHERE AdvancedLabels LIKE '%  %  '"),
             QStringList{"1"});
  }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it for the test to link.
QTEST_MAIN(CustomizeFromWizardTest)
#include "CustomizeFromWizardTest.moc"
