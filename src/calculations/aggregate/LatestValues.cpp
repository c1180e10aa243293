#include "calculations/aggregate/LatestValues.h"

#include "platform/sql/Connection.h"
#include "platform/sql/SelectInto.h"

namespace qv::calc {

QString Placeholders(int n) {
  QStringList marks;
  for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
  return QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

namespace {

// Keeps the rows of `from` whose `column` is the greatest of their area, indicator and subgroup.
// A row whose value is Null never equals the greatest and drops out.
bool KeepGreatest(sql::Connection& cn, const QString& from, const QString& into, const QString& column,
                  const QString& extra) {
  // The index makes the correlated lookup one seek per row instead of a scan.
  if (!cn.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Key ON %1 (AreaId, [Indicator], Subpop)").arg(from)))
    return false;
  return sql::SelectInto(cn, into,
                         QStringLiteral("SELECT pt.*%1 FROM %2 pt WHERE pt.%3 = (SELECT Max(pt1.%3) FROM %2 pt1 WHERE "
                                        "pt.AreaId = pt1.AreaId AND pt.[Indicator] = pt1.[Indicator] AND "
                                        "pt.Subpop = pt1.Subpop)")
                             .arg(extra, from, column));
}

}  // namespace

void DropCalcTempTables(sql::Connection& cn) {
  for (const char* table : {"CalcTemp", "CalcTempNew", "CalcTempNew1", "CalcTempNew2", "CalcTempNew3"})
    cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
}

bool CreateDistinctTempTables(sql::Connection& cn, const QStringList& indicators, const QStringList& subgroups,
                              QString* error) {
  DropCalcTempTables(cn);
  QVariantList params;
  for (const QString& name : indicators) params << name.trimmed();
  QString select = QStringLiteral("SELECT * FROM _Data d1 WHERE d1.[Indicator] IN %1").arg(Placeholders(int(indicators.size())));
  if (!subgroups.isEmpty()) {
    select += QStringLiteral(" AND d1.Subpop IN %1").arg(Placeholders(int(subgroups.size())));
    for (const QString& name : subgroups) params << name.trimmed();
  }
  const bool ok = !indicators.isEmpty() && sql::SelectInto(cn, QStringLiteral("CalcTemp"), select, params) &&
                  KeepGreatest(cn, QStringLiteral("CalcTemp"), QStringLiteral("CalcTempNew"), QStringLiteral("TimePeriod"), {}) &&
                  KeepGreatest(cn, QStringLiteral("CalcTempNew"), QStringLiteral("CalcTempNew1"), QStringLiteral("[Source]"), {}) &&
                  KeepGreatest(cn, QStringLiteral("CalcTempNew1"), QStringLiteral("CalcTempNew2"), QStringLiteral("[Unit]"),
                               QStringLiteral(", 0.0 AS Calculate_1"));
  if (!ok) {
    if (error) *error = indicators.isEmpty() ? QStringLiteral("No indicator is chosen.") : cn.LastError().description;
    DropCalcTempTables(cn);
  }
  return ok;
}

}  // namespace qv::calc
