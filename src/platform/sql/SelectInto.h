// Jet's "SELECT ... INTO t" and table copies, without what SQLite's CREATE TABLE AS loses.
//
// CREATE TABLE t AS SELECT makes every collation BINARY and takes declared types from
// expression affinity, so a work table made from text columns would compare with case and a
// copied table would lose its autonumber and keys. These two helpers keep the conventions
// every database of the system follows.
#pragma once

#include <QString>
#include <QVariantList>

namespace qv::sql {

class Connection;

// Creates `table` (which must not exist) with one column per result column of `select` and
// fills it. A column read from a table keeps that column's kind (text as TEXT COLLATE NOCASE,
// whole numbers INTEGER, other numbers REAL); an expression column is REAL when its first value
// is a number, TEXT COLLATE NOCASE when it is text, and untyped without case otherwise.
// `select` may refer to attached schemas; `table` is created in `schema`. False on error
// (the connection's LastError), leaving no half-made table.
bool SelectInto(Connection& cn, const QString& table, const QString& select, const QVariantList& params = {},
                const QString& schema = "main");

// Creates `target` with the same definition as `source` (columns, types, collations, keys,
// autonumber), optionally copying its rows; both in `schema`. The source's indexes are not
// copied. False on error.
bool CreateTableLike(Connection& cn, const QString& source, const QString& target, bool copyRows,
                     const QString& schema = "main");

}  // namespace qv::sql
