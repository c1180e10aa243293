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
#include <QtTest>

#include <cmath>
#include <numbers>

#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "maps/layers/BufferLayer.h"
#include "maps/layers/CShapeFile.h"
#include "maps/layers/LayerCustomizer.h"
#include "maps/layers/MapState.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "support/AppFixture.h"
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
    const auto ring = BufferRing(10, 20, 100);
    QCOMPARE(ring->Count(), kBufferRingPoints);
    const CPoint first = *ring->Item(1).value(), last = *ring->Item(37).value();
    QCOMPARE(first.X, 10.5);
    QCOMPARE(first.Y, 20.0);
    QCOMPARE(last.X, first.X);
    QCOMPARE(last.Y, first.Y);
    const CPoint south = *ring->Item(10).value();  // 90 degrees
    QCOMPARE(south.X, 100 * std::cos(std::numbers::pi / 2) * 0.005 + 10);
    QVERIFY(std::abs(south.X - 10) < 1e-12);
    QCOMPARE(south.Y, 19.5);
    double area = 0;  // negative: clockwise with Y upwards
    for (int i = 1; i < 37; ++i) {
      const CPoint a = *ring->Item(i).value(), b = *ring->Item(i + 1).value();
      area += a.X * b.Y - b.X * a.Y;
    }
    QVERIFY(area < 0);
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
    QCOMPARE(d.txtBufferRadius->text(), QString("5"));
    struct Case {
      const char* typed;
      const char* message;  // "" for none
      const char* after;    // the text after OK
    };
    const Case cases[] = {{"4", "229", "5"}, {"1200", "229", "1000"}, {"abc", "228", "abc"}, {"12.5", "", "12.5"}};
    for (const Case& c : cases) {
      answers.Clear();
      if (*c.message) answers.Queue(c.message, "OK");
      d.txtBufferRadius->setText(c.typed);
      QTest::mouseClick(d.cmdBufferOK, Qt::LeftButton);
      QCOMPARE(answers.ShownKeys(), *c.message ? QStringList{c.message} : QStringList{});
      QCOMPARE(d.txtBufferRadius->text(), QString(c.after));
    }
    QCOMPARE(d.BufferRadius, 12.5);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QTest::mouseClick(d.cmdBufferCancel, Qt::LeftButton);
    QCOMPARE(d.BufferRadius, 0.0);
  }

  // The command of the layer window: the buffer goes on top, selected, with its own settings
  // entry; a second buffer of the same layer is refused with "225"; a layer whose file has gone
  // is told and adds nothing.
  void layerWindowAddsTheBufferOnTop() {
    test::AppFixture app;
    QVERIFY(app.ok());
    App().sAppPath = app.appDir();
    QVERIFY(ReadQuorINIFile());
    App().sLanguageCode = App().sEnglishColumn = "English [en]";
    FillLanguageArray();
    ReadTranslateFile();
    MapModule().sMapsFolder = app.appDir() + "/Maps";
    const QString towns = app.path("Towns.shp");
    QVERIFY(WritePoints(towns, {{1, 2}, {3, 4}}));
    mapcontrol::MapControl map;
    MapWindowLink link;
    link.Map1 = &map;
    link.AddLayer = [&map](const QString& path, const QString& tag) {
      auto opened = mapcontrol::MapLayer::open(path);
      if (!opened.ok()) return false;
      auto layer = std::move(opened).value();
      layer->name = QFileInfo(path).completeBaseName();
      layer->tag = tag;
      map.layers().add(std::move(layer));
      return true;
    };
    QVERIFY(link.AddLayer(towns, "Customize - x"));
    MapModule().layers.Create(map.layers());
    MapModule().layers.Entry(0).value()->keep = "1";
    LayerCustomizer c(link);
    QVERIFY(c.Open().ok());
    QVERIFY(c.cmd.buffer);
    responder::ScopedResponder answers;
    answers.QueueAction("frmMAPBuffer", [](QWidget* w) {
      auto* d = static_cast<frmMAPBuffer*>(w);
      d->txtBufferRadius->setText("10");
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
      shownRadius = d->txtBufferRadius->text();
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
