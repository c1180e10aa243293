/*
 * Pairs the chosen indicators with the chosen subgroups and has the temp tables built from those
 * pairs, dropping them again on failure.
 */
#include "calculations/aggregate/LatestValues.h"

#include "platform/sql/Connection.h"

namespace qv::calc {

QString Placeholders(int n) {
  QStringList marks;
  // Zero or a negative n adds no mark and gives "()".
  for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
  return QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

bool CreateLatestValueTables(sql::Connection& cn, const QStringList& indicators, const QStringList& subgroups,
                              QString* error) {
  // Runs before the empty check, so a refused call also clears the tables of an earlier one.
  DropCalcTempTables(cn);
  if (indicators.isEmpty()) {
    if (error) *error = QStringLiteral("No indicator is chosen.");
    return false;
  }
  QList<CalcElement> elements;
  for (const QString& indicator : indicators) {
    // A null subgroup stands for all; the next loop then adds nothing. Two indicators with three
    // subgroups make six elements, with none two.
    if (subgroups.isEmpty()) elements << CalcElement{indicator.trimmed(), QString()};
    for (const QString& subgroup : subgroups) elements << CalcElement{indicator.trimmed(), subgroup.trimmed()};
  }
  const qv::Error made = CreateDistinctTempTables(cn, elements);
  if (!made.ok()) {
    if (error) *error = made.description;
    DropCalcTempTables(cn);
  }
  return made.ok();
}

}  // namespace qv::calc
