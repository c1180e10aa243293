// The generated area maps: GDAL's ogrinfo reads them as polygon layers with an AREAID field,
// every map file the sample database names is there, each area is drawn in its map file or
// covered by a descendant drawn there, identifying an area's label point finds that area, and
// the generator writes one polygon per area for a larger database. The uneven database's maps
// have the shape of maps made elsewhere: names in other cases, encodings, large numbers.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

#include "platform/mapcontrol/MapLayer.h"

using namespace qv::mapcontrol;

namespace {

// Both paths come from environment variables that the test run must set. An unset one reads as an
// empty string, so the paths would start at the file system root, as in "/Maps".
QString AppDir() { return qEnvironmentVariable("QUORVEL_APP_TEMPLATE"); }
QString Tool(const char* name) { return qEnvironmentVariable("QUORVEL_BIN_DIR") + "/" + name; }

// One row of Area_en, both texts trimmed. An empty mapFile stands for a NULL or blank column, and
// the map checks pass over such rows where they test for it.
struct AreaRow {
  QString id, mapFile;
};

// Reads the areas through SQLite itself, since the .mdb files are SQLite databases. The handle is
// read-only, so the shared application folder stays unchanged. A failed open is recorded as a test
// failure and gives an empty list, which callers must not take for a database without areas.
std::vector<AreaRow> Areas(const QString& db) {
  std::vector<AreaRow> rows;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it has to be closed too.
    sqlite3_close(h);
    ADD_FAILURE() << "cannot open " << db.toStdString();
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  // If the query cannot be prepared, st stays null: the loop is skipped, finalizing null does
  // nothing, and the list comes back empty.
  sqlite3_prepare_v2(h, "SELECT AreaID, MapFile FROM Area_en ORDER BY AreaID", -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    auto text = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed() : QString();
    };
    rows.push_back({text(0), text(1)});
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return rows;
}

TEST(GeneratedMaps, OgrinfoReadsThem) {
  if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
    GTEST_SKIP() << "GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)";
  // These are the maps already in the application folder; nothing is generated in this test.
  const QStringList files = QDir(AppDir() + "/Maps").entryList({"*.shp"}, QDir::Files);
  ASSERT_EQ(files.size(), 6) << files.join(", ").toStdString();  // the sample's three and the uneven's
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const QString path = AppDir() + "/Maps/" + file;
    QProcess ogr;
    // -ro opens read-only, -al takes all layers, and -so prints the summary without the features,
    // which is enough for the geometry type, count and field list.
    ogr.start("ogrinfo", {"-ro", "-al", "-so", path});
    ASSERT_TRUE(ogr.waitForFinished(60000));
    const QString out = QString::fromUtf8(ogr.readAllStandardOutput());
    EXPECT_EQ(ogr.exitCode(), 0) << ogr.readAllStandardError().toStdString();
    auto opened = MapLayer::open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
    auto layer = std::move(opened).value();
    EXPECT_TRUE(out.contains("Geometry: Polygon")) << out.toStdString();
    // The count comes from our own reader, so the two readers must agree. The newline ends the
    // number: without it, a count of 12 would also match "Feature Count: 120".
    EXPECT_TRUE(out.contains(QString("Feature Count: %1\n").arg(layer->records().count()))) << out.toStdString();
    EXPECT_TRUE(out.contains("AREAID: String")) << out.toStdString();
    EXPECT_TRUE(out.contains("NAME: String")) << out.toStdString();
  }
}

TEST(GeneratedMaps, EveryMapFileOfTheSampleIsThereAndHoldsItsAreas) {
  const std::vector<AreaRow> areas = Areas(AppDir() + "/Data/Sample.mdb");
  ASSERT_FALSE(areas.empty());
  std::map<QString, std::unique_ptr<MapLayer>> maps;
  int drawn = 0;
  for (const AreaRow& a : areas) {
    if (a.mapFile.isEmpty()) continue;
    SCOPED_TRACE((a.id + " " + a.mapFile).toStdString());
    // One layer per file, keyed in lower case, so "World.shp" and "WORLD.SHP" share it. The
    // reference is to the map's own slot, which is null at first use and filled below.
    auto& layer = maps[a.mapFile.toLower()];
    if (!layer) {
      auto opened = MapLayer::open(AppDir() + "/Maps/" + a.mapFile.toUpper());  // found without case
      ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
      layer = std::move(opened).value();
    }
    // The area itself, or areas below it.
    Recordset own = layer->searchShape(layer->extent(), kSearchExtentOverlap, "AREAID = '" + a.id + "'").value();
    // A descendant's code begins with its ancestor's, so "002001" counts as below "002". The
    // area's own code is left out of the count.
    int below = 0;
    for (Recordset r = layer->records(); !r.eof(); r.moveNext())
      if (r.value("AREAID").toString().startsWith(a.id) && r.value("AREAID").toString() != a.id) ++below;
    EXPECT_TRUE((own.count() == 1) != (below > 0)) << own.count() << " own, " << below << " below";
    if (own.count() == 1) {
      ++drawn;
      // Its label point lies inside it and identifies it alone.
      Recordset hit = layer->searchShape(own.shape().centroid(), kSearchPointInPolygon, "").value();
      // A count of 2 would mean overlapping polygons, and 0 a centroid outside its own shape.
      ASSERT_EQ(hit.count(), 1);
      EXPECT_EQ(hit.value("AREAID").toString(), a.id);
    }
  }
  // Descendants alone could satisfy the check above for many areas, so the number with a polygon
  // of their own is pinned too.
  EXPECT_EQ(drawn, 10);
  // Nothing in a map that the database does not know.
  for (const auto& [name, layer] : maps)
    for (Recordset r = layer->records(); !r.eof(); r.moveNext())
      EXPECT_TRUE(std::any_of(areas.begin(), areas.end(),
                              [&](const AreaRow& a) { return a.id == r.value("AREAID").toString(); }));
}

// ogrinfo's listing of a layer's features (-al), with the options given.
QString OgrFeatures(const QString& path, const QStringList& options = {}) {
  // Without -so, ogrinfo prints each feature's values, which FieldValues then picks out. On
  // failure the empty text gives empty value lists, so the callers' own checks fail as well.
  QProcess ogr;
  ogr.start("ogrinfo", options + QStringList{"-ro", "-al", path});
  // The exit code is read only once the process has finished. The wait also returns false if
  // ogrinfo could not be started.
  if (!ogr.waitForFinished(60000) || ogr.exitCode() != 0) {
    ADD_FAILURE() << "ogrinfo failed on " << path.toStdString() << ": " << ogr.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(ogr.readAllStandardOutput());
}

// Matches lines such as "  NAME (String) = Maré". The bracket after the field keeps NAME from
// matching a longer field name, and a value that itself holds " = " is kept whole.
QStringList FieldValues(const QString& features, const QString& field) {
  QStringList values;
  const QString prefix = "  " + field + " (";
  for (const QString& line : features.split('\n'))
    if (line.startsWith(prefix)) values << line.section(" = ", 1);
  return values;
}

// The type letter of a dBase field, read from the table's header.
char DbfFieldType(const QString& dbf, const QByteArray& field) {
  QFile f(dbf);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // A dBase header is 32 bytes followed by one 32-byte descriptor per field, so this covers up to
  // 63 fields.
  const QByteArray header = f.read(32 * 64);
  // A carriage return ends the descriptors, and the size test stops at a short file. Each
  // descriptor holds the name in its first 11 bytes, padded with zeros, then the type letter. A
  // missing field gives 0, which equals no type letter.
  for (int at = 32; at + 32 <= header.size() && header[at] != '\r'; at += 32)
    if (header.mid(at, 11).split('\0').value(0) == field) return header[at + 11];
  return 0;
}

TEST(GeneratedMaps, TheUnevenMapsHaveTheShapeOfMapsMadeElsewhere) {
  if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
    GTEST_SKIP() << "GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)";
  const QString maps = AppDir() + "/Maps/";
  // The files carry names in their own case, which the database's MapFile entries mostly lack.
  const QStringList files = QDir(maps).entryList({"*.shp"}, QDir::Files);
  for (const char* name : {"Orbis.shp", "Orbis_Provinces.shp", "BigTowns.shp"})
    EXPECT_TRUE(files.contains(name)) << name << " in " << files.join(", ").toStdString();
  const std::vector<AreaRow> areas = Areas(AppDir() + "/Data/Uneven.mdb");
  ASSERT_FALSE(areas.empty());
  QSet<QString> namedInOtherCase;
  for (const AreaRow& a : areas) {
    // MapFile may come with or without its extension: "ORBIS.SHP" and "ORBIS" both give "ORBIS".
    const QString base = a.mapFile.endsWith(".shp", Qt::CaseInsensitive) ? a.mapFile.chopped(4) : a.mapFile;
    EXPECT_TRUE(files.contains(base + ".shp", Qt::CaseInsensitive)) << a.mapFile.toStdString();
    // An entry counts if no file has exactly that base name, or if only its extension differs, as
    // in "Orbis.SHP". Lower case folds all spellings of a file into one set member.
    if (!files.contains(base + ".shp") || a.mapFile.endsWith(".SHP")) namedInOtherCase << base.toLower();
  }
  EXPECT_EQ(namedInOtherCase, (QSet<QString>{"orbis", "orbis_provinces", "bigtowns"}));
  // Encodings: UTF-8 said by a .cpg file; Windows-1252 said in the header; Windows-1252 said nowhere.
  QFile cpg(maps + "Orbis.cpg");
  ASSERT_TRUE(cpg.open(QIODevice::ReadOnly));
  EXPECT_EQ(cpg.readAll().trimmed(), "UTF-8");
  EXPECT_FALSE(QFile::exists(maps + "BigTowns.cpg"));
  EXPECT_FALSE(QFile::exists(maps + "Orbis_Provinces.cpg"));
  // Byte 29 of the dBase header names the code page. An unreadable or short file gives 0xFFF,
  // which no byte can hold, so it cannot pass for the 0 expected of BigTowns.
  auto languageDriver = [&](const QString& dbf) {
    QFile f(maps + dbf);
    const QByteArray header = f.open(QIODevice::ReadOnly) ? f.read(32) : QByteArray();
    return header.size() == 32 ? static_cast<unsigned>(static_cast<unsigned char>(header[29])) : 0xFFFu;
  };
  EXPECT_EQ(languageDriver("BigTowns.dbf"), 0u);
  EXPECT_EQ(languageDriver("Orbis_Provinces.dbf"), 0x57u);  // Windows-1252
  // No encoding is passed here, so ogrinfo has to find it from the files themselves.
  const QStringList orbisNames = FieldValues(OgrFeatures(maps + "Orbis.shp"), "NAME");
  for (const char* name : {"Зарево", "Νέα Άργος", "الواحة", "Maré"})
    EXPECT_TRUE(orbisNames.contains(QString::fromUtf8(name))) << name;
  // Nothing in BigTowns tells its encoding, so GDAL is told it.
  EXPECT_TRUE(FieldValues(OgrFeatures(maps + "BigTowns.shp", {"--config", "SHAPE_ENCODING", "CP1252"}), "NAME")
                  .contains(QString::fromUtf8("Saint-Érable d'Amont")));
  EXPECT_TRUE(
      FieldValues(OgrFeatures(maps + "Orbis_Provinces.shp"), "NAME").contains(QString::fromUtf8("Côte-d'Émeraude")));

  // Each table: codes in upper case, whole numbers of 18 digits past 2^31, a float (F) field; every
  // area of the database is drawn in its file or covered by descendants drawn there.
  for (const char* name : {"Orbis", "Orbis_Provinces", "BigTowns"}) {
    SCOPED_TRACE(name);
    const QString features = OgrFeatures(maps + name + ".shp", {"--config", "SHAPE_ENCODING", "CP1252"});
    EXPECT_TRUE(features.contains("POP: Integer64 (18.0)")) << features.left(600).toStdString();
    EXPECT_EQ(DbfFieldType(maps + name + ".dbf", "POP"), 'N');
    // The letter is read from the file because ogrinfo shows an F field and an N field with
    // decimals alike, as Real.
    EXPECT_EQ(DbfFieldType(maps + name + ".dbf", "DENSITY"), 'F');
    bool large = false;
    // One value above 2^31 - 1 is enough; text that is not a number reads as 0.
    for (const QString& pop : FieldValues(features, "POP")) large = large || pop.toLongLong() > 2147483647LL;
    EXPECT_TRUE(large);
    const QStringList ids = FieldValues(features, "AREAID");
    EXPECT_FALSE(ids.isEmpty());
    for (const QString& id : ids) EXPECT_EQ(id, id.toUpper());
    for (const AreaRow& a : areas) {
      const QString base = a.mapFile.endsWith(".shp", Qt::CaseInsensitive) ? a.mapFile.chopped(4) : a.mapFile;
      if (base.compare(name, Qt::CaseInsensitive) != 0) continue;
      const bool own = ids.contains(a.id.toUpper());
      // The longer size excludes the area itself. Case is ignored because the tables hold
      // upper-case codes while the database's may differ.
      const bool below = std::any_of(ids.begin(), ids.end(), [&](const QString& id) {
        return id.size() > a.id.size() && id.startsWith(a.id, Qt::CaseInsensitive);
      });
      // Exactly one must hold: neither means the area is missing from its map, both that it is
      // drawn over its own descendants.
      EXPECT_TRUE(own != below) << a.id.toStdString() << " in " << name;
    }
  }
}

TEST(GeneratedMaps, OnePolygonPerAreaOfALargerDatabase) {
  QTemporaryDir dir;
  const QString db = dir.filePath("Areas.mdb");
  // A tool that cannot start or crashes gives a negative result, so it fails here too.
  ASSERT_EQ(QProcess::execute(Tool("make-sample-db"), {"--out", db, "--seed", "3", "--areas", "300", "--values", "0"}),
            0);
  ASSERT_EQ(QProcess::execute(Tool("make-maps"), {"--db", db, "--out", dir.path(), "--all", dir.filePath("All.shp")}),
            0);
  auto openedAll = MapLayer::open(dir.filePath("All.shp"));
  ASSERT_TRUE(openedAll.ok()) << openedAll.error().description.toStdString();
  auto all = std::move(openedAll).value();
  EXPECT_EQ(all->records().count(), 300);
  // Each deepest area is found at its own label point among the files the database names.
  const std::vector<AreaRow> areas = Areas(db);
  int checked = 0;
  for (const AreaRow& a : areas) {
    // Only 12-character codes are checked; a shorter one may be drawn only through its
    // descendants.
    if (a.id.size() != 12 || a.mapFile.isEmpty()) continue;
    auto opened = MapLayer::open(dir.filePath(a.mapFile));
    ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
    auto layer = std::move(opened).value();
    Recordset own = layer->searchShape(layer->extent(), kSearchExtentOverlap, "AREAID = '" + a.id + "'").value();
    ASSERT_EQ(own.count(), 1) << a.id.toStdString();
    Recordset hit = layer->searchShape(own.shape().centroid(), kSearchPointInPolygon, "").value();
    ASSERT_EQ(hit.count(), 1);
    EXPECT_EQ(hit.value("AREAID").toString(), a.id);
    // Each area opens its file anew, so stopping at 40 bounds the work.
    if (++checked == 40) break;
  }
  // Running out of areas early fails here, as does an empty list from Areas.
  EXPECT_EQ(checked, 40);
}

TEST(GeneratedMaps, MapFileNamesThatAreNotPlainFileNamesAreSkipped) {
  QTemporaryDir dir;
  const QString db = dir.filePath("Odd.mdb");
  ASSERT_EQ(QProcess::execute(Tool("make-sample-db"), {"--out", db, "--seed", "1", "--values", "0"}), 0);
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.toUtf8().constData(), &h), SQLITE_OK);
  // Joined to the output folder, this name would lead one level up.
  ASSERT_EQ(sqlite3_exec(h, "UPDATE Area_en SET MapFile = '../Escape.shp' WHERE AreaID = '002001'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(h);
  // The output goes one level down, so a file written through "../" would land in the temporary
  // folder, where the check below looks for it.
  QDir(dir.path()).mkdir("Maps");
  // Skipping the odd name must not count as an error, and World.shp must still be written.
  ASSERT_EQ(QProcess::execute(Tool("make-maps"), {"--db", db, "--out", dir.filePath("Maps")}), 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("Escape.shp")));
  EXPECT_TRUE(QFile::exists(dir.filePath("Maps/World.shp")));
}

}  // namespace

int main(int argc, char** argv) {
  // Built before GoogleTest reads the arguments, so Qt takes its own from argv first, and it
  // outlives all the tests.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
