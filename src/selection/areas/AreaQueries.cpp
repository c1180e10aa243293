#include "selection/areas/AreaQueries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <algorithm>

namespace qv::areas {

namespace {

// " AND A.<filter>" when the data-exists condition is set.
QString FilterClause(const QString& dataExistsFilter, const char* joiner = " AND A.") {
  return dataExistsFilter.trimmed().isEmpty() ? QString() : QString::fromLatin1(joiner) + dataExistsFilter;
}

// Code prefixes compare without case, as the codes themselves do.
const char kPrefixMatch[] = "substr(A.AreaID, 1, ?) = ? COLLATE NOCASE";

// Appends the condition "A hangs directly under `parent`" (under the root for a blank one): its
// code begins with the parent's and no area of the table has a code between the two. An area
// whose intermediate levels are missing from the table thus hangs under its nearest ancestor
// that is there, rather than under nobody. Codes compare without case, as the column does.
void AppendChildOf(AreaQuery& q, const QString& parent) {
  const auto p = parent.size();
  q.sql += QStringLiteral("length(A.AreaID) > ?");
  q.parameters << p;
  if (p > 0) {
    q.sql += QStringLiteral(" AND ") + QString::fromLatin1(kPrefixMatch);
    q.parameters << p << parent;
  }
  // The code lengths of levels 1 to 9, each a possible ancestor between the two.
  q.sql += QStringLiteral(
      " AND NOT EXISTS (SELECT 1 FROM json_each('[3,6,9,12,15,18,21,24,27]') AS L INNER JOIN Area AS B"
      " ON B.AreaID = substr(A.AreaID, 1, L.value) COLLATE NOCASE"
      " WHERE L.value > ? AND L.value < length(A.AreaID))");
  q.parameters << p;
}

}  // namespace

QString JsonList(const QStringList& texts) {
  return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

QString JsonList(const QList<qint64>& numbers) {
  QJsonArray a;
  for (qint64 n : numbers) a.append(n);
  return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

AreaQuery ChildAreasQuery(const QString& parentId, const QString& dataExistsFilter) {
  AreaQuery q;
  q.sql = QStringLiteral("SELECT AreaGId, AreaID, AreaName, AreaNId FROM Area AS A WHERE ");
  AppendChildOf(q, parentId.trimmed());
  q.sql += FilterClause(dataExistsFilter) + QStringLiteral(" ORDER BY AreaName COLLATE LANGUAGE");
  return q;
}

AreaQuery AreasOfCodesQuery(const QStringList& codes) {
  return {QStringLiteral("SELECT AreaName, AreaID, AreaNId, AreaGId FROM Area WHERE AreaID IN "
                         "(SELECT value FROM json_each(?)) ORDER BY AreaName COLLATE LANGUAGE"),
          {JsonList(codes)}};
}

AreaQuery AreaNIdsOfCodesQuery(const QStringList& codes) {
  return {QStringLiteral("SELECT AreaNId FROM Area WHERE AreaID IN (SELECT value FROM json_each(?))"),
          {JsonList(codes)}};
}

QString MaxAreaLevelQuery() { return QStringLiteral("SELECT MAX(AreaLevel) FROM Area"); }

AreaQuery LevelAreasQuery(int levelIndex, const QString& nodeId, bool withData, const QString& dataExistsFilter) {
  AreaQuery q;
  q.sql = withData
              ? QStringLiteral("SELECT DISTINCT A.AreaNId FROM Area AS A INNER JOIN Data AS D ON A.AreaNId = D.AreaNId")
              : QStringLiteral("SELECT DISTINCT A.AreaNId FROM Area AS A");
  q.sql += QStringLiteral(" WHERE length(A.AreaID) = ?");
  q.parameters << LevelCodeLength(levelIndex);
  if (!nodeId.isEmpty()) {
    q.sql += QStringLiteral(" AND ") + QString::fromLatin1(kPrefixMatch);
    q.parameters << nodeId.size() << nodeId;
  }
  q.sql += FilterClause(dataExistsFilter);
  return q;
}

AreaQuery AutoSelectQuery(bool indicatorsConsidered, bool periodsConsidered, const QString& dataExistsFilter,
                          const QString* nodeId) {
  // Areas with a Data row for any chosen IUS (whatever its source) and any chosen period. The
  // step's own work, not the selection's data (core/SelectionData.h): the candidates for
  // _SelArea are read from Area, and a series counts whatever its source and Deleted flag.
  QString from = QStringLiteral(" FROM Area AS A INNER JOIN Data AS D ON A.AreaNId = D.AreaNId");
  if (indicatorsConsidered) from += QStringLiteral(" INNER JOIN _SelIUSNId AS IUS ON IUS.IUSNId = D.IUSNId");
  if (periodsConsidered) from += QStringLiteral(" INNER JOIN _SelTimePeriod AS T ON T.TimePeriodNId = D.TimePeriodNId");
  AreaQuery q;
  q.sql = QStringLiteral("SELECT DISTINCT A.AreaNId") + from;
  if (!nodeId) {
    q.sql += FilterClause(dataExistsFilter, " WHERE A.");
    return q;
  }
  // The areas the available list shows for that node.
  q.sql += QStringLiteral(" WHERE ");
  AppendChildOf(q, *nodeId);
  q.sql += FilterClause(dataExistsFilter);
  return q;
}

AreaQuery HierarchyQuery(const QString& areaId) {
  // The code itself and every prefix of it that is a whole number of levels shorter.
  QStringList codes{areaId};
  for (int n = static_cast<int>(areaId.size()) - 3; n >= 3; n -= 3) codes << areaId.left(n);
  return {QStringLiteral("SELECT AreaName, AreaID FROM Area WHERE AreaID IN (SELECT value FROM json_each(?)) "
                         "ORDER BY AreaID"),
          {JsonList(codes)}};
}

int VisibleLevelEntries(const QVariant& maxLevel) {
  bool ok = false;
  const int level = maxLevel.toInt(&ok);
  if (maxLevel.isNull() || !ok || level < 0) return 0;
  return std::min(level, 10);
}

LevelMenuStates LevelMenuStatesFor(int idLength, int dataExistsMode) {
  LevelMenuStates s{};
  for (bool& l : s.level) l = true;
  s.allEntry = dataExistsMode != 0;
  s.dataEntry = dataExistsMode != 2;
  if (idLength >= 3 && idLength <= 30 && idLength % 3 == 0) {
    for (int i = 0; i < idLength / 3; ++i) s.level[i] = false;
  }
  return s;
}

}  // namespace qv::areas
