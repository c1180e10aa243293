/*
 * Fills the work table _Data from the user's selected indicators, areas and time periods, narrowed
 * by the data view's row filter. The filter text is first parsed into lists of row numbers, which
 * go into temporary tables that the filling query refers to, so no filter text reaches the SQL. A
 * separate digest of the filter and the selections lets a caller tell whether _Data would be
 * filled from the same choices again.
 */
#include "calculations/wizard/CalcData.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"

namespace qv::calc {

// Reads a chain of clauses that must all hold. IN (1,2,3), IN (2,3,4) and NOT IN (3) give
// onlyThese 2, 3 and excluded 3, which leaves row 2. Blank text gives a filter without limits;
// text that does not fit the pattern gives nullopt, never a partly read filter.
std::optional<DataRowFilter> ParseDataFilter(const QString& filterText) {
  DataRowFilter filter;
  // \G ties each match to the offset given, so unknown text between two clauses fails the parse
  // instead of being skipped.
  static const QRegularExpression clause(
      QStringLiteral(R"(\G\s*AND\s+D\.RowNId\s+(NOT\s+)?IN\s*\(([\d\s,]*)\)\s*)"),
      QRegularExpression::CaseInsensitiveOption);
  int at = 0;
  while (at < filterText.size()) {
    const QRegularExpressionMatch m = clause.match(filterText, at);
    if (!m.hasMatch() || m.capturedLength() == 0) {
      if (filterText.mid(at).trimmed().isEmpty()) break;
      return std::nullopt;
    }
    QList<qint64> ids;
    for (const QString& part : m.captured(2).split(QLatin1Char(','))) {
      const QString t = part.trimmed();
      // Empty parts are passed over, so a trailing comma or an empty list is accepted.
      if (t.isEmpty()) continue;
      bool ok = false;
      const qint64 id = t.toLongLong(&ok);
      // Digits split by a space, as in "1 2", or a number too large for 64 bits end up here.
      if (!ok) return std::nullopt;
      ids << id;
    }
    if (!m.captured(1).isEmpty()) {
      // Exclusions add up across clauses, and an empty NOT IN list excludes nothing.
      filter.excluded << ids;
    } else if (!filter.onlyThese) {
      // An empty IN list still sets onlyThese, which then lets no row through; that differs from
      // leaving it unset, which sets no limit.
      filter.onlyThese = ids;
    } else {
      // Two "in" lists: only the rows of both.
      const QSet<qint64> keep(ids.cbegin(), ids.cend());
      QList<qint64> both;
      for (qint64 id : *filter.onlyThese)
        if (keep.contains(id)) both << id;
      filter.onlyThese = both;
    }
    at = static_cast<int>(m.capturedEnd());
  }
  return filter;
}

namespace {

// Refills a temporary table of row numbers, one bound value a row.
bool FillRowTable(sql::Connection& cn, const QString& table, const QList<qint64>& ids) {
  // The table outlives the call on this connection, so rows from an earlier filter must be deleted
  // before the new ones go in.
  if (!cn.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (RowNId INTEGER PRIMARY KEY)").arg(table)) ||
      !cn.Execute(QStringLiteral("DELETE FROM temp.%1").arg(table)))
    return false;
  sql::Statement insert = cn.Prepare(QStringLiteral("INSERT OR IGNORE INTO temp.%1 (RowNId) VALUES (?)").arg(table));
  if (!insert.IsValid()) return false;
  for (qint64 id : ids) {
    insert.Reset();
    if (!insert.Bind(1, id) || !insert.Execute()) {
      // Callers read the error from the connection, so the statement's error is copied there
      // before the statement goes away.
      cn.SetLastError(insert.LastError());
      return false;
    }
  }
  return true;
}

}  // namespace

// Replaces the whole content of _Data. False means a step failed, with the connection's error text
// in `error` when the caller gave one.
bool CreateDataTable(sql::Connection& cn, const DataRowFilter& filter, QString* error) {
  QString sql = QStringLiteral(
      "INSERT INTO _Data (IndicatorGId, [Indicator], UnitGId, Unit, SubpopGId, Subpop, TimePeriod, AreaId, AreaName, "
      "Source, RecommendedSource, DataValue) "
      "SELECT IUS.IndicatorGId, IUS.Indicator, IUS.UnitGId, IUS.Unit, IUS.SubPopGId, IUS.SubPop, T.TimePeriod, "
      "A.AreaId, A.AreaName, IUS.Source, IUS.RecommendedSource, D.Datavalue "
      "FROM _SelIUSNId AS IUS INNER JOIN Data AS D ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
      "INNER JOIN _SelArea AS A ON A.AreaNId = D.AreaNId "
      "INNER JOIN _SelTimePeriod AS T ON D.TimePeriodNId = T.TimePeriodNId "
      "WHERE IUS.Deleted = 0");
  // The row tables, the emptying of _Data and its refill share one transaction, and Commit is
  // reached only when each step before it succeeded.
  sql::Transaction changes(cn);
  bool ok = changes.IsOpen();
  if (ok && !filter.excluded.isEmpty()) {
    ok = FillRowTable(cn, QStringLiteral("_CalcRowsOut"), filter.excluded);
    sql += QStringLiteral(" AND D.RowNId NOT IN (SELECT RowNId FROM temp._CalcRowsOut)");
  }
  if (ok && filter.onlyThese) {
    // The row list must be filled before the INSERT runs, since its subquery reads the temporary
    // table at that point.
    ok = FillRowTable(cn, QStringLiteral("_CalcRowsIn"), *filter.onlyThese);
    sql += QStringLiteral(" AND D.RowNId IN (SELECT RowNId FROM temp._CalcRowsIn)");
  }
  ok = ok && cn.Execute(QStringLiteral("DELETE FROM _Data")) && cn.Execute(sql) && changes.Commit();
  if (!ok && error) *error = cn.LastError().description;
  return ok;
}

// Sorting each selection makes the key independent of the order in which rows were stored. It
// covers the filter text as written and the selected ids, not the values in Data, so a changed
// data value leaves the key the same.
QByteArray DataViewKey(sql::Connection& cn, const QString& filterText) {
  QCryptographicHash digest(QCryptographicHash::Sha1);
  digest.addData(filterText.toUtf8());
  for (const char* sql : {"SELECT IUSNId, SourceNId FROM _SelIUSNId WHERE Deleted = 0 ORDER BY IUSNId, SourceNId",
                          "SELECT AreaNId, 0 FROM _SelArea ORDER BY AreaNId",
                          "SELECT TimePeriodNId, 0 FROM _SelTimePeriod ORDER BY TimePeriodNId"}) {
    // The mark keeps the parts apart, so an id moving from one selection to the next changes the
    // digest. Within a part the ids 12 and 3 go in as "12/3,", which cannot be mistaken for 1 and
    // 23.
    digest.addData(QByteArrayView("|"));
    sql::Recordset rs = cn.Query(QLatin1String(sql));
    // A selection that cannot be read gives a digest of its own, so _Data is made again.
    if (!rs.IsOpen()) digest.addData(QByteArrayView("?"));
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
      digest.addData(QStringLiteral("%1/%2,").arg(rs.Value(0).toLongLong()).arg(rs.Value(1).toLongLong()).toLatin1());
  }
  return digest.result();
}

// An unreadable filter stops here, before _Data is touched, so its earlier rows remain.
bool CreateDataTable(sql::Connection& cn, const QString& filterText, QString* error) {
  const std::optional<DataRowFilter> filter = ParseDataFilter(filterText);
  if (!filter) {
    if (error) *error = QStringLiteral("The data view's filter cannot be read: %1").arg(filterText.trimmed());
    return false;
  }
  return CreateDataTable(cn, *filter, error);
}

}  // namespace qv::calc
