// The labels of the map, recorded as the map control draws them: for each label field the text
// and the position of every area's label, from _MapData for areas with a row and, for areas
// without, the area table or else the layer's own names; the print picture draws them smaller.
// An area code with a quote is looked up like any other.
#include <shapefil.h>

#include <QTemporaryDir>
#include <QtTest>

#include "core/Language.h"
#include "dataview/DataViewFixture.h"
#include "maps/display/LayerLoading.h"
#include "maps/display/MapLabels.h"
#include "maps/layers/MapState.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/ShapeFixture.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::mapcontrol;
using namespace qv::mapdisplay;

namespace {

// Squares of 10 in a row with the fields ID_ and NAME1_ (no AREAID).
bool WriteIdLayer(const QString& folder, const QString& base, const QStringList& ids, const QStringList& names) {
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(base));
  SHPHandle shp = SHPCreate(path.constData(), SHPT_POLYGON);
  DBFHandle dbf = DBFCreate((path + ".dbf").constData());
  if (!shp || !dbf) return false;
  DBFAddField(dbf, "ID_", FTString, 12, 0);
  DBFAddField(dbf, "NAME1_", FTString, 20, 0);
  for (int i = 0; i < ids.size(); ++i) {
    double xs[5] = {i * 10.0, i * 10.0, i * 10.0 + 10, i * 10.0 + 10, i * 10.0};
    double ys[5] = {0, 10, 10, 0, 0};
    SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, xs, ys, nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteStringAttribute(dbf, i, 0, ids[i].toLatin1().constData());
    DBFWriteStringAttribute(dbf, i, 1, names[i].toLatin1().constData());
  }
  SHPClose(shp);
  DBFClose(dbf);
  return true;
}

// Every label the map took up, drawn or left out for overlapping one drawn before.
struct Recorded {
  QStringList texts;
  QList<QPointF> at;
  QList<double> sizes;
  QList<QRectF> boxes;
  QList<bool> drawn;
  // The labels left out that overlap none drawn (none should).
  QStringList leftOutInTheClear() const {
    QStringList out;
    for (qsizetype i = 0; i < texts.size(); ++i) {
      if (drawn[i]) continue;
      bool overlaps = false;
      for (qsizetype j = 0; j < texts.size(); ++j) overlaps = overlaps || (drawn[j] && boxes[j].intersects(boxes[i]));
      if (!overlaps) out << texts[i];
    }
    return out;
  }
};

Recorded Draw(MapControl& map, bool printing = false) {
  Recorded r;
  map.setLabelObserver([&](const DrawnLabel& l) {
    r.texts << l.text;
    r.at << l.pixel;
    r.sizes << l.pointSize;
    r.boxes << l.box;
    r.drawn << l.drawn;
  });
  if (printing)
    map.exportPicture(1.5, true);
  else
    map.refresh();
  map.setLabelObserver({});
  return r;
}

}  // namespace

class MapLabelsTest : public qv::test::QtStateTest {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // A001 and A002 have rows in _MapData; O'3 has a row in the area table only; A004 in neither.
    QVERIFY(WriteIdLayer(dir_.path(), "Ids", {"A001", "A002", "O'3", " A004"}, {"One", "Two", "Three", "Four"}));
  }

  void eachFieldAndItsFallbacks() {
    qv::test::DataViewFixture fx;  // the English texts
    QVERIFY(fx.ok());
    auto cn = qv::test::MapDataDatabase({"12.5", "null"});
    QVERIFY(cn->Execute(
        "UPDATE _MapData SET Unit = 'Percent', SubPop = 'Total', AdvancedLabels = AreaName || '  ' || AreaID"));
    QVERIFY(cn->Execute("CREATE TABLE Area (AreaID TEXT COLLATE NOCASE, AreaName TEXT COLLATE NOCASE)"));
    QVERIFY(cn->Execute("INSERT INTO Area VALUES ('O''3', 'Third Area')"));

    MapControl map;
    map.resize(400, 100);
    LayerLoader loader(map, nullptr);
    QCOMPARE(loader.AddLayer(dir_.path() + "/Ids.shp", "Data"), LayerLoader::Outcome::Added);
    map.setExtent(map.fullExtent());
    maps::MapLayerState state;
    state.Create(map.layers());
    state.Entry(0).value()->showLabels = true;
    map.show();

    // Centres of the four squares, in pixels.
    QList<QPointF> centres;
    for (int i = 0; i < 4; ++i) centres << map.toControlPixels({i * 10.0 + 5, 5});

    struct Case {
      QString field;
      QString expr;
      QStringList texts;  // in record order; a missing area drawn nothing is left out
      QList<int> areas;   // which squares they stand on
    };
    const QList<Case> cases = {
        {GetString("Comm_Area Id"), "", {"A001", "A002", "O'3", " A004"}, {0, 1, 2, 3}},
        // A004 has no area row: the layer's NAME1_.
        {GetString("Comm_Area Name"), "", {"Area 1", "Area 2", "Third Area", "Four"}, {0, 1, 2, 3}},
        {GetString("Comm_Time"), "", {"2005", "2005"}, {0, 1}},
        // A Null data value draws an empty text (nothing shown).
        {GetString("Comm_Datavalue"), "", {"12.5"}, {0}},
        {GetString("Subpop"), "", {"Total", "Total"}, {0, 1}},
        {GetString("Comm_Unit"), "", {"Percent", "Percent"}, {0, 1}},
        // Name before id in the expression: name, blank, id for areas without a row.
        {"Advanced Labels",
         "Trim(AreaName)+'  '+Trim(AreaID)+'  '",
         {"Area 1  A001", "Area 2  A002", "Third Area O'3", "Four  A004"},
         {0, 1, 2, 3}},
        {"Advanced Labels", "Trim(AreaID)+'  '", {"Area 1  A001", "Area 2  A002", "O'3", " A004"}, {0, 1, 2, 3}},
        {"Advanced Labels", "Trim(DataValue)+'  '", {"Area 1  A001", "Area 2  A002"}, {0, 1}},
        {"Area", "", {}, {}},
        {"", "", {}, {}},
    };
    for (const Case& c : cases) {
      state.Entry(0).value()->labelField = c.field;
      QCOMPARE(RenderLayerLabels(map, *cn, state, c.expr), 1);
      // Each label drawn, or left out where its text would overlap one drawn (how wide a text
      // is depends on the fonts installed).
      const Recorded r = Draw(map);
      QCOMPARE(r.texts, c.texts);
      QCOMPARE(r.leftOutInTheClear(), QStringList());
      QVERIFY2(c.texts.isEmpty() || r.drawn.contains(true), qPrintable(c.field));
      for (int i = 0; i < c.areas.size(); ++i) {
        QVERIFY2(std::abs(r.at[i].x() - centres[c.areas[i]].x()) < 0.5, qPrintable(c.field));
        QVERIFY(std::abs(r.at[i].y() - centres[c.areas[i]].y()) < 0.5);
      }
    }

    // Labels off: nothing drawn; a state out of step with the layers labels nothing either.
    state.Entry(0).value()->showLabels = false;
    QCOMPARE(RenderLayerLabels(map, *cn, state, ""), 0);
    QVERIFY(Draw(map).texts.isEmpty());
    maps::MapLayerState stale;
    QCOMPARE(RenderLayerLabels(map, *cn, stale, ""), 0);
    QVERIFY(map.layers().item(0)->labels == nullptr);
  }

  void printPicturesDrawLabelsSmaller() {
    QCOMPARE(PrintLabelSize(12), 8.0);
    QCOMPARE(PrintLabelSize(10), 6.0);
    QCOMPARE(PrintLabelSize(9), 6.0);
    QCOMPARE(PrintLabelSize(8.25), 5.0);
    QCOMPARE(PrintLabelSize(8.5), 5.0);  // halves to even
    QCOMPARE(PrintLabelSize(3), 1.0);    // never under a point
    QCOMPARE(PrintLabelSize(1), 1.0);

    qv::test::DataViewFixture fx;
    QVERIFY(fx.ok());
    auto cn = qv::test::MapDataDatabase({"1", "2"});
    MapControl map;
    map.resize(400, 100);
    LayerLoader loader(map, nullptr);
    QCOMPARE(loader.AddLayer(dir_.path() + "/Ids.shp", "Data"), LayerLoader::Outcome::Added);
    maps::MapLayerState state;
    state.Create(map.layers());
    state.Entry(0).value()->showLabels = true;
    state.Entry(0).value()->labelField = GetString("Comm_Area Id");
    state.LabelSymbol(0).value()->font.setPointSizeF(12);
    RenderLayerLabels(map, *cn, state, "");
    map.show();
    const Recorded shown = Draw(map);
    QCOMPARE(shown.sizes, QList<double>(4, 12.0));
    const Recorded printed = Draw(map, true);
    QCOMPARE(printed.sizes, QList<double>(4, 8.0));
    QCOMPARE(printed.texts, shown.texts);
    // The symbol itself keeps its size: the next redraw is at 12 points again.
    QCOMPARE(Draw(map).sizes, QList<double>(4, 12.0));
    // And the labels are really painted: dark pixels around the first square's centre.
    const QImage image = map.shownImage();
    const QPoint c = map.toControlPixels({5, 5}).toPoint();
    int dark = 0;
    for (int dx = -15; dx <= 15; ++dx)
      for (int dy = -6; dy <= 6; ++dy) dark += qGray(image.pixel(c + QPoint(dx, dy))) < 100;
    QVERIFY(dark > 10);
  }
};

QTEST_MAIN(MapLabelsTest)
#include "MapLabelsTest.moc"
