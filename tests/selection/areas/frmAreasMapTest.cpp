// The area step's map on the sample database and its generated maps: the map of a region,
// identification by a click inside an area, the highlight of the chosen areas (read from the
// drawn pixels), the names at the centroids, and the maps that cannot be shown.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "AreaStepFixture.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "maps/layers/MapFiles.h"
#include "platform/mapcontrol/ShapefileReader.h"
#include "selection/StepControls.h"
#include "selection/areas/AreaMapFiles.h"
#include "support/KeyboardWalk.h"
#include "support/MapMarkKeys.h"
#include "support/StateReset.h"
#include "ui/Messages.h"
#include "maps/layers/MapWorkingCopy.h"

using namespace qv;
using namespace qv::test;

namespace {

// A point inside the polygon of `code` on the map's layer, and where it is drawn.
bool PointInside(areas::frmAreas& w, const QString& code, mapcontrol::MapPoint* at) {
  const mapcontrol::MapLayer* layer = AreaMap(w)->layers().item(0);
  if (!layer) return false;
  for (mapcontrol::Recordset r = layer->records(); !r.eof(); r.moveNext()) {
    if (r.value("AREAID").toString().trimmed() != code) continue;
    const mapcontrol::Shape& s = r.shape();
    mapcontrol::MapPoint c = s.centroid();
    // Off the centroid, where the name is written: a third of the way towards the box's corner.
    const mapcontrol::MapPoint p{c.x + (s.bounds().left - c.x) / 3, c.y + (s.bounds().bottom - c.y) / 3};
    *at = s.contains(p) ? p : c;
    return s.contains(*at);
  }
  return false;
}

QColor PixelAt(areas::frmAreas& w, const mapcontrol::MapPoint& p) {
  const QPointF px = AreaMap(w)->toControlPixels(p);
  return AreaMap(w)->shownImage().pixelColor(px.toPoint());
}

void WaitForDrawing(areas::frmAreas& w) {
  QTest::qWait(50);
  QTRY_VERIFY(!AreaMap(w)->isDrawing());
  QCoreApplication::processEvents();
}

}  // namespace

class frmAreasMapTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(AppFixture().ok()); }

  // Clicking inside an area's polygon chooses it; the chosen areas are drawn in the selected
  // list's colour, the others stay white.
  void clickingAnAreaChoosesAndHighlightsIt() {
    AreaStep s;
    QVERIFY(s.ok());
    SettingsRef().vSelectedListBackColor = {"255", "0", "0"};
    auto& w = s.w();
    s.ClickNode("A002");
    QTest::mouseClick(lblAreaOptions(w)[1], Qt::LeftButton);
    QCOMPARE(w.CurrentAreaOption(), 1);
    QVERIFY(AreaMap(w)->isVisible());
    QCOMPARE(AreaMap(w)->layers().count(), 1);
    QCOMPARE(w.AreaIdField(), QString("AREAID"));
    CmdToolBar(w)[5]->click();  // names off: the pixels read are the areas' own
    QVERIFY(!w.ShowMapLabels());
    WaitForDrawing(w);

    mapcontrol::MapPoint marenka, tesselia;
    QVERIFY(PointInside(w, "002001", &marenka));
    QVERIFY(PointInside(w, "002002", &tesselia));
    QCOMPARE(PixelAt(w, marenka), QColor(Qt::white));
    QTest::mouseClick(AreaMap(w), Qt::LeftButton, {}, AreaMap(w)->toControlPixels(marenka).toPoint());
    WaitForDrawing(w);
    QCOMPARE(s.Agree({"002001"}), QString());
    QCOMPARE(PixelAt(w, marenka), QColor(255, 0, 0));
    QCOMPARE(PixelAt(w, tesselia), QColor(Qt::white));

    // A second click on the same area adds nothing.
    QTest::mouseClick(AreaMap(w), Qt::LeftButton, {}, AreaMap(w)->toControlPixels(marenka).toPoint());
    WaitForDrawing(w);
    QCOMPARE(s.Agree({"002001"}), QString());

    // Choosing another region on the map option shows its map; the available list, filled
    // for it, stays hidden under the map.
    s.ClickNode("A001");
    QVERIFY(AreaMap(w)->isVisible());
    QVERIFY(!lstAvailable1(w)->isVisible());
    QVERIFY(lstAvailable1(w)->Items().Count() > 0);
    s.ClickNode("A002");

    // With the names on, the picture shows them and the highlight; kept for the record.
    CmdToolBar(w)[5]->click();
    WaitForDrawing(w);
    const QByteArray folder = qgetenv("QUORVEL_SCREENSHOTS");
    if (!folder.isEmpty()) w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("area-step-map.png"));
  }

  // By the keyboard alone: the map takes the focus by Tab and shows its cursor mark; the
  // arrows bring an area under the mark, and Space chooses it as a click on it does: it lands in
  // the selection and is drawn in the selected list's colour. + and - zoom around the mark.
  void theKeyboardChoosesTheAreaUnderTheMark() {
    AreaStep s;
    QVERIFY(s.ok());
    SettingsRef().vSelectedListBackColor = {"255", "0", "0"};
    auto& w = s.w();
    QVERIFY(test::Activate(&w));
    // The region by its name typed in the tree, the map option by its tab, the names off by their button.
    QVERIFY(test::TabTo(TV_Areas(w)));
    QTest::keyClicks(QApplication::focusWidget(), "Southern");  // typed: the tree goes to the name
    QCOMPARE(TV_Areas(w)->SelectedNode(), QString("A002"));
    QVERIFY(test::TabTo(lblAreaOptions(w)[0]));
    test::Press(Qt::Key_Right);  // the two tabs are one stop, the arrows go along it
    test::Press(Qt::Key_Space);
    QCOMPARE(w.CurrentAreaOption(), 1);
    QVERIFY(test::TabTo(CmdToolBar(w)[5]));
    test::Press(Qt::Key_Space);
    QVERIFY(!w.ShowMapLabels());
    QVERIFY(test::TabTo(AreaMap(w)));
    WaitForDrawing(w);
    const QPoint mark = AreaMap(w)->keyboardCursor();
    QCOMPARE(AreaMap(w)->grab().toImage().pixelColor(mark + QPoint(5, 0)), QColor(Qt::black));

    // The arrow presses that bring Marenka's interior under the mark: each moves the view by an
    // eighth of the extent.
    const mapcontrol::MapLayer* layer = AreaMap(w)->layers().item(0);
    QVERIFY(layer);
    mapcontrol::Shape marenka;
    for (mapcontrol::Recordset r = layer->records(); !r.eof(); r.moveNext())
      if (r.value("AREAID").toString().trimmed() == "002001") marenka = r.shape();
    QVERIFY(!marenka.isNull());
    QVERIFY(test::ArrowMarkOnto(*AreaMap(w), marenka, mark));
    WaitForDrawing(w);
    const mapcontrol::MapPoint under = AreaMap(w)->toMapPoint(mark.x() * 15.0, mark.y() * 15.0);
    QVERIFY(marenka.contains(under));
    QCOMPARE(AreaMap(w)->shownImage().pixelColor(mark), QColor(Qt::white));
    QCOMPARE(s.Agree({}), QString());

    test::Press(Qt::Key_Space);
    WaitForDrawing(w);
    QCOMPARE(s.Agree({"002001"}), QString());
    QCOMPARE(AreaMap(w)->shownImage().pixelColor(mark), QColor(255, 0, 0));
    QVERIFY(AreaMap(w)->hasFocus());

    // + and - zoom around the mark: the area stays under it.
    const double width = AreaMap(w)->extent().width();
    test::Press(Qt::Key_Plus);
    QCOMPARE(AreaMap(w)->extent().width(), width / 2);
    test::Press(Qt::Key_Minus);
    QCOMPARE(AreaMap(w)->extent().width(), width);
    WaitForDrawing(w);
    QCOMPARE(AreaMap(w)->shownImage().pixelColor(mark), QColor(255, 0, 0));
  }

  // The uneven database codes its areas in mixed case ("nOrKv1") where its map holds them in
  // upper case ("NORKV1"): the area clicked is chosen and drawn highlighted all the same, and
  // an area chosen from the list is highlighted on the map too.
  void mixedCaseCodesAreHighlighted() {
    AreaStep s(QString(), 1, QString(), QStringLiteral("Uneven.mdb"));
    QVERIFY(s.ok());
    SettingsRef().vSelectedListBackColor = {"255", "0", "0"};
    auto& w = s.w();
    s.ClickNode("AnOr");
    QTest::mouseClick(lblAreaOptions(w)[1], Qt::LeftButton);
    QVERIFY(AreaMap(w)->isVisible());
    QCOMPARE(w.AreaIdField(), QString("AREAID"));
    CmdToolBar(w)[5]->click();  // names off: the pixels read are the areas' own
    WaitForDrawing(w);

    mapcontrol::MapPoint kovalia, zarevo, nea;
    QVERIFY(PointInside(w, "NORKV1", &kovalia));
    QVERIFY(PointInside(w, "NORZR2", &zarevo));
    QVERIFY(PointInside(w, "SUDEL1", &nea));
    QCOMPARE(PixelAt(w, kovalia), QColor(Qt::white));
    QTest::mouseClick(AreaMap(w), Qt::LeftButton, {}, AreaMap(w)->toControlPixels(kovalia).toPoint());
    WaitForDrawing(w);
    // sqlite3 Uneven.mdb "SELECT AreaID FROM Area_en WHERE AreaID = 'NORKV1'" gives nOrKv1.
    QCOMPARE(s.Agree({"nOrKv1"}), QString());
    QCOMPARE(PixelAt(w, kovalia), QColor(255, 0, 0));
    QCOMPARE(PixelAt(w, zarevo), QColor(Qt::white));

    // Chosen by a double click in the list (the map of "sud" lists its countries), then shown
    // on the map again.
    s.ClickNode("Asud");
    QTest::mouseClick(lblAreaOptions(w)[0], Qt::LeftButton);
    QTest::mouseDClick(lstAvailable1(w)->viewport(), Qt::LeftButton, {}, s.PointOf(lstAvailable1(w), "sudel1"));
    QCOMPARE(s.Agree({"nOrKv1", "sudel1"}), QString());
    QTest::mouseClick(lblAreaOptions(w)[1], Qt::LeftButton);
    WaitForDrawing(w);
    QCOMPARE(PixelAt(w, nea), QColor(255, 0, 0));
    QCOMPARE(PixelAt(w, kovalia), QColor(255, 0, 0));
    QCOMPARE(PixelAt(w, zarevo), QColor(Qt::white));
  }

  // The names written on the map are the database's names of the codes the map holds, whatever
  // the case of either (the uneven map holds "NORKV1" for "nOrKv1"), Greek, Cyrillic and Arabic
  // ones included, each at its area's centroid; a code the database lacks gets no name. The
  // label button takes them off and puts them back.
  void namesAreWrittenAtTheCentroids() {
    AreaStep s("DELETE FROM Area_en WHERE AreaID = 'nOrZr2';", 1, QString(), QStringLiteral("Uneven.mdb"));
    QVERIFY2(s.ok(), qPrintable(s.fx.lastError));
    auto& w = s.w();
    auto user = sql::Connection::Open(s.fx.app.path("Uneven.mdb"));
    QVERIFY(user);
    QStringList drawn;
    AreaMap(w)->setLabelObserver([&](const mapcontrol::DrawnLabel& l) {
      if (l.drawn) drawn << QStringLiteral("%1 at %2,%3").arg(l.text).arg(qRound(l.pixel.x())).arg(qRound(l.pixel.y()));
    });
    s.ClickNode("Asud");
    QTest::mouseClick(lblAreaOptions(w)[1], Qt::LeftButton);
    WaitForDrawing(w);
    const auto redraw = [&] {
      drawn.clear();
      CmdToolBar(w)[4]->click();
      WaitForDrawing(w);
      drawn.sort();
      return drawn;
    };
    QStringList expected;
    const mapcontrol::MapLayer* layer = AreaMap(w)->layers().item(0);
    QVERIFY(layer);
    int unnamed = 0;
    for (mapcontrol::Recordset r = layer->records(); !r.eof(); r.moveNext()) {
      const QVariant name = user->Scalar("SELECT AreaName FROM Area_en WHERE lower(AreaID) = lower(?)",
                                         {r.value("AREAID").toString().trimmed()});
      if (name.isNull()) {
        ++unnamed;
        continue;
      }
      const QPointF at = AreaMap(w)->toControlPixels(r.shape().centroid());
      expected << QStringLiteral("%1 at %2,%3").arg(name.toString()).arg(qRound(at.x())).arg(qRound(at.y()));
    }
    expected.sort();
    QCOMPARE(unnamed, 1);
    QVERIFY2(expected.filter(QString::fromUtf8("الواحة")).size() == 1, qPrintable(expected.join('|')));
    QCOMPARE(redraw(), expected);
    CmdToolBar(w)[5]->click();
    QCOMPARE(redraw(), QStringList());
    CmdToolBar(w)[5]->click();
    QCOMPARE(redraw(), expected);
    AreaMap(w)->setLabelObserver({});
  }

  // The field that holds a map record's area code: "AREAID" before "ID_", found without case,
  // named as the table writes it; none when the table has neither.
  void areaIdFieldOfTheRecords_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both") << QStringList{"ID_", "AREAID", "NAME"} << "AREAID";
    QTest::newRow("both, area code written otherwise") << QStringList{"AreaId", "ID_"} << "AreaId";
    QTest::newRow("ID_ only, lower case") << QStringList{"NAME", "id_"} << "id_";
    QTest::newRow("neither") << QStringList{"NAME", "AREA_ID"} << "";
  }
  void areaIdFieldOfTheRecords() {
    QFETCH(QStringList, fields);
    QFETCH(QString, expected);
    auto data = std::make_shared<mapcontrol::LayerData>();
    for (const QString& f : fields) data->fields.push_back({f, 'C', 12, 0, 0});
    QCOMPARE(areas::GetAreaIdFieldName(mapcontrol::Recordset(data, {})), expected);
  }

  // The map's tools act once: zoom out centres the map on the point pressed, twice as wide and
  // high, and the next press identifies again; pan does nothing while the whole map is shown
  // and stays chosen; full extent and refresh put the tool down. Each click leaves the focus in
  // the tree.
  void theToolsActOnce() {
    AreaStep s;
    QVERIFY(s.ok());
    auto& w = s.w();
    s.ClickNode("A002");
    QTest::mouseClick(lblAreaOptions(w)[1], Qt::LeftButton);
    CmdToolBar(w)[5]->click();  // names off
    WaitForDrawing(w);
    const mapcontrol::MapRect full = AreaMap(w)->fullExtent();
    QCOMPARE(AreaMap(w)->extent().width(), full.width());

    CmdToolBar(w)[2]->click();
    QCOMPARE(w.MapTool(), QString("ZoomOut"));
    QCOMPARE(AreaMap(w)->mousePointer(), int(mapcontrol::kPointerZoomOut));
    QVERIFY(TV_Areas(w)->hasFocus());
    const QPoint corner(12, 12);
    const mapcontrol::MapPoint p =
        AreaMap(w)->toMapPoint(corner.x() * mapcontrol::kTwipsPerPixel, corner.y() * mapcontrol::kTwipsPerPixel);
    const mapcontrol::MapRect before = AreaMap(w)->extent();
    QTest::mouseClick(AreaMap(w), Qt::LeftButton, {}, corner);
    WaitForDrawing(w);
    const mapcontrol::MapRect after = AreaMap(w)->extent();
    QCOMPARE(after.width(), 2 * before.width());
    QCOMPARE(after.height(), 2 * before.height());
    QCOMPARE(after.center().x, p.x);
    QCOMPARE(after.center().y, p.y);
    QCOMPARE(w.MapTool(), QString());
    QCOMPARE(AreaMap(w)->mousePointer(), int(mapcontrol::kPointerArrow));
    // The next press identifies the area under it.
    mapcontrol::MapPoint marenka;
    QVERIFY(PointInside(w, "002001", &marenka));
    QTest::mouseClick(AreaMap(w), Qt::LeftButton, {}, AreaMap(w)->toControlPixels(marenka).toPoint());
    WaitForDrawing(w);
    QCOMPARE(s.Agree({"002001"}), QString());

    CmdToolBar(w)[0]->click();
    QCOMPARE(AreaMap(w)->extent().width(), full.width());
    QCOMPARE(w.MapTool(), QString());
    CmdToolBar(w)[3]->click();
    QCOMPARE(w.MapTool(), QString("Pan"));
    QCOMPARE(AreaMap(w)->mousePointer(), int(mapcontrol::kPointerPan));
    mapcontrol::MapPoint tesselia;
    QVERIFY(PointInside(w, "002002", &tesselia));
    QTest::mouseClick(AreaMap(w), Qt::LeftButton, {}, AreaMap(w)->toControlPixels(tesselia).toPoint());
    WaitForDrawing(w);
    QCOMPARE(w.MapTool(), QString("Pan"));
    QCOMPARE(AreaMap(w)->extent().width(), full.width());
    QCOMPARE(s.Agree({"002001"}), QString());  // nothing identified
    CmdToolBar(w)[4]->click();
    QCOMPARE(w.MapTool(), QString());
    QCOMPARE(AreaMap(w)->mousePointer(), int(mapcontrol::kPointerArrow));
    QVERIFY(TV_Areas(w)->hasFocus());
  }

  // Esc stops the next redraw's drawing: while any area is chosen, on this map or not, the
  // highlight of the chosen areas meets the stop first and the names are still written; with
  // none chosen the names are what it stops. The redraw after that draws everything again.
  void theStopKeyEndsTheNextRedrawsFirstLoop_data() {
    QTest::addColumn<qint64>("chosen");  // AreaNId chosen, 0 none
    QTest::addColumn<bool>("namesWritten");
    QTest::newRow("none chosen") << qint64(0) << false;
    QTest::newRow("a district, not on the countries' map") << qint64(4) << true;
  }
  void theStopKeyEndsTheNextRedrawsFirstLoop() {
    QFETCH(qint64, chosen);
    QFETCH(bool, namesWritten);
    AreaStep s;
    QVERIFY(s.ok());
    auto& w = s.w();
    s.ClickNode("A002");
    QTest::mouseClick(lblAreaOptions(w)[1], Qt::LeftButton);
    QVERIFY(AreaMap(w)->isVisible());
    if (chosen) {
      w.AddAreasToSelection({chosen});
      w.RefillSelectedAreas();
      CmdToolBar(w)[4]->click();
    }
    WaitForDrawing(w);
    const QImage whole = AreaMap(w)->shownImage();
    CmdToolBar(w)[5]->click();  // names off, and on again: the map without them
    WaitForDrawing(w);
    const QImage nameless = AreaMap(w)->shownImage();
    QVERIFY(nameless != whole);
    CmdToolBar(w)[5]->click();
    WaitForDrawing(w);

    QTest::keyClick(TV_Areas(w), Qt::Key_Escape);
    QVERIFY(w.MapLabelsStopped());
    CmdToolBar(w)[4]->click();  // refresh
    WaitForDrawing(w);
    QVERIFY(!w.MapLabelsStopped());
    QCOMPARE(AreaMap(w)->shownImage() == whole, namesWritten);
    QCOMPARE(AreaMap(w)->shownImage() == nameless, !namesWritten);
    CmdToolBar(w)[4]->click();
    WaitForDrawing(w);
    QVERIFY(AreaMap(w)->shownImage() == whole);
  }

  // A map that cannot be shown says so with message 222 and leaves an empty map; the step stays
  // usable. A map file outside the maps folder is never read.
  void mapsThatCannotBeShown_data() {
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no map file") << QString() << "001002001" << false;
    QTest::newRow("Null map file") << QString() << "002001001" << false;
    QTest::newRow("missing file") << "UPDATE Area_en SET MapFile = 'Missing.shp' WHERE AreaID = '002';"
                                  << "002" << false;
    QTest::newRow("parent folder") << "UPDATE Area_en SET MapFile = '../Maps/World.shp' WHERE AreaID = '002';"
                                   << "002" << false;
    QTest::newRow("backslash folder") << "UPDATE Area_en SET MapFile = '..\\Maps\\World.shp' WHERE AreaID = '002';"
                                      << "002" << false;
    QTest::newRow("dot dot") << "UPDATE Area_en SET MapFile = '..' WHERE AreaID = '002';"
                             << "002" << false;
    QTest::newRow("name in another case") << "UPDATE Area_en SET MapFile = 'wORLD.sHP' WHERE AreaID = '002';"
                                          << "002" << true;
    // Databases often store the name without its extension: the .shp of that name is meant.
    QTest::newRow("no extension") << "UPDATE Area_en SET MapFile = 'World' WHERE AreaID = '002';"
                                  << "002" << true;
    QTest::newRow("no extension, another case") << "UPDATE Area_en SET MapFile = ' wORLD ' WHERE AreaID = '002';"
                                                << "002" << true;
    QTest::newRow("no extension, missing") << "UPDATE Area_en SET MapFile = 'Missing' WHERE AreaID = '002';"
                                           << "002" << false;
  }
  void mapsThatCannotBeShown() {
    QFETCH(QString, patch);
    QFETCH(QString, code);
    QFETCH(bool, shown);
    AreaStep s(patch);
    QVERIFY(s.ok());
    auto& w = s.w();
    w.ShowThisAreaOption(1);
    responder::ScopedResponder answers;
    answers.Queue("222", "OK");
    w.ShowMapForThisArea(code);
    QCOMPARE(answers.ShownKeys(), shown ? QStringList{} : QStringList{"222"});
    QCOMPARE(AreaMap(w)->layers().count(), shown ? 1 : 0);
    // Still usable: the list option comes back and adds areas.
    w.ShowThisAreaOption(0);
    QTest::keyClick(lstAvailable1(w), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lstAvailable1(w), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(s.Agree({"001", "002", "003"}), QString());
  }

  // A damaged main file gives the message and an empty map too.
  void aDamagedMapGivesTheMessage() {
    AreaStep s("UPDATE Area_en SET MapFile = 'Broken.shp' WHERE AreaID = '002';");
    QFile broken(App().sAppPath + "/Maps/Broken.shp");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a shapefile at all");
    broken.close();
    for (const char* ext : {"shx", "dbf"})
      QFile::copy(App().sAppPath + "/Maps/World." + ext, App().sAppPath + "/Maps/Broken." + ext);
    responder::ScopedResponder answers;
    answers.Queue("222", "OK");
    s.w().ShowThisAreaOption(1);
    s.w().ShowMapForThisArea("002");
    QCOMPARE(answers.ShownKeys(), QStringList{"222"});
    QCOMPARE(AreaMap(s.w())->layers().count(), 0);
  }

  // A map file the reader refuses is one failure: recorded under the map's procedure with the
  // message the user reads, logged, and told in that one box, no error-number box before it.
  void aDamagedMapIsRecordedLoggedAndToldOnce_data() {
    QTest::addColumn<QByteArray>("shape");  // the main file's bytes; empty: World's own
    QTest::addColumn<QStringList>("beside");  // World's files copied beside it
    QTest::newRow("random bytes") << QByteArray("not a shapefile at all") << QStringList{"shx", "dbf"};
    QTest::newRow("no table") << QByteArray() << QStringList{"shx"};
    QTest::newRow("no index") << QByteArray() << QStringList{"dbf"};
  }
  void aDamagedMapIsRecordedLoggedAndToldOnce() {
    QFETCH(QByteArray, shape);
    QFETCH(QStringList, beside);
    AreaStep s("UPDATE Area_en SET MapFile = 'Broken.shp' WHERE AreaID = '002';");
    QVERIFY(s.ok());
    const QString maps = App().sAppPath + "/Maps/";
    for (const char* ext : {"shp", "shx", "dbf"}) QFile::remove(maps + "Broken." + ext);
    if (shape.isEmpty()) {
      QVERIFY(QFile::copy(maps + "World.shp", maps + "Broken.shp"));
    } else {
      QFile broken(maps + "Broken.shp");
      QVERIFY(broken.open(QIODevice::WriteOnly));
      broken.write(shape);
    }
    for (const QString& ext : beside) QVERIFY(QFile::copy(maps + "World." + ext, maps + "Broken." + ext));
    BindErrorDisplay();  // as the program's start does
    static QStringList log;
    log.clear();
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg) log << text;
    });
    const auto unhook = qScopeGuard([&] {
      qInstallMessageHandler(nullptr);
      BindErrorSink({});
      for (const char* ext : {"shp", "shx", "dbf"}) QFile::remove(maps + "Broken." + ext);
    });
    s.w().ShowThisAreaOption(1);
    ClearLastError();
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    s.w().ShowMapForThisArea("002");
    QCOMPARE(answers.ShownKeys(), QStringList{"222"});
    QCOMPARE(answers.Shown()[0].text, GetString("222"));
    QCOMPARE(AreaMap(s.w())->layers().count(), 0);
    QCOMPARE(ErrorCount(), 1);
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, QString("ShowMapForThisArea"));
    QCOMPARE(e.messageKey, QString("222"));
    QVERIFY(e.code != 0 && !e.description.isEmpty());
    const QString line = QString("Error %1 in ShowMapForThisArea: %2").arg(e.code).arg(e.description);
    QVERIFY2(log.contains(line), qPrintable(log.join('\n')));
  }

  // Plain names only; everything naming a folder is refused before any file is touched.
  void mapFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << "World.shp" << true;
    QTest::newRow("blanks around") << "  World.shp " << true;
    QTest::newRow("slash") << "Maps/World.shp" << false;
    QTest::newRow("backslash") << "..\\evil.shp" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("drive") << "C:evil.shp" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("empty") << "" << false;
  }
  void mapFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(areas::IsPlainMapFileName(name), plain);
    // Refused as an argument, before the (missing) maps folder is looked at.
    if (!plain) QCOMPARE(areas::MapFileToLoad(name, "/nonexistent/Maps", false).error().code, kErrInvalidArgument);
  }

  // Kept marked, the map loads from readable copies in the work folder; the maps folder is
  // unchanged.
  void markedMapsLoadFromTheWorkFolder() {
    AreaStep s;
    const QString maps = App().sAppPath + "/Maps";
    const QString work = App().sTempPath + "/MData_/MFiles_/";
    QFile shp(maps + "/World.shp");
    QVERIFY(shp.open(QIODevice::ReadWrite));
    QByteArray bytes = shp.readAll();
    // Marked: the file code's sign flipped (as a little-endian word) and the second word 1.
    qint32 code = qFromLittleEndian<qint32>(bytes.constData());
    qToLittleEndian<qint32>(-code, bytes.data());
    qToLittleEndian<qint32>(1, bytes.data() + 4);
    shp.seek(0);
    shp.write(bytes);
    shp.close();
    SettingsRef().bEncryptMapFiles = true;
    App().sMapFilesFolder = work;
    BindMapWorkingCopy(&maps::CopyToMapFilesFolder);  // as the program's wiring binds it
    const auto unbindWorkingCopy = qScopeGuard([] { BindMapWorkingCopy(nullptr); });
    s.w().ShowThisAreaOption(1);
    s.w().ShowMapForThisArea("002");
    QCOMPARE(AreaMap(s.w())->layers().count(), 1);
    QVERIFY(AreaMap(s.w())->layers().item(0)->file().startsWith(QFileInfo(work).absoluteFilePath()));
    QVERIFY(QFile::exists(work + "WORLD.SHP") && QFile::exists(work + "WORLD.Shx") &&
            QFile::exists(work + "WORLD.Dbf"));
    QVERIFY(shp.open(QIODevice::ReadOnly));
    QCOMPARE(shp.readAll(), bytes);
    shp.close();

    // A copy that cannot be made readable is never drawn as if it were: the map is not available.
    QFile::remove(work + "WORLD.SHP");
    QVERIFY(QFile::resize(maps + "/World.shp", 6));
    responder::ScopedResponder answers;
    answers.Queue("222", "OK");
    s.w().ShowMapForThisArea("002");
    QCOMPARE(answers.ShownKeys(), QStringList{"222"});
    QCOMPARE(AreaMap(s.w())->layers().count(), 0);
    QVERIFY(!QFile::exists(work + "WORLD.SHP") && !QFile::exists(work + "WORLD.Dbf"));
  }
};

QTEST_MAIN(frmAreasMapTest)
#include "frmAreasMapTest.moc"
