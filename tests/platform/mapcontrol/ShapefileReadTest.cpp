// Reading shapefiles into layers: geometry rules, searches and their filter, record sets, and
// damaged input, which must give a clear error or a usable layer, never a crash or a hang (the
// test build runs under AddressSanitizer and UndefinedBehaviorSanitizer).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/mapcontrol/MapLayer.h"
#include "platform/mapcontrol/MapRender.h"
#include "platform/mapcontrol/ShapeFixture.h"
#include "support/HeapPeak.h"

using namespace qv::mapcontrol;
using qv::mapcontrol::test::Feature;
using qv::mapcontrol::test::Square;

namespace {

// Copies each ring point for point and closes nothing, so a test can hand over a ring whose last
// point differs from its first.
QList<QPolygonF> Rings(std::initializer_list<std::vector<QPointF>> rings) {
  QList<QPolygonF> out;
  for (const auto& r : rings) out.append(QPolygonF(QList<QPointF>(r.begin(), r.end())));
  return out;
}

TEST(MapGeometry, CentroidsContainmentAndDistances) {
  const Shape square = Shape::polygon(Rings({Square(0, 0, 10)}));
  // The second ring winds the other way and takes x 4 to 10 out of the square. Centroid x is (100
  // * 5 - 60 * 7) / 40 = 2.
  const Shape holed = Shape::polygon(Rings({Square(0, 0, 10), {{4, 0}, {10, 0}, {10, 10}, {4, 10}, {4, 0}}}));
  const Shape unclosed = Shape::polygon(Rings({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}));
  // A ring along one line encloses no area, so an area-weighted centroid would divide by zero; the
  // middle of its box, (5, 0), stands in.
  const Shape flat = Shape::polygon(Rings({{{0, 0}, {5, 0}, {10, 0}, {0, 0}}}));
  // The parts are 2 and 10 long. The second runs from (0, 5) to (0, 15), so its middle is (0, 10).
  const Shape line = Shape::line(Rings({{{0, 0}, {2, 0}}, {{0, 5}, {0, 15}}}));
  struct Case {
    const char* what;
    // A reference to one of the shapes above, which must outlive the table.
    const Shape& shape;
    MapPoint centroid;
  } cases[] = {
      {"square: its centre", square, {5, 5}},
      {"a hole is subtracted", holed, {2, 5}},
      {"an unclosed ring is closed", unclosed, {5, 5}},
      {"no area: the box centre", flat, {5, 0}},
      {"line: middle of the longest part", line, {0, 10}},
  };
  for (const Case& c : cases) {
    const MapPoint p = c.shape.centroid();
    EXPECT_NEAR(p.x, c.centroid.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.centroid.y, 1e-9) << c.what;
  }
  // The ring went in with four points; building the shape is what repeats the first one at the
  // end.
  EXPECT_EQ(unclosed.parts().first().first(), unclosed.parts().first().last());
  EXPECT_TRUE(square.contains({5, 5}));
  EXPECT_TRUE(square.contains({10, 5})) << "a point on the edge is inside";
  EXPECT_FALSE(square.contains({10.001, 5}));
  EXPECT_FALSE(holed.contains({7, 5})) << "a point in the hole is outside";
  EXPECT_TRUE(holed.contains({2, 5}));
  EXPECT_TRUE(unclosed.contains({9, 9}));
  // The point asked for lies on the line itself, so it is the shape's type that decides, not the
  // position.
  EXPECT_FALSE(line.contains({0, 10})) << "only polygons contain points";
  EXPECT_DOUBLE_EQ(square.distanceTo({5, 5}), 0);
  // The nearest point is the corner (10, 10), 3 across and 4 up, so the distance is 5.
  EXPECT_DOUBLE_EQ(square.distanceTo({13, 14}), 5);
  EXPECT_DOUBLE_EQ(line.distanceTo({3, 0}), 1);
  EXPECT_DOUBLE_EQ(Shape::point({1, 1}).distanceTo({4, 5}), 5);
  EXPECT_TRUE(Shape::polygon({}).isNull());

  // Zooming out around a point near a corner: centred there, twice as wide and high; twice
  // gives four times.
  const MapRect e{0, 10, 20, 0};
  // MapRect lists left, top, right, bottom. The 20 by 10 box becomes 40 by 20 around (1, 9): 1 -
  // 20 = -19, 9 + 10 = 19, 1 + 20 = 21, 9 - 10 = -1.
  EXPECT_EQ(e.zoomedOutAround({1, 9}), (MapRect{-19, 19, 21, -1}));
  const MapRect twice = e.zoomedOutAround({1, 9}).zoomedOutAround({1, 9});
  EXPECT_DOUBLE_EQ(twice.width(), 80);
  EXPECT_DOUBLE_EQ(twice.height(), 40);
}

// Each test gets its own folder with freshly written files and a newly opened layer, so a test may
// delete files without disturbing the others. A failed assertion in SetUp keeps the test body from
// running with a null layer.
class ThreeAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(qv::mapcontrol::test::WriteThreeAreas(dir.path()));
    auto opened = MapLayer::open(dir.filePath("Three.shp"));
    ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
    layer = std::move(opened).value();
  }
  // Collects the codes in record order, starting from the first record wherever the cursor stood.
  // The lower-case field name works because fields are looked up without case.
  static QStringList Ids(Recordset r) {
    QStringList ids;
    for (r.moveFirst(); !r.eof(); r.moveNext()) ids << r.value("areaid").toString();
    return ids;
  }
  // Declared before the layer, so it is destroyed after it and the folder outlives the layer.
  QTemporaryDir dir;
  std::unique_ptr<MapLayer> layer;
};

TEST_F(ThreeAreas, LayerHoldsTheFileInMemory) {
  EXPECT_EQ(layer->shapeType(), kPolygonShape);
  EXPECT_EQ(layer->layerType(), 0);
  // The union of the three areas: x from 0 to 40, and y up to 20 because of the taller east area.
  EXPECT_EQ(layer->extent(), (MapRect{0, 20, 40, 0}));
  Recordset all = layer->records();
  EXPECT_EQ(all.count(), 3);
  ASSERT_EQ(all.fieldCount(), 2);
  EXPECT_EQ(all.fieldName(0), "AREAID");
  EXPECT_EQ(all.fieldIndex("Name"), 1);
  // The geometry's index equals fieldCount(), so a loop over the counted fields does not meet it.
  EXPECT_EQ(all.fieldIndex("shape"), 2) << "the geometry field comes after the attributes";
  EXPECT_EQ(all.fieldIndex("ID_"), -1);
  EXPECT_EQ(Ids(all), QStringList({"001001", "001002", "001003"}));
  // The files may go away: nothing is read from them after opening.
  for (const char* ext : {".shp", ".shx", ".dbf"}) ASSERT_TRUE(QFile::remove(dir.filePath(QString("Three") + ext)));
  // A new record set is asked for after the files are removed, so a read put off until first use
  // would show here.
  EXPECT_EQ(layer->records().count(), 3);
}

TEST_F(ThreeAreas, FileNamesAreFoundWithoutCase) {
  // The file on disk is Three.shp: the names differ from it in the case of the base, of the
  // extension or of both, and one has no extension.
  for (const char* name : {"three.SHP", "THREE.shp", "Three", "tHrEe.Shp"}) {
    const auto opened = MapLayer::open(dir.filePath(name));
    EXPECT_TRUE(opened.ok()) << name << ": " << opened.error().description.toStdString();
  }
}

TEST_F(ThreeAreas, Searches) {
  struct Case {
    const char* what;
    std::function<qv::Result<Recordset>()> search;
    QStringList ids;
  };
  const Case cases[] = {
      {"identify inside the middle area",
       [&] {
         return layer->searchShape(MapPoint{15, 5}, kSearchPointInPolygon, "");
       },
       {"001002"}},
      {"identify outside every area",
       [&] {
         // Inside the layer's extent but in no area: above the middle one, which ends at y = 10,
         // and west of the east one, which starts at x = 20.
         return layer->searchShape(MapPoint{15, 15}, kSearchPointInPolygon, "");
       },
       {}},
      {"identify in the hole",
       [&] {
         // The hole spans x 25 to 35 and y 5 to 15, so the point is within the east area's box and
         // yet outside the area.
         return layer->searchShape(MapPoint{30, 10}, kSearchPointInPolygon, "");
       },
       {}},
      {"identify with a point shape",
       [&] {
         // Below the hole, which starts at y = 5, so this point is in the ring. A point shape must
         // search as a plain MapPoint does.
         return layer->searchShape(Shape::point({30, 2}), kSearchPointInPolygon, "");
       },
       {"001003"}},
      {"extent overlap",
       [&] {
         // x 5 to 12 and y 2 to 8 cross the shared edge at x = 10 but stay short of the east area
         // at x = 20.
         return layer->searchShape(MapRect{5, 8, 12, 2}, kSearchExtentOverlap, "");
       },
       {"001001", "001002"}},
      {"extent overlap with a field filter",
       [&] {
         // The box covers all three areas, so the filter alone picks the result.
         return layer->searchShape(MapRect{0, 20, 40, 0}, kSearchExtentOverlap, "AREAID = '001002'");
       },
       {"001002"}},
      {"filter field found without case",
       [&] {
         return layer->searchShape(MapRect{0, 20, 40, 0}, kSearchExtentOverlap, "areaid='001003'");
       },
       {"001003"}},
      {"filter compares exactly",
       [&] {
         // The codes are text: 1002 is not 001002, though both are the same number.
         return layer->searchShape(MapRect{0, 20, 40, 0}, kSearchExtentOverlap, "AREAID = '1002'");
       },
       {}},
      {"filter outside the extent",
       [&] {
         // The box reaches only the west area and the filter names the east one; a record must
         // pass both tests.
         return layer->searchShape(MapRect{0, 10, 5, 0}, kSearchExtentOverlap, "AREAID = '001003'");
       },
       {}},
      {"a quote in the text",
       [&] {
         // A doubled quote stands for one quote inside the text, so the value looked for is
         // O'Hara, which no area has.
         return layer->searchShape(MapRect{0, 20, 40, 0}, kSearchExtentOverlap, "NAME = 'O''Hara'");
       },
       {}},
      {"unknown field",
       [&] {
         return layer->searchShape(MapRect{0, 20, 40, 0}, kSearchExtentOverlap, "ID_ = '001001'");
       },
       {}},
      {"other expressions find nothing",
       [&] {
         return layer->searchShape(MapRect{0, 20, 40, 0}, kSearchExtentOverlap, "AREAID LIKE '0%'");
       },
       {}},
      {"by distance: near the middle area's edge",
       [&] {
         // The point is 1 above the middle area's top edge, within 1.5. The west area is about 5.1
         // away and the east one 5.
         return layer->searchByDistance({15, 11}, 1.5, "");
       },
       {"001002"}},
      {"by distance: a polygon around the point is at 0",
       [&] {
         // A tolerance of 0 still finds the area around the point, so the comparison has to
         // include the limit itself.
         return layer->searchByDistance({25, 2}, 0, "");
       },
       {"001003"}},
      {"by distance: far away",
       [&] {
         return layer->searchByDistance({100, 100}, 5, "");
       },
       {}},
      {"by distance with a filter",
       [&] {
         // The point lies on the edge shared by the west and middle areas, at distance 0 from
         // both; the filter keeps one.
         return layer->searchByDistance({10, 5}, 1, "AREAID = '001001'");
       },
       {"001001"}},
  };
  // A refused search also yields an empty record set from value(), so an empty list here does not
  // tell a refusal from no match. The checks after the loop do that for LIKE.
  for (const Case& c : cases) EXPECT_EQ(Ids(c.search().value()), c.ids) << c.what;
  const auto refused = layer->searchShape(MapRect{0, 20, 40, 0}, kSearchExtentOverlap, "AREAID LIKE '0%'");
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, qv::kErrInvalidArgument);
  EXPECT_FALSE(refused.error().description.isEmpty()) << "an expression it cannot take says so";
}

TEST_F(ThreeAreas, RecordsetValuesAndEnd) {
  Recordset r = layer->searchShape(MapPoint{5, 5}, kSearchPointInPolygon, "").value();
  ASSERT_FALSE(r.eof());
  EXPECT_EQ(r.value("NAME").toString(), "West");
  // Record numbers count from 0.
  EXPECT_EQ(r.recordNumber(), 0);
  EXPECT_EQ(r.shape().shapeType(), kPolygonShape);
  r.moveNext();
  EXPECT_TRUE(r.eof());
  EXPECT_FALSE(r.value(0).isValid()) << "no current record: no value";
  EXPECT_TRUE(r.shape().isNull());
  // A further step at the end must neither wrap to the first record nor leave the end state.
  r.moveNext();  // stays at the end
  EXPECT_TRUE(r.eof());
  // A default record set has no layer behind it: it starts at its end and knows no fields.
  Recordset none;
  EXPECT_TRUE(none.eof());
  EXPECT_EQ(none.fieldIndex("AREAID"), -1);
}

// Writes with shapelib directly, because the fixture's writer makes text fields only and this test
// needs an integer and a decimal one as well.
TEST(ShapefileRead, FieldValuesKeepLeadingBlanksAndTypes) {
  QTemporaryDir dir;
  const QByteArray base = QFile::encodeName(dir.filePath("Typed"));
  SHPHandle shp = SHPCreate(base.constData(), SHPT_POINT);
  DBFHandle dbf = DBFCreate((base + ".dbf").constData());
  DBFAddField(dbf, "CODE", FTString, 8, 0);
  DBFAddField(dbf, "COUNT", FTInteger, 6, 0);
  DBFAddField(dbf, "RATE", FTDouble, 8, 2);
  const double x[] = {1, 2}, y[] = {1, 2};
  for (int i = 0; i < 2; ++i) {
    SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, x + i, y + i, nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
  }
  DBFWriteStringAttribute(dbf, 0, 0, "  A1");
  DBFWriteIntegerAttribute(dbf, 0, 1, 42);
  DBFWriteDoubleAttribute(dbf, 0, 2, 3.25);
  // The escape stops at the t, which is no hex digit, so the text is three bytes and reads back as
  // three letters.
  DBFWriteStringAttribute(dbf, 1, 0, "\xe9t\xe9");  // Windows-1252 without a declared code page
  DBFWriteNULLAttribute(dbf, 1, 1);
  DBFWriteNULLAttribute(dbf, 1, 2);
  // Closing writes the final headers and the last table row, so it has to come before the layer is
  // opened.
  SHPClose(shp);
  DBFClose(dbf);
  auto opened = MapLayer::open(dir.filePath("Typed.shp"));
  ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
  auto layer = std::move(opened).value();
  EXPECT_EQ(layer->shapeType(), kPointShape);
  Recordset r = layer->records();
  EXPECT_EQ(r.value("CODE").toString(), "  A1");
  EXPECT_EQ(r.value("COUNT").toLongLong(), 42);
  EXPECT_DOUBLE_EQ(r.value("RATE").toDouble(), 3.25);
  r.moveNext();
  EXPECT_EQ(r.value("CODE").toString(), QString::fromUtf8("été"));
  EXPECT_FALSE(r.value("COUNT").isValid()) << "a null attribute is an empty value";
  // As text, a null number is empty, not 0.
  EXPECT_EQ(r.valueAsString(r.fieldIndex("RATE")), "");
}

// ---- Damaged input -------------------------------------------------------------------------

QByteArray Read(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty; the size check in the damage test catches that
  // for the .shp.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Truncates, because the damage tests write the same names again and a shorter file must not keep
// the tail of the one before. The assertion leaves only this function; the caller goes on.
void Write(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}
// Stores the highest byte first, so 9994 becomes 00 00 27 0A. Shapefiles use this order for the
// file code, lengths, offsets and record numbers. The four bytes must already exist in the array.
void PutBigEndian(QByteArray* data, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) (*data)[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
// Stores the lowest byte first, the order of shape types, part and point counts and the table's
// row count.
void PutLittleEndian(QByteArray* data, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) (*data)[at + i] = static_cast<char>(v >> (8 * i));
}
// Copies the eight bytes in the machine's own order, which is the file's order on a little-endian
// machine.
void PutDouble(QByteArray* data, int at, double v) { std::memcpy(data->data() + at, &v, 8); }

// Draws a loaded layer, so that what reading let through is drawn without harm too.
void DrawAll(const MapLayer& layer) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  MapRect e = layer.extent();
  // A box without a finite size cannot be scaled to 64 pixels, so the unit box takes its place and
  // the drawing code still runs.
  if (!(std::isfinite(e.width()) && std::isfinite(e.height()))) e = {0, 1, 1, 0};
  DrawLayer(p, *layer.data(), layer.symbol(), MapTransform(e, QSizeF(64, 64)));
  // Visits null shapes too: placing a text, finding a centroid and testing a point must each cope
  // with a shape that has no parts.
  for (Recordset r = layer.records(); !r.eof(); r.moveNext()) {
    DrawText(p, "x", r.shape(), TextSymbol(), MapTransform(e, QSizeF(64, 64)));
    (void)r.shape().centroid();
    (void)r.shape().contains(e.center());
  }
}

TEST(ShapefileRead, DamagedCopiesGiveAnErrorOrAUsableLayer) {
  QTemporaryDir dir;
  ASSERT_TRUE(qv::mapcontrol::test::WriteThreeAreas(dir.path(), "Good"));
  const QByteArray shp = Read(dir.filePath("Good.shp")), shx = Read(dir.filePath("Good.shx")),
                   dbf = Read(dir.filePath("Good.dbf"));
  // The cases write into the .shp as far as byte 171 (a double at 164), so the file must be longer
  // than that.
  ASSERT_GT(shp.size(), 200);
  // The first record's header and content start at 100 in the .shp; the .dbf's record count is
  // at 4, its header length at 8, its record length at 10.
  enum Expect { kError, kLoads };
  struct Case {
    const char* what;
    // Changes the three byte arrays in place; they are fresh copies for each case, so damage does
    // not add up.
    std::function<void(QByteArray& shp, QByteArray& shx, QByteArray& dbf)> damage;
    Expect expect;
    int records = 3;
  };
  // In the first .shp record the part count is at 144, the point count at 148, the part start at
  // 152, and the first x and y at 156 and 164. Lengths in .shp and .shx headers count 16-bit
  // words: 50 for the header and 4 for each index entry. The index that declares 200,000,000
  // records must still load as the three it really has.
  const Case cases[] = {
      {"intact", [](auto&, auto&, auto&) {}, kLoads},
      {"empty .shp", [](auto& s, auto&, auto&) { s.clear(); }, kError},
      {"empty .shx", [](auto&, auto& x, auto&) { x.clear(); }, kError},
      {"empty .dbf", [](auto&, auto&, auto& d) { d.clear(); }, kError},
      {".shp cut inside its header", [](auto& s, auto&, auto&) { s.truncate(60); }, kError},
      {".shp cut after its header", [](auto& s, auto&, auto&) { s.truncate(100); }, kError},
      {".shp cut inside the last record", [](auto& s, auto&, auto&) { s.chop(40); }, kError},
      {".shx cut inside its header", [](auto&, auto& x, auto&) { x.truncate(50); }, kError},
      {".shx cut inside its index", [](auto&, auto& x, auto&) { x.chop(4); }, kError},
      {".shx header declares 200,000,000 records",
       [](auto&, auto& x, auto&) { PutBigEndian(&x, 24, 50 + 4 * 200'000'000); }, kLoads},
      {"marked .shp (file code changed)",
       [](auto& s, auto&, auto&) {
         // The low half of the file code, 27 0A in a valid file. All else stays intact, so only a
         // check of the code can refuse it.
         s[2] = char(0xD9);
         s[3] = char(0xF5);
       },
       kError},
      {".shx offset past the end", [](auto&, auto& x, auto&) { PutBigEndian(&x, 100, 0x7FFFFFF0); }, kError},
      {".shx record length huge", [](auto&, auto& x, auto&) { PutBigEndian(&x, 104, 0x7FFFFFF0); }, kError},
      {"record claims a huge number of parts", [](auto& s, auto&, auto&) { PutLittleEndian(&s, 144, 0x7FFFFFFF); },
       kError},
      {"record claims a huge number of points", [](auto& s, auto&, auto&) { PutLittleEndian(&s, 148, 0x7FFFFFFF); },
       kError},
      {"record with a negative point count", [](auto& s, auto&, auto&) { PutLittleEndian(&s, 148, 0xFFFFFFFF); },
       kError},
      {"part start beyond the points", [](auto& s, auto&, auto&) { PutLittleEndian(&s, 152, 1000); }, kError},
      {"coordinate not a number", [](auto& s, auto&, auto&) { PutDouble(&s, 156, std::nan("")); }, kError},
      {"coordinate infinite", [](auto& s, auto&, auto&) { PutDouble(&s, 164, HUGE_VAL); }, kError},
      {"header bounds not numbers",
       [](auto& s, auto& x, auto&) {
         // The header's box starts at byte 36 in both files, so the smallest x is spoiled in each
         // and neither offers a usable one.
         PutDouble(&s, 36, std::nan(""));
         PutDouble(&x, 36, std::nan(""));
       },
       kError},
      {"marked .shx",
       [](auto&, auto& x, auto&) {
         x[2] = char(0xD9);
         x[3] = char(0xF5);
       },
       kError},
      {"unknown shape type in the header", [](auto& s, auto&, auto&) { PutLittleEndian(&s, 32, 77); }, kLoads},
      {".dbf with fewer rows than records", [](auto&, auto&, auto& d) { PutLittleEndian(&d, 4, 2); }, kError},
      {".dbf with more rows than records", [](auto&, auto&, auto& d) { PutLittleEndian(&d, 4, 4); }, kError},
      {".dbf claims a huge row count", [](auto&, auto&, auto& d) { PutLittleEndian(&d, 4, 0x7FFFFFFF); }, kError},
      {".dbf cut inside its rows", [](auto&, auto&, auto& d) { d.chop(30); }, kError},
      {".dbf cut inside its header", [](auto&, auto&, auto& d) { d.truncate(40); }, kError},
      {".dbf header length garbage",
       [](auto&, auto&, auto& d) {
         // Makes the header length 65,535, far past the end of this small table.
         d[8] = char(0xFF);
         d[9] = char(0xFF);
       },
       kError},
      {".dbf header length too small",
       [](auto&, auto&, auto& d) {
         // A length of 1 is less than even the fixed 32 bytes that open the header.
         d[8] = 1;
         d[9] = 0;
       },
       kError},
      {".dbf record length too short for its fields",
       [](auto&, auto&, auto& d) {
         // The fields need 1 + 12 + 30 = 43 bytes a row, the first byte being the deletion mark; 5
         // cannot hold them.
         d[10] = 5;
         d[11] = 0;
       },
       kError},
      {"not a dBase file at all", [](auto&, auto&, auto& d) { d = QByteArray(d.size(), 'x'); }, kError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray s = shp, x = shx, d = dbf;
    c.damage(s, x, d);
    Write(dir.filePath("Damaged.shp"), s);
    Write(dir.filePath("Damaged.shx"), x);
    Write(dir.filePath("Damaged.dbf"), d);
    auto opened = MapLayer::open(dir.filePath("Damaged.shp"));
    // On failure the value is a null pointer, so the layer itself is tested before anything is
    // called on it.
    const auto& layer = opened.value();
    if (c.expect == kError) {
      EXPECT_FALSE(layer) << "loaded";
      EXPECT_EQ(opened.error().code, qv::kErrInvalidFileFormat);
      EXPECT_FALSE(opened.error().description.isEmpty()) << "no error text";
    } else {
      // Stops the whole test on failure, as the lines after it use the layer.
      ASSERT_TRUE(layer) << opened.error().description.toStdString();
      EXPECT_EQ(layer->records().count(), c.records);
      DrawAll(*layer);
    }
  }
  // Leaves out one file of the set at a time. An absent file has its own error code, apart from
  // that of a damaged one.
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    SCOPED_TRACE(ext);
    QTemporaryDir missing;
    for (const char* e : {".shp", ".shx", ".dbf"})
      if (std::strcmp(e, ext) != 0)
        QFile::copy(dir.filePath(QString("Good") + e), missing.filePath(QString("Good") + e));
    const auto opened = MapLayer::open(missing.filePath("Good.shp"));
    EXPECT_FALSE(opened.value());
    EXPECT_EQ(opened.error().code, qv::kErrFileNotFound);
    EXPECT_TRUE(opened.error().description.contains("missing")) << opened.error().description.toStdString();
  }
}

TEST(ShapefileRead, ShapesWithoutPointsAndUnclosedRingsLoad) {
  QTemporaryDir dir;
  // The fixture writes a feature without parts as a null record, and the second ring has four
  // points with no closing one.
  ASSERT_TRUE(qv::mapcontrol::test::WriteShapefile(dir.path(), "Odd", SHPT_POLYGON,
                                                   {{{}, "001", "null record"},
                                                    {{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, "002", "unclosed"},
                                                    {{Square(20, 0, 5)}, "003", "fine"}}));
  // A polygon record that declares no parts and no points.
  auto opened = MapLayer::open(dir.filePath("Odd.shp"));
  ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
  auto layer = std::move(opened).value();
  Recordset r = layer->records();
  ASSERT_EQ(r.count(), 3);
  // The null record keeps its place as record 0, so the shapes still line up with the table's
  // rows.
  EXPECT_TRUE(r.shape().isNull());
  r.moveNext();
  EXPECT_EQ(r.shape().parts().first().first(), r.shape().parts().first().last()) << "ring closed";
  // The point is inside the unclosed square, which is searched like any closed one.
  EXPECT_EQ(layer->searchShape(MapPoint{5, 5}, kSearchPointInPolygon, "").value().count(), 1);
  EXPECT_EQ(layer->searchShape(MapRect{-100, 100, 100, -100}, kSearchExtentOverlap, "").value().count(), 2)
      << "null shapes are never found";
  DrawAll(*layer);

  // A layer of only shapes with no points is an empty layer.
  ASSERT_TRUE(qv::mapcontrol::test::WriteShapefile(dir.path(), "Empty", SHPT_POLYGON, {}));
  opened = MapLayer::open(dir.filePath("Empty.shp"));
  ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
  layer = std::move(opened).value();
  EXPECT_EQ(layer->records().count(), 0);
  MapLayers layers;
  layers.add(std::move(layer));
  // A layer without records adds nothing to the extent of the map.
  EXPECT_TRUE(layers.fullExtent().isNull());
}

// Every single-byte change of a small shapefile set, in turn: reading must end with an error or
// a layer, and what loads must draw.
TEST(ShapefileRead, ByteChangesNeverCrash) {
  QTemporaryDir dir;
  ASSERT_TRUE(qv::mapcontrol::test::WriteThreeAreas(dir.path(), "Good"));
  const QByteArray files[] = {Read(dir.filePath("Good.shp")), Read(dir.filePath("Good.shx")),
                              Read(dir.filePath("Good.dbf"))};
  const char* exts[] = {".shp", ".shx", ".dbf"};
  int loaded = 0, refused = 0;
  for (int which = 0; which < 3; ++which) {
    // The .shp, the largest of the three, is changed at every third byte and the others at each
    // byte. As 3 shares no factor with 4 or 8, the steps still reach every byte position within
    // the numbers.
    for (int at = 0; at < files[which].size(); at += which == 0 ? 3 : 1) {
      // A value equal to the byte already there leaves the set intact, and that round counts as
      // loaded.
      for (char value : {char(0xFF), char(0x80), char(0x00)}) {
        // Writes all three files each round, so the change of the round before is undone.
        for (int f = 0; f < 3; ++f) {
          QByteArray data = files[f];
          if (f == which) data[at] = value;
          Write(dir.filePath(QString("Changed") + exts[f]), data);
        }
        const auto layer = MapLayer::open(dir.filePath("Changed.shp"));
        if (layer.ok()) {
          ++loaded;
          DrawAll(*layer.value());
        } else {
          ++refused;
          EXPECT_FALSE(layer.error().description.isEmpty());
        }
      }
    }
  }
  // Both outcomes must occur, or the loop would prove nothing about one of them.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

// A polygon file of one record holding a ring of `points` points, written byte by byte (shapelib
// would hold four copies of the points to write it), with the table of the three areas' first
// row from `dbf`.
void WriteOneRing(const QString& base, const QByteArray& header, const QByteArray& dbf, qint64 points) {
  // Shape type, box and two counts take 44 bytes, the single part start 4, and each point 16: for
  // 100,000 points, 1,600,048 bytes.
  const qint64 content = 44 + 4 + 16 * points;
  // Borrows the 100-byte header of an existing polygon file for its code, version and shape type;
  // only the length is set anew.
  QByteArray shp = header.left(100) + QByteArray(8 + content, '\0');
  PutBigEndian(&shp, 24, quint32((100 + 8 + content) / 2));
  PutBigEndian(&shp, 100, 1);
  PutBigEndian(&shp, 104, quint32(content / 2));
  PutLittleEndian(&shp, 108, 5);
  for (int i = 0; i < 4; ++i) PutDouble(&shp, 112 + 8 * i, i < 2 ? 0 : 1);
  PutLittleEndian(&shp, 144, 1);
  PutLittleEndian(&shp, 148, quint32(points));
  PutLittleEndian(&shp, 152, 0);
  for (qint64 i = 0; i < points; ++i) {
    // Dividing by points - 1 brings the last point round to the first, up to rounding. It needs at
    // least two points.
    const double a = 2 * M_PI * double(i) / double(points - 1);
    PutDouble(&shp, int(156 + 16 * i), std::cos(a));
    PutDouble(&shp, int(164 + 16 * i), std::sin(a));
  }
  QByteArray shx = header.left(100) + QByteArray(8, '\0');
  // 54 words are 108 bytes: the header and one index entry. The entry below points to word 50,
  // byte 100, where the record starts.
  PutBigEndian(&shx, 24, 54);
  PutBigEndian(&shx, 100, 50);
  PutBigEndian(&shx, 104, quint32(content / 2));
  QByteArray table = dbf;
  // The shift binds before the or, so each length is low byte + 256 * high byte: here 97 and 43.
  const int headerLength = quint8(dbf[8]) | quint8(dbf[9]) << 8, recordLength = quint8(dbf[10]) | quint8(dbf[11]) << 8;
  PutLittleEndian(&table, 4, 1);
  // Keeps the header and one row. The row count must equal the one shape, as a table with more or
  // fewer rows is refused.
  table.truncate(headerLength + recordLength);
  Write(base + ".shp", shp);
  Write(base + ".shx", shx);
  Write(base + ".dbf", table);
}

// Declared here because the next test uses it and its definition follows that test.
void WritePoints(const QString& base, int records);

// A layer past a limit is refused with the limit named, before what passes it is read: a
// record's points are checked by the count it declares before they are read, so a polygon of
// millions of points costs nothing to refuse (the bound is on the heap the read holds, see
// HeapPeak.h). Records, points over many records and cells are bounded too, and so is the sum of
// the bytes the shapes and the table take: a table of 650 MB (each row within the limits) is
// refused before its rows are read.
TEST(ShapefileRead, LayersPastTheLimitsAreRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(qv::mapcontrol::test::WriteThreeAreas(dir.path(), "Three"));
  const QByteArray header = Read(dir.filePath("Three.shp")), dbf = Read(dir.filePath("Three.dbf"));
  // One point more than the default limit of 4,000,000, in a file of about 64 MB.
  WriteOneRing(dir.filePath("Huge"), header, dbf, 4'000'001);
  WriteOneRing(dir.filePath("Largest"), header, dbf, 100'000);
  WritePoints(dir.filePath("Wide"), 10'000);
  // Must follow WritePoints, which writes a small Wide.dbf of its own; this replaces it with one
  // of the same 10,000 rows.
  ASSERT_TRUE(qv::mapcontrol::test::WriteWideTable(dir.filePath("Wide.dbf"), 10'000));
  ShapefileLimits twoRecords, fourteenPoints, fiveCells, hundredThousand, bytes500, bytes400;
  twoRecords.maxRecords = 2;
  // No single area passes 14 points; the running sum does, at the third: 5 + 5 + 10 = 20.
  fourteenPoints.maxPoints = 14;  // the areas have 5, 5 and 10
  fiveCells.maxCells = 5;         // three rows of two fields
  hundredThousand.maxPoints = 100'000;
  // The shapes alone pass this limit and the sum, 451 + 129 = 580, does not; the next limit is
  // already too small for the shapes.
  bytes500.maxBytes = 500;  // the areas' shapes take 451 bytes, their table 129 more
  bytes400.maxBytes = 400;
  const struct {
    const char* what;
    QString file;
    ShapefileLimits limits;
    const char* error;  // "" for a layer read
  } cases[] = {
      {"a polygon of 4,000,001 points", "Huge", {}, "Huge.shp: it holds more than 4,000,000 points"},
      {"records past the limit", "Three", twoRecords, "Three.shp: it holds more than 2 records"},
      {"points past the limit over three records", "Three", fourteenPoints, "more than 14 points"},
      {"cells past the limit", "Three", fiveCells, "Three.dbf: it holds more than 5 cells"},
      {"a table of 650 MB", "Wide", {}, "Wide.shp: its shapes and table together take more than 512 MB"},
      {"shapes and table past a smaller sum", "Three", bytes500, "take more than 500 bytes"},
      {"shapes alone past it", "Three", bytes400, "take more than 400 bytes"},
      {"a polygon of as many points as the limit", "Largest", hundredThousand, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A result needs a value or an error from the start; the reading below replaces this one.
    qv::Result<std::shared_ptr<const LayerData>> read = qv::Error();
    std::int64_t peak = 0;
    // The points of the huge polygon alone would take 64 MB, so staying within 8 MB shows they
    // were not read. The bound is checked for the refused cases only.
    const bool bounded = qv::testsupport::RunsWithinHeap(
        8 * 1024 * 1024, [&] { read = ReadShapefile(dir.filePath(c.file + ".shp"), c.limits); }, &peak);
    if (!*c.error) {
      ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
      EXPECT_EQ(read.value()->shapes.at(0).parts().at(0).size(), 100'000);
      continue;
    }
    EXPECT_TRUE(bounded) << "the refusal held " << peak << " bytes at most";
    ASSERT_FALSE(read.ok());
    // Passing a limit is reported as out of memory, which keeps it apart from a damaged file.
    EXPECT_EQ(read.error().code, qv::kErrOutOfMemory);
    EXPECT_TRUE(read.error().description.contains(c.error)) << read.error().description.toStdString();
  }
  // The map's own opening takes the same limits.
  const auto layer = MapLayer::open(dir.filePath("Huge.shp"));
  EXPECT_FALSE(layer.ok());
  EXPECT_EQ(layer.error().code, qv::kErrOutOfMemory);
}

// A point file of `records` records (a null one every 1000th) with a table of a code and a
// number (a null one every 7th), written byte by byte.
void WritePoints(const QString& base, int records) {
  // Sized as if every record held a point: 8 bytes of record header, 4 of type and 16 of
  // coordinates. Null records are shorter, so the .shp is cut to its real length at the end.
  QByteArray shp(100 + 28 * qsizetype(records), '\0'), shx(100 + 8 * qsizetype(records), '\0');
  for (QByteArray* f : {&shp, &shx}) {
    PutBigEndian(f, 0, 9994);
    PutBigEndian(f, 24, quint32(f->size() / 2));
    PutLittleEndian(f, 28, 1000);
    PutLittleEndian(f, 32, 1);
    // The box runs from (0, 0) to (records, 1) and holds every point, as x is the record's index
    // and y is 1 / (index + 1).
    PutDouble(f, 36, 0);
    PutDouble(f, 44, 0);
    PutDouble(f, 52, records);
    PutDouble(f, 60, 1);
  }
  int at = 100;
  for (int r = 0; r < records; ++r) {
    const bool null = r % 1000 == 999;
    // The index gives offsets in 16-bit words. They cannot be worked out from the record number
    // alone, because each null record before shortens the file by 16 bytes.
    PutBigEndian(&shx, 100 + 8 * r, quint32(at / 2));
    // Content length in words: 2 for a null record's type alone, 10 for the type and two doubles.
    PutBigEndian(&shx, 104 + 8 * r, null ? 2 : 10);
    PutBigEndian(&shp, at, quint32(r + 1));
    PutBigEndian(&shp, at + 4, null ? 2 : 10);
    PutLittleEndian(&shp, at + 8, null ? 0 : 1);
    if (!null) {
      PutDouble(&shp, at + 12, r);
      PutDouble(&shp, at + 20, 1.0 / (r + 1));
      at += 28;
    } else {
      at += 12;
    }
  }
  shp.truncate(at);
  // Replaces the length set above, which counted the room for null records too.
  PutBigEndian(&shp, 24, quint32(at / 2));
  constexpr int kHeader = 32 + 2 * 32 + 1, kRow = 1 + 6 + 8;
  // Blanks throughout, then a zeroed header, and one byte more for the end mark.
  QByteArray dbf(kHeader + qsizetype(kRow) * records + 1, ' ');
  std::memset(dbf.data(), 0, kHeader);
  dbf[0] = 3;
  PutLittleEndian(&dbf, 4, quint32(records));
  // One byte is enough: the header is 32 + 64 + 1 = 97 bytes, and the high byte stays 0.
  dbf[8] = char(kHeader);
  dbf[10] = char(kRow);
  dbf[29] = char(0x57);
  const struct {
    const char* name;
    char type;
    int width;
  } fields[] = {{"CODE", 'C', 6}, {"VALUE", 'N', 8}};
  // Field descriptors are 32 bytes each after the first 32, with the name at 0, the type at 11 and
  // the width at 16.
  for (int f = 0; f < 2; ++f) {
    std::memcpy(dbf.data() + 32 + 32 * f, fields[f].name, std::strlen(fields[f].name));
    dbf[32 + 32 * f + 11] = fields[f].type;
    dbf[32 + 32 * f + 16] = char(fields[f].width);
  }
  dbf[kHeader - 1] = 0x0D;
  for (int r = 0; r < records; ++r) {
    char row[kRow + 1];
    // A blank deletion mark, six digits and a number eight wide make 15 characters, and the ending
    // zero fills the array. The remainder keeps the code at six digits: record 2,345,677 gets
    // 345677.
    std::snprintf(row, sizeof row, " %06d%8d", r % 1'000'000, r);
    // The number starts at byte 7, after the mark and the code; eight blanks there read as null.
    if (r % 7 == 6) std::memset(row + 7, ' ', 8);
    std::memcpy(dbf.data() + kHeader + qsizetype(kRow) * r, row, kRow);
  }
  dbf[dbf.size() - 1] = 0x1A;
  Write(base + ".shp", shp);
  Write(base + ".shx", shx);
  Write(base + ".dbf", dbf);
}

// A point layer at the bounds (4,000,000 records with a table) is held near its raw size: 16
// bytes a point and the table's rows as the file holds them, plus the shapelib's record index
// (8 bytes a record) while the points are read; no object per point nor a text per cell (the
// bound is on the heap the read holds, see HeapPeak.h). What is read is what was written.
TEST(ShapefileRead, APointLayerAtTheBoundsIsHeldNearItsRawSize) {
  constexpr int kRecords = 4'000'000;
  QTemporaryDir dir;
  WritePoints(dir.filePath("Many"), kRecords);
  qv::Result<std::shared_ptr<const LayerData>> read = qv::Error();
  std::int64_t peak = 0;
  const std::int64_t raw = std::int64_t(kRecords) * (16 + 15);
  // 124,000,000 bytes of points and rows, 32,000,000 of index and 4 MB to spare. One more 8-byte
  // pointer per record would already pass it.
  const std::int64_t bound = raw + std::int64_t(kRecords) * 8 + 4 * 1024 * 1024;
  EXPECT_TRUE(qv::testsupport::RunsWithinHeap(
      bound, [&] { read = ReadShapefile(dir.filePath("Many.shp")); }, &peak))
      << "reading held " << peak << " bytes at most, for " << raw << " bytes of points and rows";
  ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
  const LayerData& data = *read.value();
  ASSERT_EQ(data.recordCount(), kRecords);
  EXPECT_EQ(data.shapeType, kPointShape);
  // Covers the first null number (6), both sides of the first null shape (998 and 999), a code
  // that wraps past a million, and the last record, whose shape is null too.
  for (const int r : {0, 1, 6, 998, 999, 2'345'677, kRecords - 1}) {
    SCOPED_TRACE(r);
    const Shape s = data.shapes[size_t(r)];
    EXPECT_EQ(s.isNull(), r % 1000 == 999);
    if (!s.isNull()) {
      EXPECT_EQ(s.pointCount(), 1);
      EXPECT_EQ(s.parts().at(0).at(0), QPointF(r, 1.0 / (r + 1)));
      EXPECT_EQ(s.centroid().x, r);
      EXPECT_EQ(s.bounds(), (MapRect{double(r), 1.0 / (r + 1), double(r), 1.0 / (r + 1)}));
    }
    EXPECT_EQ(data.cell(r, 0), QString::asprintf("%06d", r % 1'000'000));
    EXPECT_EQ(data.isNull(r, 1), r % 7 == 6);
    // The blanks that pad the number in its field are not part of the cell's text.
    EXPECT_EQ(data.cell(r, 1), r % 7 == 6 ? QString() : QString::number(r));
  }
}

}  // namespace

// Drawing texts needs fonts, which need the application object.
int main(int argc, char** argv) {
  // Must exist before the tests run and live until they end.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
