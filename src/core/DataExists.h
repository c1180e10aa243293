// The DataExists flags of the databases the program writes (favourites, calculation output),
// and new global identifiers for their new elements.
//
// Every element table carries a Yes/No column DataExists telling whether Data holds a row for
// the element. After a writer has deleted or added data rows, MarkDataExists recomputes every
// flag, one set-based statement per element kind (and per language), through the scratch
// table GUId. The invariant afterwards: a combination, time period, source or area is flagged
// exactly when Data refers to it (an area also when a descendant has data); a sector,
// convention, goal, institution, conceptual framework or theme exactly when it is linked to a
// flagged combination.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace qv::sql {
class Connection;
}

namespace qv {

// Recomputes the flags of the database file at `path` over a connection of its own, under the
// main window's progress bar. A failing statement is reported (not shown by default) and the
// next one runs; the result tells whether every statement succeeded.
bool MarkDataExists(const QString& path);

// Runs a statement and tells whether it succeeded.
using StatementExecutor = std::function<bool(const QString& sql)>;

// The statements of MarkDataExists on an open connection, each run through `execute`; the few
// queries that decide what follows are read through the connection itself. They run in one
// transaction (a savepoint), so an interrupted run leaves every flag as it was. Failures are
// reported and skipped; the result tells whether every statement succeeded. (The benchmark
// uses it to time the very same statements elsewhere.)
bool UpdateDataExistsFlags(sql::Connection& connection, const StatementExecutor& execute);

// Clears DataExists in the six tables that carry no language suffix.
void UpdateDataExistsTables(sql::Connection& connection);

// A new global identifier from the GUId table; a null value when the connection is not open
// or the statements fail (the connection's LastError tells why).
QVariant GetNewGId(sql::Connection* connection);

// Creates the scratch table GUId when the database lacks it; false when that fails.
bool EnsureGUIdTable(sql::Connection& connection);

}  // namespace qv
