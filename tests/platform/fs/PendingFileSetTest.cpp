// A set of files replaced together (a shapefile's three files): all of them in place, or every
// target as it was, with nothing of the set left in the folder, a killed writer included.
#include <gtest/gtest.h>

#include <shapefil.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/fs/Fs.h"
#include "platform/fs/PendingFileSet.h"
#include "support/KillMidWrite.h"

using namespace qv::fs;
using qv::testsupport::EntriesNotPending;

namespace {

QByteArray Content(const QString& path) {
  const qv::Result<QByteArray> data = ReadFile(path);
  return data.ok() ? data.value() : QByteArray("<absent>");
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// shapelib opens "<base>.shp", "<base>.shx" and "<base>.dbf" by name; while a set is being
// written, these hooks send each of them to its pending file.
PendingFileSet* g_writing = nullptr;

QByteArray PendingName(const char* name) {
  PendingFile* member = g_writing ? g_writing->Find(QFile::decodeName(name)) : nullptr;
  return member ? QFile::encodeName(member->Path()) : QByteArray(name);
}
SAFile OpenPending(const char* name, const char* access) {
  return reinterpret_cast<SAFile>(std::fopen(PendingName(name).constData(), access));
}
int RemovePending(const char* name) { return std::remove(PendingName(name).constData()); }

class PendingFileSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    dir_ = tmp_.path();
    // An earlier export of the layer: its geometry and index, but no table yet.
    ASSERT_TRUE(WriteFileAtomic(dir_ + "/Layer.shp", "old shp").ok());
    ASSERT_TRUE(WriteFileAtomic(dir_ + "/Layer.shx", "old shx").ok());
  }
  QStringList Targets() const { return {dir_ + "/Layer.shp", dir_ + "/Layer.shx", dir_ + "/Layer.dbf"}; }
  // Adds the three files and writes "new <extension>" into each.
  void AddAndWrite(PendingFileSet& set) {
    for (const QString& target : Targets()) {
      ASSERT_TRUE(set.Add(target).ok()) << target.toStdString();
      ASSERT_TRUE(set.Find(target)->Write("new " + target.right(3).toUtf8()).ok());
    }
  }
  void ExpectOld() {
    EXPECT_EQ(Content(dir_ + "/Layer.shp"), "old shp");
    EXPECT_EQ(Content(dir_ + "/Layer.shx"), "old shx");
    EXPECT_FALSE(QFileInfo::exists(dir_ + "/Layer.dbf"));
  }
  QTemporaryDir tmp_;
  QString dir_;
};

}  // namespace

TEST_F(PendingFileSetTest, CommitPutsEveryMemberInPlace) {
  {
    PendingFileSet set;
    AddAndWrite(set);
    // Nothing shows before the commit.
    ExpectOld();
    EXPECT_EQ(EntriesNotPending(dir_), (QStringList{"Layer.shp", "Layer.shx"}));
    const qv::Error e = set.Commit();
    ASSERT_TRUE(e.ok()) << e.description.toStdString();
    EXPECT_TRUE(set.IsCommitted());
    EXPECT_FALSE(set.Add(dir_ + "/Layer.prj").ok());
  }
  EXPECT_EQ(Content(dir_ + "/Layer.shp"), "new shp");
  EXPECT_EQ(Content(dir_ + "/Layer.shx"), "new shx");
  EXPECT_EQ(Content(dir_ + "/Layer.dbf"), "new dbf");
  EXPECT_EQ(Entries(dir_), (QStringList{"Layer.dbf", "Layer.shp", "Layer.shx"}));
}

// Whatever fails, and whenever, every target is as it was and the folder holds nothing more.
TEST_F(PendingFileSetTest, AFailureKeepsEveryTargetAsItWas) {
  {
    SCOPED_TRACE("left without a commit");
    PendingFileSet set;
    AddAndWrite(set);
  }
  ExpectOld();
  EXPECT_EQ(Entries(dir_), (QStringList{"Layer.shp", "Layer.shx"}));
  {
    SCOPED_TRACE("every rename refused");
    PendingFileSet set;
    AddAndWrite(set);
    const qv::fs::testing::ScopedCommitFailure refuse;
    EXPECT_FALSE(set.Commit().ok());
  }
  ExpectOld();
  EXPECT_EQ(Entries(dir_), (QStringList{"Layer.shp", "Layer.shx"}));
  {
    // A target that has become a folder cannot keep its old content aside: nothing is replaced.
    SCOPED_TRACE("a target become a folder");
    PendingFileSet set;
    AddAndWrite(set);
    ASSERT_TRUE(QDir(dir_).mkdir("Layer.dbf"));
    const qv::Error e = set.Commit();
    EXPECT_FALSE(e.ok());
    EXPECT_FALSE(e.description.isEmpty());
    EXPECT_EQ(Content(dir_ + "/Layer.shp"), "old shp");
    EXPECT_EQ(Content(dir_ + "/Layer.shx"), "old shx");
    EXPECT_TRUE(QFileInfo(dir_ + "/Layer.dbf").isDir());
    ASSERT_TRUE(QDir(dir_).rmdir("Layer.dbf"));
  }
  EXPECT_EQ(Entries(dir_), (QStringList{"Layer.shp", "Layer.shx"}));
  {
    // The last member fails after the first two were put in place: they get their old files
    // back.
    SCOPED_TRACE("the last member refused");
    PendingFileSet set;
    AddAndWrite(set);
    ASSERT_TRUE(QFile::remove(set.Find(dir_ + "/Layer.dbf")->Path()));
    EXPECT_FALSE(set.Commit().ok());
  }
  ExpectOld();
  EXPECT_EQ(Entries(dir_), (QStringList{"Layer.shp", "Layer.shx"}));
  {
    // A new member put in place first goes again when a later one fails.
    SCOPED_TRACE("a new member first");
    PendingFileSet set;
    ASSERT_TRUE(set.Add(dir_ + "/Layer.dbf").ok());
    ASSERT_TRUE(set.Add(dir_ + "/Layer.shp").ok());
    ASSERT_TRUE(set.Find(dir_ + "/Layer.dbf")->Write("new dbf").ok());
    ASSERT_TRUE(QFile::remove(set.Find(dir_ + "/Layer.shp")->Path()));
    EXPECT_FALSE(set.Commit().ok());
  }
  ExpectOld();
  EXPECT_EQ(Entries(dir_), (QStringList{"Layer.shp", "Layer.shx"}));
  {
    SCOPED_TRACE("the same file twice");
    PendingFileSet set;
    ASSERT_TRUE(set.Add(dir_ + "/Layer.shp").ok());
    EXPECT_EQ(set.Add(dir_ + "/LAYER.SHP").code, qv::kErrInvalidArgument);
    EXPECT_EQ(set.Members().size(), 1u);
  }
  ExpectOld();
  EXPECT_EQ(Entries(dir_), (QStringList{"Layer.shp", "Layer.shx"}));
}

// A writer killed half way through the set leaves every target as it was, and nothing beside
// it once the start-up cleanup of pending files has run.
TEST_F(PendingFileSetTest, AKilledWriterLeavesOnlyPendingFiles) {
  const QStringList targets = Targets();
  const bool killed = qv::testsupport::KillMidWrite([&](const std::function<void()>& midWrite) {
    PendingFileSet set;
    for (const QString& target : targets)
      if (!set.Add(target).ok()) return;
    if (!set.Find(targets[0])->Write(QByteArray(1 << 16, 'g')).ok()) return;
    if (!set.Find(targets[1])->Write(QByteArray(100, 'i')).ok()) return;
    midWrite();
    for (;;) {
      if (!set.Find(targets[2])->Write(QByteArray(4096, 't')).ok()) return;
      ::usleep(1000);
    }
  });
  ASSERT_TRUE(killed);
  ExpectOld();
  EXPECT_EQ(EntriesNotPending(dir_), (QStringList{"Layer.shp", "Layer.shx"}));
  // Three pending files stay behind, one per member, and the next start's cleanup takes them.
  EXPECT_EQ(Entries(dir_).size(), 5);
  EXPECT_EQ(RemoveLeftPendingFiles(dir_, 0), 3);
  EXPECT_EQ(Entries(dir_), (QStringList{"Layer.shp", "Layer.shx"}));
}

// The set as a shapefile writer uses it: shapelib writes the three files by name into the
// pending files, and GDAL reads the committed layer whole.
TEST_F(PendingFileSetTest, AShapefileWriterFillsTheSet) {
  if (QStandardPaths::findExecutable("ogrinfo").isEmpty())
    GTEST_SKIP() << "GDAL's ogrinfo is not installed (scripts/setup installs gdal-bin)";
  const QString base = dir_ + "/Layer";
  PendingFileSet set;
  for (const QString& target : Targets()) ASSERT_TRUE(set.Add(target).ok());
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FOpen = OpenPending;
  hooks.Remove = RemovePending;
  g_writing = &set;
  SHPHandle shp = SHPCreateLL(QFile::encodeName(base).constData(), SHPT_POLYGON, &hooks);
  DBFHandle dbf = DBFCreateLL(QFile::encodeName(base + ".dbf").constData(), nullptr, &hooks);
  g_writing = nullptr;
  ASSERT_TRUE(shp && dbf);
  const double x[] = {0, 0, 1, 1, 0};
  const double y[] = {0, 1, 1, 0, 0};
  SHPObject* square = SHPCreateSimpleObject(SHPT_POLYGON, 5, x, y, nullptr);
  EXPECT_EQ(SHPWriteObject(shp, -1, square), 0);
  SHPDestroyObject(square);
  ASSERT_EQ(DBFAddField(dbf, "AREAID", FTString, 10, 0), 0);
  EXPECT_TRUE(DBFWriteStringAttribute(dbf, 0, 0, "001"));
  SHPClose(shp);
  DBFClose(dbf);
  // The old layer is still the one in the folder.
  ExpectOld();
  const qv::Error e = set.Commit();
  ASSERT_TRUE(e.ok()) << e.description.toStdString();
  EXPECT_EQ(Entries(dir_), (QStringList{"Layer.dbf", "Layer.shp", "Layer.shx"}));

  QProcess ogrinfo;
  ogrinfo.start("ogrinfo", {"-ro", "-al", dir_ + "/Layer.shp"});
  ASSERT_TRUE(ogrinfo.waitForFinished(60000));
  const QString out = QString::fromUtf8(ogrinfo.readAllStandardOutput());
  EXPECT_TRUE(out.contains("Geometry: Polygon")) << out.toStdString();
  EXPECT_TRUE(out.contains("Feature Count: 1")) << out.toStdString();
  EXPECT_TRUE(out.contains("AREAID (String) = 001")) << out.toStdString();
}
