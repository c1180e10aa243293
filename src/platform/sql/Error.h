// Errors of the database layer, numbered the way the Jet engine numbered them.
//
// Callers were written against Jet's error numbers (a missing table, a table that cannot be
// dropped because it is not there, no current record). SQLite reports its own codes and
// messages; the layer maps them once, here, so every caller tests the same numbers.
#pragma once

#include "platform/error/Error.h"

namespace qv::sql {

// VB shows these as signed 32-bit numbers (0x80040E37 is -2147217865).
namespace ErrorCode {
constexpr int None = 0;
constexpr int TypeMismatch = 13;                                 // VB: text where a number is needed
constexpr int NoCurrentRecord = 3021;                            // BOF or EOF
constexpr int DuplicateKey = 3022;                               // unique index or primary key
constexpr int ReadOnly = 3027;                                   // database or object is read-only
constexpr int TableExists = 3010;                                // CREATE of an existing table
constexpr int ItemNotFound = 3265;                               // field name not in the recordset
constexpr int Damaged = 3049;                                    // the file's pages cannot be read (corrupt)
constexpr int Cancelled = static_cast<int>(kErrCancelled);     // the statement was stopped (Connection::Interrupt)
constexpr int NoSuchTableToDrop = 3376;                          // DROP TABLE of a missing table
constexpr int Generic = static_cast<int>(0x80004005u);           // unspecified failure, cannot open
constexpr int DataTypeMismatch = static_cast<int>(0x80040E07u);  // in criteria expression
constexpr int MissingParameter = static_cast<int>(0x80040E10u);  // unknown column name
constexpr int SyntaxError = static_cast<int>(0x80040E14u);
constexpr int TableNotFound = static_cast<int>(0x80040E37u);  // input table or query not found
}  // namespace ErrorCode

// The layer's errors are the program's one error value, numbered as above.
using Error = qv::Error;

// The error of a database step that failed, to hand on to a caller: its number and text, never
// ok (a failure the engine left unnumbered is Generic), with no procedure of its own.
inline Error StepFailure(const Error& last) {
  return Error(last.ok() ? ErrorCode::Generic : last.code, last.description);
}

// The database file is damaged: the engine found pages it cannot read.
inline bool IsDamaged(const Error& e) { return e.code == ErrorCode::Damaged; }

// The statement was stopped on request; nothing it would have changed has changed.
inline bool IsCancelled(const Error& e) { return e.code == ErrorCode::Cancelled; }

// A statement referred to a table that does not exist (query or drop).
inline bool IsMissingTable(const Error& e) {
  return e.code == ErrorCode::TableNotFound || e.code == ErrorCode::NoSuchTableToDrop;
}

}  // namespace qv::sql
