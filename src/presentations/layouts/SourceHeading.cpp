/*
 * Builds SQL text for the source column: plain IUS.Source, or a CASE on IUS.SourceNId with one
 * branch for each selected source whose name belongs to several ids.
 */
#include "presentations/layouts/SourceHeading.h"

#include <QStringList>

#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"

namespace qv::layouts {

QString SourceHeading(sql::Connection& cn) {
  const QString plain = QStringLiteral("IUS.Source");
  // Sources compared as the headings group them: by name, without case.
  sql::Recordset shared = cn.Query(QStringLiteral(
      "SELECT DISTINCT SourceNId, Source FROM _SelIUSNId WHERE Source IN (SELECT Source FROM _SelIUSNId GROUP BY "
      "Source HAVING Count(DISTINCT SourceNId) > 1) ORDER BY SourceNId"));
  if (!shared.IsOpen() || shared.Eof()) return plain;
  QStringList cases;
  for (; !shared.Eof(); shared.MoveNext()) {
    const QVariant nid = shared.Value(0);
    QString id = cn.Scalar(QStringLiteral("SELECT SourceGId FROM Source WHERE SourceNId = ?"), {nid}).toString().trimmed();
    // A missing or blank identifier falls back to the number, so the brackets are never empty.
    if (id.isEmpty()) id = nid.toString();
    const QString label = shared.Value(1).toString() + QStringLiteral(" (") + id + QLatin1Char(')');
    cases << QStringLiteral(" WHEN ") + sql::QuoteValue(nid) + QStringLiteral(" THEN ") + sql::QuoteValue(label);
  }
  // The Eof test above ensures at least one WHEN, which CASE requires. ELSE keeps the plain name
  // for sources that share none.
  return QStringLiteral("CASE IUS.SourceNId") + cases.join(QString()) + QStringLiteral(" ELSE IUS.Source END");
}

}  // namespace qv::layouts
