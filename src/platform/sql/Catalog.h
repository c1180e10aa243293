// The tables of a database, as the catalog of the old data-access library listed them.
//
// Kinds: "TABLE" for a table of the database, "VIEW" for a view (a linked name in the working
// database is a view, so it does not count as a table), "SYSTEM TABLE" for SQLite's own
// tables (sqlite_sequence, sqlite_stat1). Names are listed in name order, without case.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::sql {

class Connection;

struct TableInfo {
  QString name;
  QString type;  // "TABLE", "VIEW" or "SYSTEM TABLE"
};

// The tables and views of one schema ("main", "temp" or an attached name). Empty with the
// connection's LastError set when the catalog cannot be read.
QList<TableInfo> Tables(Connection& cn, const QString& schema = "main");

// True when `schema` has a table (not a view) of that name, without case.
bool TableExists(Connection& cn, const QString& name, const QString& schema = "main");

// The column names of a table or view, in order; empty when it does not exist.
QStringList Columns(Connection& cn, const QString& table, const QString& schema = "main");

}  // namespace qv::sql
