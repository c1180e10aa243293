// The pending output database: a whole copy of its source written through one connection, put
// in place only when it is closed with nothing beside it, and never a trace at the target when
// anything goes wrong, a killed writer included.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "platform/sql/Connection.h"
#include "platform/sql/PendingDatabase.h"
#include "platform/sql/Transaction.h"
#include "support/KillMidWrite.h"
#include "support/QueryRows.h"

using namespace qv::sql;
using qv::testsupport::EntriesNotPending;

namespace {

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What the sqlite3 program prints for `sql` on `database`; "<failed>" when it cannot run.
QString Sqlite3(const QString& database, const QString& sql) {
  QProcess p;
  p.start("sqlite3", {"-readonly", database, sql});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return "<failed> " + QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class PendingDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    dir_ = tmp_.path();
    source_ = dir_ + "/Source.mdb";
    auto cn = Connection::Open(source_, Connection::Mode::Create);
    ASSERT_TRUE(cn->ExecuteScript(
        "CREATE TABLE Area (AreaNId INTEGER PRIMARY KEY, AreaName TEXT COLLATE NOCASE);"
        "CREATE TABLE Data (RowNId INTEGER PRIMARY KEY AUTOINCREMENT, AreaNId INTEGER, Datavalue REAL, Note BLOB);"
        "INSERT INTO Area VALUES (1, 'North'), (2, 'South');"
        "INSERT INTO Data (AreaNId, Datavalue, Note) VALUES (1, 1.5, x'00ff'), (2, NULL, NULL), (1, 3, 'text');"))
        << cn->LastError().description.toStdString();
    target_ = dir_ + "/Out/Result.mdb";
    ASSERT_TRUE(qv::fs::MakePath(dir_ + "/Out"));
  }
  QTemporaryDir tmp_;
  QString dir_, source_, target_;
};

}  // namespace

TEST_F(PendingDatabaseTest, AWholeCopyWrittenThroughOneConnectionLandsByOneRename) {
  // The source is read-only and in write-ahead-log mode with rows still only in its log: the
  // copy holds them, and is writable.
  {
    auto cn = Connection::Open(source_);
    ASSERT_EQ(cn->Scalar("PRAGMA journal_mode = WAL").toString(), "wal");
  }
  auto writer = Connection::Open(source_);
  ASSERT_TRUE(writer->Execute("PRAGMA wal_autocheckpoint = 0"));
  ASSERT_TRUE(writer->Execute("INSERT INTO Area VALUES (3, 'Logged')"));
  ASSERT_TRUE(QFileInfo::exists(source_ + "-wal"));
  ASSERT_EQ(::chmod(QFile::encodeName(source_).constData(), 0444), 0);

  PendingDatabase out(target_);
  const qv::Error created = out.CreateFrom(source_);
  ASSERT_TRUE(created.ok()) << created.description.toStdString();
  EXPECT_EQ(QFileInfo(out.Path()).absolutePath(), dir_ + "/Out");
  EXPECT_EQ(EntriesNotPending(dir_ + "/Out"), QStringList());
  Connection& cn = out.Cn();
  ASSERT_TRUE(cn.IsOpen());
  EXPECT_EQ(cn.Scalar("PRAGMA journal_mode").toString(), "memory");
  {
    Transaction rows(cn);
    ASSERT_TRUE(cn.Execute("DELETE FROM Data WHERE AreaNId = 2") && cn.Execute("UPDATE Area SET AreaName = 'N' WHERE AreaNId = 1"));
    ASSERT_TRUE(rows.Commit());
  }
  // No journal on disk at any time: only the pending database is beside the target.
  EXPECT_EQ(Entries(dir_ + "/Out").size(), 1);
  EXPECT_FALSE(QFileInfo::exists(target_));
  const qv::Error committed = out.Commit();
  ASSERT_TRUE(committed.ok()) << committed.description.toStdString();
  EXPECT_FALSE(cn.IsOpen());

  EXPECT_EQ(Entries(dir_ + "/Out"), QStringList{"Result.mdb"});
  EXPECT_TRUE(QFileInfo(target_).isWritable());
  EXPECT_EQ(Sqlite3(target_, "PRAGMA integrity_check; PRAGMA journal_mode;"), "ok\ndelete");
  EXPECT_EQ(Sqlite3(target_, "SELECT group_concat(AreaName, ',') FROM (SELECT AreaName FROM Area ORDER BY AreaNId)"),
            "N,South,Logged");
  EXPECT_EQ(Sqlite3(target_, "SELECT count(*), sum(Datavalue) FROM Data"), "2|4.5");
  // The source is as it was.
  EXPECT_EQ(writer->Scalar("SELECT count(*) FROM Data").toInt(), 3);
}

// Any failure leaves no file at the target, an existing target as it was, and nothing beside it.
TEST_F(PendingDatabaseTest, NothingLandsUnlessTheOutputIsWholeAndClosed) {
  const QString out = dir_ + "/Out";
  struct Case {
    const char* what;
    QString source;
    long code;
  };
  ASSERT_TRUE(qv::fs::WriteFileAtomic(dir_ + "/Text.mdb", "not a database").ok());
  const Case refused[] = {
      {"a missing source", dir_ + "/Missing.mdb", qv::kErrFileNotFound},
      {"a source that is no database", dir_ + "/Text.mdb", qv::kErrInvalidFileFormat},
  };
  for (const Case& c : refused) {
    PendingDatabase db(target_);
    EXPECT_EQ(db.CreateFrom(c.source).code, c.code) << c.what;
    EXPECT_FALSE(db.Cn().IsOpen()) << c.what;
    EXPECT_FALSE(db.Commit().ok()) << c.what;
  }
  {
    PendingDatabase db(dir_ + "/No folder/Result.mdb");
    EXPECT_EQ(db.CreateFrom(source_).code, qv::kErrPathNotFound);
  }
  {
    SCOPED_TRACE("a transaction still open");
    PendingDatabase db(target_);
    ASSERT_TRUE(db.CreateFrom(source_).ok());
    ASSERT_TRUE(db.Cn().Begin());
    ASSERT_TRUE(db.Cn().Execute("DELETE FROM Data"));
    EXPECT_FALSE(db.Commit().ok());
  }
  {
    SCOPED_TRACE("a journal left by a writer by file name");
    PendingDatabase db(target_);
    ASSERT_TRUE(db.CreateFrom(source_).ok());
    db.Close();
    ASSERT_TRUE(qv::fs::WriteFileAtomic(db.Path() + "-journal", "hot").ok());
    EXPECT_FALSE(db.Commit().ok());
  }
  {
    SCOPED_TRACE("left without a commit");
    PendingDatabase db(target_);
    ASSERT_TRUE(db.CreateFrom(source_).ok());
    ASSERT_TRUE(db.Cn().Execute("DELETE FROM Data"));
  }
  EXPECT_EQ(Entries(out), QStringList());
  {
    SCOPED_TRACE("an existing output is kept by CommitNew");
    ASSERT_TRUE(qv::fs::WriteFileAtomic(target_, "kept").ok());
    PendingDatabase db(target_);
    ASSERT_TRUE(db.CreateFrom(source_).ok());
    EXPECT_EQ(db.CommitNew().code, qv::kErrFileAlreadyExists);
    EXPECT_EQ(qv::fs::ReadFile(target_).value(), "kept");
  }
  EXPECT_EQ(Entries(out), QStringList{"Result.mdb"});
}

// Rows read through one connection go into the output through its own, each value as the
// engine held it.
TEST_F(PendingDatabaseTest, RowsCopiedBetweenConnectionsKeepTheirValues) {
  auto working = Connection::Open(source_, Connection::Mode::ReadOnly);
  PendingDatabase out(target_);
  ASSERT_TRUE(out.CreateFrom(source_).ok());
  Connection& cn = out.Cn();
  ASSERT_TRUE(cn.Execute("DELETE FROM Data"));
  Statement rows = working->Prepare("SELECT AreaNId, Datavalue, Note FROM Data WHERE AreaNId = ? ORDER BY RowNId");
  ASSERT_TRUE(rows.Bind(1, 1));
  Statement insert = cn.Prepare("INSERT INTO Data (AreaNId, Datavalue, Note) VALUES (?, ?, ?)");
  qv::Error error;
  qint64 count = 0;
  ASSERT_TRUE(InsertRows(rows, insert, &error, &count)) << error.description.toStdString();
  EXPECT_EQ(count, 2);
  EXPECT_EQ(qv::test::QueryRows(cn, "SELECT RowNId, AreaNId, Datavalue, typeof(Note), hex(Note) FROM Data"),
            (QStringList{"4|1|1.5|blob|00FF", "5|1|3|text|74657874"}));

  // A failing insert stops the copy and says why.
  Statement again = working->Prepare("SELECT AreaNId, Datavalue, Note FROM Data");
  Statement refused = cn.Prepare("INSERT INTO Data (RowNId, AreaNId) VALUES (4, ?)");
  EXPECT_FALSE(InsertRows(again, refused, &error));
  EXPECT_EQ(error.code, ErrorCode::DuplicateKey);
}

// A writer killed in the middle of a big transaction leaves no file at the target, and nothing
// beside it but the pending database, which the next start's cleanup removes.
TEST_F(PendingDatabaseTest, AKilledWriterLeavesOnlyThePendingDatabase) {
  const QString target = target_;
  const QString source = source_;
  const bool killed = qv::testsupport::KillMidWrite([&](const std::function<void()>& midWrite) {
    PendingDatabase out(target);
    if (!out.CreateFrom(source).ok()) return;
    Connection& cn = out.Cn();
    // A small page cache, so that the transaction's pages reach the file long before it ends.
    if (!cn.Execute("PRAGMA cache_size = 8") || !cn.Begin()) return;
    for (int i = 0;; ++i) {
      if (!cn.Execute("INSERT INTO Data (AreaNId, Note) VALUES (?, zeroblob(4000))", {i})) return;
      if (i == 2000) midWrite();
    }
  });
  ASSERT_TRUE(killed);
  EXPECT_FALSE(QFileInfo::exists(target_));
  EXPECT_EQ(EntriesNotPending(dir_ + "/Out"), QStringList());
  EXPECT_EQ(Entries(dir_ + "/Out").size(), 1);
  // The next start's cleanup leaves nothing beside the target.
  EXPECT_EQ(qv::fs::RemoveLeftPendingFiles(dir_ + "/Out", 0), 1);
  EXPECT_EQ(Entries(dir_ + "/Out"), QStringList());
}
