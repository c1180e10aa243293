// Buffer layers: the ring (37 points, closed, the exact pi, clockwise), the radius read once with
// "." (a table of typed texts), the buffer of a point layer with a null point read back by
// ogrinfo (one closed ring per point, the null kept as a null record, the table beside it), a
// source that cannot be read leaving nothing, the radius dialog's messages, and the command of
// the layer window adding the buffer on top or refusing a second one with "225".
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <numbers>

#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "maps/KeyboardWalk.h"
#include "maps/layers/BufferLayer.h"
#include "maps/layers/CShapeFile.h"
#include "maps/layers/LayerCustomizer.h"
#include "maps/layers/MapState.h"
#include "maps/layers/frmMAPCustomize.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::maps;

namespace {

// Points at (x, y) by record; a NaN x writes a null record. Fields NAME and POP.
bool WritePoints(const QString& path, const std::vector<std::pair<double, double>>& points) {
  CShapeFile f;
  if (!f.SetFileSpec(path, CREATEIT, kPointFile).ok()) return false;
  if (!f.AddField({"NAME", 'C', 20, 0}).ok() || !f.AddField({"POP", 'N', 10, 0}).ok()) return false;
  int n = 0;
  for (auto [x, y] : points) {
    ++n;
    CPoint p(std::isnan(x) ? 0 : x, y);
    p.MakeNull(std::isnan(x));
    if (!f.Add(p, {QStringLiteral("Town %1").arg(n), n * 100}).ok()) return false;
  }
  return f.Commit().ok();
}

// A dBase table written byte by byte, as another program writes it: a UTF-8 text, a whole number
// field of 18 digits and a float field, the code page in a ".cpg" beside it (none when empty).
struct DbfField {
  const char* name;
  char type;
  int width, decimals;
};
QByteArray DbfBytes(const std::vector<DbfField>& fields, const std::vector<QList<QByteArray>>& rows) {
  QByteArray b(32, '\0');
  b[0] = 0x03;
  b[1] = char(124), b[2] = 1, b[3] = 1;
  int recordSize = 1;
  for (const DbfField& f : fields) recordSize += f.width;
  qToLittleEndian<qint32>(qint32(rows.size()), b.data() + 4);
  qToLittleEndian<qint16>(qint16(32 + 32 * fields.size() + 1), b.data() + 8);
  qToLittleEndian<qint16>(qint16(recordSize), b.data() + 10);
  for (const DbfField& f : fields) {
    QByteArray d(32, '\0');
    d.replace(0, int(qstrlen(f.name)), f.name);
    d[11] = f.type;
    d[16] = char(f.width);
    d[17] = char(f.decimals);
    b += d;
  }
  b += '\x0D';
  for (const QList<QByteArray>& row : rows) {
    b += ' ';
    for (size_t i = 0; i < fields.size(); ++i) {
      const QByteArray v = row[qsizetype(i)];
      b += fields[i].type == 'C' ? v.leftJustified(fields[i].width, ' ') : v.rightJustified(fields[i].width, ' ');
    }
  }
  b += '\x1A';
  return b;
}

QString Ogrinfo(const QString& path) {
  const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
  if (ogrinfo.isEmpty()) return {};
  QProcess p;
  p.start(ogrinfo, {"-ro", "-al", path});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class BufferLayerTest : public test::QtStateTest {
  Q_OBJECT

 private slots:
  void ringIsClosedClockwiseWithTheExactPi() {
    const auto ring = BufferRing(10, 20, 100, MapUnits{});  // degrees
    QCOMPARE(ring->Count(), kBufferRingPoints);
    const CPoint first = *ring->Item(1).value(), last = *ring->Item(37).value();
    // 100 km east at latitude 20: 100 / (111.32 cos 20 degrees) degrees of longitude.
    QVERIFY(std::abs(first.X - (10 + 100 / (111.32 * std::cos(20 * std::numbers::pi / 180)))) < 1e-12);
    QCOMPARE(first.Y, 20.0);
    QCOMPARE(last.X, first.X);
    QCOMPARE(last.Y, first.Y);
    const CPoint south = *ring->Item(10).value();  // 90 degrees
    QVERIFY(std::abs(south.X - 10) < 1e-12);
    QVERIFY(std::abs(south.Y - (20 - 100 / 111.32)) < 1e-12);
    double area = 0;  // negative: clockwise with Y upwards
    for (int i = 1; i < 37; ++i) {
      const CPoint a = *ring->Item(i).value(), b = *ring->Item(i + 1).value();
      area += a.X * b.Y - b.X * a.Y;
    }
    QVERIFY(area < 0);
  }

  // The radius in kilometres becomes map units by the layer's units: a map in degrees (by its
  // ".prj", or by an extent on the earth when it has none) takes 111.32 km a degree of latitude
  // and of longitude at the equator; a projected map takes 1000 metres in its unit. 300 km on a
  // map in degrees is no longer 1.5 degrees (167 km at the equator).
  void kilometresFollowTheLayersUnits() {
    const double degreesAt60 = 300 / (111.32 * 0.5);
    struct Units {
      const char* name;
      const char* prj;  // "" for none
      double x, y;
      double east, south;  // the ring's first point's offset east, its 90-degree point's south
    };
    const Units cases[] = {
        {"equator", "", 0, 0, 300 / 111.32, 300 / 111.32},
        {"geographic", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137,298.257223563]],"
                       "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.017453292519943295]]",
         20, 60, degreesAt60, 300 / 111.32},
        {"metres", "PROJCS[\"UTM\",GEOGCS[\"GCS_WGS_1984\",UNIT[\"Degree\",0.0174532925199433]],"
                   "PROJECTION[\"Transverse_Mercator\"],UNIT[\"Meter\",1.0]]",
         500000, 4000000, 300000, 300000},
        {"feet", "PROJCS[\"State Plane\",GEOGCS[\"GCS_NAD83\",UNIT[\"Degree\",0.0174532925199433]],"
                 "UNIT[\"Foot_US\",0.3048006096012192]]",
         100, 100, 300000 / 0.3048006096012192, 300000 / 0.3048006096012192},
        {"off the earth", "", 500000, 4000000, 300000, 300000}};
    for (const Units& u : cases) {
      QTemporaryDir dir;
      const QString source = dir.filePath("Towns.shp"), output = dir.filePath("Buffer_Towns.shp");
      QVERIFY(WritePoints(source, {{u.x, u.y}}));
      if (*u.prj) {
        QFile prj(dir.filePath("Towns.prj"));
        QVERIFY(prj.open(QIODevice::WriteOnly));
        prj.write(u.prj);
      }
      QVERIFY2(WriteBufferLayer(source, output, 300).ok(), u.name);
      CShapeFile back;
      QVERIFY(back.SetFileSpec(output, OPENIT).ok());
      const std::shared_ptr<IShape> shape = back.Item(1).value();
      const auto* ring = dynamic_cast<const CPolygon*>(shape.get());
      QVERIFY(ring);
      const CPart& part = *ring->Item(1).value();
      const CPoint east = *part.Item(1).value(), south = *part.Item(10).value();
      QVERIFY2(std::abs(east.X - u.x - u.east) < 1e-6 * std::max(1.0, u.east), u.name);
      QVERIFY2(std::abs(u.y - south.Y - u.south) < 1e-6 * std::max(1.0, u.south), u.name);
      // The rings lie in the layer's coordinates: the buffer carries its ".prj" as it stands.
      QFile prj(dir.filePath("Buffer_Towns.prj"));
      if (*u.prj) {
        QVERIFY2(prj.open(QIODevice::ReadOnly), u.name);
        QCOMPARE(prj.readAll(), QByteArray(u.prj));
      } else {
        QVERIFY2(!prj.exists(), u.name);
      }
    }
  }

  void radiusIsReadOnceWithThePoint() {
    struct Case {
      const char* text;
      RadiusCheck check;
      double value;
    };
    const Case cases[] = {{"5", RadiusCheck::Ok, 5},          {"1000", RadiusCheck::Ok, 1000},
                          {" 7.5 ", RadiusCheck::Ok, 7.5},    {"4", RadiusCheck::OutOfRange, 4},
                          {"1200", RadiusCheck::OutOfRange, 1200}, {"4.99", RadiusCheck::OutOfRange, 4.99},
                          {"abc", RadiusCheck::NotANumber, 0}, {"7,5", RadiusCheck::NotANumber, 0},
                          {"12abc", RadiusCheck::NotANumber, 0}, {"1e3", RadiusCheck::NotANumber, 0},
                          {"", RadiusCheck::NotANumber, 0},    {"inf", RadiusCheck::NotANumber, 0}};
    for (const Case& c : cases) {
      double v = 0;
      QVERIFY2(ReadBufferRadius(c.text, &v) == c.check, c.text);
      QCOMPARE(v, c.value);
    }
  }

  void bufferOfAPointLayerIsReadByOgrinfo() {
    QTemporaryDir dir;
    const QString source = dir.filePath("Towns.shp"), output = dir.filePath("Buffers/Buffer_Towns.shp");
    QVERIFY(WritePoints(source, {{1, 2}, {NAN, 0}, {3, 4}, {5, 6}}));
    QVERIFY(QDir().mkpath(dir.filePath("Buffers")));
    QVERIFY(WriteBufferLayer(source, output, 10).ok());
    CShapeFile back;
    QVERIFY(back.SetFileSpec(output, OPENIT).ok());
    QCOMPARE(back.Count(), 4);
    QVERIFY(back.Item(2).value()->IsNull());
    QCOMPARE(back.Attribute(3, 0).toString(), QString("Town 3"));
    const QString info = Ogrinfo(output);
    if (info.isEmpty()) QSKIP("ogrinfo (gdal-bin) is not installed; only our reader checked the files");
    QVERIFY2(info.contains("Geometry: Polygon"), qPrintable(info));
    QVERIFY2(info.contains("Feature Count: 4"), qPrintable(info));
    const QRegularExpression polygon("POLYGON \\(\\(([^)]*)\\)\\)");
    int rings = 0;
    for (auto m = polygon.globalMatch(info); m.hasNext();) {
      const QStringList points = m.next().captured(1).split(',');
      QCOMPARE(points.size(), 37);
      QCOMPARE(points.first().trimmed(), points.last().trimmed());
      ++rings;
    }
    QCOMPARE(rings, 3);
    // Records in the source's order, the null one without a geometry, the table beside them.
    const int second = info.indexOf("OGRFeature(Buffer_Towns):1"), third = info.indexOf("OGRFeature(Buffer_Towns):2");
    QVERIFY(second > 0 && third > second);
    QVERIFY(info.mid(second, third - second).contains("Town 2"));
    QVERIFY(!info.mid(second, third - second).contains("POLYGON (("));
    QVERIFY(info.contains("POP (Integer) = 400") || info.contains("POP (Integer64) = 400") ||
            info.contains("POP (Real) = 400"));
  }

  // The buffer's table is the source's own, copied through the layer window's Buffer button:
  // byte for byte, with its ".cpg", so a UTF-8 text, a whole number above 2^31 in N(18,0) and a
  // float field read in the buffer layer exactly as in the source (checked with ogrinfo and on
  // the map). A table of another code page and no ".cpg" keeps it, and no ".cpg" is made.
  void bufferCopiesTheSourceTableThroughTheLayerWindow() {
    test::AppFixture app;
    QVERIFY(app.ok());
    App().sAppPath = app.appDir();
    QVERIFY(ReadQuorINIFile());
    App().sLanguageCode = SettingsRef().sEnglishColumn = "English [en]";
    FillLanguageArray();
    ReadTranslateFile();
    MapModule().sMapsFolder = app.appDir() + "/Maps";
    const std::vector<DbfField> fields = {{"NAME", 'C', 24, 0}, {"BIG", 'N', 18, 0}, {"RATE", 'F', 10, 3}};
    struct Source {
      const char* layer;
      QByteArray cpg;
      QByteArray name1, name2;  // the names as the table holds them
      QString shown1;           // as a reader of that code page shows the first
    };
    const Source sources[] = {
        {"UtfTowns", "UTF-8", QString::fromUtf8("Zürich").toUtf8(), QString::fromUtf8("Škofja Loka").toUtf8(),
         QString::fromUtf8("Zürich")},
        {"AnsiTowns", "", QByteArray("M\xE1laga"), QByteArray("C\xF3rdoba"), QString::fromUtf8("Málaga")}};
    for (const Source& src : sources) {
      const QString towns = app.path(QString(src.layer) + ".shp");
      QVERIFY(WritePoints(towns, {{1, 2}, {3, 4}}));
      const QByteArray dbf = DbfBytes(fields, {{src.name1, "3000000000", "1.500"}, {src.name2, "123456789012345678", "-2.250"}});
      QFile table(app.path(QString(src.layer) + ".dbf"));
      QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
      table.write(dbf);
      table.close();
      QFile::remove(app.path(QString(src.layer) + ".cpg"));  // the code page of the table replaced
      if (!src.cpg.isEmpty()) {
        QFile cpg(app.path(QString(src.layer) + ".cpg"));
        QVERIFY(cpg.open(QIODevice::WriteOnly));
        cpg.write(src.cpg);
      }
      // A stale code page file where the buffer goes: it must not outlive the buffer written.
      QVERIFY(QDir().mkpath(MapModule().sMapsFolder + "/Buffers"));
      QFile stale(MapModule().sMapsFolder + "/Buffers/Buffer_" + src.layer + ".cpg");
      QVERIFY(stale.open(QIODevice::WriteOnly));
      stale.write("LATIN1");
      stale.close();

      mapcontrol::MapControl map;
      MapWindowLink link;
      link.Map1 = &map;
      link.AddLayer = [&map](const QString& path, const QString& tag, Error*) {
        auto opened = mapcontrol::MapLayer::open(path);
        if (!opened.ok()) return false;
        auto layer = std::move(opened).value();
        layer->name = QFileInfo(path).completeBaseName();
        layer->tag = tag;
        map.layers().add(std::move(layer));
        return true;
      };
      QVERIFY(link.AddLayer(towns, "Customize - x", nullptr));
      MapModule().layers.Create(map.layers());
      frmMAPCustomize win(link);
      win.show();
      QVERIFY(test::Child<QPushButton>(win, "cmdBuffer")->isEnabled());
      responder::ScopedResponder answers;
      answers.QueueAction("frmMAPBuffer", [](QWidget* w) {
        auto* d = static_cast<frmMAPBuffer*>(w);
        test::Child<QLineEdit>(d, "txtBufferRadius")->setText("10");
        QTest::mouseClick(test::Child<QPushButton>(d, "cmdBufferOK"), Qt::LeftButton);
        return QVariant();
      });
      QTest::mouseClick(test::Child<QPushButton>(win, "cmdBuffer"), Qt::LeftButton);
      QCOMPARE(answers.ShownKeys(), QStringList{"frmMAPBuffer"});
      QCOMPARE(map.layers().count(), 2);
      const QString buffer = MapModule().sMapsFolder + "/Buffers/Buffer_" + src.layer;
      QFile copied(buffer + ".dbf");
      QVERIFY(copied.open(QIODevice::ReadOnly));
      QCOMPARE(copied.readAll(), dbf);
      QCOMPARE(QFile::exists(buffer + ".cpg"), !src.cpg.isEmpty());
      if (!src.cpg.isEmpty()) {
        QFile cpg(buffer + ".cpg");
        QVERIFY(cpg.open(QIODevice::ReadOnly));
        QCOMPARE(cpg.readAll(), src.cpg);
      }
      // On the map: the buffer layer's first record shows the source's name and number.
      mapcontrol::Recordset r = map.layers().item(0)->records();
      QVERIFY(!r.eof());
      QCOMPARE(r.value("NAME").toString().trimmed(), src.shown1);
      QCOMPARE(r.value("BIG").toString().trimmed(), QString("3000000000"));
      const QString info = Ogrinfo(buffer + ".shp");
      if (info.isEmpty()) continue;
      QVERIFY2(info.contains("Feature Count: 2"), qPrintable(info));
      // The names read as in the source: decoded by its ".cpg", or as the bytes it holds.
      auto names = [](const QString& text) {
        QStringList lines;
        for (const QString& l : text.split('\n'))
          if (l.trimmed().startsWith("NAME (String) =")) lines << l.trimmed();
        return lines;
      };
      QCOMPARE(names(info), names(Ogrinfo(towns)));
      QCOMPARE(names(info).size(), 2);
      if (!src.cpg.isEmpty()) QVERIFY2(info.contains("NAME (String) = " + src.shown1), qPrintable(info));
      QVERIFY2(info.contains("BIG (Integer64) = 3000000000"), qPrintable(info));
      QVERIFY2(info.contains("BIG (Integer64) = 123456789012345678"), qPrintable(info));
      QVERIFY2(info.contains("RATE (Real) = 1.5"), qPrintable(info));
      QVERIFY2(info.contains("RATE (Real) = -2.25"), qPrintable(info));
    }
    if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
      QSKIP("ogrinfo (gdal-bin) is not installed; the copy and the map were checked");
  }

  void anUnreadableSourceLeavesNothing() {
    QTemporaryDir dir;
    const QString output = dir.filePath("Buffer_X.shp");
    QFile damaged(dir.filePath("X.shp"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(120, '\x07'));
    damaged.close();
    QFile index(dir.filePath("X.shx"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(QByteArray(100, '\x07'));
    index.close();
    QVERIFY(!WriteBufferLayer(dir.filePath("X.shp"), output, 10).ok());
    QVERIFY(!WriteBufferLayer(dir.filePath("Missing.shp"), output, 10).ok());
    QCOMPARE(QDir(dir.path()).entryList({"Buffer_*"}, QDir::Files), QStringList());
  }

  void dialogTellsAndClampsTheRadius() {
    responder::ScopedResponder answers;
    frmMAPBuffer d;
    QCOMPARE(test::Child<QLineEdit>(d, "txtBufferRadius")->text(), QString("5"));
    struct Case {
      const char* typed;
      const char* message;  // "" for none
      const char* after;    // the text after OK
    };
    const Case cases[] = {{"4", "229", "5"}, {"1200", "229", "1000"}, {"abc", "228", "abc"}, {"12.5", "", "12.5"}};
    for (const Case& c : cases) {
      answers.Clear();
      if (*c.message) answers.Queue(c.message, "OK");
      test::Child<QLineEdit>(d, "txtBufferRadius")->setText(c.typed);
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdBufferOK"), Qt::LeftButton);
      QCOMPARE(answers.ShownKeys(), *c.message ? QStringList{c.message} : QStringList{});
      QCOMPARE(test::Child<QLineEdit>(d, "txtBufferRadius")->text(), QString(c.after));
    }
    QCOMPARE(d.BufferRadius(), 12.5);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QTest::mouseClick(test::Child<QPushButton>(d, "cmdBufferCancel"), Qt::LeftButton);
    QCOMPARE(d.BufferRadius(), 0.0);
    // The keyboard reaches every control; the up-down pair is named by the radius box.
    {
      const QStringList unreached = test::WalkDialog(&d);
      QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(", ")));
    }
    const QString radius = test::Child<QLineEdit>(d, "txtBufferRadius")->accessibleName();
    QVERIFY(!radius.isEmpty());
    for (const char* name : {"UpDownUp", "UpDownDown"}) {
      const QString spoken = d.findChild<QPushButton*>(name)->accessibleName();
      QVERIFY2(spoken.contains(radius) && spoken != radius, qPrintable(spoken));
    }
  }

  // The command of the layer window: the buffer goes on top, selected, with its own settings
  // entry; a second buffer of the same layer is refused with "225"; a layer whose file has gone
  // is told and adds nothing.
  void layerWindowAddsTheBufferOnTop() {
    test::AppFixture app;
    QVERIFY(app.ok());
    App().sAppPath = app.appDir();
    QVERIFY(ReadQuorINIFile());
    App().sLanguageCode = SettingsRef().sEnglishColumn = "English [en]";
    FillLanguageArray();
    ReadTranslateFile();
    MapModule().sMapsFolder = app.appDir() + "/Maps";
    const QString towns = app.path("Towns.shp");
    QVERIFY(WritePoints(towns, {{1, 2}, {3, 4}}));
    mapcontrol::MapControl map;
    MapWindowLink link;
    link.Map1 = &map;
    link.AddLayer = [&map](const QString& path, const QString& tag, Error*) {
      auto opened = mapcontrol::MapLayer::open(path);
      if (!opened.ok()) return false;
      auto layer = std::move(opened).value();
      layer->name = QFileInfo(path).completeBaseName();
      layer->tag = tag;
      map.layers().add(std::move(layer));
      return true;
    };
    QVERIFY(link.AddLayer(towns, "Customize - x", nullptr));
    MapModule().layers.Create(map.layers());
    MapModule().layers.Entry(0).value()->keep = "1";
    LayerCustomizer c(link);
    QVERIFY(c.Open().ok());
    QVERIFY(c.cmd.buffer);
    responder::ScopedResponder answers;
    answers.QueueAction("frmMAPBuffer", [](QWidget* w) {
      auto* d = static_cast<frmMAPBuffer*>(w);
      test::Child<QLineEdit>(d, "txtBufferRadius")->setText("10");
      d->cmdBufferOK_Click();
      return QVariant();
    });
    QVERIFY(c.Buffer());
    QCOMPARE(map.layers().count(), 2);
    QCOMPARE(map.layers().item(0)->name, QString("Buffer_Towns"));
    QCOMPARE(map.layers().item(0)->shapeType(), int(mapcontrol::kPolygonShape));
    QCOMPARE(map.layers().item(0)->records().count(), 2);
    QCOMPARE(c.sSelectedLayer, QString("Buffer_Towns"));
    QCOMPARE(c.Grid().Text(3, kColKeepValue), QString("1"));  // the former top layer, one row down
    QCOMPARE(MapModule().layers.Entry(1).value()->keep, QString("1"));
    QCOMPARE(MapModule().layers.Entry(0).value()->sourceFolder, MapModule().sMapsFolder + "/Buffers");
    QVERIFY(QFile::exists(MapModule().sMapsFolder + "/Buffers/Buffer_Towns.dbf"));
    // Again on the towns: refused.
    c.MouseDown(1, 3, kColName, false);
    answers.Queue("225", "OK");
    QVERIFY(!c.Buffer());
    QCOMPARE(answers.ShownKeys(), (QStringList{"frmMAPBuffer", "225"}));
    QCOMPARE(map.layers().count(), 2);
    // The towns' files gone: told, nothing added, no file written. The dialog shows the last radius.
    c.MouseDown(1, 2, kColName, false);
    c.Remove();  // the buffer layer
    QVERIFY(QFile::remove(MapModule().sMapsFolder + "/Buffers/Buffer_Towns.shp"));
    for (const char* ext : {".shp", ".shx", ".dbf"}) QVERIFY(QFile::remove(app.path(QString("Towns") + ext)));
    c.MouseDown(1, 2, kColName, false);
    answers.Clear();
    QString shownRadius;
    answers.QueueAction("frmMAPBuffer", [&shownRadius](QWidget* w) {
      auto* d = static_cast<frmMAPBuffer*>(w);
      shownRadius = test::Child<QLineEdit>(d, "txtBufferRadius")->text();
      d->cmdBufferOK_Click();
      return QVariant();
    });
    answers.Queue("MAP BUFFER UNREADABLE", "OK");
    QVERIFY(!c.Buffer());
    QCOMPARE(shownRadius, QString("10"));
    QCOMPARE(answers.ShownKeys(), (QStringList{"frmMAPBuffer", "MAP BUFFER UNREADABLE"}));
    QCOMPARE(map.layers().count(), 1);
    QVERIFY(!QFile::exists(MapModule().sMapsFolder + "/Buffers/Buffer_Towns.shp"));
    // Cancel stops before anything is written.
    answers.Clear();
    answers.QueueAction("frmMAPBuffer", [](QWidget* w) {
      static_cast<frmMAPBuffer*>(w)->cmdBufferCancel_Click();
      return QVariant();
    });
    QVERIFY(!c.Buffer());
    QCOMPARE(c.BufferRadius, 0.0);
  }
};

QTEST_MAIN(BufferLayerTest)
#include "BufferLayerTest.moc"
