// The map files: marking and unmarking with the switch on and off, the legend number form in a
// point and a comma locale, plain layer names, and working copies made and removed only inside
// the map work-file folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/State.h"
#include "maps/layers/CShapeFile.h"
#include "maps/layers/MapFiles.h"
#include "platform/mapcontrol/MapLayer.h"
#include "ShapeBytes.h"
#include "support/StateTest.h"

using namespace qv::maps;
using namespace qv::maps::test;

namespace {

const QByteArray kPlainCode("\x00\x00\x27\x0A", 4);
const QByteArray kMarkedCode("\x00\x00\xD9\xF5", 4);
const QByteArray kMarker("\x01\x00\x00\x00", 4);

// How many features ogrinfo reads from `path`; -1 when it cannot open the file.
int OgrFeatureCount(const QString& ogrinfo, const QString& path) {
  QProcess p;
  p.start(ogrinfo, {"-ro", "-al", "-so", path});
  if (!p.waitForFinished(60000)) return -1;
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const qsizetype at = out.indexOf("Feature Count: ");
  return p.exitCode() != 0 || at < 0 ? -1 : out.mid(at + 15).section('\n', 0, 0).trimmed().toInt();
}

class MapFilesTest : public qv::test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    qv::App().sMapFilesFolder = dir_.filePath("Temp/MData_/MFiles_") + "/";
  }
  void TearDown() override {
    qv::ResetApp();
    QLocale::setDefault(QLocale::c());
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(MapFilesTest, MarkingTurnsTheFileCodeOnlyForMarkedFilesInTheOtherState) {
  const QByteArray rest = QByteArray(92, 'r');
  struct Case {
    const char* what;
    bool on;
    QByteArray head;  // bytes 0 to 7
    const char* mode;
    bool rewritten;
    QByteArray after;  // bytes 0 to 7 after
  };
  const Case cases[] = {
      {"mark", true, kPlainCode + kMarker, "E", true, kMarkedCode + kMarker},
      {"unmark", true, kMarkedCode + kMarker, "D", true, kPlainCode + kMarker},
      {"mark a marked file", true, kMarkedCode + kMarker, "E", false, kMarkedCode + kMarker},
      {"unmark a plain file", true, kPlainCode + kMarker, "D", false, kPlainCode + kMarker},
      {"lower-case mode", true, kPlainCode + kMarker, "e", false, kPlainCode + kMarker},
      {"lower-case unmark", true, kMarkedCode + kMarker, "d", false, kMarkedCode + kMarker},
      {"other mode", true, kMarkedCode + kMarker, "DE", false, kMarkedCode + kMarker},
      {"no marker", true, kPlainCode + QByteArray(4, '\0'), "E", false, kPlainCode + QByteArray(4, '\0')},
      {"another's negative code", true, kMarkedCode + QByteArray("\x02\0\0\0", 4), "D", false,
       kMarkedCode + QByteArray("\x02\0\0\0", 4)},
      {"switch off: mark", false, kPlainCode + kMarker, "E", false, kPlainCode + kMarker},
      {"switch off: unmark", false, kMarkedCode + kMarker, "D", false, kMarkedCode + kMarker},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    const QString file = folder.filePath("map.shp");
    ASSERT_TRUE(WriteAll(file, c.head + rest));
    qv::SettingsRef().bEncryptMapFiles = c.on;
    const qv::Result<bool> r = EncryptDecryptShapeFile(c.mode, file);
    ASSERT_TRUE(r.ok()) << r.error().description.toStdString();
    EXPECT_EQ(r.value(), c.rewritten);
    EXPECT_EQ(ReadAll(file), c.after + rest);
    // No work file is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"map.shp"});
  }

  // A file that cannot be unmarked is told, never taken for a plain one.
  qv::SettingsRef().bEncryptMapFiles = true;
  ASSERT_TRUE(WriteAll(Path("short.shp"), kMarkedCode + "\x01"));
  EXPECT_EQ(EncryptDecryptShapeFile("D", Path("short.shp")).error().code, kErrInputPastEnd);
  EXPECT_EQ(ReadAll(Path("short.shp")), kMarkedCode + "\x01");
  EXPECT_EQ(EncryptDecryptShapeFile("D", Path("none.shp")).error().code, qv::kErrFileNotFound);
}

TEST_F(MapFilesTest, LegendNumbersInPointAndCommaLocales) {
  struct Case {
    QVariant value;
    const char* decimals;
    const char* point;
    const char* comma;
  };
  const Case cases[] = {
      {2.7, "0", "2", "2"},
      {-2.3, "0", "-3", "-3"},
      {-0.5, "0", "-1", "-1"},
      {0.4, "0", "0", "0"},
      {7, "", "7", "7"},
      {7.9, "abc", "7", "7"},
      {2.5, "0.5", "2.5", "2,5"},
      {2.5, "-1", "2.5", "2,5"},
      {3.14159, "2", "3.14", "3,14"},
      {12, "3", "12.000", "12,000"},
      {0.25, "2.5", "0.25", "0,25"},   // 2.5 decimals round to 2
      {0.125, "2", "0.13", "0,13"},    // halves away from zero
      {-1.005, "3 apples", "-1.005", "-1,005"},
      {1234567.891, "1", "1234567.9", "1234567,9"},
      {QString("4.25"), "1", "4.3", "4,3"},  // a number held as text
      {QString("n/a"), "2", "n/a", "n/a"},   // not a number: its text
  };
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France)}) {
    QLocale::setDefault(locale);
    const bool comma = locale.decimalPoint() == QLatin1String(",");
    for (const Case& c : cases) {
      const qv::Result<QString> r = FormatMapValue(c.value, c.decimals);
      ASSERT_TRUE(r.ok()) << c.value.toString().toStdString() << " " << c.decimals;
      EXPECT_EQ(r.value(), comma ? c.comma : c.point) << c.value.toString().toStdString() << " " << c.decimals;
    }
  }
  EXPECT_EQ(FormatMapValue(QString("n/a"), "0").error().code, qv::kErrTypeMismatch);
  EXPECT_EQ(FormatMapValue(QVariant(), "").error().code, qv::kErrTypeMismatch);
}

TEST_F(MapFilesTest, WorkingCopiesStayInsideTheWorkFolder) {
  for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "C:x", "*", "map?", "Ma*"})
    EXPECT_FALSE(IsPlainLayerName(name)) << name;
  for (const char* name : {"World", "Buffer_Cities", "map.v2", "Côte d'Ivoire"}) EXPECT_TRUE(IsPlainLayerName(name)) << name;

  // A marked map in a maps folder, its extensions in another case.
  const QString maps = Path("Maps");
  ASSERT_TRUE(QDir().mkpath(maps));
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(maps + "/world.shp", CREATEIT).ok());
    ASSERT_TRUE(f.Add(*Polygon({{{0, 0}, {0, 1}, {1, 1}, {0, 0}}})).ok());
    ASSERT_TRUE(f.Commit().ok());
  }
  ASSERT_TRUE(QFile::rename(maps + "/world.shx", maps + "/world.SHX"));
  QByteArray marked = ReadAll(maps + "/world.shp");
  marked.replace(0, 8, kMarkedCode + kMarker);
  ASSERT_TRUE(WriteAll(maps + "/world.shp", marked));
  qv::SettingsRef().bEncryptMapFiles = true;

  EXPECT_EQ(FileInFolder(maps, "../Maps/world", ".shp").error().code, qv::kErrInvalidArgument);
  EXPECT_EQ(FileInFolder(maps, "WORLD", ".Shx").value(), maps + "/world.SHX");
  const qv::Result<QString> copy = CopyToMapFilesFolder(maps + "/World.SHP");
  ASSERT_TRUE(copy.ok()) << copy.error().description.toStdString();
  const QString work = Path("Temp/MData_/MFiles_");
  EXPECT_EQ(copy.value(), work + "/World.SHP");
  EXPECT_EQ(ReadAll(copy.value()).left(8), kPlainCode + kMarker);  // the copy is unmarked
  EXPECT_EQ(ReadAll(maps + "/world.shp"), marked);                // the maps folder is not
  CShapeFile read;
  ASSERT_TRUE(read.SetFileSpec(copy.value(), OPENIT).ok());
  EXPECT_EQ(read.Count(), 1);
  // Another reader (where gdal-bin is installed) refuses the marked map and reads it whole
  // once unmarked; marked again, it is the same file as before.
  if (const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo"); !ogrinfo.isEmpty()) {
    EXPECT_EQ(OgrFeatureCount(ogrinfo, maps + "/world.shp"), -1);
    ASSERT_TRUE(EncryptDecryptShapeFile("D", maps + "/world.shp").value());
    EXPECT_EQ(OgrFeatureCount(ogrinfo, maps + "/world.shp"), 1);
    ASSERT_TRUE(EncryptDecryptShapeFile("E", maps + "/world.shp").value());
    EXPECT_EQ(ReadAll(maps + "/world.shp"), marked);
  }

  // Removal deletes the layer's copies (its three files and the table's code page) and nothing
  // else, never by a pattern.
  for (const char* other : {"World.SHP.bak", "World2.shp", "Worldx.dbf"}) ASSERT_TRUE(WriteAll(work + "/" + other, "x"));
  ASSERT_TRUE(WriteAll(maps + "/../World.dbf", "outside"));
  EXPECT_EQ(RemoveWorkingCopies("*").code, qv::kErrInvalidArgument);
  EXPECT_EQ(RemoveWorkingCopies("../World").code, qv::kErrInvalidArgument);
  EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), 7);
  ASSERT_TRUE(RemoveWorkingCopies("world").ok());
  QStringList left = QDir(work).entryList(QDir::Files);
  left.sort();
  EXPECT_EQ(left, (QStringList{"World.SHP.bak", "World2.shp", "Worldx.dbf"}));
  EXPECT_TRUE(QFile::exists(Path("World.dbf")));

  // A copy that cannot be made leaves no copy behind.
  ASSERT_TRUE(QFile::remove(maps + "/world.dbf"));
  EXPECT_EQ(CopyToMapFilesFolder(maps + "/world.shp").error().code, qv::kErrFileNotFound);
  EXPECT_FALSE(QFile::exists(work + "/world.SHP"));
  EXPECT_EQ(CopyToMapFilesFolder(maps + "/../Maps/..").error().code, qv::kErrInvalidArgument);
}

// A map whose table is UTF-8 (told by its ".cpg") reads the same through its working copy:
// Greek, Cyrillic and Arabic names as the maps folder's file holds them, never as Windows-1252.
// A copy of a map without one takes no code page left by an earlier copy of that name, and
// removal leaves none behind.
TEST_F(MapFilesTest, WorkingCopiesKeepTheirTablesCodePage) {
  const QString maps = Path("Maps");
  ASSERT_TRUE(QDir().mkpath(maps));
  const QStringList names{"Ελλάδα", "Россия", "مصر", "Côte d'Ivoire"};
  {
    CShapeFile f;
    ASSERT_TRUE(f.SetFileSpec(maps + "/Orbis.shp", CREATEIT, kPointFile).ok());
    ASSERT_TRUE(f.AddField({"NAME", 'C', 40, 0}).ok());
    for (int i = 0; i < names.size(); ++i) ASSERT_TRUE(f.Add(CPoint(i, i), {names[i]}).ok());
    ASSERT_TRUE(f.Commit().ok());
  }
  ASSERT_TRUE(QFile::exists(maps + "/Orbis.cpg"));
  qv::SettingsRef().bEncryptMapFiles = true;
  auto namesOf = [](const QString& path) {
    QStringList read;
    auto layer = qv::mapcontrol::MapLayer::open(path);
    if (!layer.ok()) return QStringList{layer.error().description};
    qv::mapcontrol::Recordset records = layer.value()->records();
    for (const int field = records.fieldIndex("NAME"); !records.eof(); records.moveNext())
      read << records.valueAsString(field);
    return read;
  };
  ASSERT_EQ(namesOf(maps + "/Orbis.shp"), names);
  const qv::Result<QString> copy = CopyToMapFilesFolder(maps + "/Orbis.shp");
  ASSERT_TRUE(copy.ok()) << copy.error().description.toStdString();
  EXPECT_EQ(namesOf(copy.value()), names);

  // The same name again from a map whose table has no code page file: none is left beside it.
  const QString work = Path("Temp/MData_/MFiles_");
  const QString plain = Path("Plain");
  ASSERT_TRUE(QDir().mkpath(plain));
  for (const char* ext : {".shp", ".shx", ".dbf"}) ASSERT_TRUE(QFile::copy(maps + "/Orbis" + ext, plain + "/Orbis" + ext));
  ASSERT_TRUE(CopyToMapFilesFolder(plain + "/Orbis.shp").ok());
  EXPECT_EQ(QDir(work).entryList({"*.cpg", "*.CPG", "*.Cpg"}, QDir::Files), QStringList());
  ASSERT_TRUE(CopyToMapFilesFolder(maps + "/Orbis.shp").ok());
  ASSERT_TRUE(RemoveWorkingCopies("Orbis").ok());
  EXPECT_EQ(QDir(work).entryList(QDir::Files), QStringList());
}
