// The time period step's SQL (see TimeQueries.h).
#include "selection/time/TimeQueries.h"

#include <QStringList>

namespace qv::timequeries {

namespace {

// The FROM piece of the auto selection by what restricts it.
QString AutoSelectFrom(bool indicators, bool areas) {
  // Both flags are tested together first, since either single test below would also match and lose
  // the other restriction. A Data row counts only when its IUSNId and its AreaNId are both
  // selected.
  if (indicators && areas)
    return QStringLiteral(
        " FROM _SelIUSNId AS IUS INNER JOIN (TimePeriod AS T INNER JOIN (_SelArea AS A INNER JOIN Data AS D ON "
        "A.AreaNId = D.AreaNId) ON T.TimePeriodNId = D.TimePeriodNId) ON IUS.IUSNId = D.IUSNId ");
  if (indicators)
    return QStringLiteral(
        " FROM _SelIUSNId AS IUS INNER JOIN (TimePeriod AS T INNER JOIN Data AS D ON T.TimePeriodNId = "
        "D.TimePeriodNId) ON IUS.IUSNId = D.IUSNId ");
  if (areas)
    return QStringLiteral(
        " FROM _SelArea AS A INNER JOIN (TimePeriod AS T INNER JOIN Data AS D ON T.TimePeriodNId = "
        "D.TimePeriodNId) ON A.AreaNId = D.AreaNId ");
  return QStringLiteral(" FROM TimePeriod AS T INNER JOIN Data AS D ON T.TimePeriodNId = D.TimePeriodNId ");
}

QString DataExistsCondition(const QString& filter) {
  // The filter follows "T." directly, so it must begin with a column of TimePeriod, and the query
  // before it must use the alias T. A filter "X = 1" gives " WHERE T.X = 1".
  return filter.isEmpty() ? QString() : QStringLiteral(" WHERE T.") + filter;
}

}  // namespace

QString AvailablePeriods(const QString& dataExistsFilter) {
  return QStringLiteral("SELECT TimePeriodNId,TimePeriod FROM TimePeriod As T ") + DataExistsCondition(dataExistsFilter);
}

QString SelectedPeriods() { return QStringLiteral("SELECT TimePeriodNId, TimePeriod FROM _SelTimePeriod"); }

QString InsertSelectedPeriod() {
  // The marks are filled by position: the identifier first, then the text.
  return QStringLiteral("INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) Values (?, ?)");
}

QString ClearSelectedPeriods() { return QStringLiteral("DELETE FROM _SelTimePeriod"); }

QString DeleteSelectedPeriods(int count) {
  QStringList marks;
  // One mark for each identifier: a count of 3 gives "In (?,?,?)", and the caller must bind
  // exactly that many values.
  for (int i = 0; i < count; ++i) marks << QStringLiteral("?");
  return QStringLiteral("DELETE FROM _SelTimePeriod WHERE TimePeriodNId In (") + marks.join(QLatin1Char(',')) +
         QStringLiteral(")");
}

QString AnySelectedIndicator() { return QStringLiteral("SELECT IUSNId FROM _SelIUSNId"); }

QString AnySelectedArea() { return QStringLiteral("SELECT AreaNId FROM _SelArea"); }

QString PeriodsWithData(bool indicators, bool areas, const QString& dataExistsFilter) {
  // DISTINCT is needed because a period joins to every Data row it has. No order is set here.
  return QStringLiteral("SELECT DISTINCT T.TimePeriodNId, T.TimePeriod ") + AutoSelectFrom(indicators, areas) +
         DataExistsCondition(dataExistsFilter);
}

}  // namespace qv::timequeries
