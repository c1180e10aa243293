// A database file the program writes as its output (a favourite, a calculation's new database):
// made as a copy of a database or of a template, written through one connection, and put in
// place by one rename once it is whole.
//
//   sql::PendingDatabase out(path);
//   if (qv::Error e = out.CreateFrom(templateOrOpenDatabase); !e.ok()) return e;
//   sql::Transaction rows(out.Cn());
//   ... write through out.Cn(); rows.Commit();
//   return out.Commit();            // or CommitNew(), which never replaces an existing file
//
// Invariants: until Commit succeeds the target is exactly what it was. The database is a
// pending file beside the target (PendingFile), so the start-up cleanup of pending files
// removes what a killed process leaves. Its one connection keeps the rollback journal in
// memory: a half-written output is thrown away, never recovered, so a journal on disk would buy
// nothing and would be one more file to leave behind. Commit closes the connection, refuses an
// output with a transaction still open or a journal still beside it, flushes the file to disk
// and renames it onto the target.
#pragma once

#include <QString>

#include <memory>

#include "platform/fs/PendingFile.h"
#include "platform/sql/Error.h"

namespace qv::sql {

class Connection;
class Statement;

class PendingDatabase {
 public:
  // `target` is resolved as PendingFile resolves it. Nothing is created yet.
  explicit PendingDatabase(const QString& target);
  ~PendingDatabase();  // discards the pending database unless it was committed
  PendingDatabase(const PendingDatabase&) = delete;
  PendingDatabase& operator=(const PendingDatabase&) = delete;

  // Creates the pending database as a consistent copy of the SQLite database `source` (the
  // open database's file, or a template such as "dbTemp.mdb"), read through SQLite so that a
  // source being written meanwhile still gives a whole copy, and opens its connection. The
  // copy is the user's to change, so it is writable whatever the source's permissions (a
  // replaced target's permissions are kept). The source is only read. Errors: 53 a missing
  // source, 321 a source that is not an SQLite database (a Jet file is converted first,
  // JetFile.h), else those of PendingFile::Create or the database's own.
  Error CreateFrom(const QString& source);

  // The one connection through which the output is written; open from CreateFrom until Close
  // or Commit.
  Connection& Cn();

  // Closes the connection; the output stays pending. Writers that take a file name (and open a
  // connection of their own) may then work on Path(); they keep a journal on disk meanwhile,
  // which Commit requires to be gone.
  void Close();

  // Puts the output in place (see above); on failure the target is untouched and the pending
  // database is removed. Errors: 75 an open transaction, a journal beside the output or a
  // failed flush, else those of PendingFile::Commit.
  Error Commit();
  // As Commit, but an existing target is never replaced (58).
  Error CommitNew();

  // Removes the pending database (and any journal a writer left beside it) now.
  void Discard();

  const QString& Target() const { return file_.Target(); }
  const QString& Path() const { return file_.Path(); }  // empty before CreateFrom
  bool IsCommitted() const { return file_.IsCommitted(); }

 private:
  Error CommitWith(bool replace);

  fs::PendingFile file_;
  std::unique_ptr<Connection> cn_;
};

// Runs `insert` once for every row of `rows`, the row's columns bound to its parameters 1 to n
// in order, values passed as the engine holds them (no conversion on the way). The two
// statements may belong to different connections: rows read from the working database,
// written into an output. Both run to their end; false on the first failure, with *error set
// to the failing statement's error. *count, when given, receives the rows inserted.
bool InsertRows(Statement& rows, Statement& insert, Error* error, qint64* count = nullptr);

}  // namespace qv::sql
