#include "platform/sql/JetFile.h"

#include <mdbtools.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"

namespace qv::sql {

namespace {

// Bumped when the converter changes what it writes, so older copies are made again.
constexpr int kConverterVersion = 1;
// Memo texts longer than this are cut by libmdb's binding.
constexpr size_t kBindSize = 256 * 1024;
// A child that reports no progress for this long is taken to be stuck in a damaged file.
constexpr int kStallMs = 30000;
// A pending copy not written to for this long was left by a program that ended meanwhile.
constexpr qint64 kStalePendingSecs = 600;
// How much of what libmdb prints is kept for the error text.
constexpr qsizetype kCaptureBytes = 64 * 1024;

Error Fail(const QString& text) { return {ErrorCode::Generic, text}; }

QString Declaration(const MdbColumn* col, bool autoKey) {
  switch (col->col_type) {
    case MDB_BOOL: return "INTEGER NOT NULL DEFAULT 0";
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return autoKey ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "INTEGER";
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return "REAL";
    case MDB_BINARY:
    case MDB_OLE: return "BLOB";
    default:  // text, memo, date/time, replication id
      return "TEXT COLLATE NOCASE";
  }
}

// The value of one column of the row just fetched. Numbers are read from the page itself, so
// no text form (and no locale) stands between the file and the copy.
QVariant ColumnValue(MdbHandle* mdb, MdbColumn* col, const char* bound, int boundLen) {
  if (col->col_type == MDB_BOOL) return bound[0] == '1' ? 1 : 0;
  if (col->cur_value_len == 0) return {};
  const int start = col->cur_value_start;
  switch (col->col_type) {
    case MDB_BYTE: return static_cast<int>(mdb_pg_get_byte(mdb, start));
    case MDB_INT: return static_cast<int>(static_cast<qint16>(mdb_pg_get_int16(mdb, start)));
    case MDB_LONGINT: return static_cast<qlonglong>(static_cast<qint32>(mdb_pg_get_int32(mdb, start)));
    case MDB_FLOAT: return static_cast<double>(mdb_pg_get_single(mdb, start));
    case MDB_DOUBLE: return mdb_pg_get_double(mdb, start);
    case MDB_MONEY: {
      qint64 cents = 0;  // 1/10000 units, little-endian
      for (int i = 7; i >= 0; --i) cents = (cents << 8) | mdb->pg_buf[start + i];
      return static_cast<double>(cents) / 10000.0;
    }
    case MDB_NUMERIC: return QString::fromUtf8(bound, boundLen).toDouble();
    case MDB_BINARY: return QByteArray(reinterpret_cast<const char*>(mdb->pg_buf) + start, col->cur_value_len);
    case MDB_OLE: {
      size_t size = 0;
      void* data = mdb_ole_read_full(mdb, col, &size);
      QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(data ? size : 0));
      free(data);
      return bytes;
    }
    default: return QString::fromUtf8(bound, boundLen);
  }
}

struct TableGuard {
  MdbTableDef* table;
  ~TableGuard() {
    if (table) mdb_free_tabledef(table);
  }
};

bool CopyTable(MdbHandle* mdb, MdbCatalogEntry* entry, Connection& cn, const std::function<void()>& progress,
               Error* error) {
  const QString name = QString::fromUtf8(entry->object_name);
  TableGuard guard{mdb_read_table(entry)};
  MdbTableDef* t = guard.table;
  if (!t || !mdb_read_columns(t)) {
    *error = Fail(QString("The table '%1' cannot be read.").arg(name));
    return false;
  }
  mdb_read_indices(t);
  const int columns = static_cast<int>(t->num_cols);

  // The primary key, and whether it is one autonumber column.
  std::vector<int> primary;
  for (unsigned i = 0; i < t->num_idxs; ++i) {
    const MdbIndex* ix = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, i));
    if (ix->index_type == 1) {
      for (unsigned k = 0; k < ix->num_keys && k < MDB_MAX_IDX_COLS; ++k) primary.push_back(ix->key_col_num[k] - 1);
    }
  }
  QStringList defs, names;
  bool autoKeyTable = false;  // the primary key is one autonumber column, declared as the table's key
  for (int c = 0; c < columns; ++c) {
    MdbColumn* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
    const bool autoKey = col->is_long_auto && primary.size() == 1 && primary[0] == c;
    autoKeyTable = autoKeyTable || autoKey;
    names << QuoteIdentifier(QString::fromUtf8(col->name));
    defs << names.last() + " " + Declaration(col, autoKey);
  }
  if (!cn.Execute("CREATE TABLE " + QuoteIdentifier(name) + " (" + defs.join(", ") + ")")) {
    *error = cn.LastError();
    return false;
  }

  std::vector<std::vector<char>> buffers(static_cast<size_t>(columns), std::vector<char>(kBindSize + 1));
  std::vector<int> lengths(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c)
    mdb_bind_column(t, c + 1, buffers[static_cast<size_t>(c)].data(), &lengths[static_cast<size_t>(c)]);
  QStringList marks;
  for (int c = 0; c < columns; ++c) marks << "?";
  Statement insert = cn.Prepare("INSERT INTO " + QuoteIdentifier(name) + " VALUES (" + marks.join(", ") + ")");
  if (!insert.IsValid()) {
    *error = cn.LastError();
    return false;
  }
  mdb_rewind_table(t);
  unsigned rows = 0;
  while (mdb_fetch_row(t)) {
    for (int c = 0; c < columns; ++c) {
      MdbColumn* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
      const size_t i = static_cast<size_t>(c);
      insert.Bind(c + 1, ColumnValue(mdb, col, buffers[i].data(), lengths[i]));
    }
    if (!insert.Execute()) {
      *error = insert.LastError();
      return false;
    }
    insert.Reset();
    if (++rows % 1000 == 0) progress();
  }
  // libmdb stops quietly at a page it cannot read; a short table means a damaged file.
  if (rows != t->num_rows) {
    *error = Fail(
        QString("The table '%1' is damaged: %2 of its %3 rows could be read.").arg(name).arg(rows).arg(t->num_rows));
    return false;
  }

  // Jet's own indexes (relationship entries have no keys of their own).
  for (unsigned i = 0; i < t->num_idxs; ++i) {
    const MdbIndex* ix = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, i));
    if (ix->index_type == 2 || ix->num_keys == 0 || (ix->index_type == 1 && autoKeyTable)) continue;
    QStringList keys;
    for (unsigned k = 0; k < ix->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
      const int c = ix->key_col_num[k] - 1;
      if (c < 0 || c >= columns) continue;
      keys << names[c] + (ix->key_col_order[k] ? " DESC" : "");
    }
    if (keys.isEmpty()) continue;
    const QString index = QuoteIdentifier(name + "_" + QString::fromUtf8(ix->name));
    const QString on = " ON " + QuoteIdentifier(name) + " (" + keys.join(", ") + ")";
    const bool unique = ix->index_type == 1 || (ix->flags & 0x01);
    // A unique index the copy's rows do not satisfy still speeds lookups as a plain one.
    if (!(unique && cn.Execute("CREATE UNIQUE INDEX " + index + on)) && !cn.Execute("CREATE INDEX " + index + on)) {
      *error = cn.LastError();
      return false;
    }
  }
  progress();
  return true;
}

// The sample database's indexes on Data, for a Data table that has the columns.
void AddDataIndexes(Connection& cn) {
  const struct {
    const char* name;
    const char* columns;
  } indexes[] = {
      {"Data_IUS_Source", "IUSNId, SourceNId"},
      {"Data_Area", "AreaNId"},
      {"Data_Time", "TimePeriodNId"},
  };
  for (const auto& ix : indexes) {
    // A Data table without these columns keeps only its own indexes.
    cn.Execute(QString("CREATE INDEX IF NOT EXISTS %1 ON Data (%2)").arg(ix.name, ix.columns));
  }
}

// The number of rows the table list (the system table on page 2) says it holds; -1 when its
// definition cannot be read.
long TableListRows(MdbHandle* mdb) {
  MdbCatalogEntry list{};
  list.mdb = mdb;
  list.object_type = MDB_TABLE;
  list.table_pg = 2;
  std::strncpy(list.object_name, "MSysObjects", sizeof list.object_name - 1);
  TableGuard guard{mdb_read_table(&list)};
  return guard.table ? static_cast<long>(guard.table->num_rows) : -1;
}

// The conversion itself; runs in the child process.
bool ConvertHere(const QString& source, const QString& target, const std::function<void()>& progress, Error* error) {
  MdbHandle* mdb = mdb_open(QFile::encodeName(source).constData(), MDB_NOFLAGS);
  if (!mdb) {
    *error = Fail(QString("'%1' is not a Jet database that can be read.").arg(source));
    return false;
  }
  struct Closer {
    MdbHandle* mdb;
    ~Closer() { mdb_close(mdb); }
  } closer{mdb};
  // A file cut short of a whole page has lost data.
  const qint64 pageSize = mdb->fmt->pg_size;
  if (pageSize <= 0 || QFileInfo(source).size() % pageSize != 0) {
    *error = Fail(QString("'%1' is damaged: its size is not a whole number of pages.").arg(source));
    return false;
  }
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_shortdate_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_boolean_fmt_numbers(mdb);
  mdb_set_bind_size(mdb, kBindSize);
  if (!mdb_read_catalog(mdb, MDB_ANY)) {
    *error = Fail(QString("The table list of '%1' cannot be read.").arg(source));
    return false;
  }
  // libmdb stops quietly at a page of the table list it cannot read, and the tables listed
  // there would simply be missing from the copy: every row of the list must have been read.
  const long listed = TableListRows(mdb);
  if (listed < 0 || static_cast<unsigned long>(listed) != mdb->num_catalog) {
    *error = Fail(QString("'%1' is damaged: its table list cannot be read whole.").arg(source));
    return false;
  }
  // An object whose definition lies beyond the end of the file: the file was cut short.
  const qint64 pages = QFileInfo(source).size() / pageSize;
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    const MdbCatalogEntry* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if ((entry->object_type == MDB_TABLE || entry->object_type == MDB_SYSTEM_TABLE) &&
        static_cast<qint64>(entry->table_pg) >= pages) {
      *error = Fail(QString("'%1' is damaged: it ends before the table '%2'.")
                        .arg(source, QString::fromUtf8(entry->object_name)));
      return false;
    }
  }
  QFile::remove(target);
  auto cn = Connection::Open(target, Connection::Mode::Create);
  if (!cn->IsOpen() || !cn->ExecuteScript("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;") || !cn->Begin()) {
    *error = cn->LastError();
    return false;
  }
  int tables = 0;
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    MdbCatalogEntry* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
    if (!CopyTable(mdb, entry, *cn, progress, error)) return false;
    ++tables;
  }
  // A copy without a table, or with fewer than the list names, is no copy of the file.
  const int copied =
      cn->Scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'").toInt();
  if (tables == 0 || copied < tables) {
    *error =
        Fail(tables == 0
                 ? QString("'%1' is damaged: no table of it can be read.").arg(source)
                 : QString("'%1' is damaged: %2 of its %3 tables could be read.").arg(source).arg(copied).arg(tables));
    return false;
  }
  AddDataIndexes(*cn);
  if (!cn->Commit()) {
    *error = cn->LastError();
    return false;
  }
  return true;
}

// What libmdb printed, kept for the error text: its last line that is not a hex dump, cut to a
// readable length. libmdb writes warnings and dumps of damaged pages to the standard streams;
// they belong to the conversion, not to the program's own output.
QString LibraryNote(const QByteArray& output) {
  const QList<QByteArray> lines = output.split('\n');
  for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
    const QByteArray line = it->trimmed();
    // A dump line starts with a hexadecimal offset followed by bytes in hex.
    static const QRegularExpression dump(QStringLiteral("^[0-9a-fA-F]{4,}[: ]"));
    if (line.isEmpty() || dump.match(QString::fromLatin1(line.left(16))).hasMatch()) continue;
    QString text = QString::fromUtf8(line).left(200);
    for (QChar& c : text)
      if (!c.isPrint()) c = QLatin1Char('?');
    return text;
  }
  return QString();
}

// The checks that need only the file's first pages, made before a child is started, with the
// words the child would use: a file they refuse costs no process. They refuse only what libmdb
// refuses too: an unknown format version, a size that is not a whole number of the format's
// pages, and a table list (page 2) that is missing or not a table definition page.
bool CheckBeforeConverting(const QString& source, Error* error) {
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = Fail(QString("'%1' is not a Jet database that can be read.").arg(source));
    return false;
  }
  const QByteArray header = file.read(0x18);
  const quint32 version = header.size() < 0x18 ? 0xFFFFFFFFu
                                               : static_cast<quint32>(static_cast<quint8>(header[0x14])) |
                                                     static_cast<quint32>(static_cast<quint8>(header[0x15])) << 8 |
                                                     static_cast<quint32>(static_cast<quint8>(header[0x16])) << 16 |
                                                     static_cast<quint32>(static_cast<quint8>(header[0x17])) << 24;
  if (header.size() < 0x18 || header[0] != 0 || version > static_cast<quint32>(MDB_VER_ACCDB_2019)) {
    *error = Fail(QString("'%1' cannot be converted: '%1' is not a Jet database that can be read.").arg(source));
    return false;
  }
  const qint64 pageSize = version == MDB_VER_JET3 ? 2048 : 4096;
  if (file.size() % pageSize != 0) {
    *error = Fail(QString("'%1' cannot be converted: '%1' is damaged: its size is not a whole number of pages.")
                      .arg(source));
    return false;
  }
  char pageType = 0;
  if (file.size() < 3 * pageSize || !file.seek(2 * pageSize) || file.read(&pageType, 1) != 1 || pageType != 0x02) {
    *error = Fail(QString("'%1' cannot be converted: The table list of '%1' cannot be read.").arg(source));
    return false;
  }
  return true;
}

// Runs ConvertHere in a child process; the child writes "." to the report pipe as it
// progresses, then "\nOK" or "\nERR <message>". Its standard output and error go to a second
// pipe, of which the last kCaptureBytes are kept.
bool ConvertIsolated(const QString& source, const QString& target, Error* error) {
  // Close-on-exec, so a program started meanwhile by another thread keeps no end open.
  int reportFds[2], captureFds[2];
  if (pipe2(reportFds, O_CLOEXEC) != 0) {
    *error = Fail("Cannot start the conversion.");
    return false;
  }
  if (pipe2(captureFds, O_CLOEXEC) != 0) {
    close(reportFds[0]);
    close(reportFds[1]);
    *error = Fail("Cannot start the conversion.");
    return false;
  }
  // What the program had buffered but not yet written must not be written by the child too.
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {reportFds[0], reportFds[1], captureFds[0], captureFds[1]}) close(fd);
    *error = Fail("Cannot start the conversion.");
    return false;
  }
  if (pid == 0) {
    close(reportFds[0]);
    close(captureFds[0]);
    dup2(captureFds[1], STDOUT_FILENO);
    dup2(captureFds[1], STDERR_FILENO);
    close(captureFds[1]);
    const int out = reportFds[1];
    Error e;
    const bool ok = ConvertHere(
        source, target, [out] { (void)!write(out, ".", 1); }, &e);
    fflush(stdout);
    fflush(stderr);
    const QByteArray report = ok ? QByteArray("\nOK") : "\nERR " + e.description.toUtf8();
    (void)!write(out, report.constData(), static_cast<size_t>(report.size()));
    close(out);
    _exit(ok ? 0 : 1);
  }
  close(reportFds[1]);
  close(captureFds[1]);
  QByteArray report, captured;
  bool stalled = false;
  bool reportOpen = true, captureOpen = true;
  QElapsedTimer sinceProgress;
  sinceProgress.start();
  while (reportOpen || captureOpen) {
    pollfd p[2] = {{reportOpen ? reportFds[0] : -1, POLLIN, 0}, {captureOpen ? captureFds[0] : -1, POLLIN, 0}};
    const int wait = static_cast<int>(std::max<qint64>(0, kStallMs - sinceProgress.elapsed()));
    const int ready = poll(p, 2, wait);
    if (ready < 0 && errno != EINTR) break;
    // Only the report counts as progress: a library printing warnings in a loop is stuck too.
    if (sinceProgress.elapsed() >= kStallMs) {
      stalled = true;
      kill(pid, SIGKILL);
      break;
    }
    if (ready <= 0) continue;
    char buffer[4096];
    if (p[0].revents) {
      const ssize_t n = read(reportFds[0], buffer, sizeof buffer);
      if (n > 0) {
        report.append(buffer, n);
        // Only the last line matters; the dots before it need not be kept.
        if (report.size() > 8192) {
          const qsizetype line = report.lastIndexOf('\n');
          report = line >= 0 ? report.mid(line) : QByteArray();
        }
        sinceProgress.restart();
      } else if (n == 0 || errno != EINTR) {
        reportOpen = false;
      }
    }
    if (p[1].revents) {
      const ssize_t n = read(captureFds[0], buffer, sizeof buffer);
      if (n > 0) {
        captured.append(buffer, n);
        if (captured.size() > kCaptureBytes) captured.remove(0, captured.size() - kCaptureBytes);
      } else if (n == 0 || errno != EINTR) {
        captureOpen = false;
      }
    }
  }
  close(reportFds[0]);
  close(captureFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const qsizetype tail = report.lastIndexOf('\n');
  const QByteArray last = tail >= 0 ? report.mid(tail + 1) : QByteArray();
  if (!stalled && WIFEXITED(status) && WEXITSTATUS(status) == 0 && last == "OK") return true;
  QFile::remove(target);
  if (last.startsWith("ERR ")) {
    *error = Fail(QString("'%1' cannot be converted: %2").arg(source, QString::fromUtf8(last.mid(4))));
  } else {
    const QString note = LibraryNote(captured);
    *error = Fail(QString("'%1' is damaged or is not a Jet database that can be read.").arg(source) +
                  (note.isEmpty() ? QString() : QString(" (%1)").arg(note)));
  }
  return false;
}

QString Stamp(const QFileInfo& source) {
  return QString("%1\n%2\n%3\n%4\n")
      .arg(kConverterVersion)
      .arg(source.size())
      .arg(source.lastModified().toMSecsSinceEpoch())
      .arg(source.absoluteFilePath());
}

// Each copy has a record beside it: the converter version, the source's size, modification
// time and absolute path (Stamp).
const QString kStampSuffix = QStringLiteral(".source");

// One copy per source path: the name plus a short hash of the full path.
QString CopyPath(const QFileInfo& source, const QString& cacheDir) {
  const QString hash = QString::fromLatin1(
      QCryptographicHash::hash(source.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
  return QDir(cacheDir).filePath(source.completeBaseName() + "-" + hash + ".mdb");
}

// Keeps the cache folder to one copy per existing source: removes copies whose source is gone
// or whose record is missing, and what a conversion that did not end left behind.
void PruneCopies(const QString& cacheDir) {
  const QDir dir(cacheDir);
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
    const QString name = f.fileName();
    if (name.endsWith(kStampSuffix)) {
      const QString copy = f.filePath().chopped(kStampSuffix.size());
      const qv::Result<QByteArray> stamp = fs::ReadFile(f.filePath());
      const QList<QByteArray> lines = stamp.ok() ? stamp.value().split('\n') : QList<QByteArray>();
      if (lines.size() < 4 || !QFileInfo(QString::fromUtf8(lines[3])).isFile() || !QFileInfo::exists(copy)) {
        fs::RemoveFile(copy);
        fs::RemoveFile(f.filePath());
      }
    } else if (name.endsWith(".mdb") && !QFileInfo::exists(f.filePath() + kStampSuffix)) {
      fs::RemoveFile(f.filePath());
    } else if (name.endsWith(".pending") && f.lastModified().secsTo(QDateTime::currentDateTime()) > kStalePendingSecs) {
      // Left by a program that ended during a conversion: a running conversion writes to its
      // pending file all the time.
      fs::RemoveFile(f.filePath());
    }
  }
}

}  // namespace

bool ConvertJetFile(const QString& source, const QString& target, Error* error) {
  Error local;
  Error* e = error ? error : &local;
  const QString from = QFileInfo(fs::ResolvePath(source)).absoluteFilePath();
  if (!IsJetFile(from)) {
    *e = Fail(QString("'%1' is not a Jet database.").arg(from));
    return false;
  }
  // Converted into a pending file beside the target; an earlier copy stays until the new one
  // is complete.
  fs::PendingFile pending(target);
  if (const qv::Error created = pending.Create(); !created.ok()) {
    *e = Fail(QString("Cannot write '%1': %2").arg(target, created.description));
    return false;
  }
  if (!CheckBeforeConverting(from, e) || !ConvertIsolated(from, pending.Path(), e)) return false;
  if (const qv::Error committed = pending.Commit(); !committed.ok()) {
    *e = Fail(QString("Cannot write '%1': %2").arg(target, committed.description));
    return false;
  }
  return true;
}

QString PrepareDatabaseFile(const QString& path, const QString& cacheDir, Error* error, bool* converted) {
  Error local;
  Error* e = error ? error : &local;
  e->Clear();
  if (converted) *converted = false;
  const QFileInfo source(QFileInfo(fs::ResolvePath(path)).absoluteFilePath());
  if (!source.isFile()) {
    *e = Fail(QString("Could not find file '%1'.").arg(source.filePath()));
    return QString();
  }
  if (IsSQLiteFile(source.filePath())) return source.filePath();
  if (!IsJetFile(source.filePath())) {
    *e = Fail(QString("Unrecognized database format '%1'.").arg(source.filePath()));
    return QString();
  }
  if (!fs::MakePath(cacheDir)) {
    *e = Fail(QString("Cannot create the folder '%1'.").arg(cacheDir));
    return QString();
  }
  PruneCopies(cacheDir);
  const QString copy = CopyPath(source, cacheDir);
  const QString stampFile = copy + kStampSuffix;
  const QString stamp = Stamp(source);
  if (QFileInfo::exists(copy)) {
    const qv::Result<QByteArray> existing = fs::ReadFile(stampFile);
    if (existing.ok() && QString::fromUtf8(existing.value()) == stamp && IsSQLiteFile(copy)) return copy;
  }
  fs::RemoveFile(stampFile);
  if (!ConvertJetFile(source.filePath(), copy, e)) {
    // A copy of an earlier state of the file is of no use any more.
    fs::RemoveFile(copy);
    return QString();
  }
  if (const qv::Error written = fs::WriteFileAtomic(stampFile, stamp.toUtf8()); !written.ok()) {
    fs::RemoveFile(copy);
    *e = Fail(written.description);
    return QString();
  }
  if (converted) *converted = true;
  return copy;
}

void DiscardConvertedCopy(const QString& path, const QString& cacheDir) {
  const QFileInfo source(QFileInfo(fs::ResolvePath(path)).absoluteFilePath());
  const QString copy = CopyPath(source, cacheDir);
  fs::RemoveFile(copy + kStampSuffix);
  fs::RemoveFile(copy);
}

}  // namespace qv::sql
