#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    if (QFile::exists(dir.filePath("shared/fixtures/jet/fruit.mdb"))) return dir.filePath("shared/fixtures/jet/fruit.mdb");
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
    ASSERT_TRUE(cn->Execute("INSERT INTO Dried VALUES ('Quorvel')")) << cn->LastError().description.toStdString();  // the copy is the one that may be written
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

TEST_F(JetFile, DamagedOrForeignFilesGiveAClearError) {
  const struct {
    const char* name;
    std::function<void(QByteArray&)> damage;
  } cases[] = {
      {"cut.mdb", [](QByteArray& b) { b.truncate(b.size() / 2 + 100); }},
      {"cut-at-page.mdb", [](QByteArray& b) { b.truncate(b.size() / 2 / 4096 * 4096); }},
      {"header.mdb", [](QByteArray& b) { b.replace(20, 4000, QByteArray(4000, '\xA5')); }},
      {"catalog.mdb", [](QByteArray& b) { b.replace(2 * 4096, 4096, QByteArray(4096, '\x5A')); }},
      {"text.mdb", [](QByteArray& b) { b = "Fruit,Fiber\nApple,2\n"; }},
      {"empty.mdb", [](QByteArray& b) { b.clear(); }},
  };
  for (const auto& c : cases) {
    const QString path = DamagedCopy(c.name, c.damage);
    Error error;
    EXPECT_TRUE(PrepareDatabaseFile(path, cache(), &error).isEmpty()) << c.name;
    EXPECT_FALSE(error.ok()) << c.name;
    EXPECT_TRUE(error.description.contains(c.name)) << c.name << ": " << error.description.toStdString();
  }
  Error error;
  EXPECT_TRUE(PrepareDatabaseFile(tmp_.path() + "/absent.mdb", cache(), &error).isEmpty());
  EXPECT_FALSE(error.ok());
  // Nothing half-made is left in the cache.
  for (const QString& name : QDir(cache()).entryList(QDir::Files)) {
    EXPECT_FALSE(name.contains("converting")) << name.toStdString();
  }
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
