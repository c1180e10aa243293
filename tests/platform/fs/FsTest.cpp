#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/fs/Fs.h"

using namespace qv::fs;

namespace {
void Touch(const QString& path, const QByteArray& data = "x") {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}
}  // namespace

TEST(Fs, NormalizesBackslashes) {
  EXPECT_EQ(NormalizePath("Bin\\Template\\Pref.ini"), "Bin/Template/Pref.ini");
  EXPECT_EQ(NormalizePath("/a/b"), "/a/b");
}

TEST(Fs, ResolvesNamesWithoutCase) {
  QTemporaryDir tmp;
  const QString root = tmp.path();
  Touch(root + "/Bin/Template/Pref.ini");
  Touch(root + "/Data/Sample.mdb");
  Touch(root + "/Data/sample.MDB.bak");

  struct Case {
    QString in, out;
  } cases[] = {
      {root + "/Bin/Template/Pref.ini", root + "/Bin/Template/Pref.ini"},
      {root + "/bin/TEMPLATE/pref.INI", root + "/Bin/Template/Pref.ini"},
      {root + "\\BIN\\template\\Pref.ini", root + "/Bin/Template/Pref.ini"},
      {root + "/data/SAMPLE.mdb", root + "/Data/Sample.mdb"},
      {root + "/Data/missing.mdb", root + "/Data/missing.mdb"},
      {root + "/nofolder/Sample.mdb", root + "/nofolder/Sample.mdb"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.in), c.out) << c.in.toStdString();

  EXPECT_TRUE(FileExists(root + "/DATA/sample.mdb"));
  EXPECT_FALSE(FileExists(root + "/DATA"));
  EXPECT_TRUE(DirExists(root + "/DATA"));
  EXPECT_FALSE(Exists(""));
}

TEST(Fs, ExactNameWinsOverCaseVariant) {
  QTemporaryDir tmp;
  Touch(tmp.path() + "/a.txt", "lower");
  Touch(tmp.path() + "/A.txt", "upper");
  EXPECT_EQ(ResolvePath(tmp.path() + "/A.txt"), tmp.path() + "/A.txt");
  EXPECT_EQ(ResolvePath(tmp.path() + "/a.txt"), tmp.path() + "/a.txt");
}

TEST(Fs, AtomicWriteReplacesAndLeavesNoTemporaries) {
  QTemporaryDir tmp;
  const QString p = tmp.path() + "/QV.ini";
  ASSERT_TRUE(WriteFileAtomic(p, "first"));
  ASSERT_TRUE(WriteFileAtomic(p, "second"));
  QByteArray data;
  ASSERT_TRUE(ReadFile(p, &data));
  EXPECT_EQ(data, "second");
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);

  QString err;
  EXPECT_FALSE(WriteFileAtomic(tmp.path() + "/no/such/folder/x", "y", &err));
  EXPECT_FALSE(err.isEmpty());
}

TEST(Fs, CopyAndRemove) {
  QTemporaryDir tmp;
  Touch(tmp.path() + "/src.mdb", "data");
  QString err;
  ASSERT_TRUE(CopyFile(tmp.path() + "/SRC.mdb", tmp.path() + "/dst.mdb", false, &err)) << err.toStdString();
  EXPECT_FALSE(CopyFile(tmp.path() + "/src.mdb", tmp.path() + "/dst.mdb", false, &err));
  EXPECT_TRUE(CopyFile(tmp.path() + "/src.mdb", tmp.path() + "/dst.mdb", true, &err));
  EXPECT_FALSE(CopyFile(tmp.path() + "/none.mdb", tmp.path() + "/x.mdb", true, &err));
  EXPECT_FALSE(QFile::exists(tmp.path() + "/x.mdb"));
  EXPECT_TRUE(RemoveFile(tmp.path() + "/DST.MDB"));
  EXPECT_FALSE(QFile::exists(tmp.path() + "/dst.mdb"));
  EXPECT_TRUE(RemoveFile(tmp.path() + "/dst.mdb"));  // missing is fine
}
