// Users' databases that are real Jet files.
//
// An indicator database may come as a Jet (.mdb) file written by another program. It is
// recognised by its header and converted once, through libmdb, into an SQLite copy in a cache
// folder the caller gives; the copy is what gets opened, and it is reused while the source's
// size and modification time stay the same. The source is opened read-only and never changed.
//
// In the copy: text, memo, dates and GUIDs are TEXT COLLATE NOCASE (dates as ISO
// "YYYY-MM-DD HH:MM:SS"), Yes/No is INTEGER 1/0, whole numbers INTEGER, the other numbers
// REAL, binary and OLE data BLOB; an autonumber primary key stays an autonumber; Jet's indexes
// are re-created, and a table named Data gets the indexes the sample database has. A Jet
// zero-length text arrives as Null (libmdb does not tell the two apart).
//
// libmdb can crash or loop on a damaged file, so the conversion runs in a child process that
// is stopped when it makes no progress; a damaged file gives an error, never a crash. What
// libmdb prints (warnings, dumps of damaged pages) is taken from the child, never reaching the
// program's own output. A conversion that cannot read every row of the file's table list, or
// every table and row it lists, or finds no table at all, fails: the file is damaged.
//
// The cache folder holds one copy per source file that still exists; a failed conversion
// leaves nothing there, not even the copy of an earlier state of the file.
#pragma once

#include <QString>

#include "platform/sql/Error.h"

namespace qv::sql {

// The SQLite file to open for `path`: `path` itself when it is an SQLite file, the converted
// copy in `cacheDir` when it is a Jet file. Empty, with *error set, when the file is missing,
// is neither SQLite nor Jet, or is a Jet file that cannot be read. *converted tells whether a
// conversion ran now (false when a copy was reused or no conversion was needed).
QString PrepareDatabaseFile(const QString& path, const QString& cacheDir, Error* error, bool* converted = nullptr);

// Removes the copy of the Jet file `path` from `cacheDir`, for a file the program refused.
void DiscardConvertedCopy(const QString& path, const QString& cacheDir);

// Converts the Jet file `source` into a new SQLite file `target` (replaced atomically when the
// conversion succeeds; untouched otherwise).
bool ConvertJetFile(const QString& source, const QString& target, Error* error);

}  // namespace qv::sql
