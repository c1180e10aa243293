/*
 * Opens SQLite databases and runs statements on them, turning the engine's failures into the
 * program's error codes. Open checks the file before the engine touches it, then sets up the
 * handle with its functions and collations. Execute, Query and Scalar share one path: Prepare
 * compiles the text into a Statement, which binds the values, steps in Next and finalizes its
 * handle when destroyed; ExecuteScript goes to the engine directly. A statement keeps its own
 * error and also passes it to the connection, where callers look. Interrupt sets a flag that Next
 * and the collations read.
 */
#include "platform/sql/Connection.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include "platform/fs/Fs.h"
#include "platform/sql/Collation.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"

namespace qv::sql {

namespace {

QString AbsoluteResolved(const QString& path) { return QFileInfo(fs::ResolvePath(path)).absoluteFilePath(); }

// An unreadable file and an empty one both give no bytes; `readable` tells them apart. A short
// file gives fewer bytes than asked for.
QByteArray Header(const QString& path, qint64 bytes, bool* readable) {
  QFile f(path);
  *readable = f.open(QIODevice::ReadOnly);
  return *readable ? f.read(bytes) : QByteArray();
}

// Why a file cannot be opened as an SQLite database; empty when it can (or is missing and
// may be created).
QString Unusable(const QString& path, bool mayCreate) {
  const QFileInfo info(path);
  if (!info.exists()) return mayCreate ? QString() : QString("Could not find file '%1'.").arg(path);
  if (info.isDir()) return QString("'%1' is a folder, not a database file.").arg(path);
  bool readable = false;
  const QByteArray head = Header(path, 32, &readable);
  if (!readable)
    return QString("The file '%1' cannot be opened; it may be locked or you may lack permission.").arg(path);
  // SQLite would take an empty file for an empty database and write into it; no other program
  // would call it one, so it opens only when the caller asked to create.
  if (head.isEmpty()) return mayCreate ? QString() : QString("Unrecognized database format '%1'.").arg(path);
  // Tested before the SQLite signature, so that such a file gets the message about converting it
  // and not the general one about its format.
  if (IsJetFile(path))
    return QString("'%1' is a Jet database; it must be converted before it can be opened.").arg(path);
  if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
    return QString("Unrecognized database format '%1'.").arg(path);
  return QString();
}

Error CancelledError() { return {ErrorCode::Cancelled, "The statement was stopped."}; }

bool IsDropStatement(const QString& sql) { return sql.trimmed().startsWith("DROP", Qt::CaseInsensitive); }

// A QVariant to an SQLite binding; text is bound as UTF-8 (never as NULL for an empty text).
int BindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
  // In Qt 6 a variant holding a null QString is not itself null, so it passes this test and is
  // bound as an empty text; only an empty variant or a null pointer becomes NULL.
  if (value.isNull()) return sqlite3_bind_null(stmt, index);
  switch (value.typeId()) {
    case QMetaType::Bool: return sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      // SQLITE_TRANSIENT makes the engine take its own copy at once; `bytes` is gone when this
      // function returns, long before the statement is stepped.
      return sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    default: {
      QString text;
      if (value.typeId() == QMetaType::QDateTime) {
        // Dates are stored as text whose byte order is their time order: 2:07:09 in the afternoon
        // of 5 March 2024 is bound as "2024-03-05 14:07:09". Fractions of a second are dropped.
        text = value.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
      } else if (value.typeId() == QMetaType::QDate) {
        text = value.toDate().toString("yyyy-MM-dd");
      } else {
        text = value.toString();
      }
      const QByteArray utf8 = text.toUtf8();
      return sqlite3_bind_text64(stmt, index, utf8.constData() ? utf8.constData() : "",
                                 static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
}

}  // namespace

bool IsSQLiteFile(const QString& path) {
  bool readable = false;
  // The signature is 16 bytes with its closing zero, so the length is given; a missing, unreadable
  // or shorter file compares unequal.
  return Header(AbsoluteResolved(path), 16, &readable) == QByteArray("SQLite format 3\0", 16);
}

bool IsJetFile(const QString& path) {
  bool readable = false;
  const QByteArray head = Header(AbsoluteResolved(path), 32, &readable);
  // The name fills bytes 4 to 18, after four bytes that are not looked at, hence the least size of
  // 4 + 15 = 19.
  return head.size() >= 19 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

// --- Statement ------------------------------------------------------------------------------

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

// The assignment tests stmt_ before it takes over the other's handle, so this relies on the member
// starting out null.
Statement::Statement(Statement&& other) noexcept { *this = std::move(other); }

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    connection_ = other.connection_;
    stmt_ = other.stmt_;
    error_ = other.error_;
    done_ = other.done_;
    // Leaves the other statement without a handle, so that just one destructor finalizes it; its
    // methods then answer false, zero or an empty value.
    other.stmt_ = nullptr;
    other.connection_ = nullptr;
  }
  return *this;
}

// Returns false in every case, so callers can end with "return Fail(rc)". The statement's own SQL
// goes along because MakeError gives a missing table another code when the statement is a DROP.
bool Statement::Fail(int rc) {
  if (connection_) {
    error_ = connection_->MakeError(rc, stmt_ ? QString::fromUtf8(sqlite3_sql(stmt_)) : QString());
    connection_->SetLastError(error_);
  } else {
    error_ = {ErrorCode::Generic, QString::fromUtf8(sqlite3_errstr(rc))};
  }
  return false;
}

bool Statement::Bind(int index, const QVariant& value) {
  if (!stmt_) return false;
  const int rc = BindValue(stmt_, index, value);
  return rc == SQLITE_OK || Fail(rc);
}

bool Statement::BindUtf8(int index, QByteArrayView text, bool copy) {
  if (!stmt_) return false;
  // A null pointer would bind NULL, so an empty view is bound as "". Without `copy` the engine
  // keeps the caller's pointer: the text must stay alive and unchanged until the parameter is
  // bound again or the statement finalized.
  const int rc = sqlite3_bind_text64(stmt_, index, text.data() ? text.data() : "",
                                     static_cast<sqlite3_uint64>(text.size()), copy ? SQLITE_TRANSIENT : SQLITE_STATIC,
                                     SQLITE_UTF8);
  return rc == SQLITE_OK || Fail(rc);
}

bool Statement::Bind(const QString& name, const QVariant& value) {
  if (!stmt_) return false;
  const int index = sqlite3_bind_parameter_index(stmt_, name.toUtf8().constData());
  // Parameter numbers start at 1, so 0 means that the statement has no such name.
  if (index == 0) {
    error_ = {ErrorCode::MissingParameter, QString("No parameter named '%1'.").arg(name)};
    if (connection_) connection_->SetLastError(error_);
    return false;
  }
  return Bind(index, value);
}

bool Statement::BindAll(const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) {
    if (!Bind(i + 1, values[i])) return false;
  }
  return true;
}

bool Statement::BindAll(const QVariantMap& values) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    // SQLite counts the prefix as part of a parameter's name: the key "id" is looked up as ":id",
    // while "@id" is taken as it is.
    const QString name =
        it.key().startsWith(':') || it.key().startsWith('@') || it.key().startsWith('$') ? it.key() : ":" + it.key();
    if (!Bind(name, it.value())) return false;
  }
  return true;
}

bool Statement::Next() {
  // After the last row or a failure this stays false until Reset. Stepping a finished statement
  // again would make the engine start it over, so an INSERT would run twice.
  if (!stmt_ || done_) return false;
  if (connection_) connection_->CheckUser();
  // A connection asked to stop runs nothing more, so work of several statements stops
  // between them too.
  if (connection_ && connection_->Interrupted()) {
    // Resetting ends a statement that is part-way through its rows, so it no longer holds its read
    // lock on the database.
    sqlite3_reset(stmt_);
    done_ = true;
    error_ = CancelledError();
    connection_->SetLastError(error_);
    return false;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  done_ = true;
  if (rc == SQLITE_DONE) return false;
  Fail(rc);
  return false;
}

bool Statement::Execute() {
  if (!stmt_) return false;
  while (Next()) {
  }
  // Next returns false at the end of the rows as well as on failure, so the error decides which it
  // was. Rows a statement yields are passed over.
  return error_.ok();
}

void Statement::Reset() {
  if (!stmt_) return;
  // The bound values survive a reset, so a parameter not bound again keeps its value from the last
  // run. The result code is ignored because it only repeats the failure of the last step.
  sqlite3_reset(stmt_);
  done_ = false;
  error_.Clear();
}

int Statement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

QString Statement::ColumnName(int column) const {
  return stmt_ ? QString::fromUtf8(sqlite3_column_name(stmt_, column)) : QString();
}

QVariant Statement::Value(int column) const {
  if (!stmt_) return {};
  // The type is that of the value in this row, not the column's declared one, so one column can
  // give different types from row to row. A whole number comes back as qlonglong, even if it was
  // bound as a bool; NULL gives an invalid variant.
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                                        sqlite3_column_bytes(stmt_, column)));
    case SQLITE_BLOB: {
      const void* blob = sqlite3_column_blob(stmt_, column);
      // QByteArray copies the bytes, as the engine's pointer holds only until the next step, reset
      // or finalize.
      return QVariant(QByteArray(static_cast<const char*>(blob), sqlite3_column_bytes(stmt_, column)));
    }
    default: return {};
  }
}

qint64 Statement::Int64(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

qint64 Statement::RowsAffected() const {
  // The engine counts for the connection, not for this statement: the number belongs to the last
  // INSERT, UPDATE or DELETE that finished, and other statements leave it standing. Read it before
  // anything else runs.
  return connection_ && connection_->db_ ? sqlite3_changes64(connection_->db_) : 0;
}

// --- Connection -----------------------------------------------------------------------------

std::unique_ptr<Connection> Connection::Open(const QString& path, Mode mode) {
  // A blank path is the one case that gives a null pointer; every other failure gives a connection
  // with its error set and no handle, so callers have to test for both.
  if (path.trimmed().isEmpty()) return nullptr;
  std::unique_ptr<Connection> cn(new Connection);
  cn->mode_ = mode;
  const bool memory = path == ":memory:";
  cn->path_ = memory ? path : AbsoluteResolved(path);
  const QString why = memory ? QString() : Unusable(cn->path_, mode == Mode::Create);
  if (!why.isEmpty()) {
    cn->error_ = {ErrorCode::Generic, why};
    return cn;
  }
  // Each connection is used from one thread only, so SQLite need not lock it on every call
  // (several locks a value when a result is read).
  int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  // SQLITE_OPEN_URI above also governs ATTACH on this connection; without it the "file:" names
  // that Attach builds might be taken as plain file names.
  flags |= mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (mode == Mode::Create) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(cn->path_.toUtf8().constData(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    // A statement that meets another connection's lock retries for up to 5000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(db, 5000);
    // A double-quoted name is always an identifier: otherwise a misspelt quoted column
    // silently becomes a text literal and a query returns the name instead of failing.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // SQLite reads the file lazily; read the schema now so a damaged file fails here.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed, so
    // the message is read first. The handle is null only when memory for it ran out.
    cn->error_ = {ErrorCode::Generic,
                  QString("Cannot open database '%1': %2")
                      .arg(cn->path_, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)))};
    sqlite3_close(db);
    return cn;
  }
  RegisterJetFunctions(db);
  cn->user_.store(QThread::currentThread());
  // The engine keeps the address of collation_ and hands it to every comparison, so the context
  // and the flag it points to are members and not locals of Open.
  cn->collation_ = {db, &cn->stopping_};
  RegisterLanguageCollation(db, &cn->collation_);
  // Set last, so a null db_ means either that opening failed or that the connection was closed;
  // the other methods test for that.
  cn->db_ = db;
  return cn;
}

Connection::~Connection() { Close(); }

void Connection::Close() {
  // With statements still unfinalized, the v2 call puts off the real closing until the last of
  // them is finalized, where sqlite3_close would refuse.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

Error Connection::MakeError(int rc, const QString& sql) const {
  Error e;
  // With a handle, the code and message come from the connection's latest call and `rc` is not
  // used, so this must run before anything else calls the engine on it.
  const int engineCode = db_ ? sqlite3_extended_errcode(db_) : rc;
  e.description = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
  const QString& m = e.description;
  // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
  // 2067 & 0xff is 19, SQLITE_CONSTRAINT. The message is matched as well because the engine
  // reports missing tables, missing columns and bad syntax alike as SQLITE_ERROR.
  const int primary = engineCode & 0xff;
  if (primary == SQLITE_INTERRUPT) {
    e.code = ErrorCode::Cancelled;
  } else if (m.startsWith("no such table") || m.startsWith("no such view")) {
    e.code = IsDropStatement(sql) ? ErrorCode::NoSuchTableToDrop : ErrorCode::TableNotFound;
  } else if (m.startsWith("no such column")) {
    e.code = ErrorCode::MissingParameter;
  } else if (m.contains("syntax error") || m.startsWith("incomplete input") || m.startsWith("unrecognized token")) {
    e.code = ErrorCode::SyntaxError;
  } else if (m.contains("already exists")) {
    // The engine words this alike for tables, views and indexes, so creating an index that is
    // already there gives this code too.
    e.code = ErrorCode::TableExists;
  } else if (engineCode == SQLITE_CONSTRAINT_UNIQUE || engineCode == SQLITE_CONSTRAINT_PRIMARYKEY) {
    e.code = ErrorCode::DuplicateKey;
  } else if (primary == SQLITE_READONLY) {
    e.code = ErrorCode::ReadOnly;
  } else if (m.startsWith(kTypeMismatchText)) {
    e.code = ErrorCode::DataTypeMismatch;
  } else if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    e.code = ErrorCode::Damaged;
  } else {
    e.code = ErrorCode::Generic;
  }
  return e;
}

void Connection::CheckUser() const {
  // A null user passes the check from whichever thread the call comes.
  const QThread* user = user_.load(std::memory_order_acquire);
  QV_CHECK_THREAD(!user || user == QThread::currentThread(),
                  "a database connection was used from another thread than the one it is handed to");
  Q_UNUSED(user);
}

#ifdef QUORVEL_CHECK_THREADS
namespace {
bool Writable(const char* database, const QByteArray& shared) {
  return database && (qstrcmp(database, "temp") == 0 || (!shared.isEmpty() && shared == database));
}

// The engine calls this while it compiles a statement, so a forbidden write shows at Prepare,
// before a row is touched. It returns SQLITE_OK in every case: reporting is left to
// QV_CHECK_THREAD, and the statement is not denied here.
int OnlyTempWrites(void* shared, int action, const char* name, const char*, const char* database, const char*) {
  const QByteArray& also = *static_cast<const QByteArray*>(shared);
  // The engine's own bookkeeping of its schema (a table-valued function made on first use).
  if (name && qstrncmp(name, "sqlite_", 7) == 0) return SQLITE_OK;
  // Creating and dropping temporary tables, indexes, views and triggers have action codes of their
  // own, which fall to the default.
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TRIGGER:
      QV_CHECK_THREAD(Writable(database, also),
                      "the read worker's connection would write a database: only the window's thread writes");
      break;
    case SQLITE_ALTER_TABLE:
      // The engine names an altered table's database in the first argument, not the fifth.
      QV_CHECK_THREAD(Writable(name, also),
                      "the read worker's connection would write a database: only the window's thread writes");
      break;
    default: break;
  }
  return SQLITE_OK;
}
}  // namespace
#endif

bool Connection::ChecksThreads() {
#ifdef QUORVEL_CHECK_THREADS
  return true;
#else
  return false;
#endif
}

void Connection::KeepToTemp(const QString& shared) {
  // The authorizer is given the address of this member and reads it at each later compilation, so
  // it cannot be a local. Without QUORVEL_CHECK_THREADS the name is stored and nothing is checked.
  writable_ = shared.toUtf8();
#ifdef QUORVEL_CHECK_THREADS
  if (db_) sqlite3_set_authorizer(db_, OnlyTempWrites, &writable_);
#endif
}

Statement Connection::Prepare(const QString& sql) {
  CheckUser();
  error_.Clear();
  lastSql_ = sql;
  if (!db_) {
    error_ = {ErrorCode::Generic, "Operation is not allowed when the object is closed."};
    return Statement();
  }
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail);
  if (rc != SQLITE_OK) {
    error_ = MakeError(rc, sql);
    return Statement();
  }
  // Text holding only spaces or comments compiles without an error but gives no statement.
  if (!stmt) {
    error_ = {ErrorCode::SyntaxError, "The command text is empty."};
    return Statement();
  }
  // The engine compiles the first statement and ignores the rest, so leftover text is refused here
  // rather than lost. "SELECT 1; " passes, "SELECT 1; SELECT 2" fails at the second S, and so does
  // a comment after the semicolon. `tail` points into `utf8`, which must live until the loop ends.
  for (; tail && *tail; ++tail) {
    if (*tail != ';' && !QChar::isSpace(static_cast<uchar>(*tail))) {
      sqlite3_finalize(stmt);
      error_ = {ErrorCode::SyntaxError, "Characters found after end of SQL statement."};
      return Statement();
    }
  }
  return Statement(this, stmt);
}

template <typename Params>
bool Connection::ExecuteWith(const QString& sql, const Params& params, qint64* rowsAffected) {
  Statement st = Prepare(sql);
  if (!st.IsValid() || !st.BindAll(params) || !st.Execute()) return false;
  // Written only on success; after a failure the caller's variable keeps what it held.
  if (rowsAffected) *rowsAffected = st.RowsAffected();
  return true;
}

bool Connection::Execute(const QString& sql, const QVariantList& params, qint64* rowsAffected) {
  return ExecuteWith(sql, params, rowsAffected);
}

bool Connection::Execute(const QString& sql, const QVariantMap& params, qint64* rowsAffected) {
  return ExecuteWith(sql, params, rowsAffected);
}

bool Connection::ExecuteScript(const QString& sql) {
  error_.Clear();
  if (!db_) {
    error_ = {ErrorCode::Generic, "Operation is not allowed when the object is closed."};
    return false;
  }
  // Runs the statements one after another and stops at the first failure. Those before it stay
  // done unless the script opened a transaction itself.
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) error_ = MakeError(rc, sql);
  return rc == SQLITE_OK;
}

template <typename Params>
Recordset Connection::QueryWith(const QString& sql, const Params& params) {
  Statement st = Prepare(sql);
  Recordset rs;
  if (st.IsValid() && st.BindAll(params)) rs = Recordset::FromStatement(st);
  return rs.IsOpen() ? rs : Recordset::Failed(error_);
}

Recordset Connection::Query(const QString& sql, const QVariantList& params) { return QueryWith(sql, params); }
Recordset Connection::Query(const QString& sql, const QVariantMap& params) { return QueryWith(sql, params); }

QVariant Connection::Scalar(const QString& sql, const QVariantList& params) {
  Statement st = Prepare(sql);
  // An error, a result without rows and a NULL in the first column all give an invalid variant;
  // the connection's error, cleared by Prepare, tells the first from the others.
  if (!st.IsValid() || !st.BindAll(params) || !st.Next()) return {};
  return st.Value(0);
}

bool Connection::Attach(const QString& path, const QString& schema, bool readOnly) {
  error_.Clear();
  const QString file = AbsoluteResolved(path);
  // Attaching never creates a file, so a missing or empty one is refused here with a clear reason.
  const QString why = Unusable(file, false);
  if (!why.isEmpty()) {
    error_ = {ErrorCode::Generic, why};
    return false;
  }
  // A URI, so the mode is part of the name: "ro" never writes, "rw" never creates.
  const QString uri =
      "file:" + QString::fromUtf8(QUrl::toPercentEncoding(file, "/")) + (readOnly ? "?mode=ro" : "?mode=rw");
  // Percent-encoding keeps a file name from being read as part of the URI: "a?b.db" becomes
  // "a%3Fb.db", so its question mark does not start the mode setting.
  return Execute("ATTACH DATABASE ? AS " + QuoteIdentifier(schema), {uri});
}

bool Connection::Detach(const QString& schema) { return Execute("DETACH DATABASE " + QuoteIdentifier(schema)); }

// A plain BEGIN takes no lock until the first read or write, so a busy database shows up there and
// not here. Transactions do not nest: a second BEGIN fails.
bool Connection::Begin() { return Execute("BEGIN"); }
bool Connection::Commit() { return Execute("COMMIT"); }
bool Connection::Rollback() { return Execute("ROLLBACK"); }

void Connection::Interrupt() {
  // The flag goes first: sqlite3_interrupt reaches only statements already running, so one that
  // starts just after it is stopped by the flag in Next.
  stopping_.store(true, std::memory_order_relaxed);
  if (db_) sqlite3_interrupt(db_);
}

// Belongs to the connection, not to a statement: a failed INSERT leaves the earlier id, and 0
// means that no row was inserted yet.
qint64 Connection::LastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

}  // namespace qv::sql
