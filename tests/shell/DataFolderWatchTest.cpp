// The address box's mirror of the data folder: files added, removed, differing only in case.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/DataFolderWatch.h"

namespace {

const QString kPrefix = qv::LocalAddressPrefix("Local", "Quorvel", "6.0");

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(DataFolderWatch, PrefixIsTheLocalAddressForm) { EXPECT_EQ(kPrefix, "Local://Quorvel 6.0/"); }

TEST(DataFolderWatch, FollowsTheFolder) {
  QTemporaryDir dir;
  Touch(dir.path() + "/Sample.mdb");
  Touch(dir.path() + "/Other.mdb");
  QStringList items{kPrefix + "sample.MDB", "/home/u/elsewhere.mdb"};

  // Every new database is listed; a case-only twin is not.
  const QStringList added = qv::NewAddressEntries(items, kPrefix, dir.path());
  EXPECT_EQ(added, QStringList{kPrefix + "Other.mdb"});
  items += added;
  EXPECT_TRUE(qv::VanishedAddressEntries(items, kPrefix, dir.path()).isEmpty());

  // A second file differing only in case from a listed one adds nothing.
  Touch(dir.path() + "/OTHER.MDB");
  EXPECT_TRUE(qv::NewAddressEntries(items, kPrefix, dir.path()).isEmpty());

  // Removed files leave the list; entries without the prefix stay even without a file.
  QFile::remove(dir.path() + "/Sample.mdb");
  EXPECT_EQ(qv::VanishedAddressEntries(items, kPrefix, dir.path()), QStringList{kPrefix + "sample.MDB"});
  QFile::remove(dir.path() + "/Other.mdb");
  QFile::remove(dir.path() + "/OTHER.MDB");
  EXPECT_EQ(qv::VanishedAddressEntries(items, kPrefix, dir.path()),
            (QStringList{kPrefix + "sample.MDB", kPrefix + "Other.mdb"}));
}

TEST(DataFolderWatch, ListsDatabasesOnly) {
  QTemporaryDir dir;
  for (const char* name : {".keep", "notes.txt", "x.mdb.bak", "mdb", "Copy.MDB", "a.mdb"})
    Touch(dir.path() + "/" + name);
  EXPECT_EQ(qv::NewAddressEntries({}, kPrefix, dir.path()), (QStringList{kPrefix + "a.mdb", kPrefix + "Copy.MDB"}));
  for (const char* name : {".keep", "notes.txt", "x.mdb.bak", ".mdb"})
    EXPECT_FALSE(qv::IsDatabaseFileName(name)) << name;
  for (const char* name : {"a.mdb", "B.MDB", "c.Mdb"}) EXPECT_TRUE(qv::IsDatabaseFileName(name)) << name;
}

TEST(DataFolderWatch, MissingFolderListsNothing) {
  QTemporaryDir dir;
  const QString gone = dir.path() + "/none";
  EXPECT_TRUE(qv::NewAddressEntries({}, kPrefix, gone).isEmpty());
  EXPECT_EQ(qv::VanishedAddressEntries({kPrefix + "a.mdb", "x"}, kPrefix, gone), QStringList{kPrefix + "a.mdb"});
}

}  // namespace
