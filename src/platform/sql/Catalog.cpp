/*
 * Answers questions about a schema's tables and columns by querying SQLite's own catalog; schema
 * names go into the text as quoted identifiers, since only values can be bound.
 */
#include "platform/sql/Catalog.h"

#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"

namespace qv::sql {

QList<TableInfo> Tables(Connection& cn, const QString& schema) {
  QList<TableInfo> out;
  Recordset rs = cn.Query("SELECT name, type FROM " + QuoteIdentifier(schema) +
                          ".sqlite_master WHERE type IN ('table', 'view') ORDER BY name COLLATE NOCASE");
  // A failed query gives a recordset that is not open, so the loop is skipped and the list stays
  // empty.
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    const QString name = rs.Value(0).toString();
    QString type = rs.Value(1).toString() == "view" ? "VIEW" : "TABLE";
    if (type == "TABLE" && name.startsWith("sqlite_", Qt::CaseInsensitive)) type = "SYSTEM TABLE";
    out.append({name, type});
  }
  return out;
}

bool TableExists(Connection& cn, const QString& name, const QString& schema) {
  // When the query fails, Scalar gives an invalid value, which counts as 0, so the answer is
  // false.
  return cn.Scalar("SELECT count(*) FROM " + QuoteIdentifier(schema) +
                       ".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                   {name})
             .toLongLong() > 0;
}

QStringList Columns(Connection& cn, const QString& table, const QString& schema) {
  QStringList out;
  Recordset rs = cn.Query("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid", {table, schema});
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) out << rs.Value(0).toString();
  return out;
}

}  // namespace qv::sql
