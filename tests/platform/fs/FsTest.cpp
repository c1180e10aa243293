/*
 * Runs the path and file helpers on real files, apart from one check that only rewrites separators
 * in text. The tests that touch the disk own a temporary folder, deleted when its QTemporaryDir
 * leaves scope, so they share no state and need no order. Failures are judged by the returned
 * error code.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/fs/Fs.h"

using namespace qv::fs;

namespace {
// Missing parent folders are made first, as opening a file does not create them. A failed
// ASSERT_TRUE returns from this helper only; the calling test goes on.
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
  // Shares its whole beginning with Sample.mdb when case is ignored, so a lookup by prefix could
  // pick the wrong file.
  Touch(root + "/Data/sample.MDB.bak");

  // A name with no match, in the last folder or higher up, comes back as it was given.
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

// Needs a file system that tells case apart; elsewhere the second Touch would overwrite the first
// file.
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
  ASSERT_TRUE(WriteFileAtomic(p, "first").ok());
  ASSERT_TRUE(WriteFileAtomic(p, "second").ok());
  const qv::Result<QByteArray> data = ReadFile(p);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), "second");
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);

  // A missing folder and a missing file in an existing folder give different codes.
  const qv::Error err = WriteFileAtomic(tmp.path() + "/no/such/folder/x", "y");
  EXPECT_FALSE(err.ok());
  EXPECT_EQ(err.code, qv::kErrPathNotFound);
  EXPECT_FALSE(err.description.isEmpty());
  EXPECT_EQ(ReadFile(tmp.path() + "/none.ini").error().code, qv::kErrFileNotFound);
}

TEST(Fs, CopyAndRemove) {
  QTemporaryDir tmp;
  Touch(tmp.path() + "/src.mdb", "data");
  // The source is found despite its case, and false forbids replacing an existing target.
  const qv::Error copied = CopyFile(tmp.path() + "/SRC.mdb", tmp.path() + "/dst.mdb", false);
  ASSERT_TRUE(copied.ok()) << copied.description.toStdString();
  const qv::Error taken = CopyFile(tmp.path() + "/src.mdb", tmp.path() + "/dst.mdb", false);
  EXPECT_FALSE(taken.ok());
  EXPECT_EQ(taken.code, qv::kErrFileAlreadyExists);
  EXPECT_TRUE(CopyFile(tmp.path() + "/src.mdb", tmp.path() + "/dst.mdb", true).ok());
  const qv::Error missing = CopyFile(tmp.path() + "/none.mdb", tmp.path() + "/x.mdb", true);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.code, qv::kErrFileNotFound);
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(QFile::exists(tmp.path() + "/x.mdb"));
  EXPECT_TRUE(RemoveFile(tmp.path() + "/DST.MDB").ok());
  EXPECT_FALSE(QFile::exists(tmp.path() + "/dst.mdb"));
  EXPECT_TRUE(RemoveFile(tmp.path() + "/dst.mdb").ok());  // missing is fine
}
