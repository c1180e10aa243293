// The pending output database: a PendingFile filled by SQLite's online copy, written through
// one connection whose journal stays in memory, closed before the rename.
#include "platform/sql/PendingDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"

namespace qv::sql {

namespace {

// The files SQLite keeps beside a database while it is written (rollback journal, write-ahead
// log and its index).
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// A connection that is not open, for Cn() before CreateFrom and after Close.
std::unique_ptr<Connection> Unopened() {
  return Connection::Open(QStringLiteral("/nonexistent/Quorvel/no pending database"), Connection::Mode::ReadOnly);
}

Error EngineError(Connection& cn, const QString& what) {
  const Error& last = cn.LastError();
  return Error(last.ok() ? ErrorCode::Generic : last.code,
               last.description.isEmpty() ? what : what + QStringLiteral(": ") + last.description);
}

// Copies every page of `source` into the empty database of `into` (whose journal mode is set).
Error CopyDatabase(const QString& source, Connection& into) {
  auto from = Connection::Open(source, Connection::Mode::ReadOnly);
  if (!from || !from->IsOpen()) return EngineError(*from, QStringLiteral("Cannot read %1").arg(source));
  sqlite3_backup* copy = sqlite3_backup_init(into.Handle(), "main", from->Handle(), "main");
  if (!copy)
    return Error(ErrorCode::Generic,
                 QStringLiteral("Cannot copy %1: %2").arg(source, QString::fromUtf8(sqlite3_errmsg(into.Handle()))));
  const int stepped = sqlite3_backup_step(copy, -1);
  const int finished = sqlite3_backup_finish(copy);
  if (stepped != SQLITE_DONE || finished != SQLITE_OK)
    return Error(ErrorCode::Generic, QStringLiteral("Cannot copy %1: %2")
                                         .arg(source, QString::fromUtf8(sqlite3_errstr(
                                                          stepped != SQLITE_DONE ? stepped : finished))));
  return {};
}

// The journal kept in memory and no flush of its own: the rename at Commit is what makes the
// output count, and the file is flushed whole just before it.
bool KeepJournalInMemory(Connection& cn) {
  const QVariant mode = cn.Scalar(QStringLiteral("PRAGMA journal_mode = MEMORY"));
  return mode.toString().compare(QLatin1String("memory"), Qt::CaseInsensitive) == 0 &&
         cn.Execute(QStringLiteral("PRAGMA synchronous = OFF"));
}

}  // namespace

PendingDatabase::PendingDatabase(const QString& target) : file_(target) {}

PendingDatabase::~PendingDatabase() {
  if (!file_.IsCommitted()) Discard();
}

Error PendingDatabase::CreateFrom(const QString& source) {
  if (!file_.Path().isEmpty())
    return Error(kErrPathFileAccess, QStringLiteral("The pending database of %1 exists already.").arg(Target()));
  if (!fs::FileExists(source))
    return Error(kErrFileNotFound, QStringLiteral("The database %1 does not exist.").arg(source));
  if (!IsSQLiteFile(fs::ResolvePath(source)))
    return Error(kErrInvalidFileFormat, QStringLiteral("%1 is not a database the program can copy.").arg(source));
  if (Error e = file_.Create(); !e.ok()) return e;

  cn_ = Connection::Open(Path(), Connection::Mode::Create);
  Error failed;
  if (!cn_ || !cn_->IsOpen()) {
    failed = EngineError(*cn_, QStringLiteral("Cannot open %1").arg(Path()));
  } else if (!KeepJournalInMemory(*cn_)) {
    failed = EngineError(*cn_, QStringLiteral("Cannot prepare %1").arg(Path()));
  } else if (Error e = CopyDatabase(source, *cn_); !e.ok()) {
    failed = e;
  } else if (!KeepJournalInMemory(*cn_)) {
    // The copy carries the source's header, a write-ahead log setting included; set it again.
    failed = EngineError(*cn_, QStringLiteral("Cannot prepare %1").arg(Path()));
  }
  if (!failed.ok()) {
    Discard();
    return failed;
  }
  return {};
}

Connection& PendingDatabase::Cn() {
  if (!cn_) cn_ = Unopened();
  return *cn_;
}

void PendingDatabase::Close() {
  if (cn_) cn_->Close();
}

Error PendingDatabase::Commit() { return CommitWith(true); }

Error PendingDatabase::CommitNew() { return CommitWith(false); }

Error PendingDatabase::CommitWith(bool replace) {
  if (file_.IsCommitted()) return {};
  auto failed = [this](const QString& why) {
    Discard();
    return Error(kErrPathFileAccess, why);
  };
  if (Path().isEmpty()) return Error(kErrPathFileAccess, QStringLiteral("Nothing was written for %1.").arg(Target()));
  // Changes still in an open transaction were never meant to be kept as they stand.
  if (cn_ && cn_->IsOpen() && sqlite3_get_autocommit(cn_->Handle()) == 0)
    return failed(QStringLiteral("%1 is still being written.").arg(Target()));
  Close();
  for (const char* suffix : kJournalSuffixes) {
    if (QFileInfo::exists(Path() + QLatin1String(suffix)))
      return failed(QStringLiteral("%1 was left half written by another connection.").arg(Target()));
  }
  return replace ? file_.Commit() : file_.CommitNew();
}

void PendingDatabase::Discard() {
  Close();
  const QString path = Path();
  file_.Discard();
  if (path.isEmpty()) return;
  for (const char* suffix : kJournalSuffixes) ::unlink(QFile::encodeName(path + QLatin1String(suffix)).constData());
}

bool InsertRows(Statement& rows, Statement& insert, Error* error, qint64* count) {
  if (count) *count = 0;
  if (!rows.IsValid() || !insert.IsValid()) {
    *error = Error(ErrorCode::Generic, QStringLiteral("The statements to copy rows with are not prepared."));
    return false;
  }
  const int columns = std::min(rows.ColumnCount(), sqlite3_bind_parameter_count(insert.Handle()));
  while (rows.Next()) {
    insert.Reset();
    for (int c = 0; c < columns; ++c) {
      // A value read from one connection may be bound on another as it stands.
      const int rc = sqlite3_bind_value(insert.Handle(), c + 1, sqlite3_column_value(rows.Handle(), c));
      if (rc != SQLITE_OK) {
        *error = Error(ErrorCode::Generic, QString::fromUtf8(sqlite3_errstr(rc)));
        return false;
      }
    }
    if (!insert.Execute()) {
      *error = insert.LastError();
      return false;
    }
    if (count) ++*count;
  }
  if (!rows.LastError().ok()) {
    *error = rows.LastError();
    return false;
  }
  return true;
}

}  // namespace qv::sql
