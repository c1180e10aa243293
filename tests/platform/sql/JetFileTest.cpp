#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>

#include <cstdio>
#include <random>

#include "platform/sql/Catalog.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFile.h"
#include "platform/sql/Recordset.h"
#include "support/AppFixture.h"

using namespace qv::sql;

namespace {

// The shared fixtures lie beside the checkout; a worktree sits one or more folders deeper, so
// look upwards from the source folder when the configured place does not have them.
QString Fruit() {
  const QString configured = qv::test::AppFixture::sharedFixture("jet/fruit.mdb");
  if (QFile::exists(configured)) return configured;
  for (QDir dir(qEnvironmentVariable("QUORVEL_SOURCE_DIR")); dir.cdUp();) {
    if (QFile::exists(dir.filePath("shared/fixtures/jet/fruit.mdb")))
      return dir.filePath("shared/fixtures/jet/fruit.mdb");
  }
  return configured;
}

QByteArray Checksum(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class JetFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    if (!QFile::exists(Fruit())) GTEST_SKIP() << "the shared fixtures folder is not there: " << Fruit().toStdString();
  }
  // Files in the cache folder, temporary ones included.
  QStringList CacheFiles() const { return QDir(cache()).entryList(QDir::Files | QDir::Hidden); }
  QString cache() const { return tmp_.path() + "/cache"; }
  // A copy of the fixture in the temporary folder, changed by `damage`.
  QString DamagedCopy(const QString& name, const std::function<void(QByteArray&)>& damage) {
    QFile in(Fruit());
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    damage(bytes);
    const QString path = tmp_.path() + "/" + name;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
  }
  QTemporaryDir tmp_;
};

TEST_F(JetFile, ConvertsEveryTableColumnAndRow) {
  const QByteArray before = Checksum(Fruit());
  Error error;
  bool converted = false;
  const QString copy = PrepareDatabaseFile(Fruit(), cache(), &error, &converted);
  ASSERT_FALSE(copy.isEmpty()) << error.description.toStdString();
  EXPECT_TRUE(converted);
  EXPECT_TRUE(copy.startsWith(cache()));
  EXPECT_EQ(Checksum(Fruit()), before);  // the source is never changed

  auto cn = Connection::Open(copy);
  ASSERT_TRUE(cn->IsOpen());
  QStringList tables;
  for (const TableInfo& t : Tables(*cn)) tables << t.name;
  EXPECT_EQ(tables, (QStringList{"Dried", "Fruit", "Fruit Salad", "Muffin/Bread", "Veggie Salad"}));
  const struct {
    const char* table;
    int rows;
  } counts[] = {{"Fruit", 37}, {"Fruit Salad", 18}, {"Veggie Salad", 4}, {"Muffin/Bread", 13}, {"Dried", 12}};
  for (const auto& c : counts) {
    EXPECT_EQ(cn->Scalar(QString("SELECT count(*) FROM \"%1\"").arg(c.table)).toInt(), c.rows) << c.table;
  }
  EXPECT_EQ(Columns(*cn, "Fruit"), (QStringList{"Fruit", "Fiber", "Fat", "Protien", "Sugar", "Vit A", "Vit C", "Vit B1",
                                                "Vit B2", "Vit B6", "Vit E"}));
  // Values, types, and text compared without case.
  Recordset rs = cn->Query("SELECT * FROM Fruit WHERE Fruit = ?", {"APRICOT"});
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Value("Fruit").toString(), "Apricot");
  EXPECT_EQ(rs.Value("Vit A").typeId(), QMetaType::LongLong);
  EXPECT_EQ(rs.Value("Vit A").toInt(), 420);
  EXPECT_EQ(rs.Value("Sugar").toInt(), 8);
  EXPECT_EQ(cn->Scalar("SELECT \"Vit C\" FROM Fruit WHERE Fruit = 'apple'").toInt(), 15);
  EXPECT_EQ(cn->Scalar("SELECT count(*) FROM \"Veggie Salad\" WHERE fruit = 'PEPPER, RED BELL'").toInt(), 1);
  EXPECT_EQ(cn->Scalar("SELECT count(*) FROM Fruit f JOIN Dried d ON d.Fruit = upper(f.Fruit)").toInt(), 12);
}

TEST_F(JetFile, ReusesTheCopyWhileTheSourceIsUnchanged) {
  const QString source = tmp_.path() + "/My Data.MDB";
  ASSERT_TRUE(QFile::copy(Fruit(), source));
  Error error;
  bool converted = false;
  const QString first = PrepareDatabaseFile(source, cache(), &error, &converted);
  ASSERT_FALSE(first.isEmpty()) << error.description.toStdString();
  EXPECT_TRUE(converted);
  // The path is matched without case, as a stored Windows path would be.
  EXPECT_EQ(PrepareDatabaseFile(tmp_.path() + "/my data.mdb", cache(), &error, &converted), first);
  EXPECT_FALSE(converted);

  // The user changes the file: the next open converts again.
  {
    auto cn = Connection::Open(first);
    ASSERT_TRUE(cn->Execute("INSERT INTO Dried VALUES ('Quorvel')"))
        << cn->LastError().description.toStdString();  // the copy is the one that may be written
  }
  QFile f(source);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  f.close();
  EXPECT_EQ(PrepareDatabaseFile(source, cache(), &error, &converted), first);
  EXPECT_TRUE(converted);
  EXPECT_EQ(Connection::Open(first)->Scalar("SELECT count(*) FROM Dried").toInt(), 12);

  // SQLite files are used as they are.
  EXPECT_EQ(PrepareDatabaseFile(first, cache(), &error, &converted), first);
  EXPECT_FALSE(converted);
}

// A page of the fixture filled with bytes from a fixed seed, the same on every run.
void ScramblePage(QByteArray& b, int page, unsigned seed) {
  std::mt19937 random(seed);
  for (int k = 0; k < 4096; ++k) b[page * 4096 + k] = static_cast<char>(random());
}

TEST_F(JetFile, DamagedOrForeignFilesGiveAClearError) {
  const struct {
    const char* name;
    std::function<void(QByteArray&)> damage;
    const char* says;  // what the error must say, besides the file's name
  } cases[] = {
      {"cut.mdb", [](QByteArray& b) { b.truncate(b.size() / 2 + 100); }, "damaged"},
      {"cut-at-page.mdb", [](QByteArray& b) { b.truncate(b.size() / 2 / 4096 * 4096); }, "damaged"},
      {"header.mdb", [](QByteArray& b) { b.replace(20, 4000, QByteArray(4000, '\xA5')); }, ""},
      {"catalog.mdb", [](QByteArray& b) { b.replace(2 * 4096, 4096, QByteArray(4096, '\x5A')); }, ""},
      {"text.mdb", [](QByteArray& b) { b = "Fruit,Fiber\nApple,2\n"; }, ""},
      {"empty.mdb", [](QByteArray& b) { b.clear(); }, ""},
      // The table list's own pages lost: libmdb reads an empty list and stops quietly; the copy
      // had no table at all and was taken for a good one.
      {"list-map-zeroed.mdb", [](QByteArray& b) { b.replace(6 * 4096, 4096, QByteArray(4096, '\0')); }, "damaged"},
      {"list-rows-zeroed.mdb", [](QByteArray& b) { b.replace(14 * 4096, 4096, QByteArray(4096, '\0')); }, "damaged"},
      {"list-rows-ones.mdb", [](QByteArray& b) { b.replace(14 * 4096, 4096, QByteArray(4096, '\xFF')); }, "damaged"},
      {"list-rows-noise.mdb", [](QByteArray& b) { ScramblePage(b, 14, 20261213u); }, "damaged"},
      // Part of the list unreadable: the tables it named there would be missing from the copy.
      {"list-part-zeroed.mdb", [](QByteArray& b) { b.replace(49 * 4096, 4096, QByteArray(4096, '\0')); }, "table list"},
      // Two bytes of one row of the list changed: libmdb skipped the row, and the copy came out
      // whole but for one table.
      {"list-row-changed.mdb",
       [](QByteArray& b) {
         b[59914] = '\x95';
         b[59915] = '\x7D';
       },
       "table list"},
      {"list-row-changed-2.mdb",
       [](QByteArray& b) {
         b[57394] = '\x0C';
         b[57395] = '\xB8';
       },
       "table list"},
      // A table's rows lost.
      {"rows-zeroed.mdb", [](QByteArray& b) { b.replace(27 * 4096, 4096, QByteArray(4096, '\0')); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = DamagedCopy(c.name, c.damage);
    Error error;
    EXPECT_TRUE(PrepareDatabaseFile(path, cache(), &error).isEmpty());
    EXPECT_FALSE(error.ok());
    EXPECT_TRUE(error.description.contains(c.name)) << error.description.toStdString();
    EXPECT_TRUE(error.description.contains(c.says)) << error.description.toStdString();
    // Nothing failed is kept: no copy, no record, nothing half-made.
    EXPECT_EQ(CacheFiles(), QStringList());
  }
  Error error;
  EXPECT_TRUE(PrepareDatabaseFile(tmp_.path() + "/absent.mdb", cache(), &error).isEmpty());
  EXPECT_FALSE(error.ok());
}

// What libmdb prints about a damaged file (warnings, dumps of pages) stays with the conversion.
TEST_F(JetFile, TheLibrarysOutputNeverReachesTheProgramsOwn) {
  const QString dumps = DamagedCopy("dumps.mdb", [](QByteArray& b) { ScramblePage(b, 22, 20261213u + 22u); });
  const QString list =
      DamagedCopy("list.mdb", [](QByteArray& b) { b.replace(2 * 4096, 4096, QByteArray(4096, '\0')); });
  const QString captured = tmp_.path() + "/output.txt";
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
  const int file = open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, STDOUT_FILENO);
  dup2(file, STDERR_FILENO);
  Error dumpsError, listError;
  const QString dumpsCopy = PrepareDatabaseFile(dumps, cache(), &dumpsError);
  const QString listCopy = PrepareDatabaseFile(list, cache(), &listError);
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  close(savedOut);
  close(savedErr);
  close(file);
  QFile output(captured);
  ASSERT_TRUE(output.open(QIODevice::ReadOnly));
  EXPECT_EQ(output.readAll(), QByteArray());
  // The page of property data was damaged, not the data: the copy is whole.
  ASSERT_FALSE(dumpsCopy.isEmpty()) << dumpsError.description.toStdString();
  EXPECT_EQ(Connection::Open(dumpsCopy)->Scalar("SELECT count(*) FROM Fruit").toInt(), 37);
  EXPECT_TRUE(listCopy.isEmpty());
  EXPECT_FALSE(listError.ok());
}

// The cache holds one copy per source that still exists, and nothing a failure left.
TEST_F(JetFile, TheCacheKeepsOneCopyPerExistingSource) {
  const QString a = tmp_.path() + "/a.mdb", b = tmp_.path() + "/b.mdb";
  ASSERT_TRUE(QFile::copy(Fruit(), a));
  ASSERT_TRUE(QFile::copy(Fruit(), b));
  Error error;
  const QString copyA = PrepareDatabaseFile(a, cache(), &error);
  const QString copyB = PrepareDatabaseFile(b, cache(), &error);
  ASSERT_FALSE(copyA.isEmpty());
  ASSERT_FALSE(copyB.isEmpty());
  EXPECT_NE(copyA, copyB);
  EXPECT_EQ(CacheFiles().size(), 4);  // two copies, two records

  // A source that changes into a damaged file: its earlier copy goes too.
  {
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(14 * 4096);
    f.write(QByteArray(4096, '\0'));
  }
  EXPECT_TRUE(PrepareDatabaseFile(a, cache(), &error).isEmpty());
  EXPECT_FALSE(QFile::exists(copyA));
  EXPECT_EQ(CacheFiles().size(), 2);

  // A source that is gone, a conversion a dead program left half-made, a copy without its
  // record: all cleared at the next conversion.
  ASSERT_TRUE(QFile::remove(b));
  const QString stale = cache() + "/.~x-1.pending";
  const QString orphan = cache() + "/orphan-0123456789.mdb";
  ASSERT_TRUE(QFile::copy(Fruit(), stale));
  {
    QFile f(stale);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
  ASSERT_TRUE(QFile::copy(copyB, orphan));
  const QString c = tmp_.path() + "/c.mdb";
  ASSERT_TRUE(QFile::copy(Fruit(), c));
  const QString copyC = PrepareDatabaseFile(c, cache(), &error);
  ASSERT_FALSE(copyC.isEmpty());
  EXPECT_EQ(CacheFiles(), (QStringList{QFileInfo(copyC).fileName(), QFileInfo(copyC).fileName() + ".source"}));

  // A refused file's copy is discarded on request.
  DiscardConvertedCopy(c, cache());
  EXPECT_EQ(CacheFiles(), QStringList());
}

// libmdb may crash or loop on damaged pages; the conversion runs apart, so the caller only
// ever sees a result or an error.
TEST_F(JetFile, RandomDamageNeverCrashesTheCaller) {
  std::mt19937 random(20261213);
  for (int i = 0; i < 8; ++i) {
    const QString path = DamagedCopy(QString("random%1.mdb").arg(i), [&](QByteArray& b) {
      const int offset = 4096 + static_cast<int>(random() % static_cast<unsigned>(b.size() - 2 * 4096));
      for (int k = 0; k < 4096; ++k) b[offset + k] = static_cast<char>(random());
    });
    Error error;
    const QString copy = PrepareDatabaseFile(path, cache(), &error);
    if (copy.isEmpty()) {
      EXPECT_FALSE(error.description.isEmpty()) << i;
    } else {
      EXPECT_TRUE(Connection::Open(copy)->IsOpen()) << i;
    }
  }
}

}  // namespace
