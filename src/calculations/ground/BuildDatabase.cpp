#include "calculations/ground/BuildDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>

#include "calculations/ground/CalcProgress.h"
#include "core/DataExists.h"
#include "core/Database.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/PendingDatabase.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"

namespace qv::calc {

bool IsSameFile(const QString& a, const QString& b) {
  if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
  const QString ra = fs::ResolvePath(a), rb = fs::ResolvePath(b);
  const QString ca = QFileInfo(ra).canonicalFilePath(), cb = QFileInfo(rb).canonicalFilePath();
  if (!ca.isEmpty() && ca.compare(cb, Qt::CaseInsensitive) == 0) return true;
  struct stat sa {}, sb {};
  if (::stat(QFile::encodeName(ra).constData(), &sa) != 0 || ::stat(QFile::encodeName(rb).constData(), &sb) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString OpenDatabaseFile() {
  const QString path = App().sDatabasePath;
  if (path.trimmed().isEmpty()) return QString();
  const QString file = fs::ResolvePath(path);
  if (sql::IsSQLiteFile(file)) return file;
  // A Jet file is read through its converted copy, the file the working database attaches
  // for the table Data.
  sql::Recordset files = cnQuorSel().Query(QStringLiteral("SELECT name, file FROM pragma_database_list"));
  for (; files.IsOpen() && !files.Eof(); files.MoveNext()) {
    const QString schema = files.Value(0).toString();
    if (schema == QLatin1String("main") || schema == QLatin1String("temp")) continue;
    const QVariant holds = cnQuorSel().Scalar(
        QStringLiteral("SELECT count(*) FROM pragma_table_list WHERE schema = ? AND name = 'Data' COLLATE NOCASE"), {schema});
    if (holds.toInt() > 0) return files.Value(1).toString();
  }
  return QString();
}

namespace {

// Stops the pending database's running statement once `feedback` is cancelled: SQLite asks
// every few steps of the engine.
int StopWhenCancelled(void* feedback) { return static_cast<CalcFeedback*>(feedback)->Cancelled() ? 1 : 0; }

// Where the writing ends on the bar, the pending file on disk: its check takes the rest.
constexpr int kOutputWritten = 95;

// The pending file of `request` put on disk.
Error FlushToDisk(const OutputRequest& request, const sql::PendingDatabase& out) {
  const int fd = ::open(QFile::encodeName(out.Path()).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int code = errno;
    if (fd >= 0) ::close(fd);
    return Error(kErrPathFileAccess, QStringLiteral("Cannot write %1: %2").arg(request.target, QString::fromLocal8Bit(::strerror(code))));
  }
  ::close(fd);
  return {};
}

}  // namespace

Error WriteOutputDatabase(const OutputRequest& request, WriteReport* report) {
  sql::PendingDatabase out(request.target);
  CalcFeedback none;
  if (Error e = WriteOutputPending(request, out, report, none); !e.ok()) return e;
  return CommitOutput(request, out);
}

Error WriteOutputPending(const OutputRequest& request, sql::PendingDatabase& out, WriteReport* report,
                         CalcFeedback& feedback) {
  const QString open = App().sDatabasePath;
  if (IsSameFile(request.target, open) || IsSameFile(request.target, request.source))
    return Error(kErrPermissionDenied, QStringLiteral("%1 is the open database; the output must be another file.").arg(request.target));
  // Settings name the template as Windows did, without regard to case.
  const QString source = fs::ResolvePath(request.source);
  if (!QFileInfo(source).isFile())
    return Error(kErrFileNotFound, QStringLiteral("The database %1 to start from is missing.").arg(request.source));

  // Where each part ends on the bar, as their times came out at a million values: with the data
  // view, its copy takes nearly all of it; without, emptying the open database's copy of its
  // values and dropping their pages do.
  const bool withView = request.working != nullptr;
  const int copiedEnd = withView ? 1 : 8, writtenEnd = withView ? 89 : 40, flagsEnd = withView ? 91 : 45,
            commitEnd = withView ? 92 : 50;
  CalcStages stages(feedback);
  const CreepTicker creeping(stages);
  stages.Stage(copiedEnd);
  if (Error e = out.CreateFrom(source); !e.ok()) return e;
  sql::Connection& cn = out.Cn();
  sqlite3_progress_handler(cn.Handle(), 64, &StopWhenCancelled, &feedback);
  const auto stopped = [&request] {
    return Error(sql::ErrorCode::Cancelled,
                 QStringLiteral("The new database %1 was not written: the work was stopped.").arg(request.target));
  };
  if (feedback.Cancelled()) return stopped();
  WriteReport local;
  WriteReport* r = report ? report : &local;
  {
    sql::Transaction all(cn);
    if (!all.IsOpen()) return sql::StepFailure(cn.LastError());
    stages.Stage(writtenEnd);
    StageFeedback writing(stages);
    if (Error e = Write_New_File(cn, request.entry, request.working, request.language, r, &writing); !e.ok())
      return feedback.Cancelled() ? stopped() : e;
    if (r->rowsWritten == 0)
      return Error(kErrNothingToWrite, QStringLiteral("No row of the data entry spreadsheet could be written.\n") +
                                           r->skipped.join(QLatin1Char('\n')));
    if (request.midWrite) request.midWrite();
    stages.Stage(flagsEnd);
    const bool flagged = UpdateDataExistsFlags(cn, [&cn](const QString& sql) { return cn.Execute(sql); });
    if (feedback.Cancelled()) return stopped();
    if (!flagged)
      return Error(sql::ErrorCode::Generic, QStringLiteral("The DataExists flags of %1 could not be set.").arg(request.target));
    stages.Stage(commitEnd);
    if (!all.Commit()) return feedback.Cancelled() ? stopped() : sql::StepFailure(cn.LastError());
  }
  if (feedback.Cancelled()) return stopped();
  // The copy still holds the pages of what it emptied (the open database's data, or what the
  // template carried): the new database keeps only what it holds.
  stages.Stage(kOutputWritten);
  if (!cn.Execute(QStringLiteral("VACUUM"))) return feedback.Cancelled() ? stopped() : sql::StepFailure(cn.LastError());
  sqlite3_progress_handler(cn.Handle(), 0, nullptr, nullptr);
  out.Close();
  // Put on disk while the bar creeps: the flush of a large file takes seconds.
  if (Error e = FlushToDisk(request, out); !e.ok()) return e;
  stages.EndStage();
  if (feedback.Cancelled()) return stopped();
  return {};
}

Error CheckOutputPending(const OutputRequest& request, const sql::PendingDatabase& out) {
  {
    // The program's own check of an indicator database, on the file as it will be.
    const std::unique_ptr<sql::Connection> cn = sql::Connection::Open(out.Path(), sql::Connection::Mode::ReadOnly);
    const DatabaseCheck check = CheckIndicatorDatabase(cn.get(), out.Path());
    if (!check.valid) {
      const QString why = check.why.ok() ? QString() : QStringLiteral(" ") + check.why.description;
      return Error(kErrInvalidFileFormat,
                   QStringLiteral("The new database %1 is not a valid indicator database.%2").arg(request.target, why));
    }
  }
  // On disk now, so the commit's own flush on the window's thread finds nothing left to write.
  return FlushToDisk(request, out);
}

Error CommitOutput(const OutputRequest& request, sql::PendingDatabase& out) {
  // The program's own check of an indicator database, on the file as it will be.
  if (InValidFile(out.Path()))
    return Error(kErrInvalidFileFormat, QStringLiteral("The new database %1 is not a valid indicator database.").arg(request.target));
  if (Error e = out.Commit(); !e.ok()) return e;
  return {};
}

}  // namespace qv::calc
