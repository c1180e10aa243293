// The pending file beside its target, and the one rename that commits it.
#include "platform/fs/PendingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/error/Invariant.h"
#include "platform/fs/Fs.h"

namespace qv::fs {

namespace {

std::atomic<int> g_refusedCommits{0};

// The error number of a refused system call on a file or its folder.
long CodeOf(int errnum) {
  switch (errnum) {
    case EACCES:
    case EPERM: return kErrPermissionDenied;
    case ENOENT:
    case ENOTDIR: return kErrPathNotFound;
    default: return kErrPathFileAccess;
  }
}

QString SystemError(int code) { return qt_error_string(code); }

// A hidden name that cannot carry the target's extension: dots become "_", so a listing by
// extension (".mdb", ".xlsx") never takes a half-written file for a finished one.
QString PendingName(const QString& targetName) {
  QString base = targetName.left(96);
  base.replace(QLatin1Char('.'), QLatin1Char('_'));
  const quint64 r = QRandomGenerator::global()->generate64();
  return QStringLiteral(".~%1-%2.pending").arg(base, QString::number(r, 36));
}

}  // namespace

PendingFile::PendingFile(const QString& target) : target_(ResolvePath(target)) {}

PendingFile::~PendingFile() {
  if (!committed_) Discard();
  QV_INVARIANT(!journalled_, "the pending file is struck off the journal before its object goes");
}

void PendingFile::CheckInvariants() const {
  QV_INVARIANT(!journalled_ || !path_.isEmpty(), "only a made pending file stands in the journal");
  QV_INVARIANT(!file_ || journalled_, "an open pending file stands in the journal");
  QV_INVARIANT(!committed_ || (!file_ && !journalled_), "a committed file is closed and struck off the journal");
}

Error PendingFile::Create() {
  if (!path_.isEmpty())
    return Error(kErrPathFileAccess, QStringLiteral("The pending file of %1 exists already.").arg(target_));
  if (target_.isEmpty()) return Error(kErrInvalidArgument, QStringLiteral("No file name was given."));
  const QFileInfo target(target_);
  // The name itself is examined, never what a link there points at: a link is replaced by the
  // new file, so nothing is ever written outside the target's folder through it.
  struct stat existing {};
  const bool hasTarget = ::lstat(QFile::encodeName(target_).constData(), &existing) == 0;
  const bool isFile = hasTarget && S_ISREG(existing.st_mode);
  if (hasTarget && S_ISDIR(existing.st_mode))
    return Error(kErrPathFileAccess, QStringLiteral("%1 is a folder.").arg(target_));
  if (isFile && ::access(QFile::encodeName(target_).constData(), W_OK) != 0)
    return Error(kErrPermissionDenied, QStringLiteral("%1 may not be written.").arg(target_));
  const QString folder = target.absolutePath();
  if (!QFileInfo(folder).isDir())
    return Error(kErrPathNotFound, QStringLiteral("The folder %1 does not exist.").arg(folder));

  int fd = -1;
  QString path;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    path = folder + QLatin1Char('/') + PendingName(target.fileName());
    fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int code = errno;
    return Error(CodeOf(code), QStringLiteral("Cannot write in %1: %2").arg(folder, SystemError(code)));
  }
  path_ = path;
  JournalPendingName(path_);
  journalled_ = true;
  // Held until the descriptor closes: the clean-up leaves a locked pending file alone.
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  // The new file takes the old one's place, so it takes its permissions too.
  if (isFile && ::fchmod(fd, existing.st_mode & 07777) != 0) {
    const int code = errno;
    ::close(fd);
    Discard();
    return Error(CodeOf(code), QStringLiteral("Cannot write %1: %2").arg(target_, SystemError(code)));
  }
  file_ = std::make_unique<QFile>();
  if (!file_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    const QString why = file_->errorString();
    ::close(fd);
    file_.reset();
    Discard();
    return Error(kErrPathFileAccess, why);
  }
  CheckInvariants();
  return {};
}

Error PendingFile::Write(const QByteArray& data) { return Write(data.constData(), data.size()); }

Error PendingFile::Write(const char* data, qint64 size) {
  if (!file_ || !file_->isOpen())
    return Error(kErrPathFileAccess, QStringLiteral("No pending file is open for %1.").arg(target_));
  if (file_->write(data, size) != size) {
    // A write cut short without an error of its own is a full disk or a size limit.
    const QString reason = file_->error() == QFileDevice::NoError ? QStringLiteral("only part of it could be written")
                                                                  : file_->errorString();
    const QString why = QStringLiteral("Cannot write %1: %2").arg(target_, reason);
    Discard();
    return Error(kErrPathFileAccess, why);
  }
  return {};
}

Error PendingFile::Flush() {
  if (!file_ || !file_->isOpen())
    return Error(kErrPathFileAccess, QStringLiteral("No pending file is open for %1.").arg(target_));
  if (!file_->flush()) {
    const QString why = QStringLiteral("Cannot write %1: %2").arg(target_, file_->errorString());
    Discard();
    return Error(kErrPathFileAccess, why);
  }
  return {};
}

Error PendingFile::Commit() { return CommitWith(true); }

Error PendingFile::CommitNew() { return CommitWith(false); }

Error PendingFile::CommitWith(bool replace) {
  if (committed_) return {};
  if (path_.isEmpty()) return Error(kErrPathFileAccess, QStringLiteral("Nothing was written for %1.").arg(target_));
  const QByteArray from = QFile::encodeName(path_);
  const QByteArray to = QFile::encodeName(target_);
  auto failed = [&](const QString& why, long code = kErrPathFileAccess) {
    Discard();
    return Error(code, why);
  };

  // Flushed to disk first: the rename must never put a file in place whose content is not there.
  if (file_) {
    const bool flushed = file_->flush() && ::fsync(file_->handle()) == 0;
    const QString why = flushed ? QString() : QStringLiteral("Cannot write %1: %2").arg(target_, file_->errorString());
    file_->close();
    file_.reset();
    if (!flushed) return failed(why);
  } else {
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed(QStringLiteral("Cannot write %1: %2").arg(target_, SystemError(errno)));
    const bool synced = ::fsync(fd) == 0;
    const int code = errno;
    ::close(fd);
    if (!synced) return failed(QStringLiteral("Cannot write %1: %2").arg(target_, SystemError(code)));
  }

  if (g_refusedCommits.load() > 0) return failed(QStringLiteral("Cannot replace %1.").arg(target_));
  int rc = 0;
  if (replace) {
    rc = ::rename(from.constData(), to.constData());
  } else {
    rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // File systems without that kind of rename take a new hard link, which fails on an
    // existing name just the same.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      rc = ::link(from.constData(), to.constData());
      if (rc == 0) ::unlink(from.constData());
    }
  }
  if (rc != 0) {
    const int code = errno;
    if (code == EEXIST) return failed(QStringLiteral("File already exists: %1").arg(target_), kErrFileAlreadyExists);
    return failed(QStringLiteral("Cannot replace %1: %2").arg(target_, SystemError(code)),
                  code == EACCES || code == EPERM ? kErrPermissionDenied : kErrPathFileAccess);
  }
  committed_ = true;
  if (journalled_) StrikePendingName(path_);
  journalled_ = false;
  CheckInvariants();
  return {};
}

QString NewPendingPath(const QString& file) {
  const QFileInfo info(file);
  QString path;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = info.absolutePath() + QLatin1Char('/') + PendingName(info.fileName());
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) break;
  }
  return path;
}

void PendingFile::Discard() {
  if (file_) {
    file_->close();
    file_.reset();
  }
  if (!path_.isEmpty() && !committed_) ::unlink(QFile::encodeName(path_).constData());
  if (journalled_) StrikePendingName(path_);
  journalled_ = false;
  CheckInvariants();
}

namespace {

const QRegularExpression& PendingPattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\.~.*-[0-9a-z]+\\.pending(-journal|-wal|-shm)?$"));
  return pattern;
}

// Whether a writer still holds the pending file; a file that cannot be opened counts as held.
bool Held(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

// The journal's path, set by the program's start-up.
std::mutex g_journalLock;
QString g_journal;

// Past this size the journal is written again with only its open entries.
constexpr qint64 kJournalCompactSize = 1 << 20;

const char* const kEngineJournals[] = {"-journal", "-wal", "-shm"};

// A process named so that another one given the same number later is not taken for it: its
// number and the time it started (in clock ticks after boot, from /proc).
QByteArray ProcessStart(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return QByteArray();
  const QByteArray line = stat.readAll();
  // The fields after the program's name, which stands in parentheses and may hold anything.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 19 ? fields[19] : QByteArray();  // field 22, the start time
}

QByteArray ProcessTag() {
  const pid_t pid = ::getpid();
  return QByteArray::number(pid) + ':' + ProcessStart(pid);
}

// Whether the process a journal entry names still runs; when that cannot be told it counts as
// running, so its write is left alone.
bool ProcessRuns(const QByteArray& tag) {
  const qsizetype colon = tag.indexOf(':');
  bool ok = false;
  const pid_t pid = static_cast<pid_t>(tag.left(colon).toLongLong(&ok));
  if (!ok || pid <= 0) return false;
  const QByteArray start = tag.mid(colon + 1);
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  const QByteArray now = ProcessStart(pid);
  return now.isEmpty() || start.isEmpty() || now == start;
}

// The journal open for appending, locked against other writers and the start-up's rewrite;
// -1 when there is none or it cannot be opened.
int OpenJournal() {
  QString path;
  {
    const std::lock_guard<std::mutex> hold(g_journalLock);
    path = g_journal;
  }
  if (path.isEmpty()) return -1;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The most of the journal read. It is written again short past kJournalCompactSize, so only a
// damaged journal (or a file put in its place) is longer; what lies past this is not read, and
// goes when the journal is next written again.
constexpr qint64 kJournalReadBytes = 4 * kJournalCompactSize;
// The longest line an entry makes: a path of PATH_MAX bytes, each percent-encoded, and a process.
constexpr qsizetype kJournalLineBytes = 3 * PATH_MAX + 64;

// Hands each line of the journal (within kJournalReadBytes, the last one also without its line
// end) to `take`; a line longer than any entry is skipped as it is read, never held.
void ForEachLine(int fd, const std::function<void(const QByteArray&)>& take) {
  QByteArray line;
  bool damaged = false;
  char buffer[65536];
  off_t at = 0;
  while (at < kJournalReadBytes) {
    const ssize_t n = ::pread(fd, buffer, size_t(std::min<qint64>(sizeof buffer, kJournalReadBytes - at)), at);
    if (n <= 0) break;
    at += n;
    for (const char* from = buffer; from < buffer + n;) {
      const char* end = static_cast<const char*>(std::memchr(from, '\n', size_t(buffer + n - from)));
      const char* stop = end ? end : buffer + n;
      if (!damaged && line.size() + (stop - from) <= kJournalLineBytes) {
        line.append(from, stop - from);
      } else {
        damaged = true;
        line.clear();
      }
      if (!end) break;
      if (!damaged) take(line);
      line.clear();
      damaged = false;
      from = end + 1;
    }
  }
  if (!damaged && !line.isEmpty()) take(line);
}

bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// A pending name the journal holds, and the process that made it.
struct JournalEntry {
  QByteArray process;
  QByteArray path;  // the file name's bytes, as the file system holds them
};

// The entries made and not struck off, in the order they were made. Lines: "+ <process>
// <path>" when a name is made, "- <path>" when it is gone; paths percent-encoded.
std::vector<JournalEntry> OpenEntries(int fd) {
  std::vector<JournalEntry> entries;
  std::unordered_map<std::string, size_t> at;
  ForEachLine(fd, [&](const QByteArray& line) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() == 3 && parts[0] == "+") {
      const QByteArray path = QByteArray::fromPercentEncoding(parts[2]);
      at[path.toStdString()] = entries.size();
      entries.push_back({parts[1], path});
    } else if (parts.size() == 2 && parts[0] == "-") {
      const auto found = at.find(QByteArray::fromPercentEncoding(parts[1]).toStdString());
      if (found == at.end()) return;
      entries[found->second].path.clear();
      at.erase(found);
    }
  });
  std::erase_if(entries, [](const JournalEntry& e) { return e.path.isEmpty(); });
  return entries;
}

QByteArray MadeLine(const QByteArray& process, const QByteArray& path) {
  return "+ " + process + ' ' + path.toPercentEncoding() + '\n';
}

// Writes the journal again with `entries` alone (the journal is open and locked).
void RewriteJournal(int fd, const std::vector<JournalEntry>& entries) {
  QByteArray text;
  for (const JournalEntry& e : entries) text += MadeLine(e.process, e.path);
  if (::ftruncate(fd, 0) == 0) (void)WriteAll(fd, text);
}

bool PlainFileAt(const QByteArray& path, bool* gone) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) {
    *gone = errno == ENOENT || errno == ENOTDIR;
    return false;
  }
  *gone = false;
  return S_ISREG(st.st_mode);
}

}  // namespace

void SetPendingJournal(const QString& path) {
  const std::lock_guard<std::mutex> hold(g_journalLock);
  g_journal = path;
}

QString PendingJournal() {
  const std::lock_guard<std::mutex> hold(g_journalLock);
  return g_journal;
}

void JournalPendingName(const QString& path) {
  const int fd = OpenJournal();
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > kJournalCompactSize) RewriteJournal(fd, OpenEntries(fd));
  (void)WriteAll(fd, MadeLine(ProcessTag(), QFile::encodeName(path)));
  ::close(fd);
}

void StrikePendingName(const QString& path) {
  const int fd = OpenJournal();
  if (fd < 0) return;
  (void)WriteAll(fd, "- " + QFile::encodeName(path).toPercentEncoding() + '\n');
  ::close(fd);
}

int RemoveJournalledPendingFiles() {
  const int fd = OpenJournal();
  if (fd < 0) return 0;
  int removed = 0;
  std::vector<JournalEntry> running;
  for (const JournalEntry& e : OpenEntries(fd)) {
    const QString path = QFile::decodeName(e.path);
    // Only a name the helper gives its pending files, as a plain file: anything else at that
    // path is not ours and stays.
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isAbsolute() || !IsPendingName(name) || !name.endsWith(QLatin1String(".pending"))) continue;
    bool gone = false;
    const bool plain = PlainFileAt(e.path, &gone);
    if (!plain && !gone) {
      // A folder that cannot be read now (a drive not mounted) may show the file later.
      struct stat st {};
      if (::lstat(e.path.constData(), &st) != 0) running.push_back(e);
      continue;
    }
    if (plain && (ProcessRuns(e.process) || Held(path))) {
      running.push_back(e);
      continue;
    }
    if (plain && ::unlink(e.path.constData()) == 0) ++removed;
    // What a database engine kept beside the pending file goes with it.
    for (const char* suffix : kEngineJournals) {
      const QByteArray journal = e.path + suffix;
      bool none = false;
      if (PlainFileAt(journal, &none) && ::unlink(journal.constData()) == 0) ++removed;
    }
  }
  RewriteJournal(fd, running);
  ::close(fd);
  return removed;
}

bool IsPendingName(const QString& fileName) { return PendingPattern().match(fileName).hasMatch(); }

int RemoveLeftPendingFiles(const QString& folder, int depth) {
  if (folder.isEmpty() || depth < 0) return 0;
  const QDir dir(folder);
  int removed = 0;
  const QFileInfoList entries =
      dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  // Pending files first, so the journals of those just removed go too.
  for (const QFileInfo& f : entries) {
    if (f.isSymLink() || !f.isFile() || !f.fileName().endsWith(QLatin1String(".pending"))) continue;
    if (IsPendingName(f.fileName()) && !Held(f.filePath()) && ::unlink(QFile::encodeName(f.filePath()).constData()) == 0)
      ++removed;
  }
  for (const QFileInfo& f : entries) {
    if (f.isSymLink()) continue;
    if (f.isDir()) {
      if (depth > 0) removed += RemoveLeftPendingFiles(f.filePath(), depth - 1);
      continue;
    }
    const QString name = f.fileName();
    if (!f.isFile() || name.endsWith(QLatin1String(".pending")) || !IsPendingName(name)) continue;
    const QString owner = f.filePath().left(f.filePath().lastIndexOf(QLatin1Char('-')));
    if (!QFileInfo::exists(owner) && ::unlink(QFile::encodeName(f.filePath()).constData()) == 0) ++removed;
  }
  return removed;
}

namespace testing {

ScopedCommitFailure::ScopedCommitFailure() { ++g_refusedCommits; }
ScopedCommitFailure::~ScopedCommitFailure() { --g_refusedCommits; }

}  // namespace testing

}  // namespace qv::fs
