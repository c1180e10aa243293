// The Jet/VB functions that the system's SQL calls, registered on every connection.
//
// Each function keeps VB's semantics (Null in, Null out unless VB says otherwise; 1-based
// positions; text compared without case). The scalar helpers are public so C++ code that
// needs the same text as the SQL (a cell text, a number's display form) uses the same rules.
#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

namespace qv::sql {

// Registers every function on `db`; Connection::Open does it for each connection.
void RegisterJetFunctions(sqlite3* db);

// The start of the message of a conversion error raised inside SQL (mapped to DataTypeMismatch).
inline constexpr const char* kTypeMismatchText = "Data type mismatch";

}  // namespace qv::sql
