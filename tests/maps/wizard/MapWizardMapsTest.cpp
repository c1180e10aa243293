// The map wizard's map files and theme on the sample database, driven as a user would: a map
// file that serves two area levels is one layer (drawn once, listed once in the layer window and
// the advanced dialog, one theme of the GIS project, its records counted once in "Elements
// without data"); a selection over every level asks no question about map files; the theme is
// one subgroup, named in the subtitle, and the advanced dialog changes it. The layer window's
// headings show whole; the kept-layer list adds its good entries, never one cut short.
#include <QComboBox>
#include <QFileInfo>
#include <QSet>
#include <QFontMetrics>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Language.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "maps/layers/LayerCustomizer.h"
#include "maps/layers/frmMAPCustomize.h"
#include "maps/wizard/frmMAPAdvanced.h"
#include "maps/wizard/frmMapWizard.h"
#include "maps/wizard/MapWizardControls.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "support/FindChild.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

bool SelectWithMaps(test::DataViewFixture& fx, const QString& ius, const QString& areas) {
  return fx.Select(ius, areas, "1 = 1") &&
         cnQuorSel().Execute(
             "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)");
}

void Started(frmMapWizard& w) {
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
}

// The area codes of a shapefile's features, as GDAL's ogrinfo reads them; empty without ogrinfo.
QStringList FeatureCodes(const QString& shp) {
  QProcess ogrinfo;
  ogrinfo.start("ogrinfo", {"-ro", "-al", "-q", shp});
  if (!ogrinfo.waitForFinished(60000)) return {};
  QStringList codes;
  for (const QString& line : QString::fromUtf8(ogrinfo.readAllStandardOutput()).split('\n'))
    if (line.trimmed().startsWith("AREAID (String) = ")) codes << line.section(" = ", 1).trimmed();
  return codes;
}

}  // namespace

class MapWizardMapsTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  // The Southern Region (level 1, no data of its own) and the countries (level 2) both name the
  // world map: one layer, whose features without a value are the missing count.
  void aMapOfTwoLevelsIsOneLayer() {
    if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
      QSKIP("GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)");
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId = 1", "A.AreaLevel = 2 OR A.AreaID = '002'"));
    QCOMPARE(test::DataViewFixture::Rows("SELECT DISTINCT MapFile || '|' || AreaLevel FROM _SelArea ORDER BY 1"),
             (QStringList{"World.shp|1", "World.shp|2"}));
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    Started(w);
    QCOMPARE(ctl.Map1->layers().count(), 1);
    QCOMPARE(MapWizardShared().vMapData.size(), size_t(1));

    // Elements without data: the world map's features without a value in the theme.
    const QStringList codes = FeatureCodes(App().sAppPath + "/Maps/World.shp");
    QCOMPARE(codes.size(), 5);
    int without = 0;
    for (const QString& code : codes)
      without += test::DataViewFixture::Rows("SELECT count(*) FROM _MapData WHERE AreaID = '" + code +
                                             "' AND DataValue IS NOT NULL")[0] == "0";
    MapLegend& l = ctl.legend();
    QCOMPARE(l.cellText(l.rows() - 1, 3), QString::number(without));

    // The advanced dialog lists the map once.
    QStringList listed;
    answers.QueueAction("frmMAPAdvanced", [&](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPAdvanced*>(d);
      for (int i = 0; i < test::Child<QComboBox>(dialog, "cboMaps")->count(); ++i)
        listed << test::Child<QComboBox>(dialog, "cboMaps")->itemText(i);
      QTest::mouseClick(test::Child<QPushButton>(dialog, "CmdCancel"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.cmdAdvanced, Qt::LeftButton);
    QCOMPARE(listed, QStringList{"World.shp"});

    // The map step: the layer window lists it once, and the GIS project holds one theme.
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QStringList rows, cut;
    answers.QueueAction("frmMAPCustomize", [&](QWidget* d) {
      auto* c = static_cast<maps::frmMAPCustomize*>(d);
      for (int r = 2; r < c->logic().Grid().Rows(); ++r) rows << c->logic().Grid().Text(r, maps::kColName);
      auto* layers = test::Child<QTableView>(c, "LVLayers");
      // Every heading of the layer table shows whole (its width in bold, with the cell's margins).
      QFont bold = layers->font();
      bold.setBold(true);
      for (int col = maps::kColName; col <= maps::kColKeep; ++col) {
        const QString heading = c->logic().Grid().Text(1, col);
        if (layers->columnWidth(col) < QFontMetrics(bold).horizontalAdvance(heading) + 8) cut << heading;
      }
      QTest::mouseClick(test::Child<QPushButton>(c, "cmdDone"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.SSCmdCustomize, Qt::LeftButton);
    QCOMPARE(rows, QStringList{"World"});
    QCOMPARE(cut, QStringList());
    QTemporaryDir out;
    answers.Queue("dlgCommonDialog", out.filePath("Two levels"));
    QTest::mouseClick(ctl.cmdExport, Qt::LeftButton);
    QFile project(out.filePath("Two_levels.apr"));
    QVERIFY(project.open(QIODevice::ReadOnly));
    QCOMPARE(project.readAll().count("(FTheme."), 1);
    w.CloseWizard(0);
  }

  // Valdoria's provinces moved above their districts in the layer window: Eastern Province, which
  // has no value, is hatched in the missing-data colour with the districts' classes showing
  // between the lines (it reads as no class of its own, and the districts stay visible); the
  // legend's missing-data row names the hatch, and the layout's legend too.
  void anAreaWithoutDataOverOthersIsHatched() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId = 1", "A.AreaLevel IN (3, 4)"));
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    Started(w);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    auto indexOf = [&](const QString& file) {
      for (int i = 0; i < ctl.Map1->layers().count(); ++i)
        if (QFileInfo(ctl.Map1->layers().item(i)->file()).fileName().compare(file, Qt::CaseInsensitive) == 0) return i;
      return -1;
    };
    QCOMPARE(indexOf("Valdoria_Districts.shp"), 0);  // the districts on top, as loaded
    QCOMPARE(indexOf("Valdoria.shp"), 1);
    QCOMPARE(test::DataViewFixture::Rows("SELECT COUNT(*) FROM _MapData WHERE AreaID = '001001001' AND DataValue IS NOT NULL"),
             QStringList{"0"});
    answers.QueueAction("frmMAPCustomize", [](QWidget* d) {
      auto* c = static_cast<maps::frmMAPCustomize*>(d);
      c->logic().MouseDown(1, 3, maps::kColName, false);  // the provinces' row
      c->Sync();
      QTest::mouseClick(test::Child<QPushButton>(c, "SSCmdPromoteLayer"), Qt::LeftButton);
      QTest::mouseClick(test::Child<QPushButton>(c, "cmdDone"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.SSCmdCustomize, Qt::LeftButton);
    QCOMPARE(answers.Unanswered(), QStringList());
    QCOMPARE(indexOf("Valdoria.shp"), 0);

    mapcontrol::MapLayer* provinces = ctl.Map1->layers().item(0);
    provinces->visible = false;
    ctl.Map1->refresh();
    ctl.Map1->finishDrawing();  // the map draws in turns
    const QImage beneath = ctl.Map1->shownImage();
    provinces->visible = true;
    ctl.Map1->refresh();
    ctl.Map1->finishDrawing();  // the map draws in turns
    const QImage shown = ctl.Map1->shownImage();
    const MapLegend& l = ctl.legend();
    const QColor missing = l.colour(l.rows() - 1);
    QSet<QRgb> classColours;
    for (int r = 1; r <= l.classCount(); ++r) classColours.insert(l.colour(r).rgb());
    bool found = false;
    for (mapcontrol::Recordset r = provinces->records(); !r.eof(); r.moveNext()) {
      if (r.value("AREAID").toString().trimmed() != "001001001") continue;  // Eastern Province
      found = true;
      int lines = 0, classes = 0, other = 0, total = 0;
      // Every pixel of the province well inside it: the hatch's colour or a district's class.
      const mapcontrol::MapRect box = r.shape().bounds();
      const QRect pixels = QRectF(ctl.Map1->toControlPixels({box.left, box.top}),
                                  ctl.Map1->toControlPixels({box.right, box.bottom})).toRect();
      for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
          bool inside = true;
          for (int d = -3; d <= 3 && inside; d += 3)
            for (int e = -3; e <= 3 && inside; e += 3)
              inside = r.shape().contains(ctl.Map1->toMapPoint((x + d) * 15.0, (y + e) * 15.0));
          if (!inside) continue;
          const QRgb c = shown.pixel(x, y) | 0xFF000000;
          ++total;
          if (QColor(c) == missing)
            ++lines;
          else if (classColours.contains(c) && c == (beneath.pixel(x, y) | 0xFF000000))
            ++classes;
          else
            ++other;
        }
      QVERIFY2(total > 100, qPrintable(QString::number(total)));
      QVERIFY2(lines > 0 && classes > 0, qPrintable(QString("%1 hatch, %2 class pixels").arg(lines).arg(classes)));
      QVERIFY2(other <= total / 20, qPrintable(QString("%1 of %2 pixels neither").arg(other).arg(total)));
    }
    QVERIFY(found);
    QCOMPARE(l.cellText(l.rows() - 1, 0), GetString("MAP MISSING HATCHED"));
    w.CloseWizard(0);
  }

  // The kept-layer list as the layer window reads it: a good entry is added although another is
  // hostile (which is told in a box), and a last entry cut inside its folder name (naming another
  // folder that exists) is not added.
  void theKeptListAddsItsGoodEntries() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId = 1", "A.AreaLevel = 2"));
    QTemporaryDir dir;
    const QString maps = App().sAppPath + "/Maps/";
    for (const char* folder : {"Lakes", "Lakes_cut", "Lakes_cutoff"}) {
      QVERIFY(QDir(dir.path()).mkpath(folder));
      for (const char* ext : {".shp", ".shx", ".dbf"})
        QVERIFY(QFile::copy(maps + "Valdoria" + ext, dir.filePath(QString(folder) + "/" + folder + ext)));
    }
    // Lakes_cut/Lakes_cut.shp would be read from an entry for Lakes_cutoff cut after "Lakes_cut".
    QVERIFY(QFile::copy(maps + "Valdoria.shp", dir.filePath("Lakes_cut/Lakes_cutoff.shp")) &&
            QFile::copy(maps + "Valdoria.shx", dir.filePath("Lakes_cut/Lakes_cutoff.shx")) &&
            QFile::copy(maps + "Valdoria.dbf", dir.filePath("Lakes_cut/Lakes_cutoff.dbf")));
    QFile list(maps + "LoadChkSHP.chk");
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("[Detail of Shape file to be Loaded]\r\n5\r\n \r\n"
               "Layer            : ../../etc/passwd\r\nLayer Path       : /\r\n"
               "Layer            : Lakes\r\nLayer Path       : " + dir.filePath("Lakes").toUtf8() + "\r\n"
               "Layer            : Lakes_cutoff\r\nLayer Path       : " + dir.filePath("Lakes_cut").toUtf8());
    list.close();
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    Started(w);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    answers.Queue("MAP KEPT LIST DAMAGED", "OK");
    answers.QueueAction("frmMAPCustomize", [&](QWidget* d) {
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdDone"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.SSCmdCustomize, Qt::LeftButton);
    QCOMPARE(answers.ShownKeys(), (QStringList{"MAP KEPT LIST DAMAGED", "frmMAPCustomize"}));
    QStringList names;
    for (int i = 0; i < ctl.Map1->layers().count(); ++i) names << ctl.Map1->layers().item(i)->name;
    QCOMPARE(names, (QStringList{"Lakes", "World"}));
    w.CloseWizard(0);
  }

  // Every level of the sample: some of its areas name no map file (one empty, others Null), but
  // every level has a map, so nothing is asked.
  void theSampleAsksNothingAboutMapFiles() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId = 1", "1 = 1"));
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    Started(w);
    QCOMPARE(answers.ShownKeys(), QStringList());
    QCOMPARE(ctl.Map1->layers().count(), 3);
    w.CloseWizard(0);
  }

  // Two subgroups of one indicator and unit: the map starts from one of them, every area shows
  // that one, the subtitle names it; the advanced dialog lists the two, no "all subgroups", and
  // changes the theme to the other.
  void theThemeIsOneSubgroupAndTheAdvancedDialogChangesIt() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId IN (2, 3)", "A.AreaLevel = 2"));
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    Started(w);
    const QStringList first = test::DataViewFixture::Rows("SELECT DISTINCT SubPop FROM _MapData");
    QCOMPARE(first.size(), 1);
    QCOMPARE(w.Theme().ThemeSubgroup, first[0]);
    const QString unit = test::DataViewFixture::Rows("SELECT DISTINCT Unit FROM _MapData")[0];
    QCOMPARE(ctl.txtMapSubTitle->text(), unit + ", " + first[0]);

    QString shownSubgroup, other;
    QStringList listed;
    answers.QueueAction("frmMAPAdvanced", [&](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPAdvanced*>(d);
      shownSubgroup = test::Child<QComboBox>(dialog, "lvSubPops")->currentText();
      for (int i = 0; i < test::Child<QComboBox>(dialog, "lvSubPops")->count(); ++i)
        listed << test::Child<QComboBox>(dialog, "lvSubPops")->itemText(i);
      const int at = test::Child<QComboBox>(dialog, "lvSubPops")->findText(first[0] == "Female" ? "Male" : "Female");
      if (at >= 0) {
        test::Child<QComboBox>(dialog, "lvSubPops")->setCurrentIndex(at);
        emit test::Child<QComboBox>(dialog, "lvSubPops")->activated(at);
        other = test::Child<QComboBox>(dialog, "lvSubPops")->currentText();
      }
      QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.cmdAdvanced, Qt::LeftButton);
    QCOMPARE(shownSubgroup, first[0]);
    // The list offers each subgroup of the indicator, and no entry that would map them all in
    // one classification (an area showing one subgroup, its neighbour another).
    listed.sort();
    QCOMPARE(listed, test::DataViewFixture::Rows("SELECT DISTINCT Subpop FROM _SelIUSNId ORDER BY Subpop"));
    QVERIFY(!other.isEmpty());
    QCOMPARE(test::DataViewFixture::Rows("SELECT DISTINCT SubPop FROM _MapData"), QStringList{other});
    QCOMPARE(ctl.txtMapSubTitle->text(), unit + ", " + other);
    w.CloseWizard(0);
  }
};

QTEST_MAIN(MapWizardMapsTest)
#include "MapWizardMapsTest.moc"
