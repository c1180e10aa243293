// The map tool bar driven with the mouse: each button's tool and pointer, zoom out around the
// pressed point with any button, zoom in to a dragged rectangle or by a step at a click, a
// press without a tool leaving the map alone, the label toggle swapping its two buttons and
// switching every layer's labels; identify showing the area's five _MapData rows (or the
// layer's own id and name) in the identify window, whose closing returns to no tool, and
// nothing near leaving the tool on.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "core/Language.h"
#include "dataview/DataViewFixture.h"
#include "maps/display/LayerLoading.h"
#include "maps/display/MapLabels.h"
#include "maps/display/MapTools.h"
#include "maps/display/frmMAPIdentify.h"
#include "maps/layers/MapState.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/ShapeFixture.h"
#include "platform/responder/Responder.h"
#include "support/FindChild.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::mapcontrol;
using namespace qv::mapdisplay;

namespace {

struct Rig {
  Rig(const QString& folder) : cn(qv::test::MapDataDatabase({"12.5", "7"})) {
    cn->Execute("UPDATE _MapData SET Unit = 'Percent', SubPop = 'Total'");
    window.resize(420, 160);
    bar = new QWidget(&window);
    bar->setGeometry(0, 0, 420, 30);
    map = new MapControl(&window);
    map->setGeometry(0, 30, 400, 100);
    LayerLoader loader(*map, nullptr);
    loader.AddLayer(folder + "/Row.shp", "Data");
    map->setExtent(map->fullExtent());
    tools = new MapTools(
        *map, bar, labels,
        [this] { RenderLayerLabels(*map, *cn, labels, QString()); }, [this]() -> sql::Connection& { return *cn; });
    tools->MapIndicator = "Under-five mortality";
    window.show();
    map->refresh();
  }
  QPoint Pixel(double x, double y) const { return map->toControlPixels({x, y}).toPoint(); }

  std::unique_ptr<sql::Connection> cn;
  QWidget window;
  QWidget* bar = nullptr;
  MapControl* map = nullptr;
  maps::MapLayerState labels;
  MapTools* tools = nullptr;
};

// The widest gap, in pixels along the middle row of the map as drawn, between two area
// outlines (darker than the white fill): the width of the widest area shown whole.
int WidestDrawnArea(MapControl& map) {
  QCoreApplication::processEvents();
  const QImage shown = map.grab().toImage();
  const int y = shown.height() / 2;
  int widest = 0, lastOutline = -1;
  for (int x = 0; x < shown.width(); ++x) {
    if (qGray(shown.pixel(x, y)) >= 200) continue;
    if (lastOutline >= 0 && x - lastOutline > 1) widest = std::max(widest, x - lastOutline);
    lastOutline = x;
  }
  return widest;
}

}  // namespace

class MapToolsTest : public qv::test::QtStateTest {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    using mapcontrol::test::Feature;
    using mapcontrol::test::Square;
    // Two areas with theme rows, one without (A009).
    QVERIFY(mapcontrol::test::WriteShapefile(dir_.path(), "Row", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 10)}, "A001", "One"},
                                              Feature{{Square(10, 0, 10)}, "A002", "Two"},
                                              Feature{{Square(20, 0, 10)}, "A009", "Nine"}}));
  }

  void buttonsChooseToolsAndTheMouseActs() {
    qv::test::DataViewFixture fx;
    QVERIFY(fx.ok());
    Rig r(dir_.path());
    const MapRect full = r.map->fullExtent();
    struct Case {
      int index;
      QString tool;
      int pointer;
    };
    for (const Case& c : {Case{1, "ZoomIn", kPointerZoomIn}, Case{2, "ZoomOut", kPointerZoomOut},
                          Case{3, "Pan", kPointerPan}, Case{5, "Identify", kPointerIdentify},
                          Case{4, "", kPointerArrow}}) {
      QTest::mouseClick(r.tools->CmdToolBar[size_t(c.index)], Qt::LeftButton);
      QCOMPARE(r.tools->sMapTool, c.tool);
      QCOMPARE(r.map->mousePointer(), c.pointer);
    }
    // Indices outside the bar change nothing.
    r.tools->CmdToolBar_Click(3);
    r.tools->CmdToolBar_Click(8);
    r.tools->CmdToolBar_Click(-1);
    QCOMPARE(r.tools->sMapTool, QString("Pan"));

    // No tool: a press leaves the extent alone.
    r.tools->CmdToolBar_Click(4);
    QTest::mouseClick(r.map, Qt::LeftButton, {}, r.Pixel(15, 5));
    QCOMPARE(r.map->extent(), full);

    // Zoom out twice at a point, the second with the right button: four times the size, the
    // point in the centre; the tool stays.
    QTest::mouseClick(r.tools->CmdToolBar[2], Qt::LeftButton);
    const QPoint at = r.Pixel(15, 5);
    const MapPoint p = r.map->toMapPoint(at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel);
    QTest::mouseClick(r.map, Qt::LeftButton, {}, at);
    QTest::mouseClick(r.map, Qt::RightButton, {}, r.map->toControlPixels(p).toPoint());
    QVERIFY(std::abs(r.map->extent().width() - 4 * full.width()) < 1e-6);
    QVERIFY(std::abs(r.map->extent().height() - 4 * full.height()) < 1e-6);
    QVERIFY(std::abs(r.map->extent().center().x - p.x) < 0.2);
    QCOMPARE(r.tools->sMapTool, QString("ZoomOut"));

    // Full extent returns to the whole map and no tool.
    QTest::mouseClick(r.tools->CmdToolBar[0], Qt::LeftButton);
    QCOMPARE(r.map->extent(), full);
    QCOMPARE(r.tools->sMapTool, QString());
    QCOMPARE(r.map->mousePointer(), int(kPointerArrow));

    // Zoom in: the rectangle dragged from the first area's corner to the second's.
    QTest::mouseClick(r.tools->CmdToolBar[1], Qt::LeftButton);
    const QPoint from = r.Pixel(0, 10), to = r.Pixel(20, 0);
    QTimer::singleShot(50, r.map, [&] {
      QMouseEvent move(QEvent::MouseMove, to, r.map->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(r.map, &move);
      QMouseEvent up(QEvent::MouseButtonRelease, to, r.map->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
      QCoreApplication::sendEvent(r.map, &up);
    });
    QTest::mousePress(r.map, Qt::LeftButton, {}, from);
    QVERIFY(std::abs(r.map->extent().width() - 20) < 1);
    QVERIFY(std::abs(r.map->extent().height() - 10) < 1);
    QCOMPARE(r.tools->sMapTool, QString("ZoomIn"));

    // A click (released where it was pressed) zooms in by a step around the clicked point: half
    // the width and height, the point in the centre. As drawn, an area is twice as wide.
    QTest::mouseClick(r.tools->CmdToolBar[0], Qt::LeftButton);
    QTest::mouseClick(r.tools->CmdToolBar[1], Qt::LeftButton);
    const int before = WidestDrawnArea(*r.map);
    const QPoint click = r.Pixel(5, 5);
    const MapPoint clicked = r.map->toMapPoint(click.x() * kTwipsPerPixel, click.y() * kTwipsPerPixel);
    QTimer::singleShot(50, r.map, [&] {
      QMouseEvent up(QEvent::MouseButtonRelease, click, r.map->mapToGlobal(click), Qt::LeftButton, Qt::NoButton, {});
      QCoreApplication::sendEvent(r.map, &up);
    });
    QTest::mousePress(r.map, Qt::LeftButton, {}, click);
    QVERIFY(std::abs(r.map->extent().width() - full.width() / 2) < 1e-6);
    QVERIFY(std::abs(r.map->extent().height() - full.height() / 2) < 1e-6);
    QVERIFY(std::abs(r.map->extent().center().x - clicked.x) < 1e-6);
    QVERIFY(std::abs(r.map->extent().center().y - clicked.y) < 1e-6);
    const int after = WidestDrawnArea(*r.map);
    QVERIFY2(before > 20 && std::abs(after - 2 * before) <= 3, qPrintable(QString("%1 then %2").arg(before).arg(after)));
    QCOMPARE(r.tools->sMapTool, QString("ZoomIn"));
  }

  void labelToggleSwapsItsButtonsAndLabelsEveryLayer() {
    qv::test::DataViewFixture fx;
    QVERIFY(fx.ok());
    Rig r(dir_.path());
    QVERIFY(r.tools->CmdToolBar[6]->isVisible());
    QVERIFY(!r.tools->CmdToolBar[7]->isVisible());
    r.labels.Create(r.map->layers());
    r.labels.Entry(0).value()->labelField = GetString("Comm_Area Name");
    QStringList drawn;
    r.map->setLabelObserver([&](const DrawnLabel& l) { if (l.drawn) drawn << l.text; });
    QTest::mouseClick(r.tools->CmdToolBar[6], Qt::LeftButton);
    QVERIFY(r.tools->ShowLayerLabels);
    QVERIFY(!r.tools->CmdToolBar[6]->isVisible());
    QVERIFY(r.tools->CmdToolBar[7]->isVisible());
    QCOMPARE(r.tools->CmdToolBar[7]->geometry(), r.tools->CmdToolBar[6]->geometry());
    QVERIFY(r.labels.Entry(0).value()->showLabels);
    QCOMPARE(drawn, (QStringList{"Area 1", "Area 2", "Nine"}));
    drawn.clear();
    QTest::mouseClick(r.tools->CmdToolBar[7], Qt::LeftButton);
    QVERIFY(!r.tools->ShowLayerLabels);
    QVERIFY(r.tools->CmdToolBar[6]->isVisible());
    QVERIFY(!r.labels.Entry(0).value()->showLabels);
    QVERIFY(drawn.isEmpty());
    r.map->setLabelObserver({});
  }

  void identifyShowsTheAreaAndClosingEndsTheTool() {
    qv::test::DataViewFixture fx;
    QVERIFY(fx.ok());
    Rig r(dir_.path());
    responder::ScopedResponder answers;
    QStringList rows;
    QString areaId, theme, indicator;
    auto read = [&](QWidget* w) -> QVariant {
      auto* window = qobject_cast<frmMAPIdentify*>(w);
      rows.clear();
      for (int i = 0; i < qv::test::Child<QListWidget>(window, "lstFeatList")->count(); ++i)
        rows << qv::test::Child<QListWidget>(window, "lstFeatList")->item(i)->text();
      areaId = qv::test::Child<QLabel>(window, "lblAreaID")->text();
      theme = qv::test::Child<QLabel>(window, "lblTheme")->text();
      indicator = qv::test::Child<QComboBox>(window, "cboIDList")->currentText();
      return QDialog::Accepted;
    };
    QTest::mouseClick(r.tools->CmdToolBar[5], Qt::LeftButton);
    answers.QueueAction("frmMAPIdentify", read);
    QTest::mouseClick(r.map, Qt::LeftButton, {}, r.Pixel(5, 5));
    QCOMPARE(answers.ShownKeys(), QStringList{"frmMAPIdentify"});
    QCOMPARE(areaId, QString("A001"));
    QCOMPARE(theme, QString("Row"));
    QCOMPARE(indicator, QString("Under-five mortality"));
    QCOMPARE(rows, (QStringList{GetString("Comm_Area Name") + " = Area 1", GetString("Comm_Datavalue") + " = 12.5",
                                GetString("Subpop") + " = Total", GetString("Comm_Unit") + " = Percent",
                                GetString("Comm_Time") + " = 2005"}));
    // Closed: no tool, the arrow; a further press shows nothing.
    QCOMPARE(r.tools->sMapTool, QString());
    QCOMPARE(r.map->mousePointer(), int(kPointerArrow));
    QTest::mouseClick(r.map, Qt::LeftButton, {}, r.Pixel(5, 5));
    QCOMPARE(answers.ShownKeys().size(), 1);

    // An area without a theme row: the layer's code and name.
    QTest::mouseClick(r.tools->CmdToolBar[5], Qt::LeftButton);
    answers.QueueAction("frmMAPIdentify", read);
    QTest::mouseClick(r.map, Qt::LeftButton, {}, r.Pixel(25, 5));
    QCOMPARE(areaId, QString("A009"));
    QCOMPARE(rows, QStringList{GetString("Comm_Area Name") + " = Nine"});

    // Nothing near: no window, the tool stays.
    QTest::mouseClick(r.tools->CmdToolBar[0], Qt::LeftButton);
    QTest::mouseClick(r.tools->CmdToolBar[2], Qt::LeftButton);
    QTest::mouseClick(r.map, Qt::LeftButton, {}, r.Pixel(15, 5));
    QTest::mouseClick(r.tools->CmdToolBar[5], Qt::LeftButton);
    QTest::mouseClick(r.map, Qt::LeftButton, {}, r.Pixel(15, 40));
    QCOMPARE(answers.ShownKeys().size(), 2);
    QCOMPARE(r.tools->sMapTool, QString("Identify"));
  }
};

QTEST_MAIN(MapToolsTest)
#include "MapToolsTest.moc"
