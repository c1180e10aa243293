#include "calculations/aggregate/SubtotalRollup.h"

#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/SelectInto.h"
#include "platform/sql/Transaction.h"

namespace qv::calc {

int SubtotalTopLevel(const QList<bool>& ticked, int dataLevel) {
  for (int level = 1; level <= dataLevel - 2 && level <= ticked.size(); ++level)
    if (ticked[level - 1]) return level;
  return 0;
}

QList<int> SubtotalLevelLengths(const QList<bool>& ticked, const QList<bool>& enabled) {
  QList<int> lengths;
  for (int i = 0; i < ticked.size() && i < enabled.size(); ++i) {
    if (!enabled[i]) break;
    if (ticked[i]) lengths << 3 * (i + 1);
  }
  return lengths;
}

namespace {

// One level of parents from the child rows of `from` whose code has `childLength` characters:
// per parent and subgroup the sum of the children's values, with the period, unit and source of
// the first child by area code, in one statement.
bool FormLevel(sql::Connection& cn, const QString& from, const QString& indicator, int childLength, qint64* added) {
  // With MIN() the plain columns of a group come from the row holding the least code, so the
  // period, unit, source and the parent's code are those of the first child; the name is looked
  // up once per parent. An exact match of the indicator is tried first: it costs far less than
  // the comparison without case, which then decides only the rest. The built-in two-argument
  // trim() strips blanks as Trim does, without a call into our own functions per value.
  const QString parent = QStringLiteral("substr(d.AreaId, 1, %1)").arg(childLength - 3);
  const QString sql = QStringLiteral(
      "INSERT INTO SubWiz (AreaId, AreaName, [Indicator], Subpop, TimePeriod, Unit, Source, DataValue) "
      "SELECT substr(MIN(d.AreaId), 1, %2), (SELECT A.AreaName FROM Area A WHERE A.AreaId = %3), ?, "
      "trim(d.Subpop, ' '), trim(d.TimePeriod, ' '), trim(d.Unit, ' '), trim(d.Source, ' '), SUM(d.DataValue) "
      "FROM %1 d WHERE (d.[Indicator] = ? COLLATE BINARY OR d.[Indicator] = ?) AND length(d.AreaId) = ? "
      "GROUP BY %3 COLLATE NOCASE, d.Subpop "
      "HAVING trim(%3, ' ') <> '' AND SUM(d.DataValue) IS NOT NULL "
      "ORDER BY %3 COLLATE NOCASE, d.Subpop")
                          .arg(from)
                          .arg(childLength - 3)
                          .arg(parent);
  return cn.Execute(sql, {indicator, indicator, indicator, childLength}, added);
}

}  // namespace

bool BuildSubWiz(sql::Connection& cn, const SubtotalRun& run, SubtotalOutcome* outcome, QString* error) {
  const QString indicator = run.indicator.trimmed();
  SubtotalOutcome out;
  sql::Transaction changes(cn);
  bool ok = changes.IsOpen() && cn.Execute(QStringLiteral("DROP TABLE IF EXISTS SubWiz")) &&
            sql::CreateTableLike(cn, QStringLiteral("_Data"), QStringLiteral("SubWiz"), false);
  qint64 added = 0;
  // Level D - 1 from the data's own level.
  ok = ok && run.dataLevel >= 2 && FormLevel(cn, QStringLiteral("CalcTempNew2"), indicator, 3 * run.dataLevel, &added);
  out.rows += int(added);
  if (ok && added > 0) {
    sql::Recordset last = cn.Query(
        QStringLiteral("SELECT Unit, Source FROM SubWiz WHERE length(AreaId) = ? ORDER BY rowid DESC LIMIT 1"),
        {3 * (run.dataLevel - 1)});
    if (last.IsOpen() && !last.Eof()) {
      out.unit = last.Value(0).toString().trimmed();
      out.source = last.Value(1).toString().trimmed();
    }
  }
  // Each higher level once, from the level just below it.
  if (run.topLevel >= 1)
    for (int level = run.dataLevel - 2; ok && level >= run.topLevel; --level) {
      ok = FormLevel(cn, QStringLiteral("SubWiz"), indicator, 3 * (level + 1), &added);
      out.rows += int(added);
    }
  ok = ok && changes.Commit();
  if (!ok) {
    if (error)
      *error = run.dataLevel < 2 ? QStringLiteral("The data have no level above them.") : cn.LastError().description;
    return false;
  }
  if (outcome) *outcome = out;
  return true;
}

}  // namespace qv::calc
