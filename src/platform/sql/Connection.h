// A connection to one SQLite database file, with the Jet functions registered.
//
//   auto cn = qv::sql::Connection::Open(path);   // nullptr for a blank path
//   if (!cn || !cn->IsOpen()) ...                 // cn->LastError() tells why
//   cn->Execute("DELETE FROM _Indicator");
//   Recordset rs = cn->Query("SELECT * FROM Area WHERE AreaID = ?", {code});
//
// Opening never creates a file unless Mode::Create is asked for: a missing or unreadable file,
// or a file that is not an SQLite database, gives an unopened connection whose LastError says
// why. Values always travel as bound parameters (positional "?" or named ":name").
//
// The Jet functions (JetFunctions.h) are there on every connection. SQLite's grammar reserves
// LEFT, RIGHT and ISNULL: call those functions quoted, "Left"(x, 2), "IsNull"(x).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <memory>

#include "platform/sql/Collation.h"
#include "platform/sql/Error.h"

struct sqlite3;
struct sqlite3_stmt;
class QThread;

// A rule of which thread may do what, checked in the sanitizer build (QUORVEL_CHECK_THREADS):
// broken, the program stops with the reason; elsewhere it costs nothing.
#ifdef QUORVEL_CHECK_THREADS
#define QV_CHECK_THREAD(held, why) ((held) ? void() : qFatal("%s", why))
#else
#define QV_CHECK_THREAD(held, why) ((void)0)
#endif

namespace qv::sql {

class Connection;
class Recordset;

// One prepared statement. Streams rows one at a time (for results too big to hold), or runs
// a statement many times with different bound values. The connection must outlive it.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool IsValid() const { return stmt_ != nullptr; }

  // Parameters are numbered from 1; a name includes its prefix (":name").
  bool Bind(int index, const QVariant& value);
  bool Bind(const QString& name, const QVariant& value);
  // A text given as UTF-8 bytes, without a QString between: for many rows written. Without
  // `copy`, the bytes are read where they stand, so they must stay unchanged until the statement
  // has run (or is bound again).
  bool BindUtf8(int index, QByteArrayView text, bool copy = true);
  bool BindAll(const QVariantList& values);  // from parameter 1 on
  bool BindAll(const QVariantMap& values);   // keys with or without ":"

  // Steps to the next row: true while a row is there; false at the end or on error (LastError).
  bool Next();
  // Runs the statement to its end (for statements that return no rows); false on error.
  bool Execute();
  // Makes the statement ready to run again; the bound values stay.
  void Reset();

  int ColumnCount() const;
  QString ColumnName(int column) const;
  QVariant Value(int column) const;  // the current row; a null QVariant for Null
  qint64 Int64(int column) const;    // the current row's value as a whole number (0 for Null), no QVariant made
  qint64 RowsAffected() const;

  const Error& LastError() const { return error_; }
  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  friend class Connection;
  Statement(Connection* connection, sqlite3_stmt* stmt) : connection_(connection), stmt_(stmt) {}
  bool Fail(int rc);

  Connection* connection_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  Error error_;
  bool done_ = false;
};

class Connection {
 public:
  enum class Mode {
    ReadWrite,  // an existing file, for reading and writing
    ReadOnly,   // an existing file, reading only
    Create,     // read-write, creating the file when it is missing
  };

  // nullptr when `path`, trimmed, is empty; otherwise a connection that is open or not. The
  // file name is matched without regard to case, as on Windows. ":memory:" is a private
  // in-memory database.
  static std::unique_ptr<Connection> Open(const QString& path, Mode mode = Mode::ReadWrite);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  QString Path() const { return path_; }
  bool IsReadOnly() const { return mode_ == Mode::ReadOnly; }
  void Close();

  // Runs one statement with bound values; false on error (LastError).
  bool Execute(const QString& sql, const QVariantList& params = {}, qint64* rowsAffected = nullptr);
  bool Execute(const QString& sql, const QVariantMap& params, qint64* rowsAffected = nullptr);
  // Runs several statements separated by ";" (no parameters): templates, fixtures.
  bool ExecuteScript(const QString& sql);

  // Reads the whole result into a recordset; on error the recordset is not open.
  Recordset Query(const QString& sql, const QVariantList& params = {});
  Recordset Query(const QString& sql, const QVariantMap& params);
  // The first column of the first row, or a null QVariant (no row or error).
  QVariant Scalar(const QString& sql, const QVariantList& params = {});

  // A prepared statement; invalid on error (LastError).
  Statement Prepare(const QString& sql);

  // Attaches another database file under `schema`. Read-only attaches can never write the
  // file; neither mode creates a missing file.
  bool Attach(const QString& path, const QString& schema, bool readOnly);
  bool Detach(const QString& schema);

  bool Begin();
  bool Commit();
  bool Rollback();

  // Stops the statement running on the connection, from any thread: it fails at its next
  // step with ErrorCode::Cancelled, and so does every statement stepped after it until
  // ClearInterrupt. A sort in progress ends within a few thousand comparisons (the collations
  // stop comparing), so the statement stops within milliseconds at any size.
  void Interrupt();
  void ClearInterrupt() { stopping_.store(false, std::memory_order_relaxed); }
  bool Interrupted() const { return stopping_.load(std::memory_order_relaxed); }

  // The thread that may use the connection: the one that opened it, until it is handed to
  // another (a worker hands its connection to its own thread while it has work there). The
  // sanitizer build stops the program when another thread prepares or steps a statement.
  void HandTo(const QThread* thread) { user_.store(thread, std::memory_order_release); }
  // In the sanitizer build, stops the program when a statement would write anything but the
  // connection's TEMP tables and those of the attached `shared` schema, when given (a worker's
  // connection, which only reads the working database).
  void KeepToTemp(const QString& shared = QString());
  // True in the build that checks the two above.
  static bool ChecksThreads();

  qint64 LastInsertId() const;
  const Error& LastError() const { return error_; }
  // For the layer's own helpers that fail before or after the engine does.
  void SetLastError(const Error& error) { error_ = error; }
  sqlite3* Handle() const { return db_; }

 private:
  friend class Statement;
  Connection() = default;
  // The sanitizer build's check of HandTo.
  void CheckUser() const;
  Error MakeError(int rc, const QString& sql = QString()) const;
  template <typename Params>
  bool ExecuteWith(const QString& sql, const Params& params, qint64* rowsAffected);
  template <typename Params>
  Recordset QueryWith(const QString& sql, const Params& params);

  sqlite3* db_ = nullptr;
  QString path_;
  Mode mode_ = Mode::ReadWrite;
  Error error_;
  QString lastSql_;
  // Set by Interrupt; read by the statements' steps and by the collations' comparisons.
  std::atomic<bool> stopping_{false};
  std::atomic<const QThread*> user_{nullptr};
  QByteArray writable_;  // the schema KeepToTemp lets it write besides TEMP
  CollationContext collation_;
};

// True when the file starts with the SQLite header.
bool IsSQLiteFile(const QString& path);
// True when the file starts with the header of a Jet (or ACE) database.
bool IsJetFile(const QString& path);

}  // namespace qv::sql
