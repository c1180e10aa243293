// The export command on a map of two layers: the chosen name gives "<base>.apr" and
// "<base>.dbf" with blanks made "_"; ogrinfo reads the table with its 11 columns and one record
// per _MapData row, quotes and letters outside ASCII intact; an existing project gives "021"
// (in the real box too) and nothing is written; a map's own table (a shapefile of that name
// beside it) is never replaced, another only after a Yes; cancelling does nothing; a table that cannot be
// read, or files that cannot be put in place, are told once and leave no file (an existing table
// keeps its content); a class count that is no number is told once after the files are written;
// the table's area codes are the map's own text, whatever the case the database writes them in.
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <optional>

#include "core/Language.h"
#include "core/State.h"
#include "maps/display/LayerLoading.h"
#include "maps/export/GisExport.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "platform/fs/PendingFile.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/ShapeFixture.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "support/AppFixture.h"
#include "support/QueryRows.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::mapexport;
using mapcontrol::test::Feature;
using mapcontrol::test::Square;

namespace {

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class GisExportTest : public qv::test::QtStateTest {
  Q_OBJECT

 private:
  test::AppFixture app_;
  QTemporaryDir maps_;
  std::unique_ptr<sql::Connection> cn_;
  mapcontrol::MapControl map_;

  ExportSources Sources() {
    ExportSources s;
    s.map = &map_;
    s.cn = cn_.get();
    s.breakCount = "2";
    s.legend = {{"Label", 0}, {"1 - 4", 0x0000FF}, {"5 - 9", 0x00FF00}, {"", 0xFFFFFF}, {"Missing Data", 0xC0C0C0}};
    s.maps = {{"Row.shp", maps_.path()}};
    return s;
  }

  QStringList Files(const QString& dir) const {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_.ok());
    QVERIFY(maps_.isValid());
    QVERIFY(mapcontrol::test::WriteShapefile(maps_.path(), "Row", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 10)}, "A001", "One"},
                                              Feature{{Square(10, 0, 10)}, "A002", "Two"}}));
    QVERIFY(mapcontrol::test::WriteShapefile(maps_.path(), "Dots", SHPT_POINT,
                                             {Feature{{{QPointF(5, 5)}}, "A001", "One"}}));
    for (const char* name : {"Row", "Dots"}) {
      auto layer = mapcontrol::MapLayer::open(maps_.filePath(QString(name) + ".shp"));
      QVERIFY(layer.ok());
      std::unique_ptr<mapcontrol::MapLayer> l = std::move(layer).value();
      l->name = name;
      l->tag = QString(name) == "Row" ? "Data" : "Customize - " + maps_.path();
      map_.layers().add(std::move(l));
    }
    map_.resize(300, 200);
    map_.setExtent(map_.fullExtent());
  }

  void init() {
    QtStateTest::init();
    // The interface texts, for the boxes that show a message by its key.
    App().sAppPath = app_.appDir();
    App().sLanguageCode = SettingsRef().sEnglishColumn = "English [en]";
    FillLanguageArray();
    ReadTranslateFile();
    QVERIFY(!GetString("021").isEmpty());
    cn_ = test::MapDataDatabase({"1", "5", "null", "9.25"});
    QVERIFY(cn_->Execute("UPDATE _MapData SET AreaName = 'Say \"hi\"', Indicator = 'Côte d''Ivoire', "
                         "SubPop = 'Total', Unit = 'Number', Source = 'São Tomé 2005', Label = '1 - 4', "
                         "Color = 16711680, BreakValue = 1 WHERE AreaID = 'A001'"));
  }

  void writesTheProjectAndItsTable() {
    QTemporaryDir out;
    responder::ScopedResponder answers;
    answers.Queue("dlgCommonDialog", out.filePath("My map"));
    QCOMPARE(cmdExport_Click(nullptr, Sources()), ExportOutcome::Written);
    QCOMPARE(answers.Shown().size(), 1);  // the dialog, and no box
    QCOMPARE(answers.Shown()[0].kind, QString("save-file"));
    QCOMPARE(Files(out.path()), (QStringList{"My_map.apr", "My_map.cpg", "My_map.dbf"}));
    QCOMPARE(Read(out.filePath("My_map.cpg")), QByteArray("UTF-8"));

    const QByteArray project = Read(out.filePath("My_map.apr"));
    QVERIFY(project.startsWith("/3.0\r\n(ODB.1\r\n"));
    QVERIFY(project.contains("      Path:   \"" + out.filePath("My_map.dbf").toUtf8() + "\"\r\n"));
    QVERIFY(project.contains("      Name:  \"My map.dbf\"\r\n"));
    QVERIFY(project.contains("      Theme:  30\r\n      Theme:  55\r\n"));  // the points, the data layer (K = 2)
    QVERIFY(project.endsWith("(NameDict.93\r\n)\r\n \r\n(FN.94\r\n      Path:   \"$HOME\"\r\n)\r\n"));

    if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
      QSKIP("GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)");
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-ro", "-al", out.filePath("My_map.dbf")});
    QVERIFY(ogrinfo.waitForFinished(60000));
    const QString info = QString::fromUtf8(ogrinfo.readAllStandardOutput());
    QVERIFY2(info.contains("Feature Count: 4"), qPrintable(info));
    int at = 0;
    for (const char* column : {"TimePeriod: String", "AreaId: String", "AreaName: String", "Indicator: String",
                               "Subpop: String", "Datavalue: Real", "Unit: String", "Source: String",
                               "Breakvalue: Integer64", "Label: String", "Color: Integer64"}) {
      const int next = int(info.indexOf(QString::fromLatin1(column), at));
      QVERIFY2(next > at, column);
      at = next;
    }
    for (const char* value : {"AreaName (String) = Say \"hi\"", "Indicator (String) = Côte d'Ivoire",
                              "Source (String) = São Tomé 2005", "Color (Integer64) = 16711680",
                              "Datavalue (Real) = 9.25", "AreaId (String) = A004", "Breakvalue (Integer64) = 1"})
      QVERIFY2(info.contains(QString::fromUtf8(value)), qPrintable(info));
  }

  // Each value reaches the table with its figures, as GDAL reads them back: values below one,
  // negative ones, and those the program writes in exponent form ("1.5E-05"), which a
  // fixed number of decimals taken from the other values would turn into 0.
  void everyValueKeepsItsFigures() {
    if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
      QSKIP("GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)");
    cn_ = test::MapDataDatabase({"1.5E-05", "0.96", "-0.5", "32839.858", "2.25E-12", "-7.5E-08", "1E+20", "null"});
    QList<std::optional<double>> expected;
    for (const QString& v : test::QueryRows(*cn_, "SELECT CAST(DataValue AS REAL) FROM _MapData ORDER BY _MapDataID"))
      expected << (v.isEmpty() ? std::nullopt : std::optional<double>(v.toDouble()));
    QTemporaryDir out;
    responder::ScopedResponder answers;
    QCOMPARE(ExportProject(out.filePath("Values.apr"), Sources()), ExportOutcome::Written);
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-ro", "-al", out.filePath("Values.dbf")});
    QVERIFY(ogrinfo.waitForFinished(60000));
    const QString info = QString::fromUtf8(ogrinfo.readAllStandardOutput());
    QList<std::optional<double>> read;
    const QRegularExpression line("^\\s*Datavalue \\(Real\\) = (.*)$", QRegularExpression::MultilineOption);
    for (auto m = line.globalMatch(info); m.hasNext();) {
      const QString v = m.next().captured(1).trimmed();
      read << (v == "(null)" ? std::nullopt : std::optional<double>(v.toDouble()));
    }
    QCOMPARE(read.size(), expected.size());
    for (int i = 0; i < read.size(); ++i) {
      QVERIFY2(read[i].has_value() == expected[i].has_value(), qPrintable(info));
      if (expected[i])
        QVERIFY2(std::abs(*read[i] - *expected[i]) <= 1e-9 * std::abs(*expected[i]),
                 qPrintable(QString("row %1: GDAL reads %2, SQL holds %3").arg(i + 1).arg(*read[i]).arg(*expected[i])));
    }
  }

  // A GIS joins the map's table to the exported one comparing codes exactly: each exported code
  // that the map holds in another case is written as the map writes it (both tables read by
  // ogrinfo), and a code the map does not hold keeps its own text.
  void theTablesCodesAreTheMapsOwn() {
    if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
      QSKIP("GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)");
    QTemporaryDir mixed, out;
    QVERIFY(mapcontrol::test::WriteShapefile(mixed.path(), "Mixed", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 10)}, "a001", "One"},
                                              Feature{{Square(10, 0, 10)}, "A002", "Two"}}));
    mapcontrol::MapControl map;
    auto layer = mapcontrol::MapLayer::open(mixed.filePath("Mixed.shp"));
    QVERIFY(layer.ok());
    std::unique_ptr<mapcontrol::MapLayer> l = std::move(layer).value();
    l->name = "Mixed";
    l->tag = "Data";
    map.layers().add(std::move(l));
    map.resize(300, 200);
    map.setExtent(map.fullExtent());
    QVERIFY(cn_->Execute("UPDATE _MapData SET AreaID = 'a002' WHERE AreaID = 'A002'"));
    ExportSources sources = Sources();
    sources.map = &map;
    sources.maps = {{"Mixed.shp", mixed.path()}};
    QCOMPARE(ExportProject(out.filePath("Mixed export"), sources), ExportOutcome::Written);

    auto values = [](const QString& table, const QString& field) {
      QProcess ogrinfo;
      ogrinfo.start("ogrinfo", {"-ro", "-al", table});
      if (!ogrinfo.waitForFinished(60000)) return QStringList();
      QStringList found;
      const QRegularExpression line("^\\s*" + field + " \\(String\\) = (.*)$", QRegularExpression::MultilineOption);
      for (auto m = line.globalMatch(QString::fromUtf8(ogrinfo.readAllStandardOutput())); m.hasNext();)
        found << m.next().captured(1).trimmed();
      return found;
    };
    const QStringList mapCodes = values(mixed.filePath("Mixed.dbf"), "AREAID");
    QCOMPARE(mapCodes, (QStringList{"a001", "A002"}));
    const QStringList exported = values(out.filePath("Mixed_export.dbf"), "AreaId");
    QCOMPARE(exported.size(), 4);
    for (const QString& code : exported) {
      const auto onMap = std::find_if(mapCodes.begin(), mapCodes.end(),
                                      [&](const QString& m) { return m.compare(code, Qt::CaseInsensitive) == 0; });
      if (onMap != mapCodes.end()) QCOMPARE(code, *onMap);
    }
    QVERIFY2(exported.contains("a001") && exported.contains("A002"), qPrintable(exported.join(' ')));
    QVERIFY2(exported.contains("A003") && exported.contains("A004"), qPrintable(exported.join(' ')));
  }

  void anExistingProjectIsNeverReplaced() {
    QTemporaryDir out;
    QVERIFY(Write(out.filePath("My_map.apr"), "old project"));
    QVERIFY(Write(out.filePath("My_map.dbf"), "old table"));
    {
      responder::ScopedResponder answers;
      answers.Queue("021", "OK");
      QCOMPARE(ExportProject(out.filePath("My map.apr"), Sources()), ExportOutcome::Exists);
      QCOMPARE(answers.ShownKeys(), QStringList{"021"});
    }
    // The real box, with nobody answering for the user.
    QString shown;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      for (const QLabel* l : box->findChildren<QLabel*>()) shown += l->text();
      box->close();
    });
    QCOMPARE(ExportProject(out.filePath("My_map.apr"), Sources()), ExportOutcome::Exists);
    QVERIFY2(shown.contains(GetString("021")), qPrintable(shown));
    QCOMPARE(Files(out.path()), (QStringList{"My_map.apr", "My_map.dbf"}));
    QCOMPARE(Read(out.filePath("My_map.apr")), QByteArray("old project"));
    QCOMPARE(Read(out.filePath("My_map.dbf")), QByteArray("old table"));
  }

  // Another table of the chosen name is replaced only when the user says Yes to the question.
  void anExistingTableIsReplacedOnlyWhenTheUserAgrees() {
    QTemporaryDir out;
    QVERIFY(Write(out.filePath("Nepal.dbf"), "old table"));
    {
      responder::ScopedResponder answers;
      answers.Queue("MAP_EXPORT_REPLACE_TABLE", "No");
      QCOMPARE(ExportProject(out.filePath("Nepal"), Sources()), ExportOutcome::Cancelled);
      QCOMPARE(answers.ShownKeys(), QStringList{"MAP_EXPORT_REPLACE_TABLE"});
      QCOMPARE(Files(out.path()), QStringList{"Nepal.dbf"});
      QCOMPARE(Read(out.filePath("Nepal.dbf")), QByteArray("old table"));
    }
    responder::ScopedResponder answers;
    answers.Queue("MAP_EXPORT_REPLACE_TABLE", "Yes");
    QCOMPARE(ExportProject(out.filePath("Nepal"), Sources()), ExportOutcome::Written);
    QCOMPARE(answers.ShownKeys(), QStringList{"MAP_EXPORT_REPLACE_TABLE"});
    QCOMPARE(Files(out.path()), (QStringList{"Nepal.apr", "Nepal.cpg", "Nepal.dbf"}));
    QVERIFY(Read(out.filePath("Nepal.dbf")).size() > 1000);
  }

  // The question in the real box: closed without an answer, it replaces nothing.
  void theReplaceQuestionIsAskedInABox() {
    QTemporaryDir out;
    QVERIFY(Write(out.filePath("Nepal.dbf"), "old table"));
    QString shown;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      for (const QLabel* l : box->findChildren<QLabel*>()) shown += l->text();
      box->close();
    });
    QCOMPARE(ExportProject(out.filePath("Nepal"), Sources()), ExportOutcome::Cancelled);
    QVERIFY2(shown.contains(GetString("MAP_EXPORT_REPLACE_TABLE")), qPrintable(shown));
    QCOMPARE(Files(out.path()), QStringList{"Nepal.dbf"});
    QCOMPARE(Read(out.filePath("Nepal.dbf")), QByteArray("old table"));
  }

  // Exporting beside a map under its name (in any case) would destroy the map's table: refused
  // with a message, the map's files untouched and still read as the map they were.
  void aMapsOwnTableIsNeverReplaced_data() {
    QTest::addColumn<QString>("chosen");
    QTest::newRow("same name") << "Row";
    QTest::newRow("with the extension") << "Row.apr";
    QTest::newRow("other case") << "ROW";
  }
  void aMapsOwnTableIsNeverReplaced() {
    QFETCH(QString, chosen);
    QTemporaryDir out;
    for (const char* ext : {".shp", ".shx", ".dbf"})
      QVERIFY(QFile::copy(maps_.filePath(QString("Row") + ext), out.filePath(QString("Row") + ext)));
    const QByteArray table = Read(out.filePath("Row.dbf"));
    responder::ScopedResponder answers;
    answers.Queue("dlgCommonDialog", out.filePath(chosen));
    answers.Queue("MAP_EXPORT_TABLE_OF_MAP", "OK");
    QCOMPARE(cmdExport_Click(nullptr, Sources()), ExportOutcome::Exists);
    QCOMPARE(answers.ShownKeys(), (QStringList{"dlgCommonDialog", "MAP_EXPORT_TABLE_OF_MAP"}));
    QCOMPARE(Files(out.path()), (QStringList{"Row.dbf", "Row.shp", "Row.shx"}));
    QCOMPARE(Read(out.filePath("Row.dbf")), table);
    auto layer = mapcontrol::MapLayer::open(out.filePath("Row.shp"));
    QVERIFY(layer.ok());
    QCOMPARE(layer.value()->records().count(), 2);
  }

  // The refusal in the real box, with nobody answering for the user.
  void aMapsOwnTableIsRefusedInABox() {
    QTemporaryDir out;
    for (const char* ext : {".shp", ".shx", ".dbf"})
      QVERIFY(QFile::copy(maps_.filePath(QString("Row") + ext), out.filePath(QString("Row") + ext)));
    QString shown;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      for (const QLabel* l : box->findChildren<QLabel*>()) shown += l->text();
      box->close();
    });
    QCOMPARE(ExportProject(out.filePath("Row"), Sources()), ExportOutcome::Exists);
    QVERIFY2(shown.contains(GetString("MAP_EXPORT_TABLE_OF_MAP")), qPrintable(shown));
    QCOMPARE(Files(out.path()), (QStringList{"Row.dbf", "Row.shp", "Row.shx"}));
  }

  void cancellingDoesNothing() {
    QTemporaryDir out;
    responder::ScopedResponder answers;
    answers.Queue("dlgCommonDialog", QString());
    QCOMPARE(cmdExport_Click(nullptr, Sources()), ExportOutcome::Cancelled);
    QCOMPARE(answers.ShownKeys(), QStringList{"dlgCommonDialog"});
    QVERIFY(Files(out.path()).isEmpty());
  }

  void aFailureIsToldOnceAndLeavesNoFile() {
    QTemporaryDir out;
    QVERIFY(Write(out.filePath("Lost.dbf"), "old table"));
    {
      // The table cannot be read.
      QVERIFY(cn_->Execute("DROP TABLE _MapData"));
      responder::ScopedResponder answers;
      answers.Queue("MAP_EXPORT_REPLACE_TABLE", "Yes");
      QCOMPARE(ExportProject(out.filePath("Lost.apr"), Sources()), ExportOutcome::Failed);
      QCOMPARE(answers.Shown().size(), 2);  // the question, then the failure
      QVERIFY(answers.Shown()[1].text.contains("_MapData"));
      cn_ = test::MapDataDatabase({"1"});
    }
    {
      // The files cannot be put in place.
      fs::testing::ScopedCommitFailure refuse;
      responder::ScopedResponder answers;
      answers.Queue("MAP_EXPORT_REPLACE_TABLE", "Yes");
      QCOMPARE(ExportProject(out.filePath("Lost.apr"), Sources()), ExportOutcome::Failed);
      QCOMPARE(answers.Shown().size(), 2);
      QCOMPARE(answers.Shown()[1].kind, QString("message"));
    }
    QCOMPARE(Files(out.path()), QStringList{"Lost.dbf"});
    QCOMPARE(Read(out.filePath("Lost.dbf")), QByteArray("old table"));
    // A folder that does not exist.
    responder::ScopedResponder answers;
    QCOMPARE(ExportProject(out.filePath("nowhere/Lost.apr"), Sources()), ExportOutcome::Failed);
    QCOMPARE(answers.Shown().size(), 1);
  }

  // Layers loaded as the map wizard loads them take names spelt otherwise than their files
  // ("Valdoria_districts" for Valdoria_Districts.shp); every path of the project still names a
  // file that exists, looked up with its letters as written, and GDAL reads each table it names.
  void everyPathNamesAFileThatExists() {
    QTemporaryDir shapes, out;
    QVERIFY(mapcontrol::test::WriteShapefile(shapes.path(), "Valdoria_Districts", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 10)}, "A001", "One"}}));
    QVERIFY(mapcontrol::test::WriteShapefile(shapes.path(), "SDGWorld", SHPT_POINT,
                                             {Feature{{{QPointF(5, 5)}}, "A001", "One"}}));
    // A table whose extension is in capitals, as some programs write them.
    QVERIFY(QFile::rename(shapes.filePath("SDGWorld.dbf"), shapes.filePath("SDGWorld.DBF")));
    mapcontrol::MapControl map;
    mapdisplay::LayerLoader loader(map, nullptr);
    mapdisplay::MapFileTable rows{{"Valdoria_Districts.shp", shapes.path()}};
    QString dataMap;
    loader.LoadLayers("Data", rows, dataMap);
    QCOMPARE(loader.AddLayer(shapes.filePath("SDGWorld.shp"), "Customize - " + shapes.path()),
             mapdisplay::LayerLoader::Outcome::Added);
    QCOMPARE(map.layers().count(), 2);
    QCOMPARE(map.layers().item(1)->name, QString("Valdoria_districts"));  // the map's own spelling

    ExportSources sources = Sources();
    sources.map = &map;
    sources.maps = rows;
    responder::ScopedResponder answers;
    QCOMPARE(ExportProject(out.filePath("Paths"), sources), ExportOutcome::Written);
    const QString project = QString::fromUtf8(Read(out.filePath("Paths.apr")));
    const QRegularExpression path("      Path:   \"([^\"]*)\"\r\n");
    QStringList paths;
    for (auto m = path.globalMatch(project); m.hasNext();) paths << m.next().captured(1);
    paths.removeAll("$HOME");
    // The table, and two files (shapefile and table) per layer.
    QCOMPARE(paths.size(), 5);
    for (const QString& p : paths) QVERIFY2(QFileInfo(p).isFile(), qPrintable(p));
    QVERIFY(paths.contains(shapes.filePath("Valdoria_Districts.shp")));
    QVERIFY(paths.contains(shapes.filePath("SDGWorld.DBF")));

    if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
      QSKIP("GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)");
    for (const QString& p : paths) {
      if (!p.endsWith(".dbf", Qt::CaseInsensitive)) continue;
      QProcess ogrinfo;
      ogrinfo.start("ogrinfo", {"-ro", "-al", "-so", p});
      QVERIFY(ogrinfo.waitForFinished(60000));
      QVERIFY2(ogrinfo.exitCode() == 0 && ogrinfo.readAllStandardOutput().contains("Feature Count"), qPrintable(p));
    }
  }

  void anUnreadableClassCountIsToldOnceAfterWriting() {
    QTemporaryDir out;
    ExportSources s = Sources();
    s.breakCount = "many";
    responder::ScopedResponder answers;
    QCOMPARE(ExportProject(out.filePath("Count.apr"), s), ExportOutcome::Written);
    QCOMPARE(answers.Shown().size(), 1);
    QVERIFY(answers.Shown()[0].text.contains("many"));
    QCOMPARE(Files(out.path()), (QStringList{"Count.apr", "Count.cpg", "Count.dbf"}));
  }
};

QTEST_MAIN(GisExportTest)
#include "GisExportTest.moc"
