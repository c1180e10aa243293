// The shapefile reader and writer: standard files byte for byte, read back the same by ogrinfo
// and by our own reader, header boxes, a pair replaced only when committed, and damaged files
// that give their errors without a crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <functional>

#include "maps/layers/BufferLayer.h"
#include "maps/layers/CShapeFile.h"
#include "maps/layers/Geometry.h"
#include "ShapeBytes.h"
#include "support/HeapPeak.h"

using namespace qv::maps;
using namespace qv::maps::test;

namespace {

// A ring of 37 points around (cx, cy), the last on the first.
std::shared_ptr<CPolygon> Circle(double cx, double cy, double r) {
  auto part = std::make_shared<CPart>();
  for (int i = 0; i <= 36; ++i) {
    const double a = i == 36 ? 0 : i * M_PI / 18;
    part->Add(std::make_shared<CPoint>(cx + r * std::cos(a), cy - r * std::sin(a)));
  }
  auto polygon = std::make_shared<CPolygon>();
  polygon->Add(part);
  return polygon;
}

std::shared_ptr<IShape> NullShape() {
  auto p = std::make_shared<CPolygon>();
  p->MakeNull(true);
  return p;
}

// What ogrinfo prints of every layer and feature of `path`, empty when it did not finish.
QString OgrInfoOf(const QString& ogrinfo, const QString& path) {
  QProcess p;
  p.start(ogrinfo, {"-ro", "-al", path});
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// ogrinfo's text cut at each feature: the layer's head first, then one entry a feature.
QStringList FeaturesOf(const QString& out) { return out.split(QRegularExpression("OGRFeature\\([^)]*\\):")); }

class ShapeFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(ShapeFileTest, OnePolygonOf37PointsGivesTheStandardSizes) {
  auto circle = Circle(10, 20, 2);
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(Path("buffer.shp"), CREATEIT).ok());
    ASSERT_TRUE(f.Add(*circle).ok());
    EXPECT_EQ(f.Count(), 1);
    ASSERT_TRUE(f.Commit().ok());
  }
  const QByteArray shp = ReadAll(Path("buffer.shp")), shx = ReadAll(Path("buffer.shx"));
  ASSERT_EQ(shp.size(), 748);
  ASSERT_EQ(shx.size(), 108);
  EXPECT_EQ(Big(shp, 0), 9994);
  EXPECT_EQ(Big(shp, 24), 374);
  EXPECT_EQ(Little(shp, 28), 1000);
  EXPECT_EQ(Little(shp, 32), 5);
  EXPECT_EQ(Big(shp, 100), 1);    // record number
  EXPECT_EQ(Big(shp, 104), 320);  // content length in words
  EXPECT_EQ(Little(shp, 144), 1);
  EXPECT_EQ(Little(shp, 148), 37);
  EXPECT_EQ(Big(shx, 24), 54);
  EXPECT_EQ(Big(shx, 100), 50);
  EXPECT_EQ(Big(shx, 104), 320);
  for (const QByteArray* h : {&shp, &shx}) {
    EXPECT_EQ(Double(*h, 36), circle->Left());
    EXPECT_EQ(Double(*h, 44), circle->Bottom());
    EXPECT_EQ(Double(*h, 52), circle->Right());
    EXPECT_EQ(Double(*h, 60), circle->Top());
  }

  // A second polygon further right moves only Xmax; null records move nothing.
  CShapeFile g;
  ASSERT_TRUE(g.SetFileSpec(Path("two.shp"), CREATEIT).ok());
  ASSERT_TRUE(g.Add(*circle).ok());
  ASSERT_TRUE(g.Add(*NullShape()).ok());
  ASSERT_TRUE(g.Add(*Circle(15, 20, 2)).ok());
  ASSERT_TRUE(g.Commit().ok());
  const QByteArray two = ReadAll(Path("two.shp"));
  ASSERT_EQ(two.size(), 748 + 12 + 648);
  EXPECT_EQ(Double(two, 36), circle->Left());
  EXPECT_EQ(Double(two, 52), 17.0);
  EXPECT_EQ(Double(two, 44), circle->Bottom());
  EXPECT_EQ(Double(two, 60), circle->Top());
  const QByteArray twoIndex = ReadAll(Path("two.shx"));
  EXPECT_EQ(Big(twoIndex, 112), 2);  // the null record's content length
}

TEST_F(ShapeFileTest, WrittenFilesReadTheSameInOgrinfoAndOurReader) {
  const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
  struct Record {
    std::shared_ptr<IShape> shape;
    QVariantList values;
  };
  auto point = [](double x, double y) { return std::make_shared<CPoint>(x, y); };
  auto nullPoint = std::make_shared<CPoint>();
  nullPoint->MakeNull(true);
  // Two parts, the second a hole; a line of two parts; null records first and between; texts
  // beyond Latin-1 (Cyrillic, Greek, Chinese) kept as they are.
  const auto twoParts = Polygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{2, 2}, {4, 2}, {4, 4}, {2, 2}}});
  const auto line = Polygon({{{0, 0}, {1, 1}, {2, 0.5}}, {{5, 5}, {6, 6}}});
  struct Kind {
    int type;
    const char* name;
    std::vector<Record> records;
    std::vector<QString> wkt;  // "" for a null record
  };
  const std::vector<Kind> kinds = {
      {kPointFile,
       "cities",
       {{point(1.5, -2.25), {"Lisboa", 545000, 12.5, true}},
        {point(-10, 40), {QString::fromUtf8("Bogotá"), QVariant(), -0.75, false}},
        {nullPoint, {QString::fromUtf8("Москва"), 0, 0.0, false}}},
       {"POINT (1.5 -2.25)", "POINT (-10 40)", ""}},
      {kLineFile,
       "roads",
       {{NullShape(), {"none", 1, 1.0, true}}, {line, {QString::fromUtf8("東京 A1"), 2, 2.5, false}}},
       {"", "MULTILINESTRING ((0 0,1 1,2.0 0.5),(5 5,6 6))"}},
      {kPolygonFile,
       "areas",
       {{twoParts, {"Ring", 3, 3.25, true}}, {NullShape(), {QVariant(), 4, 4.0, false}},
        {Circle(100, 100, 1), {QString::fromUtf8("Αθήνα"), 5, 5.5, true}}},
       {"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))", "", "POLYGON (("}},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const QString path = Path(QString::fromLatin1(k.name) + ".shp");
    {
      CShapeFile f;
      ASSERT_TRUE(f.SetFileSpec(path, CREATEIT, k.type).ok());
      ASSERT_TRUE(f.AddField({"NAME", 'C', 20, 0}).ok());
      ASSERT_TRUE(f.AddField({"POP", 'N', 9, 0}).ok());
      ASSERT_TRUE(f.AddField({"RATE", 'N', 12, 3}).ok());
      ASSERT_TRUE(f.AddField({"CAPITAL", 'L', 1, 0}).ok());
      for (const Record& r : k.records) ASSERT_TRUE(f.Add(*r.shape, r.values).ok());
      ASSERT_TRUE(f.Commit().ok());
    }

    // Our reader: the same shapes and values.
    CShapeFile in;
    ASSERT_TRUE(in.SetFileSpec(path, OPENIT).ok());
    ASSERT_EQ(in.Count(), static_cast<int>(k.records.size()));
    EXPECT_EQ(in.FileType(), k.type);
    ASSERT_EQ(in.Fields().size(), 4u);
    EXPECT_EQ(in.Fields()[2].decimals, 3);
    for (int n = 1; n <= in.Count(); ++n) {
      const Record& r = k.records[static_cast<size_t>(n - 1)];
      auto read = in.Item(n);
      ASSERT_TRUE(read.ok()) << n << read.error().description.toStdString();
      ASSERT_TRUE(read.value());
      EXPECT_EQ(read.value()->IsNull(), r.shape->IsNull()) << n;
      if (!r.shape->IsNull()) {
        EXPECT_EQ(read.value()->Left(), r.shape->Left()) << n;
        EXPECT_EQ(read.value()->Top(), r.shape->Top()) << n;
        if (auto* poly = dynamic_cast<CPolygon*>(read.value().get())) {
          const auto& want = dynamic_cast<const CPolygon&>(*r.shape);
          ASSERT_EQ(poly->Count(), want.Count());
          for (int p = 1; p <= want.Count(); ++p)
            EXPECT_EQ(poly->Item(p).value()->Count(), want.Item(p).value()->Count());
        }
      }
      for (int i = 0; i < 4; ++i) {
        const QVariant want = r.values.value(i), got = in.Attribute(n, i);
        if (want.isNull()) {
          EXPECT_TRUE(got.isNull()) << n << " field " << i;
        } else if (i == 2) {
          EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << n;
        } else {
          EXPECT_EQ(got.toString(), want.toString()) << n << " field " << i;
        }
      }
    }

    if (ogrinfo.isEmpty()) continue;
    QProcess p;
    p.start(ogrinfo, {"-ro", "-al", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QString("Feature Count: %1").arg(k.records.size()))) << out.toStdString();
    const QStringList features = FeaturesOf(out);
    ASSERT_EQ(features.size(), static_cast<int>(k.records.size()) + 1) << out.toStdString();
    for (size_t n = 0; n < k.records.size(); ++n) {
      const QString& f = features[static_cast<int>(n) + 1];
      const QVariantList& v = k.records[n].values;
      if (!v[0].isNull()) { EXPECT_TRUE(f.contains("NAME (String) = " + v[0].toString())) << f.toStdString(); }
      if (v[1].isNull()) {
        EXPECT_TRUE(f.contains("POP (Integer) = (null)")) << f.toStdString();
      } else {
        EXPECT_TRUE(f.contains("POP (Integer) = " + v[1].toString())) << f.toStdString();
      }
      EXPECT_TRUE(f.contains(QString("RATE (Real) = %1").arg(v[2].toDouble()))) << f.toStdString();
      EXPECT_TRUE(f.contains(QString("CAPITAL (String) = ") + (v[3].toBool() ? "T" : "F"))) << f.toStdString();
      if (k.wkt[n].isEmpty()) {
        EXPECT_FALSE(f.contains(QRegularExpression("(POINT|LINESTRING|POLYGON) \\("))) << f.toStdString();
      } else {
        EXPECT_TRUE(f.contains(k.wkt[n])) << f.toStdString();
      }
    }
  }
  if (ogrinfo.isEmpty()) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed; only our reader checked the files";
}

// Number fields wider than an int: N(18,0) keeps values far above 2^31 digit for digit, an F
// field is written with its decimals, as ogrinfo reads them; a value wider than its field is
// refused, not cut.
TEST_F(ShapeFileTest, WideWholeNumbersAndFloatFieldsKeepTheirValues) {
  const QString path = Path("big.shp");
  struct Row {
    QVariant big, real, small;
    const char* bigText;  // as ogrinfo shows it
    const char* realText;
  };
  const Row rows[] = {{qlonglong(3000000000LL), 1234.5678, 7, "3000000000", "1234.5678"},
                      {qlonglong(123456789012345678LL), -0.25, -12, "123456789012345678", "-0.2500"},
                      {3e9, 0.0, 0, "3000000000", "0.0000"},
                      {qlonglong(-2147483649LL), QVariant(), 999999999, "-2147483649", "(null)"}};
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(path, CREATEIT, kPointFile).ok());
    ASSERT_TRUE(f.AddField({"BIG", 'N', 18, 0}).ok());
    ASSERT_TRUE(f.AddField({"REAL", 'F', 13, 4}).ok());
    ASSERT_TRUE(f.AddField({"SMALL", 'N', 9, 0}).ok());
    for (const Row& r : rows) ASSERT_TRUE(f.Add(CPoint(1, 2), {r.big, r.real, r.small}).ok());
    // Ten digits do not fit nine: refused, and the pair is not written.
    const qv::Error wide = f.Add(CPoint(1, 2), {1, 1.0, qlonglong(1234567890LL)});
    EXPECT_FALSE(wide.ok());
    EXPECT_TRUE(wide.description.contains("SMALL")) << wide.description.toStdString();
    ASSERT_TRUE(f.Commit().ok());
  }
  CShapeFile in;
  ASSERT_TRUE(in.SetFileSpec(path, OPENIT).ok());
  ASSERT_EQ(in.Fields().size(), 3u);
  EXPECT_EQ(in.Fields()[1].type, 'F');
  EXPECT_EQ(in.Fields()[1].decimals, 4);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(in.Attribute(n, 0).toString(), QString(rows[n - 1].bigText)) << n;

  const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
  if (ogrinfo.isEmpty()) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed; only our reader checked the file";
  const QString out = OgrInfoOf(ogrinfo, path);
  const QStringList features = FeaturesOf(out);
  ASSERT_EQ(features.size(), 4 + 1) << out.toStdString();  // the refused row is not there
  for (int n = 0; n < 4; ++n) {
    const QString& f = features[n + 1];
    EXPECT_TRUE(f.contains(QRegularExpression(QString("BIG \\(Integer64\\) = %1\\s").arg(rows[n].bigText))))
        << f.toStdString();
    EXPECT_TRUE(f.contains(QRegularExpression(QString("REAL \\(Real\\) = %1\\s").arg(QRegularExpression::escape(rows[n].realText)))))
        << f.toStdString();
    EXPECT_TRUE(f.contains("SMALL (Integer) = " + rows[n].small.toString())) << f.toStdString();
  }
}

// A text longer than its field is cut to the whole characters that fit its bytes, never inside
// a character that takes more than one byte.
TEST_F(ShapeFileTest, LongTextsAreCutOnWholeCharacters) {
  const QString path = Path("names.shp");
  struct Row {
    const char* text;
    const char* kept;  // in a field 5 bytes wide
  };
  const Row rows[] = {{"Zurich", "Zuric"}, {"Zürich", "Züri"}, {"Αθήνα", "Αθ"}, {"東京都", "東"}, {"a東京", "a東"}};
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(path, CREATEIT, kPointFile).ok());
    ASSERT_TRUE(f.AddField({"NAME", 'C', 5, 0}).ok());
    for (const Row& r : rows) ASSERT_TRUE(f.Add(CPoint(1, 2), {QString::fromUtf8(r.text)}).ok());
    ASSERT_TRUE(f.Commit().ok());
  }
  CShapeFile in;
  ASSERT_TRUE(in.SetFileSpec(path, OPENIT).ok());
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(in.Attribute(n, 0).toString(), QString::fromUtf8(rows[n - 1].kept)) << n;

  const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
  if (ogrinfo.isEmpty()) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed; only our reader checked the file";
  const QString out = OgrInfoOf(ogrinfo, path);
  const QStringList features = FeaturesOf(out);
  ASSERT_EQ(features.size(), 5 + 1) << out.toStdString();
  for (int n = 0; n < 5; ++n)
    EXPECT_TRUE(features[n + 1].contains(QRegularExpression(
        "NAME \\(String\\) = " + QRegularExpression::escape(QString::fromUtf8(rows[n].kept)) + "\\s")))
        << features[n + 1].toStdString();
}

TEST_F(ShapeFileTest, HeaderBoxAndReplacingAPair) {
  // Null records first: the first polygon sets the box, which never takes in (0, 0).
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(Path("late.shp"), CREATEIT).ok());
    ASSERT_TRUE(f.Add(*NullShape()).ok());
    ASSERT_TRUE(f.Add(*Circle(50, 60, 1)).ok());
    EXPECT_EQ(f.Left(), 49);
    EXPECT_EQ(f.Bottom(), 59);
    ASSERT_TRUE(f.Commit().ok());
  }
  const QByteArray late = ReadAll(Path("late.shp"));
  EXPECT_EQ(Double(late, 36), 49);
  EXPECT_EQ(Double(late, 60), 61);

  // A pair with no record: headers only, lengths 50, box (0, 0, 0, 0).
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(Path("empty"), CREATEIT).ok());
    ASSERT_TRUE(f.Commit().ok());
  }
  for (const char* ext : {".shp", ".shx"}) {
    const QByteArray h = ReadAll(Path(QString("empty") + ext));
    ASSERT_EQ(h.size(), 100);
    EXPECT_EQ(Big(h, 24), 50);
    for (int at = 36; at < 100; at += 8) EXPECT_EQ(Double(h, at), 0);
  }
  CShapeFile empty;
  ASSERT_TRUE(empty.SetFileSpec(Path("EMPTY.SHP"), OPENIT).ok());  // names without case
  EXPECT_EQ(empty.Count(), 0);

  // Creating over an existing pair: nothing changes until the commit, then only the new records.
  const QByteArray before = ReadAll(Path("late.shp"));
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(Path("late.shp"), CREATEIT).ok());
    ASSERT_TRUE(f.Add(*Circle(0, 0, 1)).ok());
    EXPECT_EQ(ReadAll(Path("late.shp")), before);
  }  // released without Commit: the old pair stays, and no other file is left
  EXPECT_EQ(ReadAll(Path("late.shp")), before);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"empty.cpg", "empty.dbf", "empty.shp", "empty.shx", "late.cpg", "late.dbf", "late.shp",
                         "late.shx"}));
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(Path("late.shp"), CREATEIT).ok());
    ASSERT_TRUE(f.Add(*Circle(0, 0, 1)).ok());
    ASSERT_TRUE(f.Commit().ok());
    EXPECT_FALSE(f.Add(*Circle(0, 0, 1)).ok());  // a committed pair takes no more records
  }
  CShapeFile again;
  ASSERT_TRUE(again.SetFileSpec(Path("late.shp"), OPENIT).ok());
  EXPECT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Left(), -1);

  // A shape of another kind is refused; so is a folder that does not exist.
  CShapeFile points;
  ASSERT_TRUE(points.SetFileSpec(Path("pts.shp"), CREATEIT, kPointFile).ok());
  EXPECT_EQ(points.Add(*Circle(0, 0, 1)).code, qv::kErrTypeMismatch);
  CShapeFile polygons;
  ASSERT_TRUE(polygons.SetFileSpec(Path("polys.shp"), CREATEIT, 8).ok());  // an unknown type gives polygons
  EXPECT_EQ(polygons.FileType(), kPolygonFile);
  EXPECT_EQ(polygons.Add(CRect()).code, qv::kErrTypeMismatch);
  CShapeFile nowhere;
  EXPECT_FALSE(nowhere.SetFileSpec(Path("missing/x.shp"), CREATEIT).ok());
}

TEST_F(ShapeFileTest, ReadingRecordsByNumber) {
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(Path("pts.shp"), CREATEIT, kPointFile).ok());
    auto nullPoint = std::make_shared<CPoint>();
    nullPoint->MakeNull(true);
    for (const std::shared_ptr<CPoint>& p : {std::make_shared<CPoint>(1, 2), std::make_shared<CPoint>(3, 4), nullPoint})
      ASSERT_TRUE(f.Add(*p).ok());
    ASSERT_TRUE(f.Commit().ok());
    CShapeFile g;
    ASSERT_TRUE(g.SetFileSpec(Path("two.shp"), CREATEIT).ok());
    ASSERT_TRUE(g.Add(*Polygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, {{5, 5}, {5, 6}, {6, 6}, {5, 5}}})).ok());
    ASSERT_TRUE(g.Commit().ok());
  }
  const QByteArray two = ReadAll(Path("two.shp"));
  EXPECT_EQ(Little(two, 144), 2);  // parts
  EXPECT_EQ(Little(two, 148), 9);  // points
  EXPECT_EQ(Little(two, 152), 0);
  EXPECT_EQ(Little(two, 156), 5);

  CShapeFile pts;
  ASSERT_TRUE(pts.SetFileSpec(Path("pts"), OPENIT).ok());
  EXPECT_EQ(pts.Count(), 3);
  auto third = pts.Item(3);
  ASSERT_TRUE(third.ok() && third.value());
  EXPECT_TRUE(third.value()->IsNull());
  EXPECT_EQ(dynamic_cast<CPoint&>(*pts.Item(2).value()).Y, 4);
  for (int absent : {0, 4}) {
    auto none = pts.Item(absent);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value());  // a point file answers no shape
  }
  CShapeFile polys;
  ASSERT_TRUE(polys.SetFileSpec(Path("two.shp"), OPENIT).ok());
  auto poly = polys.Item(1);
  ASSERT_TRUE(poly.ok());
  auto& polygon = dynamic_cast<CPolygon&>(*poly.value());
  ASSERT_EQ(polygon.Count(), 2);
  EXPECT_EQ(polygon.Item(1).value()->Count(), 5);
  EXPECT_EQ(polygon.Item(2).value()->Count(), 4);
  EXPECT_EQ(polygon.Right(), 6);  // the box of its points
  const qv::Error past = polys.Item(2).error();
  EXPECT_EQ(past.code, kErrOffsetPastIndex);
  EXPECT_EQ(past.procedure, "CShapeFile::Item");
  EXPECT_EQ(past.description, "The offset read from index file is larger then the mainfile size");
}

TEST_F(ShapeFileTest, DamagedFilesGiveTheirErrors) {
  // A good pair of three polygons and a point file of two points to damage.
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(Path("good.shp"), CREATEIT).ok());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.Add(*Circle(i * 10, 0, 1)).ok());
    ASSERT_TRUE(f.Commit().ok());
    CShapeFile g;
    ASSERT_TRUE(g.SetFileSpec(Path("pts.shp"), CREATEIT, kPointFile).ok());
    ASSERT_TRUE(g.Add(CPoint(1, 1)).ok());
    ASSERT_TRUE(g.Add(CPoint(2, 2)).ok());
    ASSERT_TRUE(g.Commit().ok());
  }
  const QByteArray shp = ReadAll(Path("good.shp")), shx = ReadAll(Path("good.shx")), dbf = ReadAll(Path("good.dbf"));
  const QByteArray pshp = ReadAll(Path("pts.shp")), pshx = ReadAll(Path("pts.shx"));
  const int second = 100 + 648;  // where record 2 starts in the main file
  struct Case {
    const char* what;
    QByteArray shp, shx, dbf;
    long openError;
    int item;  // the record read when the pair opens
    long itemError;
    const char* description;
  };
  auto patched = [](QByteArray b, auto change) {
    change(b);
    return b;
  };
  auto marked = patched(shp, [](QByteArray& b) {
    PutLittle(b, 0, -Little(b, 0));
    PutLittle(b, 4, 1);
  });
  const std::vector<Case> cases = {
      {"shx with a wrong file code", shp, patched(shx, [](QByteArray& b) { b[3] = 'x'; }), dbf, kErrBadFileCode, 0, 0,
       "The shx file has an invalid shape code in the main header."},
      {"shp with a wrong file code", patched(shp, [](QByteArray& b) { b[2] = 0; }), shx, dbf, kErrBadFileCode, 0, 0,
       "The shp file has an invalid shape code in the main header."},
      {"both wrong: the index is told", marked, shx.left(2), dbf, kErrBadFileCode, 0, 0,
       "The shx file has an invalid shape code in the main header."},
      {"a marked main file is no shapefile", marked, shx, dbf, kErrBadFileCode, 0, 0,
       "The shp file has an invalid shape code in the main header."},
      {"headers cut short", shp.left(60), shx, dbf, kErrInputPastEnd, 0, 0, "Input past end of file"},
      {"empty files", QByteArray(), QByteArray(), QByteArray(), kErrBadFileCode, 0, 0,
       "The shx file has an invalid shape code in the main header."},
      {"main file cut inside record 2", shp.left(second + 100), shx, dbf, 0, 2, kErrInputPastEnd,
       "Input past end of file"},
      {"main file cut before record 3", shp.left(second + 648), shx, dbf, 0, 3, kErrInputPastEnd,
       "Input past end of file"},
      {"index shorter than its records", shp, shx.left(108), dbf, 0, 2, kErrOffsetPastIndex,
       "The offset read from index file is larger then the mainfile size"},
      {"record length past the file", patched(shp, [&](QByteArray& b) { PutBig(b, second + 4, 0x7FFFFFFF); }), shx,
       dbf, 0, 2, kErrInputPastEnd, "Input past end of file"},
      {"index offset past the file", shp, patched(shx, [](QByteArray& b) { PutBig(b, 108, 0x7FFFFFF0); }), dbf, 0, 2,
       kErrInputPastEnd, "Input past end of file"},
      {"record number differs", patched(shp, [&](QByteArray& b) { PutBig(b, second, 7); }), shx, dbf, 0, 2,
       kErrRecordMismatch, "Index Record does not match main file Record"},
      {"a point record in a polygon file", patched(shp, [&](QByteArray& b) { PutLittle(b, second + 8, 1); }), shx, dbf,
       0, 2, kErrShapeTypeMismatch, "A shape type does not match main header type."},
      {"a polygon record in a point file", patched(pshp, [](QByteArray& b) { PutLittle(b, 128 + 8, 5); }), pshx,
       QByteArray(), 0, 2, kErrShapeTypeMismatch, "A shape type does not match main header type."},
      {"a polygon of no parts", patched(shp, [&](QByteArray& b) { PutLittle(b, second + 44, 0); }), shx, dbf, 0, 2,
       qv::kErrSubscript, "Subscript out of range"},
      {"parts past the points", patched(shp, [&](QByteArray& b) { PutLittle(b, second + 44, 1000); }), shx, dbf, 0, 2,
       qv::kErrInvalidFileFormat, nullptr},
      {"table with a bad header", shp, shx, patched(dbf, [](QByteArray& b) { b.truncate(20); }),
       qv::kErrInvalidFileFormat, 0, 0, "The dbf file has an invalid header."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CShapeFile f;
    const qv::Error opened = f.OpenBytes(c.shp, c.shx, c.dbf);
    EXPECT_EQ(opened.code, c.openError) << opened.description.toStdString();
    if (c.openError) {
      EXPECT_EQ(opened.procedure, "C_ShapeFile::SetFileSpec");
      if (c.description) { EXPECT_EQ(opened.description, c.description); }
      continue;
    }
    // The records before the damage still read.
    for (int n = 1; n <= c.item; ++n) {
      auto r = f.Item(n);
      if (n != c.item) {
        EXPECT_TRUE(r.ok()) << n << " " << r.error().description.toStdString();
        continue;
      }
      EXPECT_EQ(r.error().code, c.itemError) << r.error().description.toStdString();
      EXPECT_EQ(r.error().procedure, "CShapeFile::Item");
      if (c.description) { EXPECT_EQ(r.error().description, c.description); }
    }
  }

  // The count comes from the index header, halves to even; a header of 50 words holds none.
  for (auto [words, count] : std::initializer_list<std::pair<int, int>>{{50, 0}, {62, 3}, {52, 0}, {56, 2}, {40, 0}}) {
    CShapeFile f;
    ASSERT_TRUE(f.OpenBytes(shp, patched(shx, [w = words](QByteArray& b) { PutBig(b, 24, w); }), dbf).ok());
    EXPECT_EQ(f.Count(), count) << words;
  }
  // Files on disk: a missing index is the file error.
  CShapeFile missing;
  EXPECT_EQ(missing.SetFileSpec(Path("nothing.shp"), OPENIT).code, qv::kErrFileNotFound);
}

// The counts a pair declares are checked against its files before they are trusted: an index
// header that declares 200,000,000 records for the 5 its file holds counts 5 (so the buffer
// command writes 5 circles, not 200,000,000 empty records), and a pair past the limits is
// refused with the limit named before what passes them is read (the bound is on the heap the
// read holds, see HeapPeak.h).
TEST_F(ShapeFileTest, DeclaredCountsAreCheckedAgainstTheFiles) {
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(Path("pts.shp"), CREATEIT, kPointFile).ok());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(f.Add(CPoint(i, i)).ok());
    ASSERT_TRUE(f.Commit().ok());
  }
  const QByteArray shp = ReadAll(Path("pts.shp")), shx = ReadAll(Path("pts.shx")), dbf = ReadAll(Path("pts.dbf"));
  // An index of 4,000,001 records.
  QByteArray index = shx.left(100) + QByteArray(8 * 4'000'001, '\0');
  PutBig(index, 24, 50 + 4 * 4'000'001);
  // A polygon record of 4,000,001 points: its count is read before its points.
  constexpr qint64 kPoints = 4'000'001;
  const qint64 content = 44 + 4 + 16 * kPoints;
  QByteArray ring = shp.left(100) + QByteArray(8 + content, '\0');
  PutLittle(ring, 32, kPolygonFile);
  PutBig(ring, 24, qint32((100 + 8 + content) / 2));
  PutBig(ring, 100, 1);
  PutBig(ring, 104, qint32(content / 2));
  PutLittle(ring, 108, kPolygonFile);
  PutLittle(ring, 144, 1);
  PutLittle(ring, 148, qint32(kPoints));
  QByteArray ringIndex = shx.left(108);
  PutBig(ringIndex, 24, 54);
  PutBig(ringIndex, 100, 50);
  PutBig(ringIndex, 104, qint32(content / 2));
  // Two polygon records of 2,000,001 points each: each within the limit, together past it.
  constexpr qint64 kHalf = 2'000'001;
  const qint64 halfContent = 44 + 4 + 16 * kHalf;
  QByteArray pair = shp.left(100) + QByteArray(2 * (8 + halfContent), '\0');
  QByteArray pairIndex = shx.left(100) + QByteArray(16, '\0');
  PutLittle(pair, 32, kPolygonFile);
  PutBig(pair, 24, qint32((100 + 2 * (8 + halfContent)) / 2));
  PutBig(pairIndex, 24, 50 + 8);
  for (int r = 0; r < 2; ++r) {
    const int at = int(100 + r * (8 + halfContent));
    PutBig(pair, at, r + 1);
    PutBig(pair, at + 4, qint32(halfContent / 2));
    PutLittle(pair, at + 8, kPolygonFile);
    PutLittle(pair, at + 8 + 36, 1);
    PutLittle(pair, at + 8 + 40, qint32(kHalf));
    PutBig(pairIndex, 100 + 8 * r, at / 2);
    PutBig(pairIndex, 104 + 8 * r, qint32(halfContent / 2));
  }
  // A main file larger than a shapefile may be, read from disk (sparse: no disk is used).
  ASSERT_TRUE(WriteAll(Path("large.shp"), shp) && WriteAll(Path("large.shx"), shx));
  ASSERT_TRUE(QFile::resize(Path("large.shp"), kMaxFileBytes + 1));

  const struct {
    const char* what;
    std::function<qv::Error()> read;
    const char* error;
  } cases[] = {
      {"an index of 4,000,001 records", [&] { return CShapeFile().OpenBytes(shp, index, dbf); },
       "The shx file holds more than 4,000,000 records, the limit for a shapefile."},
      {"a polygon of 4,000,001 points",
       [&] {
         CShapeFile f;
         if (qv::Error e = f.OpenBytes(ring, ringIndex, QByteArray()); !e.ok()) return e;
         return f.Item(1).error();
       },
       "The record has more than 4,000,000 points, the limit for a shapefile."},
      {"polygons of 4,000,002 points together, every record read",
       [&] {
         CShapeFile f;
         if (qv::Error e = f.OpenBytes(pair, pairIndex, QByteArray()); !e.ok()) return e;
         std::vector<std::shared_ptr<IShape>> held;  // as a caller that reads every record holds them
         for (int n = 1; n <= f.Count(); ++n) {
           auto item = f.Item(n);
           if (!item.ok()) return item.error();
           held.push_back(item.value());
         }
         return qv::Error();
       },
       "The shp file holds more than 4,000,000 points, the limit for a shapefile."},
      {"a main file of more than 256 MiB", [&] { return CShapeFile().SetFileSpec(Path("large.shp"), OPENIT); },
       "The shp file is larger than 268,435,456 bytes, the limit for a shapefile."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qv::Error e;
    std::int64_t peak = 0;
    EXPECT_TRUE(qv::testsupport::RunsWithinHeap(8 * 1024 * 1024, [&] { e = c.read(); }, &peak))
        << "the refusal held " << peak << " bytes at most";
    EXPECT_EQ(e.code, qv::kErrOutOfMemory) << e.description.toStdString();
    EXPECT_EQ(e.description, c.error);
  }

  QByteArray declared = shx;
  PutBig(declared, 24, 50 + 4 * 200'000'000);
  ASSERT_TRUE(WriteAll(Path("declared.shp"), shp) && WriteAll(Path("declared.shx"), declared) &&
              WriteAll(Path("declared.dbf"), dbf));
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(Path("declared.shp"), OPENIT).ok());
    ASSERT_EQ(f.Count(), 5);
    EXPECT_FALSE(f.Item(6).value());  // past the index file: absent
  }
  ASSERT_TRUE(WriteBufferLayer(Path("declared.shp"), Path("circles.shp"), 5).ok());
  CShapeFile circles;
  ASSERT_TRUE(circles.SetFileSpec(Path("circles.shp"), OPENIT).ok());
  EXPECT_EQ(circles.Count(), 5);
  EXPECT_EQ(ReadAll(Path("circles.shx")).size(), 100 + 5 * 8);
}

// A pair at the bounds (4,000,000 points, here in 40 polygons) read whole, every record held as
// a caller that reads a layer holds it, takes about the 16 bytes a point its main file gives:
// the reader holds neither the files nor an object per point (the bound is on the heap the
// read holds, see HeapPeak.h). The points read are those written.
TEST_F(ShapeFileTest, APairAtTheBoundsIsHeldAtSixteenBytesAPoint) {
  constexpr int kRecords = 40;
  constexpr int kPerRecord = static_cast<int>(kMaxPoints / kRecords);
  const QString path = Path("bounds.shp");
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(path, CREATEIT).ok());
    for (int r = 0; r < kRecords; ++r) {
      auto part = std::make_shared<CPart>();
      part->Reserve(kPerRecord);
      for (int i = 0; i < kPerRecord - 1; ++i) part->Add(r + i * 1e-6, -r - i * 1e-6);
      part->Add(r, -r);  // closed
      CPolygon polygon;
      ASSERT_TRUE(polygon.Add(part).ok());
      ASSERT_TRUE(f.Add(polygon).ok());
    }
    ASSERT_TRUE(f.Commit().ok());
  }
  ASSERT_EQ(ReadAll(Path("bounds.shx")).size(), 100 + 8 * kRecords);

  std::vector<std::shared_ptr<IShape>> held;
  qv::Error failed;
  std::int64_t peak = 0;
  const std::int64_t bound = 16 * kMaxPoints + 1024 * 1024;
  EXPECT_TRUE(qv::testsupport::RunsWithinHeap(
      bound,
      [&] {
        held.clear();
        held.reserve(kRecords);
        CShapeFile f;
        if (failed = f.SetFileSpec(path, OPENIT); !failed.ok()) return;
        for (int n = 1; n <= f.Count(); ++n) {
          auto item = f.Item(n);
          if (!item.ok()) {
            failed = item.error();
            return;
          }
          held.push_back(item.value());
        }
      },
      &peak))
      << "reading held " << peak << " bytes at most, for " << 16 * kMaxPoints << " bytes of points";
  ASSERT_TRUE(failed.ok()) << failed.description.toStdString();
  ASSERT_EQ(held.size(), size_t(kRecords));
  qint64 points = 0;
  for (int r = 0; r < kRecords; ++r) {
    const auto& polygon = dynamic_cast<const CPolygon&>(*held[size_t(r)]);
    ASSERT_EQ(polygon.Count(), 1);
    const CPart& part = *polygon.Item(1).value();
    points += part.Count();
    const CPart::Coord second = part.At(1), last = part.At(part.Count() - 1);
    EXPECT_EQ(second.X, r + 1e-6);
    EXPECT_EQ(second.Y, -r - 1e-6);
    EXPECT_EQ(last.X, r);
    EXPECT_EQ(polygon.Left(), r);
    EXPECT_EQ(polygon.Bottom(), -r - (kPerRecord - 2) * 1e-6);
  }
  EXPECT_EQ(points, kMaxPoints);
}

// Walking a pair record by record, each shape and its row let go before the next (as the
// buffer command reads a point layer), holds no file whole: here 8 MB of files within 1 MB.
TEST_F(ShapeFileTest, WalkingAPairHoldsNoFileWhole) {
  constexpr int kRecords = 200'000;
  const QString path = Path("walk.shp");
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(path, CREATEIT, kPointFile).ok());
    ASSERT_TRUE(f.AddField({"ID", 'N', 10, 0}).ok());
    for (int n = 1; n <= kRecords; ++n) ASSERT_TRUE(f.Add(CPoint(n, -n), {n}).ok());
    ASSERT_TRUE(f.Commit().ok());
  }
  ASSERT_GT(QFileInfo(Path("walk.shp")).size() + QFileInfo(Path("walk.dbf")).size(), 7'000'000);

  qint64 sum = 0;
  int read = 0;
  std::int64_t peak = 0;
  EXPECT_TRUE(qv::testsupport::RunsWithinHeap(
      1024 * 1024,
      [&] {
        sum = 0;
        read = 0;
        CShapeFile f;
        if (!f.SetFileSpec(path, OPENIT).ok()) return;
        for (int n = 1; n <= f.Count(); ++n) {
          const auto item = f.Item(n);
          if (!item.ok() || !item.value()) return;
          const auto& point = dynamic_cast<const CPoint&>(*item.value());
          sum += qint64(point.X) - qint64(point.Y) + f.Attribute(n, 0).toLongLong();
          ++read;
        }
      },
      &peak))
      << "walking held " << peak << " bytes at most";
  EXPECT_EQ(read, kRecords);
  EXPECT_EQ(sum, 3 * (qint64(kRecords) * (kRecords + 1) / 2));
}
