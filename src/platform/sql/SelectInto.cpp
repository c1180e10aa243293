/*
 * Builds new tables that keep the declared types and case-blind text comparison of their sources.
 * One path prepares a select, works out a declaration for each result column, drops the statement,
 * then creates the table and runs the select again to fill it. The other takes a table's stored
 * CREATE text, swaps the name and can copy the rows. Both hand their writes to the same
 * transaction guard, so a failed fill also takes the new table away.
 */
#include "platform/sql/SelectInto.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QStringList>

#include <functional>

#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"

namespace qv::sql {

namespace {

// The declaration a column gets from its source column's declared type (SQLite's affinity rules).
QString FromDeclaredType(const QString& declared) {
  // The order of the tests matters: "FLOATING POINT" holds INT and becomes INTEGER before FLOA is
  // looked for. VARCHAR(50) becomes TEXT COLLATE NOCASE, while DECIMAL(10,2) matches nothing and
  // passes through unchanged.
  const QString t = declared.toUpper();
  if (t.contains("INT")) return "INTEGER";
  if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT")) return "TEXT COLLATE NOCASE";
  if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB")) return "REAL";
  if (t.contains("BLOB")) return "BLOB";
  return declared;
}

// Runs `steps` under one transaction guard: all of it lands, or none of it does and the first
// error stays.
bool AllOrNothing(Connection& cn, const std::function<bool()>& steps) {
  Transaction changes(cn);
  // When `steps` fails, Commit is skipped and the guard's destructor rolls back.
  return changes.IsOpen() && steps() && changes.Commit();
}

}  // namespace

bool SelectInto(Connection& cn, const QString& table, const QString& select, const QVariantList& params,
                const QString& schema) {
  Statement st = cn.Prepare(select);
  if (!st.IsValid() || !st.BindAll(params)) return false;
  const int columns = st.ColumnCount();
  QStringList defs;
  bool sniffed = false, hasRow = false;
  for (int c = 0; c < columns; ++c) {
    const char* declared = sqlite3_column_decltype(st.Handle(), c);
    QString decl;
    if (declared) {
      decl = FromDeclaredType(QString::fromUtf8(declared));
    } else {
      // An expression has no declared type, so the first row is read, once for all such columns.
      if (!sniffed) {
        hasRow = st.Next();
        // Next is false at the end of the rows as well as on failure; only the error tells them
        // apart.
        if (!st.LastError().ok()) return false;
        sniffed = true;
      }
      const QVariant v = hasRow ? st.Value(c) : QVariant();
      if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) {
        decl = "REAL";
      } else if (v.typeId() == QMetaType::QString) {
        decl = "TEXT COLLATE NOCASE";
      } else {
        // A Null or blob first value, or no row, ends here: without a type name SQLite stores
        // later values unconverted.
        decl = "COLLATE NOCASE";
      }
    }
    defs << QuoteIdentifier(st.ColumnName(c)) + " " + decl;
  }
  st = Statement();
  const QString target = QuoteIdentifier(schema) + "." + QuoteIdentifier(table);
  return AllOrNothing(cn, [&] {
    return cn.Execute("CREATE TABLE " + target + " (" + defs.join(", ") + ")") &&
           cn.Execute("INSERT INTO " + target + " " + select, params);
  });
}

bool CreateTableLike(Connection& cn, const QString& source, const QString& target, bool copyRows,
                     const QString& schema) {
  const QString master = QuoteIdentifier(schema) + ".sqlite_master";
  const QString sql =
      cn.Scalar("SELECT sql FROM " + master + " WHERE type = 'table' AND name = ? COLLATE NOCASE", {source}).toString();
  // An error already set by the query is kept; otherwise the table is simply not there.
  if (sql.isEmpty()) {
    if (cn.LastError().ok()) cn.SetLastError({ErrorCode::TableNotFound, QString("no such table: %1").arg(source)});
    return false;
  }
  // "CREATE TABLE <name>" with the name in any of SQLite's quoting styles.
  static const QRegularExpression head(R"(^\s*CREATE\s+TABLE\s+("(?:[^"]|"")*"|\[[^\]]*\]|`(?:[^`]|``)*`|[^\s(]+))",
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = head.match(sql);
  if (!m.hasMatch()) {
    cn.SetLastError({ErrorCode::Generic, QString("The definition of '%1' cannot be read.").arg(source)});
    return false;
  }
  // Only the head is replaced, so everything from the column list on stays word for word.
  const QString create =
      "CREATE TABLE " + QuoteIdentifier(schema) + "." + QuoteIdentifier(target) + sql.mid(m.capturedEnd());
  return AllOrNothing(cn, [&] {
    return cn.Execute(create) &&
           (!copyRows || cn.Execute("INSERT INTO " + QuoteIdentifier(schema) + "." + QuoteIdentifier(target) +
                                    " SELECT * FROM " + QuoteIdentifier(schema) + "." + QuoteIdentifier(source)));
  });
}

}  // namespace qv::sql
