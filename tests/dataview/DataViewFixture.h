// The sample database (or another of the data folder) opened as the program opens it, the
// English texts loaded, and a selection made the way the selection steps write it (names copied
// into _SelIUSNId).
#pragma once

#include <QStringList>

#include "core/Database.h"
#include "core/Language.h"
#include "core/SelectionData.h"
#include "core/State.h"
#include "platform/sql/Recordset.h"
#include "shell/FavouriteFixture.h"
#include "support/QueryRows.h"

namespace qv::test {

struct DataViewFixture {
  // On a copy of `database` of the application's data folder ("Sample.mdb" or "Uneven.mdb").
  explicit DataViewFixture(const QString& patch = QString(), const QString& database = "Sample.mdb") {
    FillLanguageArray();
    ReadTranslateFile();
    SettingsRef().sCommonGraphicsFolder = "Graphics";
    for (int i = 0; i < 9; ++i)
      SettingsRef().sDataTabs[static_cast<size_t>(i)] = {"TRUE", QStringLiteral("Option %1").arg(i)};
    SettingsRef().vAppBackColor = QStringList{"236", "233", "216"};
    SettingsRef().vAppSelBackColor = QStringList{"255", "255", "255"};
    fx.OpenDatabaseCopy(database, database, patch);
  }
  bool ok() const { return fx.ok && fx.lastError.isEmpty(); }

  // Selects the IUS-source pairs, areas and periods matching the conditions (on the link
  // names' columns: IUS for Indicator_Unit_subpop, A for Area, T for TimePeriod).
  bool Select(const QString& ius, const QString& areas, const QString& periods) {
    return SelectInWorkingDatabase(ius, areas, periods, &lastError);
  }
  // The same through the working database of whatever opened it (the real main window too);
  // the database's error in `error` when it fails.
  static bool SelectInWorkingDatabase(const QString& ius, const QString& areas, const QString& periods, QString* error) {
    sql::Connection& cn = cnQuorSel();
    const bool ok =
        cn.Execute(
            "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, "
            "SourceNId, Source, RecommendedSource) "
            "SELECT IUS.IUSNId, I.IndicatorGId, I.Indicator, U.UnitGId, U.Unit, S.SubpopGId, S.Subpop, "
            "X.SourceNId, Src.Source, X.RecommendedSource FROM Indicator_Source X "
            "JOIN Indicator_Unit_subpop IUS ON IUS.IUSNId = X.IUSNId "
            "JOIN Indicator I ON I.IndicatorGId = IUS.IndicatorGId JOIN Unit U ON U.UnitGId = IUS.UnitGId "
            "JOIN Subpop S ON S.SubpopGId = IUS.SubpopGId LEFT JOIN Source Src ON Src.SourceNId = X.SourceNId "
            "WHERE " +
            ius) &&
        cn.Execute(
            "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
            "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area A WHERE " +
            areas) &&
        cn.Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod T WHERE " + periods);
    if (!ok && error) *error = cn.LastError().description;
    return ok;
  }

  // Rows of a query on the working database, each "a|b|c".
  static QStringList Rows(const QString& sql) { return test::QueryRows(cnQuorSel(), sql); }
  // Area code and period ("code|period") of `count` rows of the selection's data from row `offset`
  // (from 0) on, by plain SQL in the order the data view starts in (rows of one area and period tie).
  static QStringList AreaPeriodRows(qint64 offset, qint64 count) {
    return Rows(QString("SELECT A.AreaID, T.TimePeriod FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND "
                        "IUS.SourceNId = D.SourceNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON "
                        "T.TimePeriodNId = D.TimePeriodNId ORDER BY A.AreaID, T.TimePeriod LIMIT %1 OFFSET %2")
                    .arg(count)
                    .arg(offset));
  }
  // The units of the selection's data rows, each once, by plain SQL.
  static QStringList UnitsOfRows() {
    return Rows("SELECT DISTINCT IUS.Unit FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = "
                "D.SourceNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = "
                "D.TimePeriodNId");
  }
  // The data view's filter with the rows of Data meeting `condition` removed.
  static DataFilter RemovedWhere(const QString& condition) {
    DataFilter f;
    for (const QString& id : Rows("SELECT RowNId FROM Data WHERE " + condition)) f.removedRows << id.toLongLong();
    return f;
  }

  FavouriteFixture fx;
  QString lastError;
};

}  // namespace qv::test
