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
  Touch(dir.path() + "/notes.txt");
  QStringList items{kPrefix + "sample.MDB", "/home/u/elsewhere.mdb"};

  // Every new file is listed, whatever its extension; a case-only twin is not.
  const QStringList added = qv::NewAddressEntries(items, kPrefix, dir.path());
  EXPECT_EQ(added, QStringList{kPrefix + "notes.txt"});
  items += added;
  EXPECT_TRUE(qv::VanishedAddressEntries(items, kPrefix, dir.path()).isEmpty());

  // A second file differing only in case from a listed one adds nothing.
  Touch(dir.path() + "/NOTES.TXT");
  EXPECT_TRUE(qv::NewAddressEntries(items, kPrefix, dir.path()).isEmpty());

  // Removed files leave the list; entries without the prefix stay even without a file.
  QFile::remove(dir.path() + "/Sample.mdb");
  EXPECT_EQ(qv::VanishedAddressEntries(items, kPrefix, dir.path()), QStringList{kPrefix + "sample.MDB"});
  QFile::remove(dir.path() + "/notes.txt");
  QFile::remove(dir.path() + "/NOTES.TXT");
  EXPECT_EQ(qv::VanishedAddressEntries(items, kPrefix, dir.path()),
            (QStringList{kPrefix + "sample.MDB", kPrefix + "notes.txt"}));
}

TEST(DataFolderWatch, MissingFolderListsNothing) {
  QTemporaryDir dir;
  const QString gone = dir.path() + "/none";
  EXPECT_TRUE(qv::NewAddressEntries({}, kPrefix, gone).isEmpty());
  EXPECT_EQ(qv::VanishedAddressEntries({kPrefix + "a.mdb", "x"}, kPrefix, gone), QStringList{kPrefix + "a.mdb"});
}

}  // namespace
