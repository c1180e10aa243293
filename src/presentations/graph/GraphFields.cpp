// Field placement and the graph crosstab.
#include "presentations/graph/GraphFields.h"

#include "core/CrosstabKeys.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/SelectionData.h"
#include "platform/sql/Connection.h"
#include "presentations/layouts/FieldSplittingCells.h"
#include "presentations/layouts/SourceHeading.h"

namespace qv::graph {

const std::array<GraphField, 7> kGraphFields = {{
    {"T.TimePeriod", "Comm_Time", "T.TIMEPERIOD", "TIMEPERIOD"},
    {"A.AreaId", "Comm_Area Id", "A.AreaId", "AREAID"},
    {"A.AreaName", "Comm_Area Name", "A.AreaName", "AREANAME"},
    {"IUS.[Indicator]", "Comm_Indicator", "IUS.[Indicator]", "INDICATOR"},
    {"IUS.Subpop", "Subpop", "IUS.Subpop", "SUBPOP"},
    {"IUS.Unit", "Comm_Unit", "IUS.Unit", "UNIT"},
    {"IUS.Source", "Comm_Source", "IUS.Source", "SOURCE"},
}};

namespace {

enum Field { kTime, kAreaId, kAreaName, kIndicator, kSubpop, kUnit, kSource };

QString Caption(int field) { return GetString(QString::fromLatin1(kGraphFields[size_t(field)].captionKey)); }

AxisItem AutoItem(int field) { return {QString::fromLatin1(kGraphFields[size_t(field)].autoKey), Caption(field)}; }

// Removes the first available item whose text is `text`, case and all.
void RemoveAvailableField(AxisPlacement& p, const QString& text) {
  for (qsizetype i = 0; i < p.available.size(); ++i) {
    if (p.available[i].text == text) {
      p.available.removeAt(i);
      return;
    }
  }
}

}  // namespace

int GraphFieldIndex(const QString& key) {
  const QString k = key.trimmed();
  for (size_t i = 0; i < kGraphFields.size(); ++i)
    if (k.compare(QLatin1String(kGraphFields[i].key), Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

SelectionStatement SelectionJoins(const DataFilter& filter) { return SelectionDataQuery().Filter(filter).Source(); }

AxisPlacement AllFieldsAvailable() {
  AxisPlacement p;
  for (size_t i = 0; i < kGraphFields.size(); ++i)
    p.available.push_back({QString::fromLatin1(kGraphFields[i].key), Caption(int(i))});
  return p;
}

qv::Result<bool> FieldHasManyValues(sql::Connection& cn, const QString& field, const DataFilter& filter) {
  // Only the count of distinct values matters: two are enough to tell.
  const SelectionStatement joins = SelectionJoins(filter);
  sql::Recordset rs = cn.Query("SELECT DISTINCT " + field + joins.sql + " LIMIT 2", joins.bindings);
  if (!rs.IsOpen()) return qv::Error(cn.LastError());
  return rs.RecordCount() > 1;
}

AxisPlacement FillDefaultAxes(sql::Connection& cn, const DataFilter& filter) {
  AxisPlacement p = AllFieldsAvailable();
  // The fields are asked in turn over the same tables: the first that cannot be read is told,
  // and the rest are not asked, so the user sees one box.
  bool unread = false;
  const auto many = [&](const QString& field) {
    if (unread) return false;
    const qv::Result<bool> m = FieldHasManyValues(cn, field, filter);
    if (m.ok()) return m.value();
    unread = true;
    ReportFailure({m.error(), QStringLiteral("FieldHasManyValues"), QStringLiteral("GRAPH FIELDS NOT READ")});
    return false;
  };
  const bool area = many(QStringLiteral("A.AreaID"));
  const bool indicator = many(QStringLiteral("IUS.[Indicator]"));
  const bool subpop = many(QStringLiteral("IUS.Subpop"));
  const bool unit = many(QStringLiteral("IUS.Unit"));
  const bool time = many(QStringLiteral("T.TimePeriod"));
  // Two sources of one name are two sources.
  const bool source = many(layouts::SourceHeading(cn));
  QList<int> x, y;
  if (area) x << kAreaId << kAreaName;
  if (time) x << kTime;
  if (source) x << kSource;
  if (x.isEmpty()) x << kAreaId << kAreaName;
  if (indicator) y << kIndicator;
  if (unit) y << kUnit;
  if (subpop) y << kSubpop;
  for (int f : x) {
    RemoveAvailableField(p, Caption(f));
    p.x.push_back(AutoItem(f));
  }
  for (int f : y) {
    RemoveAvailableField(p, Caption(f));
    p.y.push_back(AutoItem(f));
  }
  return p;
}

bool MultipleExists(sql::Connection& cn, const QString& key, const DataFilter& filter, bool withAreaName,
                    qv::Error* unread) {
  // Group by every other field (the area as a whole when the identifier is tested, unless the
  // name stays in the grouping to find areas that share it).
  // Two sources of one name are grouped apart, as the headings show them.
  QStringList group;
  const QString k = key.trimmed().toLower();
  for (const char* f :
       {"T.TimePeriod", "IUS.[Indicator]", "IUS.Source", "A.AreaId", "A.AreaName", "IUS.Unit", "IUS.Subpop"}) {
    const QString g = QString::fromLatin1(f).toLower();
    if (g == k) continue;
    if (k == QLatin1String("a.areaid") && g == QLatin1String("a.areaname") && !withAreaName) continue;
    group << (g == QLatin1String("ius.source") ? layouts::SourceHeading(cn) : g);
  }
  const SelectionStatement joins = SelectionJoins(filter);
  sql::Recordset rs = cn.Query("SELECT Count(" + key + ") AS CoutField" + joins.sql + " GROUP BY " + group.join(',') +
                                   " ORDER BY Count(" + key + ") DESC LIMIT 1",
                               joins.bindings);
  if (!rs.IsOpen()) {
    if (unread && unread->ok()) *unread = qv::Error(cn.LastError());
    return true;
  }
  if (rs.Eof()) return true;
  return rs.Value(0).toLongLong() > 1;
}

namespace {

// While the placed fields leave several data rows in one cell, the first unplaced field that
// tells them apart joins the row headings; never the area name, for which the identifier stands.
void AddFieldsThatVaryTogether(sql::Connection& cn, FieldPlacement& codes, const DataFilter& filter) {
  const SelectionStatement joins = SelectionJoins(filter);
  QStringList keys;
  for (size_t i = 0; i < codes.size(); ++i)
    keys << (int(i) == kSource ? layouts::SourceHeading(cn) : QString::fromLatin1(kGraphFields[i].key));
  for (;;) {
    std::vector<bool> placed;
    for (const QString& code : codes) placed.push_back(code != QLatin1String("U"));
    const int added =
        layouts::FieldSplittingCells(cn, joins, keys, placed, kAreaName, QStringLiteral("MultipleExists"));
    if (added < 0) return;
    codes[static_cast<size_t>(added)] = QStringLiteral("R");
  }
}

}  // namespace

FieldPlacement Build_Records(sql::Connection& cn, const QStringList& xKeys, const QStringList& yKeys,
                             const DataFilter& filter, qv::Error* unread) {
  FieldPlacement codes;
  codes.fill(QStringLiteral("U"));
  for (const QString& k : yKeys) {
    const int f = GraphFieldIndex(k);
    if (f >= 0) codes[size_t(f)] = QStringLiteral("C");
  }
  for (const QString& k : xKeys) {
    const int f = GraphFieldIndex(k);
    if (f >= 0) codes[size_t(f)] = QStringLiteral("R");
  }
  for (int i = 0; i < 7; ++i) {
    if (codes[size_t(i)] != QLatin1String("U") || i == kAreaName) continue;
    // The area identifier stands for the area while its name is unplaced. With the name in the
    // row headings it is tested beside the name, so two areas of one name that would share a
    // row add the identifier to the rows; the column headings already tell areas apart.
    const bool nameInRows = codes[kAreaName] == QLatin1String("R");
    if (i == kAreaId && codes[kAreaName] != QLatin1String("U") && !nameInRows) continue;
    if (MultipleExists(cn, QString::fromLatin1(kGraphFields[size_t(i)].key), filter, i == kAreaId && nameInRows,
                       unread))
      codes[size_t(i)] = QStringLiteral("R");
  }
  if (unread && !unread->ok()) return codes;
  AddFieldsThatVaryTogether(cn, codes, filter);
  return codes;
}

GraphQuery BuildCrosstabQuery(const QStringList& xKeys, const QStringList& yKeys, const FieldPlacement& placement,
                              bool showFootnotes, const DataFilter& filter, const QString& sourceHeading) {
  GraphQuery q;
  QString rowList;
  for (const QString& k : xKeys) {
    q.rowKeys << k;
    rowList += (rowList.isEmpty() ? QString() : QStringLiteral(",")) + k;
  }
  for (size_t i = 0; i < placement.size(); ++i) {
    if (placement[i] != QLatin1String("R")) continue;
    const QString key = QString::fromLatin1(kGraphFields[i].key);
    // The X-axis fields are there already, in whatever case they were written.
    if (rowList.toLower().contains(key.toLower())) continue;
    // An identifier added to tell areas of one name apart stands right inside the name, so
    // that each area's rows stay together under its name.
    qsizetype at = q.rowKeys.size();
    if (int(i) == kAreaId)
      for (qsizetype k = 0; k < q.rowKeys.size(); ++k)
        if (GraphFieldIndex(q.rowKeys[k]) == kAreaName) at = k + 1;
    q.rowKeys.insert(at, key);
    rowList += QStringLiteral(",") + key;
  }
  QStringList pivots;
  for (const QString& k : yKeys) {
    QString copy = k;
    const QVariant expr = GetCrosstabKeyField(copy);
    if (!expr.isValid() || expr.isNull()) continue;
    q.columnKeys << k;
    pivots << expr.toString();
  }
  q.columnFieldKeys = q.columnKeys.join(kKeySeparator);
  q.pivot = !pivots.isEmpty();
  // The source heads its rows as `sourceHeading` gives it, under the column name it has.
  q.groupRows = q.rowKeys;
  q.spec.rows = q.rowKeys;
  for (qsizetype i = 0; i < q.rowKeys.size() && !sourceHeading.isEmpty(); ++i)
    if (GraphFieldIndex(q.rowKeys[i]) == kSource) {
      q.groupRows[i] = sourceHeading;
      q.spec.rows[i] = sourceHeading + QStringLiteral(" AS Source");
    }
  q.spec.pivot = pivots.join(" || '" + kHeadingSeparator + "' || ");
  q.spec.value = showFootnotes ? QStringLiteral(
                                     "CASE WHEN D.FootNoteNId IS NULL OR D.FootNoteNId = 0 THEN D.Datavalue "
                                     "ELSE CStr(D.Datavalue) || '") +
                                     kHeadingSeparator + QStringLiteral("' || CStr(D.FootNoteNId) END")
                               : QStringLiteral("D.Datavalue");
  // The work tables give the numbers the value columns are named by.
  const SelectionStatement from = SelectionDataQuery()
                                      .Join(QStringLiteral("INNER JOIN _Unit AS U ON U.UnitGId = IUS.UnitGId"))
                                      .Join(QStringLiteral("INNER JOIN _Indicator AS I ON I.IndicatorGId = IUS.IndicatorGId"))
                                      .Join(QStringLiteral("INNER JOIN _Subpop AS SP ON SP.SubpopGId = IUS.SubpopGId"))
                                      .Filter(filter)
                                      .Source();
  q.spec.from = from.sql;
  q.spec.params = from.Params();
  return q;
}

sql::Recordset RunCrosstab(sql::Connection& cn, const GraphQuery& q) {
  if (q.rowKeys.isEmpty()) return sql::Recordset();
  if (q.pivot) return sql::Crosstab(cn, q.spec);
  const QString rows = q.groupRows.join(',');
  return cn.Query("SELECT " + q.spec.rows.join(',') + ", First(" + q.spec.value + ") AS [Data Value]" + q.spec.from +
                      " GROUP BY " + rows + " ORDER BY " + rows,
                  q.spec.params);
}

}  // namespace qv::graph
