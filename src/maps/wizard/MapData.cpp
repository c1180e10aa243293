#include "maps/wizard/MapData.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <algorithm>

#include "core/Language.h"
#include "core/SelectionData.h"
#include "maps/classify/BoundFormat.h"
#include "platform/fs/Fs.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"

namespace qv::mapwizard {

namespace {

void Keep(Error& first, const sql::Connection& cn, const char* where) {
  if (first.ok()) {
    first = cn.LastError();
    first.procedure = QString::fromLatin1(where);
  }
}

// The Source column's expression over rows holding Source and SourceNId: the source's name;
// where selected sources share one name, the name followed by the source's identifier
// (SourceGId, else its number) in brackets, as the table and graph headings write it, so that
// the map's sources say which of the two an area's value came from.
QString SourceField(sql::Connection& cn) {
  sql::Recordset shared = cn.Query(QStringLiteral(
      "SELECT DISTINCT SourceNId, Source FROM _SelIUSNId WHERE Source IN (SELECT Source FROM _SelIUSNId GROUP BY "
      "Source HAVING Count(DISTINCT SourceNId) > 1) ORDER BY SourceNId"));
  if (!shared.IsOpen() || shared.Eof()) return QStringLiteral("Source");
  QString cases;
  for (; !shared.Eof(); shared.MoveNext()) {
    const QVariant nid = shared.Value(0);
    QString id =
        cn.Scalar(QStringLiteral("SELECT SourceGId FROM Source WHERE SourceNId = ?"), {nid}).toString().trimmed();
    if (id.isEmpty()) id = nid.toString();
    cases += QStringLiteral(" WHEN ") + sql::QuoteValue(nid) + QStringLiteral(" THEN ") +
             sql::QuoteValue(shared.Value(1).toString() + QStringLiteral(" (") + id + QLatin1Char(')'));
  }
  return QStringLiteral("CASE SourceNId") + cases + QStringLiteral(" ELSE Source END");
}

}  // namespace

QString ThemeSubtitle(const MapTheme& theme) {
  const QString unit = theme.ThemeUnit.trimmed(), subgroup = theme.ThemeSubgroup.trimmed();
  if (unit.isEmpty() && theme.ThemeIndicator.trimmed().isEmpty()) return QString();  // no theme yet
  const QString series = subgroup.isEmpty() ? GetString(QStringLiteral("MAP_ALL_SUBGROUPS")) : subgroup;
  return unit.isEmpty() ? series : unit + QStringLiteral(", ") + series;
}

Error Get_Data(sql::Connection& cn, MapTheme& theme, const DataFilter& dataFilter, const QString& mapsFolder,
               MapFileTable& maps) {
  ThemeValues values;
  values.theme = theme;
  ReadThemeValues(cn, dataFilter, values);
  return WriteThemeValues(cn, values, theme, mapsFolder, maps);
}

namespace {
// The theme's rows as read, before one per area is kept: a table of the reading connection's
// own, never the working database's _MapData, which only the window's connection writes.
const QString kReadTable = QStringLiteral("temp._MapDataRead");
}  // namespace

Error ReadThemeValues(sql::Connection& cn, const DataFilter& dataFilter, ThemeValues& values) {
  Error& first = values.error;
  first = Error();
  values.rows.clear();
  values.rowsRead = false;
  MapTheme& theme = values.theme;
  if (!theme.ThemeChosen) {
    // The indicator, unit and subgroup of the first data row of the selection: one series, so
    // no two areas show different subgroups under one title.
    const SelectionStatement firstRow =
        SelectionDataQuery(QStringLiteral("IUS.Indicator, IUS.Unit, IUS.Subpop")).Filter(dataFilter).Statement();
    sql::Recordset rs = cn.Query(firstRow.sql + QStringLiteral(" LIMIT 1"), firstRow.bindings);
    theme.ThemeSubgroup.clear();
    if (!rs.IsOpen()) {
      Keep(first, cn, "Get_Data");
    } else if (!rs.Eof()) {
      theme.ThemeIndicator = rs.Value(0).toString();
      theme.ThemeUnit = rs.Value(1).toString();
      theme.ThemeSubgroup = rs.Value(2).toString().trimmed();
    }
  }

  const QString subgroup = theme.ThemeSubgroup.trimmed();
  SelectionStatement insert = MapDataInsert(!subgroup.isEmpty(), dataFilter, true);
  theme.areasOfSeveralSources = 0;
  const QString into = QStringLiteral("INSERT INTO _MapData ");
  if (!insert.sql.startsWith(into)) {
    if (first.ok())
      first = Error(kErrApplication, QStringLiteral("no table for the theme's rows"), QStringLiteral("Get_Data"));
    return first;
  }
  insert.sql.replace(0, into.size(), QStringLiteral("INSERT INTO ") + kReadTable + QLatin1Char(' '));
  insert.bindings.insert(QStringLiteral(":indicator"), theme.ThemeIndicator.trimmed());
  insert.bindings.insert(QStringLiteral(":unit"), theme.ThemeUnit.trimmed());
  if (!subgroup.isEmpty()) insert.bindings.insert(QStringLiteral(":subgroup"), subgroup);
  // The table takes _MapData's columns and the source's number; its rowid keeps the order the
  // rows were read in. Values are written as the program shows numbers ("3", not "3.0"), so
  // their decimals count.
  const bool read =
      cn.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + kReadTable) &&
      cn.Execute(QStringLiteral("CREATE TABLE ") + kReadTable + QStringLiteral(" AS SELECT ") +
                 SelectionDataQuery::kMapDataColumns + QStringLiteral(", 0 AS SourceNId FROM main._MapData WHERE 0")) &&
      cn.Execute(insert.sql, insert.bindings);
  if (read) {
    // Areas whose latest period has values of more than one source: the map keeps one.
    const QString severalSources = QStringLiteral(
        "WITH latest AS (SELECT TRIM(AreaID) AS a, MAX(TimePeriod COLLATE NOCASE) AS t FROM %1 GROUP BY "
        "TRIM(AreaID) COLLATE NOCASE) SELECT COUNT(*) FROM latest WHERE (SELECT COUNT(DISTINCT SourceNId) "
        "FROM %1 r WHERE TRIM(r.AreaID) = latest.a COLLATE NOCASE AND r.TimePeriod = latest.t COLLATE "
        "NOCASE) > 1");
    theme.areasOfSeveralSources = cn.Scalar(severalSources.arg(kReadTable)).toInt();
    // One row per area code (compared as every map look-up compares codes: trimmed, without
    // case): the greatest time period (without case, as _MapData compares it), the first read
    // among equals; of rows read alike but for their source's number (sources of one name), the
    // lowest number. `g` is the first row of each run of rows read alike.
    QString columns = SelectionDataQuery::kMapDataColumns;
    columns.replace(QStringLiteral(" Source,"), QLatin1Char(' ') + SourceField(cn) + QLatin1Char(','));
    const QString keep = QStringLiteral(
        "SELECT %2 FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY TRIM(AreaID) COLLATE NOCASE ORDER BY TimePeriod "
        "COLLATE NOCASE DESC, g, SourceNId, i) AS n FROM (SELECT *, rowid AS i, MIN(rowid) OVER (PARTITION BY "
        "TimePeriod, AreaID, AreaName, [Indicator], SubPop, Unit, Source) AS g FROM %1)) WHERE n = 1 ORDER BY i");
    sql::Statement kept = cn.Prepare(keep.arg(kReadTable, columns));
    while (kept.IsValid() && kept.Next()) {
      QVariantList row;
      row.reserve(kept.ColumnCount());
      for (int c = 0; c < kept.ColumnCount(); ++c) row << kept.Value(c);
      values.rows.push_back(std::move(row));
    }
    values.rowsRead = kept.IsValid() && kept.LastError().ok();
    if (!values.rowsRead && first.ok()) {
      first = kept.IsValid() ? kept.LastError() : cn.LastError();
      first.procedure = QStringLiteral("Get_Data");
    }
  } else {
    Keep(first, cn, "Get_Data");
  }
  // Stopped on the way, the table may stay; the next read drops it first.
  cn.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + kReadTable);
  if (!values.rowsRead) values.rows.clear();
  return first;
}

Error WriteThemeValues(sql::Connection& cn, const ThemeValues& values, MapTheme& theme, const QString& mapsFolder,
                       MapFileTable& maps) {
  Error first = values.error;
  theme = values.theme;
  if (values.rowsRead) {
    sql::Transaction guard(cn);
    bool filled = cn.Execute("DELETE FROM _MapData");
    const int columns = int(SelectionDataQuery::kMapDataColumns.count(QLatin1Char(','))) + 1;
    QStringList marks;
    for (int c = 0; c < columns; ++c) marks << QStringLiteral("?");
    sql::Statement add = cn.Prepare(QStringLiteral("INSERT INTO _MapData (") + SelectionDataQuery::kMapDataColumns +
                                    QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    filled = filled && add.IsValid();
    for (size_t i = 0; filled && i < values.rows.size(); ++i) {
      add.Reset();
      filled = add.BindAll(values.rows[i]) && add.Execute();
    }
    if ((!filled || !guard.Commit()) && first.ok()) {
      first = add.IsValid() && !add.LastError().ok() ? add.LastError() : cn.LastError();
      first.procedure = QStringLiteral("Get_Data");
    }
  }

  const Error maps_ = Collect_Maps_As_Per_Data(cn, theme, mapsFolder, maps);
  if (first.ok()) first = maps_;
  return first;
}

QString ResolveMapFile(const QString& name, const QString& mapsFolder) {
  const QString n = name.trimmed();
  if (n.isEmpty() || n == QLatin1String(".") || n.contains(QLatin1String("..")) || n.contains(QLatin1Char('/')) ||
      n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char('*')) || n.contains(QLatin1Char('?')) ||
      n.contains(QLatin1Char(':')) || mapsFolder.isEmpty())
    return QString();
  const QString file = n.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive) ? n : n + QStringLiteral(".shp");
  const QString path = fs::ResolvePath(mapsFolder + QLatin1Char('/') + file);
  if (!fs::FileExists(path)) return QString();
  const QFileInfo info(path);
  // Only a file directly inside the maps folder.
  if (QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(QFileInfo(fs::ResolvePath(mapsFolder)).absoluteFilePath()))
    return QString();
  return info.fileName();
}

Error Collect_Maps_As_Per_Data(sql::Connection& cn, MapTheme& theme, const QString& mapsFolder, MapFileTable& maps) {
  if (theme.ThemeChosen) return {};
  maps.assign(1, MapFileRow{});
  sql::Recordset rs = cn.Query(
      "SELECT DISTINCT MapFile, AreaLevel FROM _SelArea ORDER BY AreaLevel, MapFile COLLATE NOCASE");
  if (!rs.IsOpen()) {
    Error e = cn.LastError();
    e.procedure = QStringLiteral("Collect_Maps_As_Per_Data");
    return e;
  }
  if (rs.Eof()) return Error(3021, QStringLiteral("No current record."), QStringLiteral("Collect_Maps_As_Per_Data"));
  maps.clear();
  // One row per map file, whatever the spelling the areas give it ("World", "world.SHP"): the
  // file as found in the maps folder, else the name as given, compared without case.
  QHash<QString, size_t> rowOf;
  std::vector<int> levels;         // in level order
  QSet<int> levelsWithMap;
  QString deepest;
  for (; !rs.Eof(); rs.MoveNext()) {
    const int level = rs.Value(1).toInt();
    if (levels.empty() || levels.back() != level) levels.push_back(level);
    const QString name = rs.Value(0).toString().trimmed();
    if (name.isEmpty()) continue;
    levelsWithMap.insert(level);
    const QString found = ResolveMapFile(name, mapsFolder);
    QString file = found.isEmpty() ? name : found;
    if (found.isEmpty() && !file.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) file += QStringLiteral(".shp");
    const QString key = file.toUpper();
    auto at = rowOf.constFind(key);
    if (at == rowOf.constEnd()) {
      at = rowOf.insert(key, maps.size());
      maps.push_back({found.isEmpty() ? name : found, found.isEmpty() ? QString() : mapsFolder, {}});
    }
    std::vector<int>& served = maps[at.value()].levels;
    if (served.empty() || served.back() != level) served.push_back(level);
    deepest = maps[at.value()].file;
  }
  // A level none of whose areas names a map file: one row without a file, in its level's place.
  for (const int level : levels) {
    if (levelsWithMap.contains(level)) continue;
    const auto before = std::find_if(maps.begin(), maps.end(),
                                     [level](const MapFileRow& r) { return !r.levels.empty() && r.levels.front() > level; });
    maps.insert(before, MapFileRow{QString(), QString(), {level}});
  }
  if (!deepest.isEmpty()) theme.BaseMapFile = deepest;
  return {};
}

std::optional<int> SetDecimal(sql::Connection& cn) {
  const QVariant v = cn.Scalar(
      "SELECT MAX(length(DataValue) - instr(DataValue, '.')) FROM _MapData WHERE instr(DataValue, '.') > 0");
  if (v.isNull()) return std::nullopt;
  return v.toInt();
}

Error RoundDataValues(sql::Connection& cn, int decimals) {
  sql::Recordset rs =
      cn.Query("SELECT DISTINCT Original_DataValue FROM _MapData WHERE DataValue IS NOT NULL");
  if (!rs.IsOpen()) return cn.LastError();
  sql::Transaction guard(cn);
  sql::Statement update = cn.Prepare("UPDATE _MapData SET DataValue = ? WHERE Original_DataValue = ?");
  if (!update.IsValid()) return cn.LastError();
  for (; !rs.Eof(); rs.MoveNext()) {
    const QVariant original = rs.Value(0);
    const std::optional<double> v = sql::vb::ParseNumber(original.toString());
    if (!v) continue;
    const QString rounded = sql::vb::CStr(classify::RoundHalfEven(*v, decimals));
    update.Reset();
    if (!update.BindAll(QVariantList{rounded, original}) || !update.Execute()) return update.LastError();
  }
  if (!guard.Commit()) return cn.LastError();
  return {};
}

std::vector<double> ReadMapValues(sql::Connection& cn) {
  std::vector<double> values;
  sql::Statement st = cn.Prepare("SELECT DataValue FROM _MapData WHERE DataValue IS NOT NULL");
  while (st.IsValid() && st.Next()) {
    if (const std::optional<double> v = sql::vb::ParseNumber(st.Value(0).toString())) values.push_back(*v);
  }
  std::sort(values.begin(), values.end());
  return values;
}

std::vector<double> ReadMapValues(sql::Connection& cn, const std::vector<QString>& mapCodes) {
  QSet<QString> onMap;
  for (const QString& code : mapCodes)
    if (!code.isEmpty()) onMap.insert(code);
  std::vector<double> values;
  sql::Statement st = cn.Prepare("SELECT AreaID, DataValue FROM _MapData WHERE DataValue IS NOT NULL");
  while (st.IsValid() && st.Next()) {
    if (!onMap.contains(mapcontrol::AreaCodeKey(st.Value(0).toString()))) continue;
    if (const std::optional<double> v = sql::vb::ParseNumber(st.Value(1).toString())) values.push_back(*v);
  }
  std::sort(values.begin(), values.end());
  return values;
}

}  // namespace qv::mapwizard
