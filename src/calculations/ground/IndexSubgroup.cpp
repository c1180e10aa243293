/*
 * Lets one ordered query choose the subgroup, ranking "Total" ahead of the lowest rowid.
 */
#include "calculations/ground/IndexSubgroup.h"

#include "platform/sql/Connection.h"

namespace qv::calc {

QString IndexSubgroup(sql::Connection& cn, const QString& indicator) {
  // Null subgroups are skipped, so an indicator with only those gives empty text too.
  return cn
      .Scalar(QStringLiteral("SELECT TRIM(Subpop) FROM _Data WHERE [Indicator] = ? AND Subpop IS NOT NULL "
                             "ORDER BY CASE WHEN TRIM(Subpop) = 'Total' COLLATE NOCASE THEN 0 ELSE 1 END, rowid LIMIT 1"),
              {indicator.trimmed()})
      .toString();
}

}  // namespace qv::calc
