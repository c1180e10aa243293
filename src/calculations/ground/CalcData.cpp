#include "calculations/ground/CalcData.h"

#include <QCryptographicHash>

#include "core/SelectionData.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"

namespace qv::calc {

bool CreateDataTable(sql::Connection& cn, const DataFilter& filter, QString* error) {
  sql::Transaction changes(cn);
  const SelectionStatement insert = DataTableInsert(filter);
  const bool ok = changes.IsOpen() && cn.Execute(QStringLiteral("DELETE FROM _Data")) &&
                  cn.Execute(insert.sql, insert.bindings) && changes.Commit();
  if (!ok && error) *error = cn.LastError().description;
  return ok;
}

QByteArray DataViewKey(sql::Connection& cn, const DataFilter& filter) {
  QCryptographicHash digest(QCryptographicHash::Sha1);
  for (const QList<qint64>* rows : {&filter.removedRows, &filter.mostRecentRows}) {
    digest.addData(QByteArrayView("|"));
    for (qint64 row : *rows) digest.addData(QByteArray::number(row) + ',');
  }
  for (const char* sql : {"SELECT IUSNId, SourceNId FROM _SelIUSNId WHERE Deleted = 0 ORDER BY IUSNId, SourceNId",
                          "SELECT AreaNId, 0 FROM _SelArea ORDER BY AreaNId",
                          "SELECT TimePeriodNId, 0 FROM _SelTimePeriod ORDER BY TimePeriodNId"}) {
    digest.addData(QByteArrayView("|"));
    sql::Recordset rs = cn.Query(QLatin1String(sql));
    // A selection that cannot be read gives a digest of its own, so _Data is made again.
    if (!rs.IsOpen()) digest.addData(QByteArrayView("?"));
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
      digest.addData(QStringLiteral("%1/%2,").arg(rs.Value(0).toLongLong()).arg(rs.Value(1).toLongLong()).toLatin1());
  }
  return digest.result();
}

QHash<qint64, QString> NamesakeSourceIds(sql::Connection& cn) {
  QHash<qint64, QString> ids;
  sql::Recordset rs = cn.Query(QStringLiteral(
      "SELECT SourceNId, SourceGId FROM Source WHERE Source IN (SELECT Source FROM Source GROUP BY Source HAVING "
      "COUNT(*) > 1)"));
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) ids.insert(rs.Value(0).toLongLong(), rs.Value(1).toString());
  return ids;
}

}  // namespace qv::calc
