// The output database of a calculation, written whole or not at all.
//
// The output starts as a copy of the open database (its data then replaced by the new
// indicator's rows) or of the empty template (with "Save with Data View", the data view copied
// in first), made through SQLite into a pending file beside the target. The writer, the
// DataExists upkeep and the program's own validation of an indicator database all run on the
// pending file; only when every one of them succeeds is it compacted (the copy's emptied pages
// dropped) and renamed onto the target, in one step.
// A failure at any point, a killed program included, leaves the target as it was and the source
// untouched; the open database is never the target, by any path to the same file.
#pragma once

#include <QString>

#include <functional>

#include "calculations/ground/CalcKind.h"
#include "calculations/ground/OutputWriter.h"

namespace qv::sql {
class PendingDatabase;
}

namespace qv::calc {

struct OutputRequest {
  QString target;             // the file the user chose
  QString source;             // the SQLite file to start from: the open database's, or the template
  sql::Connection* working = nullptr;  // the working database, for "Save with Data View"; null otherwise
  CalcEntry entry;
  OutputLanguage language;
  std::function<void()> midWrite;  // tests: called once the writer is half-way
};

// True when the two paths name one file: names without case, links followed, or the same
// device and inode (a hard link).
bool IsSameFile(const QString& a, const QString& b);

// The SQLite file that holds the open database: the database itself, or the copy a Jet file was
// converted into. Empty when none is open.
QString OpenDatabaseFile();

// The error when no row of the data entry spreadsheet could be written: nothing is kept.
inline constexpr long kErrNothingToWrite = 3021;

// Writes the output database of `request`. Errors: kErrPermissionDenied when the target is the
// open database; kErrNothingToWrite when no row of the sheet was written (a database without
// the new indicator's data is not made); kErrDataPointTaken when a row would give a data point
// a second value; kErrInvalidFileFormat when the result is not a valid indicator database;
// otherwise those of the copy, the writer, the upkeep or the commit.
Error WriteOutputDatabase(const OutputRequest& request, WriteReport* report);

// WriteOutputDatabase in its parts, for Finish on the read worker. The first writes the output
// into `out` (made for request.target) and closes it, leaving it pending: it shows no window and
// uses no connection but its own and request.working, so it may run on the worker's thread
// (request.working is then the worker's connection). `feedback` tells its progress; once it is
// cancelled the running statement stops and the first part returns at its next check, with an
// error. CheckOutputPending, on the same thread, checks the pending file as an indicator database
// without telling anyone (kErrInvalidFileFormat, with what it lacks) and flushes it to disk, so
// that putting it in place (out.Commit() on the window's thread) is a rename. CommitOutput checks
// it and tells the user of a file that is not valid, then puts it in place. A pending file that
// is not committed is removed with `out`, leaving the target as it was.
Error WriteOutputPending(const OutputRequest& request, sql::PendingDatabase& out, WriteReport* report,
                         CalcFeedback& feedback);
Error CheckOutputPending(const OutputRequest& request, const sql::PendingDatabase& out);
Error CommitOutput(const OutputRequest& request, sql::PendingDatabase& out);

}  // namespace qv::calc
