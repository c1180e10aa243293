// Every series, area and period of the large database selected: the data view's result at a
// million rows (the base query over the whole of Data), opened once in a result window on a
// working database kept in a connection slot. Shared by the data view's benchmarks at that size.
#pragma once

#include <memory>

#include "BaseQuery.h"
#include "platform/sql/ResultWindow.h"

namespace qv::bench {

// Selects every series, area and period in the working database's selection tables, the series
// narrowed to those of the indicator-unit-subgroups "I" that meet `seriesCondition` (with its
// bound `params`) when one is given; false when a statement failed.
inline bool SelectEverything(sql::Connection* cn, const QString& seriesCondition = {},
                             const QVariantList& params = {}) {
  return cn->Execute(
             "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId,"
             " Source, RecommendedSource) SELECT I.IUSNId, I.IndicatorGId, N.Indicator, I.UnitGId, U.Unit,"
             " I.SubpopGId, P.Subpop, S.SourceNId, R.Source, S.RecommendedSource FROM Indicator_Unit_Subpop I"
             " JOIN Indicator_Source S ON S.IUSNId = I.IUSNId JOIN Indicator_en N ON N.IndicatorGId = I.IndicatorGId"
             " JOIN Unit_en U ON U.UnitGId = I.UnitGId JOIN Subpop_en P ON P.SubpopGId = I.SubpopGId"
             " JOIN Source_en R ON R.SourceNId = S.SourceNId" +
                 (seriesCondition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + seriesCondition),
             params) &&
         cn->Execute(
             "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile)"
             " SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile FROM Area_en") &&
         cn->Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod");
}

// Every series, area and period: the whole of Data.
struct Everything : WorkingDatabase {
  sql::ConnectionSlot slot;
  std::unique_ptr<sql::ResultWindow> window;

  Everything() {
    if (!error.isEmpty()) return;
    slot.Reset(Open());
    sql::Connection* cn = slot.Get();
    if (!cn) return;
    const bool ok = LinkLanguageTables(cn, {"Source", "Area"}) && SelectEverything(cn) &&
        cn->Execute("CREATE TEMP TABLE Marks (RowNId INTEGER PRIMARY KEY)");
    if (!ok) {
      error = cn->LastError().description;
      return;
    }
    window = std::make_unique<sql::ResultWindow>(slot.Handle(), QString::fromLatin1(kBaseQuery));
    if (!window->IsOpen()) error = window->LastError().description;
  }

  static Everything& Shared() {
    static Everything e;
    return e;
  }
};

}  // namespace qv::bench
