// A selection of the sample database for the table tests: the selection tables filled as the
// steps fill them (names and identifiers of every indicator-unit-subgroup and source).
#pragma once

#include "core/Database.h"
#include "platform/sql/Connection.h"

#include <QString>

namespace qv::test {

inline bool SelectForTable(const QString& iusCondition, const QString& areaCondition, const QString& periodCondition) {
  sql::Connection& cn = cnQuorSel();
  return cn.Execute(
             "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId, "
             "Source, RecommendedSource) SELECT IUS.IUSNId, IUS.IndicatorGId, I.Indicator, IUS.UnitGId, U.Unit, "
             "IUS.SubpopGId, SP.Subpop, S.SourceNId, S.Source, X.RecommendedSource FROM Indicator_Unit_Subpop AS IUS "
             "JOIN Indicator AS I ON I.IndicatorGId = IUS.IndicatorGId JOIN Unit AS U ON U.UnitGId = IUS.UnitGId "
             "JOIN Subpop AS SP ON SP.SubpopGId = IUS.SubpopGId JOIN Indicator_Source AS X ON X.IUSNId = IUS.IUSNId "
             "JOIN Source AS S ON S.SourceNId = X.SourceNId WHERE " +
             iusCondition) &&
         cn.Execute(
             "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
             "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area WHERE " +
             areaCondition) &&
         cn.Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod WHERE " +
                    periodCondition);
}

}  // namespace qv::test
