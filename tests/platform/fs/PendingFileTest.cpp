// The pending-file helper: the target is replaced whole or not at all, and no pending file is
// ever left in the folder, whatever goes wrong on the way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "support/FileSizeLimit.h"

using namespace qv::fs;

namespace {

QByteArray Content(const QString& path) {
  const qv::Result<QByteArray> data = ReadFile(path);
  return data.ok() ? data.value() : QByteArray("<unreadable>");
}

void Put(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// Every entry of the folder, hidden ones included.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

using qv::testsupport::FileSizeLimit;

class PendingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    target_ = tmp_.path() + "/Pref.ini";
    Put(target_, "old content");
  }
  QTemporaryDir tmp_;
  QString target_;
};

}  // namespace

TEST_F(PendingFileTest, CommitReplacesTheTargetWhole) {
  PendingFile pending(target_);
  const qv::Error created = pending.Create();
  ASSERT_TRUE(created.ok()) << created.description.toStdString();
  // Hidden, beside the target, and without the target's extension.
  EXPECT_EQ(QFileInfo(pending.Path()).absolutePath(), tmp_.path());
  EXPECT_TRUE(QFileInfo(pending.Path()).fileName().startsWith('.'));
  EXPECT_FALSE(pending.Path().contains(".ini"));
  ASSERT_TRUE(pending.Write("new ").ok());
  ASSERT_TRUE(pending.Write("content").ok());
  EXPECT_EQ(Content(target_), "old content");  // nothing shows before the commit
  const qv::Error committed = pending.Commit();
  ASSERT_TRUE(committed.ok()) << committed.description.toStdString();
  EXPECT_TRUE(pending.IsCommitted());
  EXPECT_EQ(Content(target_), "new content");
  EXPECT_EQ(Entries(tmp_.path()), QStringList{"Pref.ini"});
}

// A write that fails part-way (the disk full), a commit that the file system refuses, a
// pending file gone before the commit, a caller that gives up: the old file stays as it was
// and the pending file does not stay behind.
TEST_F(PendingFileTest, TheTargetSurvivesEveryFailure) {
  const QByteArray big(64 * 1024, 'x');
  struct Case {
    const char* name;
    std::function<bool(PendingFile&)> run;  // false: the replacement failed
  } cases[] = {
      {"write fails",
       [&](PendingFile& p) {
         FileSizeLimit limit(4096);
         return p.Create().ok() && p.Write(big).ok() && p.Commit().ok();
       }},
      {"commit refused",
       [&](PendingFile& p) {
         qv::fs::testing::ScopedCommitFailure refuse;
         return p.Create().ok() && p.Write(big).ok() && p.Commit().ok();
       }},
      {"pending file removed by someone else",
       [&](PendingFile& p) {
         if (!p.Create().ok() || !p.Write(big).ok()) return true;
         QFile::remove(p.Path());
         return p.Commit().ok();
       }},
      {"written by name, then given up",
       [&](PendingFile& p) {
         if (!p.Create().ok()) return true;
         Put(p.Path(), big);
         return false;
       }},
      {"a new file asked for where one exists",
       [&](PendingFile& p) { return p.Create().ok() && p.Write(big).ok() && p.CommitNew().ok(); }},
      {"write after a failed write",
       [&](PendingFile& p) {
         if (!p.Create().ok()) return true;
         {
           FileSizeLimit limit(4096);
           if (p.Write(big).ok()) return true;
         }
         return p.Write("y").ok() && p.Commit().ok();
       }},
  };
  for (const Case& c : cases) {
    {
      PendingFile pending(target_);
      EXPECT_FALSE(c.run(pending)) << c.name;
      EXPECT_FALSE(pending.IsCommitted()) << c.name;
      EXPECT_EQ(Content(target_), "old content") << c.name;
    }
    EXPECT_EQ(Entries(tmp_.path()), QStringList{"Pref.ini"}) << c.name;
  }
  // A commit that failed because the target exists says so.
  PendingFile pending(target_);
  ASSERT_TRUE(pending.Create().ok());
  const qv::Error error = pending.CommitNew();
  EXPECT_EQ(error.code, qv::kErrFileAlreadyExists);
  EXPECT_TRUE(error.description.contains("already exists")) << error.description.toStdString();
}

TEST_F(PendingFileTest, ANewFileIsCommittedOnlyWhereNoneIs) {
  const QString fresh = tmp_.path() + "/Fav.mdb";
  PendingFile pending(fresh);
  ASSERT_TRUE(pending.Create().ok() && pending.Write("rows").ok());
  const qv::Error committed = pending.CommitNew();
  ASSERT_TRUE(committed.ok()) << committed.description.toStdString();
  EXPECT_EQ(Content(fresh), "rows");
  EXPECT_EQ(Entries(tmp_.path()), (QStringList{"Fav.mdb", "Pref.ini"}));
}

// Writers that take a file name write to the pending file themselves.
TEST_F(PendingFileTest, WritersByNameFillThePendingFile) {
  PendingFile pending(target_);
  ASSERT_TRUE(pending.Create().ok());
  Put(pending.Path(), "written by name");
  const qv::Error committed = pending.Commit();
  ASSERT_TRUE(committed.ok()) << committed.description.toStdString();
  EXPECT_EQ(Content(target_), "written by name");
  EXPECT_EQ(Entries(tmp_.path()), QStringList{"Pref.ini"});
}

TEST_F(PendingFileTest, TheReplacementKeepsNameCaseLinksAndPermissions) {
  // The name is matched without case: the existing file is the one replaced.
  ASSERT_TRUE(WriteFileAtomic(tmp_.path() + "/PREF.INI", "by another case").ok());
  EXPECT_EQ(Content(target_), "by another case");
  EXPECT_EQ(Entries(tmp_.path()), QStringList{"Pref.ini"});

  // The file keeps its permissions.
  ASSERT_TRUE(QFile::setPermissions(target_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  ASSERT_TRUE(WriteFileAtomic(target_, "kept permissions").ok());
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(target_).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A new file gets the permissions of any new file (the process's mask applies).
  const mode_t mask = umask(022);
  ASSERT_TRUE(WriteFileAtomic(tmp_.path() + "/new.ini", "new").ok());
  umask(mask);
  ASSERT_EQ(stat(QFile::encodeName(tmp_.path() + "/new.ini").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

}

// A link is replaced by the new file and never written through: the file it points at, here
// outside the folder, keeps its content and its permissions; so does a link to a folder.
TEST_F(PendingFileTest, ALinkIsReplacedNeverWrittenThrough) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString elsewhere = outside.path() + "/elsewhere.xlsx";
  Put(elsewhere, "outside");
  ASSERT_TRUE(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner));
  const QString link = tmp_.path() + "/Item - Table.xlsx";
  ASSERT_TRUE(QFile::link(elsewhere, link));
  ASSERT_TRUE(QFile::link(outside.path(), tmp_.path() + "/folder.xlsx"));
  ASSERT_TRUE(QFile::link(outside.path() + "/gone.xlsx", tmp_.path() + "/dangling.xlsx"));
  for (const QString& name : {QString("Item - Table.xlsx"), QString("folder.xlsx"), QString("dangling.xlsx")}) {
    const QString path = tmp_.path() + "/" + name;
    const qv::Error written = WriteFileAtomic(path, "new item");
    ASSERT_TRUE(written.ok()) << name.toStdString() << ": " << written.description.toStdString();
    EXPECT_FALSE(QFileInfo(path).isSymLink()) << name.toStdString();
    EXPECT_EQ(Content(path), "new item") << name.toStdString();
  }
  // The copy too, as the gallery saves over an item.
  const QString source = tmp_.path() + "/source.bin";
  Put(source, "copied");
  ASSERT_TRUE(QFile::link(elsewhere, tmp_.path() + "/copy.xlsx"));
  ASSERT_TRUE(CopyFile(source, tmp_.path() + "/copy.xlsx", true).ok());
  EXPECT_EQ(Content(tmp_.path() + "/copy.xlsx"), "copied");
  EXPECT_EQ(Content(elsewhere), "outside");
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(elsewhere).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"elsewhere.xlsx"});
}

TEST_F(PendingFileTest, NothingIsCreatedWhereNoFileCanBe) {
  ASSERT_TRUE(QDir(tmp_.path()).mkdir("Folder"));
  const struct {
    QString target;
    long code;
  } cases[] = {{tmp_.path() + "/missing/x.ini", qv::kErrPathNotFound},
               {tmp_.path() + "/Folder", qv::kErrPathFileAccess},
               {QString(), qv::kErrInvalidArgument}};
  for (const auto& c : cases) {
    PendingFile pending(c.target);
    const qv::Error error = pending.Create();
    EXPECT_FALSE(error.ok()) << c.target.toStdString();
    EXPECT_EQ(error.code, c.code) << c.target.toStdString();
    EXPECT_FALSE(error.description.isEmpty()) << c.target.toStdString();
    EXPECT_FALSE(pending.Commit().ok()) << c.target.toStdString();
  }
  EXPECT_EQ(Entries(tmp_.path()), (QStringList{"Folder", "Pref.ini"}));
  EXPECT_TRUE(Entries(tmp_.path() + "/Folder").isEmpty());
}

// The whole-file writer and the copy go through the helper: a failure leaves the old file.
TEST_F(PendingFileTest, WholeFileWritesAndCopiesKeepTheOldFileOnFailure) {
  const QString source = tmp_.path() + "/source.mdb";
  Put(source, QByteArray(64 * 1024, 's'));
  const QString copy = tmp_.path() + "/copy.mdb";
  Put(copy, "old copy");
  {
    FileSizeLimit limit(4096);
    EXPECT_EQ(WriteFileAtomic(target_, QByteArray(64 * 1024, 'x')).code, qv::kErrPathFileAccess);
    EXPECT_EQ(CopyFile(source, copy, true).code, qv::kErrPathFileAccess);
  }
  {
    qv::fs::testing::ScopedCommitFailure refuse;
    EXPECT_EQ(WriteFileAtomic(target_, "x").code, qv::kErrPathFileAccess);
    EXPECT_EQ(CopyFile(source, copy, true).code, qv::kErrPathFileAccess);
  }
  EXPECT_EQ(Content(target_), "old content");
  EXPECT_EQ(Content(copy), "old copy");
  EXPECT_EQ(Entries(tmp_.path()), (QStringList{"Pref.ini", "copy.mdb", "source.mdb"}));
}
