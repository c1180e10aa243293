// The statements of the indicator selection table.
#include "selection/queries/IndicatorSelection.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "platform/sql/Connection.h"

namespace qv {

namespace {

// Each join is an inner one, so an IUS row without an entry in Indicator_Source adds nothing, and
// one with two sources adds two rows. The text stops before WHERE because InsertSelection appends
// its condition, which relies on the alias IUS.
constexpr char kInsertHead[] =
    "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, UnitGId, SubpopGId, [Indicator], Unit, Subpop, SourceNId, Source, "
    "RecommendedSource) SELECT DISTINCT IUS.IUSNId, I.IndicatorGId, U.UnitGId, SP.SubpopGId, I.[Indicator], U.Unit, "
    "SP.Subpop, I_S.SourceNId, S.Source, I_S.RecommendedSource FROM Indicator_Unit_Subpop AS IUS INNER JOIN [Indicator] "
    "AS I ON I.IndicatorGId = IUS.IndicatorGId INNER JOIN Unit AS U ON U.UnitGId = IUS.UnitGId INNER JOIN Subpop AS SP "
    "ON SP.SubpopGId = IUS.SubpopGId INNER JOIN Indicator_Source AS I_S ON I_S.IUSNId = IUS.IUSNId INNER JOIN Source AS "
    "S ON S.SourceNId = I_S.SourceNId";

}  // namespace

QStringList SelectionIdsOfKeys(const QStringList& keys) {
  QStringList ids;
  ids.reserve(keys.size());
  // Nothing is checked here: "I42" gives "42" and an empty key gives an empty identifier.
  for (const QString& key : keys) ids << key.mid(1);
  return ids;
}

QString SelectionIdArray(const QStringList& ids, bool iusMode) {
  QJsonArray array;
  for (const QString& id : ids) {
    if (!iusMode) {
      array.append(id);
      continue;
    }
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    // A text that is no whole number is skipped, so "12", "x", "7" become [12,7]. If none is left
    // the array is [], which matches no row, and the statement still runs.
    if (ok) array.append(n);
  }
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

bool InsertSelection(sql::Connection& cn, const QStringList& ids, bool iusMode) {
  if (ids.isEmpty()) return true;
  // The column name is one of two literals, so it can be placed in the SQL text. It also decides
  // what counts as already selected: in indicator mode a single row of an indicator in the table
  // keeps out all its other rows.
  const QString column = iusMode ? QStringLiteral("IUSNId") : QStringLiteral("IndicatorGId");
  // Only what is not selected yet: a batch that holds selected items adds the others alone.
  const QString sql = QLatin1String(kInsertHead) +
                      QStringLiteral(
                          " WHERE IUS.%1 IN (SELECT value FROM json_each(:ids)) AND NOT EXISTS (SELECT 1 FROM "
                          "_SelIUSNId AS Sel WHERE Sel.%1 = IUS.%1)")
                          .arg(column);
  return cn.Execute(sql, QVariantMap{{QStringLiteral(":ids"), SelectionIdArray(ids, iusMode)}});
}

bool DeleteSelection(sql::Connection& cn, const QStringList& ids, bool iusMode) {
  if (ids.isEmpty()) return true;
  // Matching on the identifier alone takes the rows of all its sources together.
  const QString sql = QStringLiteral("DELETE FROM _SelIUSNId WHERE %1 IN (SELECT value FROM json_each(:ids))")
                          .arg(iusMode ? QStringLiteral("IUSNId") : QStringLiteral("IndicatorGId"));
  return cn.Execute(sql, QVariantMap{{QStringLiteral(":ids"), SelectionIdArray(ids, iusMode)}});
}

bool ClearSelection(sql::Connection& cn) { return cn.Execute(QStringLiteral("DELETE FROM _SelIUSNId")); }

sql::Recordset ReadSelection(sql::Connection& cn, bool iusMode) {
  // DISTINCT folds the rows an indicator has for its several units, subgroups and sources. The
  // identifier must stay the first column, because SelectedKeys reads column 0.
  if (!iusMode)
    return cn.Query(
        QStringLiteral("SELECT DISTINCT IndicatorGId, [Indicator] FROM _SelIUSNId ORDER BY [Indicator] COLLATE LANGUAGE, "
                       "IndicatorGId"));
  return cn.Query(QStringLiteral(
      "SELECT DISTINCT IUSNId, IndicatorGId, [Indicator], UnitGId, Unit, SubpopGId, Subpop FROM _SelIUSNId ORDER BY "
      "[Indicator] COLLATE LANGUAGE, Unit COLLATE LANGUAGE, Subpop COLLATE LANGUAGE, IUSNId"));
}

QStringList SelectedKeys(sql::Connection& cn, bool iusMode) {
  sql::Recordset rs = ReadSelection(cn, iusMode);
  QStringList keys;
  // A failed query ends the loop at once, so the result is empty just as for an empty table.
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) keys << QStringLiteral("I") + rs.Value(0).toString();
  // The order is that of text, not of numbers: "I10" comes before "I9".
  keys.sort();
  return keys;
}

}  // namespace qv
