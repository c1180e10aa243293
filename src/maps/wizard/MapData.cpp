#include "maps/wizard/MapData.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

#include <algorithm>

#include "maps/classify/BoundFormat.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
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

}  // namespace

Error Get_Data(sql::Connection& cn, MapTheme& theme, const QString& dataFilter, const QString& mapsFolder,
               MapFileTable& maps) {
  Error first;
  if (!theme.ThemeChosen) {
    // The indicator and unit of the first data row of the selection.
    sql::Recordset rs = cn.Query(
        "SELECT IUS.Indicator, IUS.Unit FROM ((_SelIUSNId AS IUS INNER JOIN Data AS D ON (IUS.IUSNId = D.IUSNId) AND "
        "(IUS.SourceNId = D.SourceNId)) INNER JOIN _SelArea AS A ON D.AreaNId = A.AreaNId) "
        "INNER JOIN _SelTimePeriod AS T ON D.TimePeriodNId = T.TimePeriodNId WHERE IUS.Deleted = 0 " +
        dataFilter + " LIMIT 1");
    theme.ThemeSubgroup.clear();
    if (!rs.IsOpen()) {
      Keep(first, cn, "Get_Data");
    } else if (!rs.Eof()) {
      theme.ThemeIndicator = rs.Value(0).toString();
      theme.ThemeUnit = rs.Value(1).toString();
    }
  }

  {
    sql::Transaction guard(cn);
    const QString subgroup = theme.ThemeSubgroup.trimmed();
    QVariantList params{theme.ThemeIndicator.trimmed()};
    if (!subgroup.isEmpty()) params << subgroup;
    params << theme.ThemeUnit.trimmed();
    // Values are written as the program shows numbers ("3", not "3.0"), so their decimals count.
    const bool filled =
        cn.Execute("DELETE FROM _MapData") &&
        cn.Execute(
            "INSERT INTO _MapData (TimePeriod, AreaID, AreaName, [Indicator], SubPop, DataValue, Unit, Source, Style, "
            "BreakValue, [Label], [Color], AdvancedLabels, [Size], Original_DataValue) "
            "SELECT T.TimePeriod, A.AreaId, A.AreaName, IUS.Indicator, IUS.SubPop, "
            "CASE WHEN D.Datavalue IS NULL THEN NULL ELSE CStr(D.Datavalue) END, IUS.Unit, IUS.Source, 0, 0, '', 0, '', "
            "0, CASE WHEN D.Datavalue IS NULL THEN NULL ELSE CStr(D.Datavalue) END "
            "FROM _SelIUSNId AS IUS INNER JOIN (_SelArea AS A INNER JOIN (Data AS D INNER JOIN _SelTimePeriod "
            "AS T ON D.TimePeriodNId = T.TimePeriodNId) ON A.AreaNId = D.AreaNId) ON (IUS.IUSNId = D.IUSNId) "
            "AND (IUS.SourceNId = D.SourceNId) WHERE IUS.Indicator = ? " +
                QString(subgroup.isEmpty() ? "" : "AND IUS.Subpop = ? ") + "AND IUS.Unit = ? AND IUS.Deleted = 0 " +
                dataFilter +
                " ORDER BY T.TimePeriod, A.AreaId, A.AreaName, IUS.Indicator, IUS.Subpop, IUS.Unit, IUS.Source",
            params) &&
        // One row per area code (compared exactly): the greatest time period, the first inserted
        // among equals.
        cn.Execute(
            "DELETE FROM _MapData WHERE _MapDataID IN (SELECT _MapDataID FROM (SELECT _MapDataID, ROW_NUMBER() OVER "
            "(PARTITION BY AreaID COLLATE BINARY ORDER BY TimePeriod DESC, _MapDataID) AS n FROM _MapData) "
            "WHERE n > 1)");
    if (!filled || !guard.Commit()) Keep(first, cn, "Get_Data");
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
  for (; !rs.Eof(); rs.MoveNext()) {
    MapFileRow row;
    const QString name = rs.Value(0).toString().trimmed();
    if (!name.isEmpty()) {
      const QString found = ResolveMapFile(name, mapsFolder);
      row.file = found.isEmpty() ? name : found;
      if (!found.isEmpty()) row.folder = mapsFolder;
    }
    maps.push_back(row);
  }
  for (auto it = maps.rbegin(); it != maps.rend(); ++it) {
    if (!it->file.isEmpty()) {
      theme.BaseMapFile = it->file;
      break;
    }
  }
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

}  // namespace qv::mapwizard
