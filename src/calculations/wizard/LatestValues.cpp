// The latest-value chain as four make-table statements, each keeping of the one before the rows
// that carry the greatest period, then source, then unit of their area, indicator and subgroup.
// Rows equal in all of these all survive; a Null in the compared column drops the row.
#include "calculations/wizard/LatestValues.h"

#include "platform/sql/Connection.h"
#include "platform/sql/SelectInto.h"
#include "platform/sql/Transaction.h"

#include <QVariantList>

namespace qv::calc {

namespace {

qv::Error Failed(sql::Connection& cn) {
  qv::Error e = cn.LastError();
  if (e.ok()) e = qv::Error(qv::kErrApplication, QStringLiteral("a work table could not be made"));
  return e;
}

}  // namespace

QString ElementCondition(const QString& alias, const QList<CalcElement>& elements, QVariantList* params) {
  QStringList parts;
  for (const CalcElement& e : elements) {
    if (e.subgroup.isEmpty()) {
      parts << QStringLiteral("%1.[Indicator] = ?").arg(alias);
      *params << e.indicator;
    } else {
      parts << QStringLiteral("(%1.[Indicator] = ? AND %1.Subpop = ?)").arg(alias);
      *params << e.indicator << e.subgroup;
    }
  }
  return parts.isEmpty() ? QStringLiteral("1") : QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

qv::Error CreateDistinctTempTables(sql::Connection& cn, const QList<CalcElement>& elements, const QString& prefix,
                                   const QString& extraColumn) {
  const QString t0 = prefix, t1 = prefix + QStringLiteral("New"), t2 = prefix + QStringLiteral("New1"),
                t3 = prefix + QStringLiteral("New2");
  QVariantList params;
  const QString where = ElementCondition(QStringLiteral("d1"), elements, &params);
  // Made as Jet's SELECT INTO: text columns keep comparing without case, as in _Data.
  if (!cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t0)) ||
      !sql::SelectInto(cn, t0, QStringLiteral("SELECT * FROM _Data d1 WHERE %1").arg(where), params))
    return Failed(cn);
  // Each step's subquery looks up the rows of one area, indicator and subgroup; the index keeps
  // that a lookup rather than a scan, and holds the compared column too, so the greatest value
  // is read from the index alone.
  const struct {
    QString from, to, column, extra;
  } steps[] = {{t0, t1, QStringLiteral("TimePeriod"), QString()},
               {t1, t2, QStringLiteral("[Source]"), QString()},
               {t2, t3, QStringLiteral("[Unit]"), QStringLiteral(", 0.0 AS ") + extraColumn}};
  for (const auto& s : steps) {
    if (!cn.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Key ON %1 (AreaId, [Indicator], Subpop, %2)")
                        .arg(s.from, s.column)) ||
        !cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(s.to)) ||
        !sql::SelectInto(cn, s.to,
                         QStringLiteral("SELECT pt.*%1 FROM %2 pt WHERE pt.%3 = (SELECT Max(pt1.%3) FROM %2 pt1 "
                                        "WHERE pt.AreaId = pt1.AreaId AND pt.[Indicator] = pt1.[Indicator] AND "
                                        "pt.Subpop = pt1.Subpop)")
                             .arg(s.extra, s.from, s.column)))
      return Failed(cn);
  }
  return {};
}

void DropCalcTempTables(sql::Connection& cn, const QString& prefix) {
  QStringList tables{prefix, prefix + QStringLiteral("New"), prefix + QStringLiteral("New1"),
                     prefix + QStringLiteral("New2")};
  if (prefix == QLatin1String("CalcTemp")) tables << QStringLiteral("CalcTempNew3");
  // One commit for all of them: each drop alone would write and sync the file again. A table
  // that stays behind is dropped by the next preview before it is made.
  sql::Transaction drops(cn);
  for (const QString& t : tables) cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
  (void)drops.Commit();
}

}  // namespace qv::calc
