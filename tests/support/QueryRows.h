// The rows of a query as "a|b|c" texts, each field as its text; a query that cannot run gives
// the one row "error: <description>", so a comparison shows why it failed.
#pragma once

#include <QStringList>

#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::test {

inline QStringList QueryRows(sql::Connection& cn, const QString& sql) {
  sql::Recordset rs = cn.Query(sql);
  if (!rs.IsOpen()) return {QStringLiteral("error: ") + cn.LastError().description};
  QStringList rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList fields;
    for (int i = 0; i < rs.FieldCount(); ++i) fields << rs.Value(i).toString();
    rows << fields.join(QLatin1Char('|'));
  }
  return rows;
}

}  // namespace qv::test
