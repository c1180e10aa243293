// The map wizard end to end on the uneven database, driven as a user would: its area codes are in
// mixed and lower case where its maps have them in upper case, its MapFile entries lack ".shp" or
// spell the files in other cases, and one map serves two levels. Every area of every data layer is
// drawn in its class's colour (the missing-data colour without a value), each class counts the
// areas of the maps (the regions, on no map, take no part), identify shows each
// area's row, the labels show each area's value, the layout workbook's data sheet holds every area
// of the theme, and the GIS project names files that exist and a table GDAL reads whose area
// codes are the maps' own text: all checked against plain SQL and GDAL's ogrinfo.
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPair>
#include <QProcess>
#include <QPushButton>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <optional>

#include "core/Database.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "maps/display/MapTools.h"
#include "maps/wizard/LegendDialogs.h"
#include "maps/wizard/MapLegend.h"
#include "maps/wizard/frmMAPAdvanced.h"
#include "maps/wizard/frmMapWizard.h"
#include "maps/wizard/MapWizardControls.h"
#include "platform/fs/Fs.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "support/FindChild.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

// The uneven database opened in place of the sample, as choosing it in the address bar does.
bool OpenUneven(test::DataViewFixture& fx) {
  const QString copy = fx.fx.app.path("Uneven.mdb");
  return fs::CopyFile(fx.fx.app.dataDir() + "/Uneven.mdb", copy, true).ok() && OpenDatabase(copy);
}

// The selection made as the steps make it, each selected area given its map file as the area
// step gives it.
bool SelectWithMaps(test::DataViewFixture& fx, const QString& ius, const QString& areas, const QString& periods) {
  return fx.Select(ius, areas, periods) &&
         cnQuorSel().Execute(
             "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)");
}

// The theme's row of an area code as the map's table writes it, found as the databases compare
// text: its code as the database writes it, its value and its class (empty without a row).
struct ThemeRow {
  QString areaId, value;
  int breakValue = 0;
};
std::optional<ThemeRow> RowOf(const QString& mapCode) {
  sql::Recordset rs = cnQuorSel().Query(
      "SELECT TRIM(AreaID), DataValue, BreakValue FROM _MapData WHERE TRIM(AreaID) = ? COLLATE NOCASE",
      {mapCode.trimmed()});
  if (!rs.IsOpen() || rs.Eof()) return std::nullopt;
  return ThemeRow{rs.Value(0).toString(), rs.Value(1).isNull() ? QString() : rs.Value(1).toString(),
                  rs.Value(2).toInt()};
}

// The area codes of a shapefile's features, as GDAL reads them.
QStringList FeatureCodes(const QString& shapefile) {
  QProcess ogrinfo;
  ogrinfo.start("ogrinfo", {"-ro", "-q", "-dialect", "SQLite", "-sql",
                            "SELECT AREAID FROM \"" + QFileInfo(shapefile).completeBaseName() + "\"", shapefile});
  if (!ogrinfo.waitForFinished(60000)) return {};
  QStringList codes;
  const QRegularExpression line("AREAID \\(String\\) = (\\S+)");
  for (auto m = line.globalMatch(QString::fromUtf8(ogrinfo.readAllStandardOutput())); m.hasNext();)
    codes << m.next().captured(1);
  return codes;
}

// The texts the identify window, shown, does not draw whole: a list row whose lines do not all
// fit in its row or in the list's view, a label narrower than its text, the indicator's name
// wider than its box's field.
QStringList CutIdentifyTexts(QWidget* dialog) {
  dialog->show();
  QApplication::processEvents();
  QStringList cut;
  auto* list = dialog->findChild<QListWidget*>("lstFeatList");
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.widget = list;
  option.font = list->font();
  option.features |= QStyleOptionViewItem::WrapText;
  option.rect = QRect(0, 0, list->viewport()->width(), 1);
  const QFontMetrics fm(list->font());
  for (int k = 0; k < list->count(); ++k) {
    const QModelIndex index = list->model()->index(k, 0);
    const QRect drawn = list->visualRect(index);
    const QSize needed = list->itemDelegateForIndex(index)->sizeHint(option, index);
    bool whole = drawn.height() >= needed.height() && list->viewport()->rect().contains(drawn);
    for (const QString& word : index.data().toString().split(' '))
      whole = whole && fm.horizontalAdvance(word) < drawn.width();
    if (!whole) cut << index.data().toString();
  }
  for (const char* name : {"lblFeature", "lblAttributes", "lblAreaID", "lblTheme"}) {
    auto* label = dialog->findChild<QLabel*>(name);
    if (label->width() < label->sizeHint().width()) cut << label->text();
  }
  auto* box = dialog->findChild<QComboBox*>("cboIDList");
  // The field's own margin of 2 pixels on each side.
  if (box->lineEdit()->contentsRect().width() - 4 < box->fontMetrics().horizontalAdvance(box->currentText()))
    cut << box->currentText();
  return cut;
}

}  // namespace

class MapWizardUnevenTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  // A theme whose one subgroup is Total (the last subgroup of the database) shows Total in the
  // advanced dialog's subgroup box, as drawn, and in the map's subtitle.
  void advancedDialogShowsTheTotalSubgroup() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(OpenUneven(fx));
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId = 7", "1 = 1", "1 = 1"));
    const QString total = test::DataViewFixture::Rows("SELECT Subpop FROM Subpop WHERE SubpopGId = 'SG_T'").value(0);
    QVERIFY(!total.isEmpty());
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
    QVERIFY2(ctl.txtMapSubTitle->text().endsWith(total), qPrintable(ctl.txtMapSubTitle->text()));
    QString shown;
    QImage drawn, alone;
    answers.QueueAction("frmMAPAdvanced", [&](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPAdvanced*>(d);
      dialog->show();
      shown = test::Child<QComboBox>(dialog, "lvSubPops")->currentText();
      // The box as drawn holds text: it differs from the same box emptied.
      drawn = test::Child<QComboBox>(dialog, "lvSubPops")->grab().toImage();
      test::Child<QComboBox>(dialog, "lvSubPops")->setEditText(QString());
      alone = test::Child<QComboBox>(dialog, "lvSubPops")->grab().toImage();
      QTest::mouseClick(test::Child<QPushButton>(dialog, "CmdCancel"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(ctl.cmdAdvanced, Qt::LeftButton);
    QCOMPARE(shown, total);
    QVERIFY(!drawn.isNull() && drawn != alone);
    w.CloseWizard(0);
  }

  // Countries with data beneath districts without any (life expectancy, the districts' rows taken
  // out): each class shows on the map, as many areas in its colour as the legend counts (between
  // the lines of the hatch that marks the districts without data).
  void countriesBeneathDistrictsWithoutDataShowTheirClasses() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    const QString copy = fx.fx.app.path("Uneven.mdb");
    QVERIFY(fs::CopyFile(fx.fx.app.dataDir() + "/Uneven.mdb", copy, true).ok());
    {
      auto db = sql::Connection::Open(copy, sql::Connection::Mode::ReadWrite);
      QVERIFY(db && db->Execute("DELETE FROM Data WHERE AreaNId IN (SELECT AreaNId FROM Area_en WHERE AreaLevel = 4)"));
    }
    QVERIFY(OpenDatabase(copy));
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId = 10", "A.AreaLevel IN (2, 4)", "1 = 1"));
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
    QCOMPARE(ctl.Map1->layers().count(), 2);
    QCOMPARE(QFileInfo(ctl.Map1->layers().item(0)->file()).fileName(), QString("BigTowns.shp"));  // on top
    const MapLegend& legend = ctl.legend();
    int classified = 0;
    for (int r = 1; r <= legend.classCount(); ++r) classified += legend.cellText(r, 3).toInt();
    QCOMPARE(classified, 5);  // the five countries
    QCOMPARE(legend.cellText(legend.rows() - 1, 3), QString("7"));  // the seven districts
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);  // the map
    ctl.Map1->refresh();
    ctl.Map1->finishDrawing();  // the map draws in turns
    const QImage shown = ctl.Map1->shownImage();
    QHash<int, int> drawn;  // class -> areas whose interior point shows its colour
    for (int i = 0; i < ctl.Map1->layers().count(); ++i)
      for (mapcontrol::Recordset r = ctl.Map1->layers().item(i)->records(); !r.eof(); r.moveNext()) {
        const std::optional<ThemeRow> row = RowOf(r.value("AREAID").toString().trimmed());
        const mapcontrol::MapPoint centre = r.shape().centroid();
        if (!row || row->breakValue <= 0 || !r.shape().contains(centre)) continue;
        // Around the interior point: a district without data over it is hatched, and the
        // country's class shows between the lines.
        const QPoint at = ctl.Map1->toControlPixels(centre).toPoint();
        bool seen = false;
        for (int dy = -3; dy <= 3 && !seen; ++dy)
          for (int dx = -3; dx <= 3 && !seen; ++dx) seen = shown.pixelColor(at + QPoint(dx, dy)) == legend.colour(row->breakValue);
        if (seen) ++drawn[row->breakValue];
      }
    for (int r = 1; r <= legend.classCount(); ++r)
      QVERIFY2(legend.cellText(r, 3) == QString::number(drawn.value(r)),
               qPrintable(QString("class %1: %2 in the legend, %3 drawn")
                              .arg(r).arg(legend.cellText(r, 3)).arg(drawn.value(r))));
    w.CloseWizard(0);
  }

  // Maré (65.6), Зарево (74.7) and Ferry Landing District (79.4): literacy of 2015 from one
  // source, on two maps of twelve areas. Classed in equal sizes, then edited continuously: the
  // last class's upper bound typed below 79.4 in the legend grid would leave Ferry Landing in no
  // class. The bound is put back with a word; every area with a value stays counted in a class,
  // in _MapData and on the map in its class's colour.
  void aBoundBelowTheLargestValueLeavesNoAreaOutOfTheClasses() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(OpenUneven(fx));
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId = 1 AND X.SourceNId = 1",
                           "A.AreaID IN ('iSlMa1', 'nOrZr2', 'nOrzz0zz0t01')", "T.TimePeriod = '2015'"));
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
    const QString ferry = "TRIM(AreaID) = 'nOrzz0zz0t01' COLLATE NOCASE";
    QCOMPARE(test::DataViewFixture::Rows("SELECT DataValue FROM _MapData WHERE " + ferry), QStringList{"79.4"});
    for (const QString& method : {QStringLiteral("EqualSize"), kContinuous}) {
      ctl.cboBBreak->setCurrentIndex(ctl.cboBBreak->findData(method));
      emit ctl.cboBBreak->activated(ctl.cboBBreak->currentIndex());
      QTest::mouseClick(ctl.cmdApply, Qt::LeftButton);
    }
    const MapLegend& legend = ctl.legend();
    const int n = legend.classCount();
    auto shown = [&] {
      QStringList cells;
      for (int r = 1; r <= legend.rows() - 1; ++r)
        cells << legend.cellText(r, 1) + "-" + legend.cellText(r, 2) + "|" + legend.cellText(r, 3);
      return cells;
    };
    const QStringList before = shown();
    // One area in classes 1, 3 and 4; nine of the maps' twelve areas without data; 78 lies
    // within the last class.
    QStringList counts;
    for (int r = 1; r <= legend.rows() - 1; ++r) counts << legend.cellText(r, 3);
    QCOMPARE(counts, (QStringList{"1", "0", "1", "1", "", "9"}));
    QCOMPARE(legend.cellText(n, 2), QString("79.4"));
    QVERIFY(legend.cellText(n, 1).toDouble() < 78);
    auto counted = [&] {
      int sum = 0;
      for (int r = 1; r <= legend.classCount(); ++r) sum += legend.cellText(r, 3).toInt();
      return sum;
    };
    QCOMPARE(counted(), 3);

    answers.QueueAction("frmMAPFrom_To", [](QWidget* d) {
      auto* dialog = qobject_cast<frmMAPFrom_To*>(d);
      test::Child<QLineEdit>(dialog, "txtBreak")->clear();
      QTest::keyClicks(test::Child<QLineEdit>(dialog, "txtBreak"), "78");
      QTest::mouseClick(test::Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    ctl.PressCell(n, 2);
    // Told, naming the area left out by its value; the legend as it was, in the grid as drawn.
    const QStringList told = answers.ShownKeys().filter(QRegularExpression("79\\.4"));
    QVERIFY2(told.size() == 1, qPrintable(answers.ShownKeys().join(" / ")));
    QCOMPARE(told[0], GetString("MAP BOUND LEAVES VALUES").arg(1).arg("79.4"));
    QCOMPARE(shown(), before);
    QCOMPARE(ctl.grdClassBreaks->model()->index(n - 1, 2).data().toString(), QString("79.4"));
    QCOMPARE(counted(), 3);

    // Saved and drawn: Ferry Landing in the last class, in its colour.
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(test::DataViewFixture::Rows("SELECT BreakValue FROM _MapData WHERE " + ferry), QStringList{QString::number(n)});
    QCOMPARE(test::DataViewFixture::Rows("SELECT COUNT(*) FROM _MapData WHERE DataValue IS NOT NULL AND BreakValue = 0"),
             QStringList{"0"});
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    ctl.Map1->refresh();
    ctl.Map1->finishDrawing();
    bool drawn = false;
    for (int i = 0; i < ctl.Map1->layers().count(); ++i)
      for (mapcontrol::Recordset r = ctl.Map1->layers().item(i)->records(); !r.eof(); r.moveNext()) {
        if (r.value("AREAID").toString().trimmed().compare("nOrzz0zz0t01", Qt::CaseInsensitive) != 0) continue;
        const mapcontrol::MapPoint centre = r.shape().centroid();
        QVERIFY(r.shape().contains(centre));
        QCOMPARE(ctl.Map1->shownImage().pixelColor(ctl.Map1->toControlPixels(centre).toPoint()), legend.colour(n));
        drawn = true;
      }
    QVERIFY(drawn);
    w.CloseWizard(0);
  }

  // Two sources of one name give Νέα Άργος' total population of 2010 a value each (2,222 and
  // 1,111). The map has one value per area: the source first by name, then by its number, as
  // plain SQL over the selection picks it; the map's source names it with its identifier, and the
  // layout says under its sources how the value was chosen.
  void sourcesOfOneNameGiveTheAreaTheFirstSourcesValueAndTheMapSaysSo() {
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(OpenUneven(fx));
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId = 6", "A.AreaID IN ('sudel1', 'nOrKv1')", "T.TimePeriod = '2010'"));
    const QString point =
        "FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId JOIN _SelArea A ON "
        "A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN Source S ON "
        "S.SourceNId = D.SourceNId WHERE A.AreaID = 'sudel1'";
    QCOMPARE(
        test::DataViewFixture::Rows("SELECT COUNT(DISTINCT D.SourceNId) || '|' || COUNT(DISTINCT S.Source) " + point),
        QStringList{"2|1"});
    const QStringList first = test::DataViewFixture::Rows(
        "SELECT CAST(D.Datavalue AS INTEGER) || '|' || S.Source || ' (' || S.SourceGId || ')' " + point +
        " ORDER BY S.Source, D.SourceNId LIMIT 1");
    QCOMPARE(first, QStringList{"2222|Global_Population Census Round 2010 (SRC_CEN2010)"});

    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
    QCOMPARE(test::DataViewFixture::Rows("SELECT CAST(DataValue AS INTEGER) || '|' || Source FROM _MapData WHERE "
                                         "AreaID = 'sudel1'"),
             first);
    QCOMPARE(w.Theme().areasOfSeveralSources, 1);

    // Next to the preview, whose workbook is the layout.
    for (int step = 1; step < 4; ++step) QTest::mouseClick(test::Child<QPushButton>(w, "CmdNext"), Qt::LeftButton);
    sheet::Workbook* wb = ctl.fraExcel->View()->GetWorkbook();
    QVERIFY(wb);
    QStringList column;
    for (int r = 1; r <= 80; ++r) column << wb->SheetAt(0)->ValueVariant(r, 1).toString();
    const qsizetype source = column.indexOf(first[0].section('|', 1));
    QVERIFY2(source >= 0, qPrintable(column.join(" / ")));
    QVERIFY2(column.indexOf(GetString("MAP ONE SOURCE PER AREA")) > source, qPrintable(column.join(" / ")));
    CloseExcel();
    w.CloseWizard(0);
  }

  void everyAreaDrawnIdentifiedLabelledAndExported() {
    if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
      QSKIP("GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)");
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(OpenUneven(fx));
    // Literacy for women, men and both: the theme is one of them.
    QVERIFY(SelectWithMaps(fx, "IUS.IUSNId IN (1, 2, 3)", "1 = 1", "1 = 1"));
    responder::ScopedResponder answers;
    frmMapWizard w{DataFilter{}};
    const test::MapWizardControls ctl(w);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.Started(), 20000);
    // Every level names its map, in some spelling: nothing is asked, each map is one layer.
    QCOMPARE(answers.ShownKeys(), QStringList());
    QCOMPARE(ctl.Map1->layers().count(), 3);
    QStringList files;
    for (int i = 0; i < ctl.Map1->layers().count(); ++i) files << QFileInfo(ctl.Map1->layers().item(i)->file()).fileName();
    QCOMPARE(files, (QStringList{"BigTowns.shp", "Orbis_Provinces.shp", "Orbis.shp"}));
    QCOMPARE(test::DataViewFixture::Rows("SELECT COUNT(DISTINCT SubPop) FROM _MapData"), QStringList{"1"});

    // "Missing Data" counts the map's areas without a value in a class (the first legend spans
    // every value): each feature GDAL reads from the three maps whose code has no value in the
    // theme. The regions have values but no feature on any map: they take nothing from it.
    int withoutData = 0, features = 0;
    for (int i = 0; i < ctl.Map1->layers().count(); ++i)
      for (const QString& code : FeatureCodes(ctl.Map1->layers().item(i)->file())) {
        ++features;
        if (cnQuorSel()
                .Scalar("SELECT COUNT(*) FROM _MapData WHERE TRIM(AreaID) = ? COLLATE NOCASE AND DataValue IS NOT NULL",
                        {code})
                .toInt() == 0)
          ++withoutData;
      }
    QCOMPARE(features, 16);
    QVERIFY(test::DataViewFixture::Rows("SELECT COUNT(*) FROM _MapData WHERE DataValue IS NOT NULL")[0].toInt() >
            features - withoutData);
    const QModelIndex missingCount = ctl.grdClassBreaks->model()->index(ctl.grdClassBreaks->model()->rowCount() - 1, 3);
    QCOMPARE(missingCount.data().toString(), QString::number(withoutData));
    // Each class counts the areas of the maps with a value between its bounds; the regions,
    // which no map draws, take no part in a class nor in the range.
    QStringList mapCodes;
    for (int i = 0; i < ctl.Map1->layers().count(); ++i) mapCodes << FeatureCodes(ctl.Map1->layers().item(i)->file());
    QVariantList codeParams;
    for (const QString& code : mapCodes) codeParams << code;
    const QString onMap = "TRIM(AreaID) COLLATE NOCASE IN (" + QStringList(mapCodes.size(), "?").join(", ") +
                          ") AND DataValue IS NOT NULL";
    {
      const MapLegend& legend = ctl.legend();
      QCOMPARE(legend.cellText(1, 1).toDouble(),
               cnQuorSel().Scalar("SELECT MIN(CAST(DataValue AS REAL)) FROM _MapData WHERE " + onMap, codeParams).toDouble());
      QCOMPARE(legend.cellText(legend.classCount(), 2).toDouble(),
               cnQuorSel().Scalar("SELECT MAX(CAST(DataValue AS REAL)) FROM _MapData WHERE " + onMap, codeParams).toDouble());
      for (int r = 1; r <= legend.classCount(); ++r)
        QCOMPARE(legend.cellText(r, 3),
                 cnQuorSel()
                     .Scalar("SELECT COUNT(*) FROM _MapData WHERE " + onMap + " AND CAST(DataValue AS REAL) BETWEEN ? AND ?",
                             codeParams + QVariantList{legend.cellText(r, 1).toDouble(), legend.cellText(r, 2).toDouble()})
                     .toString());
    }

    // Step 2: the data value as the label field; step 3: the map.
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    ctl.cmbLabelField->setCurrentIndex(ctl.cmbLabelField->findText(GetString("Comm_Datavalue")));
    emit ctl.cmbLabelField->activated(ctl.cmbLabelField->currentIndex());
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    const MapLegend& l = ctl.legend();
    const QColor missing = l.colour(l.rows() - 1);

    // Each data layer with the layers above it hidden: the colour at each area's interior point,
    // and identify there. An area without a class drawn over an area of another data layer is
    // hatched in the missing-data colour, the area beneath showing between the lines: it never
    // reads as the class beneath alone, and the area beneath is not hidden.
    int painted = 0, identified = 0, hatched = 0;
    // Every text of the identify window drawn whole, whatever the length or script of the name.
    QStringList cutTexts;
    QString longestName;
    QImage longest;
    for (int i = 0; i < ctl.Map1->layers().count(); ++i) {
      for (int j = 0; j < ctl.Map1->layers().count(); ++j) ctl.Map1->layers().item(j)->visible = j > i;
      ctl.Map1->refresh();
      ctl.Map1->finishDrawing();  // the map draws in turns
      const QImage beneath = ctl.Map1->shownImage();
      ctl.Map1->layers().item(i)->visible = true;
      ctl.Map1->refresh();
      ctl.Map1->finishDrawing();  // the map draws in turns
      const QImage shown = ctl.Map1->shownImage();
      for (mapcontrol::Recordset r = ctl.Map1->layers().item(i)->records(); !r.eof(); r.moveNext()) {
        const QString code = r.value("AREAID").toString().trimmed();
        const mapcontrol::MapPoint centre = r.shape().centroid();
        const QPoint at = ctl.Map1->toControlPixels(centre).toPoint();
        if (!r.shape().contains(centre) || !shown.rect().contains(at)) continue;
        const std::optional<ThemeRow> row = RowOf(code);
        const bool classified = row && row->breakValue > 0;
        bool overData = false;  // inside an area of a layer beneath
        for (int j = i + 1; j < ctl.Map1->layers().count() && !overData; ++j)
          for (mapcontrol::Recordset b = ctl.Map1->layers().item(j)->records(); !b.eof() && !overData; b.moveNext())
            overData = b.shape().contains(centre);
        if (!classified && overData) {
          int lines = 0, through = 0;
          const QColor under = beneath.pixelColor(at);
          QVERIFY2(under != missing && under != ctl.Map1->backColor(), qPrintable(code));
          for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
              const QPoint p = at + QPoint(dx, dy);
              QVERIFY2(r.shape().contains(ctl.Map1->toMapPoint(p.x() * 15.0, p.y() * 15.0)),
                       qPrintable(code + " is too small to look into"));
              lines += shown.pixelColor(p) == missing;
              through += shown.pixelColor(p) == beneath.pixelColor(p);
            }
          QVERIFY2(lines > 0 && through > 0, qPrintable(QString("%1: %2 hatch, %3 beneath").arg(code).arg(lines).arg(through)));
          ++hatched;
        } else {
          QVERIFY2(shown.pixelColor(at) == (classified ? l.colour(row->breakValue) : missing), qPrintable(code));
        }
        ++painted;

        QTest::mouseClick(ctl.tools->CmdToolBar[5], Qt::LeftButton);
        QString shownId;
        QStringList lines;
        answers.QueueAction("frmMAPIdentify", [&](QWidget* dialog) -> QVariant {
          cutTexts << CutIdentifyTexts(dialog);
          // The window of the longest name, as drawn, for a look.
          const QString first = dialog->findChild<QListWidget*>("lstFeatList")->item(0)->text();
          if (first.size() > longestName.size()) longestName = first, longest = dialog->grab().toImage();
          shownId = dialog->findChild<QLabel*>("lblAreaID")->text();
          auto* list = dialog->findChild<QListWidget*>("lstFeatList");
          for (int k = 0; k < list->count(); ++k) lines << list->item(k)->text();
          return QDialog::Accepted;
        });
        QTest::mouseClick(ctl.Map1, Qt::LeftButton, {}, at);
        if (row) {
          QCOMPARE(shownId, row->areaId);
          QVERIFY2(lines.contains(GetString("Comm_Datavalue") + " = " + row->value), qPrintable(lines.join('\n')));
        } else {
          QCOMPARE(shownId.trimmed(), code);
        }
        ++identified;
      }
    }
    QCOMPARE(painted, 16);  // 5 countries, 4 provinces, 7 districts
    QVERIFY(hatched > 0);
    // The legend names the hatch in its missing-data row.
    QCOMPARE(l.cellText(l.rows() - 1, 0), GetString("MAP MISSING HATCHED"));
    QCOMPARE(identified, painted);
    QVERIFY2(cutTexts.isEmpty(), qPrintable("cut in the identify window: " + cutTexts.join(" / ")));
    const QString artifacts = QDir(qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath())).absoluteFilePath("../artifacts");
    QVERIFY(QDir().mkpath(artifacts) && longest.save(artifacts + "/identify-longest.png"));
    for (int j = 0; j < ctl.Map1->layers().count(); ++j) ctl.Map1->layers().item(j)->visible = true;

    // The labels: each area's value from the theme, on its own layer (shown alone: where the
    // labels of several layers would overlap, the top layer's stand and the others give way),
    // drawn, or left out where its text would overlap one drawn before (how wide a text is
    // depends on the fonts installed).
    QMultiHash<int, QString> drawn;
    QMultiHash<int, QRectF> drawnBoxes;
    QMultiHash<int, QPair<QString, QRectF>> skipped;
    QTest::mouseClick(ctl.tools->CmdToolBar[6], Qt::LeftButton);
    ctl.Map1->setLabelObserver([&](const mapcontrol::DrawnLabel& d) {
      if (d.drawn) {
        drawn.insert(d.layer, d.text);
        drawnBoxes.insert(d.layer, d.box);
      } else {
        skipped.insert(d.layer, {d.text, d.box});
      }
    });
    for (int i = 0; i < ctl.Map1->layers().count(); ++i) {
      for (int j = 0; j < ctl.Map1->layers().count(); ++j) ctl.Map1->layers().item(j)->visible = j == i;
      ctl.Map1->refresh();
      ctl.Map1->finishDrawing();  // the map draws in turns
    }
    ctl.Map1->setLabelObserver({});
    for (int j = 0; j < ctl.Map1->layers().count(); ++j) ctl.Map1->layers().item(j)->visible = true;
    int labelled = 0;
    for (int i = 0; i < ctl.Map1->layers().count(); ++i)
      for (mapcontrol::Recordset r = ctl.Map1->layers().item(i)->records(); !r.eof(); r.moveNext())
        if (const std::optional<ThemeRow> row = RowOf(r.value("AREAID").toString()); row && !row->value.isEmpty()) {
          bool overlaps = false;
          for (const auto& [text, box] : skipped.values(i))
            if (text == row->value)
              for (const QRectF& other : drawnBoxes.values(i)) overlaps = overlaps || other.intersects(box);
          QVERIFY2(drawn.contains(i, row->value) || overlaps,
                   qPrintable(row->areaId + " " + row->value + " is neither drawn nor in the way of a label drawn"));
          ++labelled;
        }
    QVERIFY(labelled >= 10);
    QVERIFY(drawn.size() > labelled / 2);

    // The GIS project, saved in a folder of a Greek name: each path names a file that exists;
    // GDAL reads every table it names, the exported one with one record per area of the theme.
    QTemporaryDir outRoot;
    QVERIFY(QDir(outRoot.path()).mkdir(QString::fromUtf8("Χάρτες")));
    const QDir out(outRoot.filePath(QString::fromUtf8("Χάρτες")));
    answers.Queue("dlgCommonDialog", out.filePath("Uneven map"));
    QTest::mouseClick(ctl.cmdExport, Qt::LeftButton);
    QFile project(out.filePath("Uneven_map.apr"));
    QVERIFY(project.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(project.readAll());
    QStringList paths;
    const QRegularExpression path("      Path:   \"([^\"]*)\"\r\n");
    for (auto m = path.globalMatch(text); m.hasNext();) paths << m.next().captured(1);
    paths.removeAll("$HOME");
    QCOMPARE(paths.size(), 7);  // the table, and a shapefile and a table per layer
    for (const QString& p : paths) {
      QVERIFY2(QFileInfo(p).isFile(), qPrintable(p));
      if (!p.endsWith(".dbf", Qt::CaseInsensitive)) continue;
      QProcess ogrinfo;
      ogrinfo.start("ogrinfo", {"-ro", "-al", "-so", p});
      QVERIFY(ogrinfo.waitForFinished(60000));
      const QString info = QString::fromUtf8(ogrinfo.readAllStandardOutput());
      QVERIFY2(ogrinfo.exitCode() == 0 && info.contains("Feature Count"), qPrintable(p));
      if (p == out.filePath("Uneven_map.dbf"))
        QVERIFY2(info.contains("Feature Count: " +
                               test::DataViewFixture::Rows("SELECT COUNT(*) FROM _MapData")[0]),
                 qPrintable(info));
    }
    // The exported table joins the maps' tables on their own code text: a GIS comparing case
    // finds each area of the maps that the database writes in another case.
    QProcess exported;
    exported.start("ogrinfo", {"-ro", "-al", out.filePath("Uneven_map.dbf")});
    QVERIFY(exported.waitForFinished(60000));
    const QString exportedText = QString::fromUtf8(exported.readAllStandardOutput());
    // GDAL reads every name as the database holds it, Greek, Cyrillic and Arabic included.
    QStringList exportedNames;
    const QRegularExpression areaName("AreaName \\(String\\) = ([^\\n]*)\\n");
    for (auto m = areaName.globalMatch(exportedText); m.hasNext();)
      if (const QString name = m.next().captured(1); !name.isEmpty() && name != "(null)") exportedNames << name;
    exportedNames.sort();
    QStringList names = test::DataViewFixture::Rows("SELECT AreaName FROM _MapData WHERE AreaName <> ''");
    names.sort();
    QCOMPARE(exportedNames, names);
    for (const char* script : {"\\p{Greek}", "\\p{Cyrillic}", "\\p{Arabic}"})
      QVERIFY2(!names.filter(QRegularExpression(script)).isEmpty(), script);
    // Every field the project names in its table document is a field of the table.
    QStringList projectFields;
    const QRegularExpression tableField("      Name:       \"([^\"]*)\"\r\n      BTab:       9\r\n");
    for (auto m = tableField.globalMatch(text); m.hasNext();) projectFields << m.next().captured(1);
    QCOMPARE(projectFields.size(), 11);
    for (const QString& field : projectFields)
      QVERIFY2(exportedText.contains("\n" + field + ": "), qPrintable(field));
    int joined = 0;
    const QRegularExpression areaId("AreaId \\(String\\) = (\\S+)");
    for (auto m = areaId.globalMatch(exportedText); m.hasNext();) {
      const QString code = m.next().captured(1);
      for (const QString& mapCode : mapCodes)
        if (mapCode.compare(code, Qt::CaseInsensitive) == 0) {
          QCOMPARE(code, mapCode);
          ++joined;
          break;
        }
    }
    QCOMPARE(joined, cnQuorSel().Scalar("SELECT COUNT(*) FROM _MapData WHERE TRIM(AreaID) COLLATE NOCASE IN (" +
                                            QStringList(mapCodes.size(), "?").join(", ") + ")",
                                        codeParams).toInt());
    QVERIFY(joined > 0);

    // The layout workbook: its data sheet lists every area of the theme, codes as the database
    // writes them.
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 4);
    sheet::Workbook* wb = ctl.fraExcel->View()->GetWorkbook();
    QVERIFY(wb);
    QStringList listed;
    for (int r = 7; !wb->SheetAt(1)->ValueVariant(r, 2).toString().isEmpty(); ++r)
      listed << wb->SheetAt(1)->ValueVariant(r, 2).toString();
    listed.sort();
    QCOMPARE(listed, test::DataViewFixture::Rows("SELECT AreaID FROM _MapData ORDER BY AreaID COLLATE BINARY"));
    w.grab().save(QDir(qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath())).absoluteFilePath(
        "../artifacts/mapwizard-uneven-layout.png"));
    CloseExcel();
    w.CloseWizard(0);
  }
};

QTEST_MAIN(MapWizardUnevenTest)
#include "MapWizardUnevenTest.moc"
