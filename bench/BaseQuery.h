// The data view's selection over the large database, shared by the benchmarks of the result
// window, the data grid and the keyed list: a third of the indicator-unit-subgroups and of
// the areas selected, every period (112,168 rows of Data), on a working database kept in a
// connection slot.
#pragma once

#include <sqlite3.h>

#include "BenchSupport.h"
#include "platform/sql/ConnectionSlot.h"

namespace qv::bench {

// The base query: identifiers only, ordered by area code.
inline const char* const kBaseQuery =
    "SELECT D.TimePeriodNId, D.AreaNId, D.IUSNId, D.Datavalue, D.SourceNId, D.FootnoteNId, D.RowNId "
    " FROM _SelIUSNId IUS INNER JOIN (_SelArea A INNER JOIN (Data D INNER JOIN "
    " _SelTimePeriod T ON D.TimePeriodNId = T.TimePeriodNId) "
    " ON A.AreaNId = D.AreaNId) ON (IUS.SourceNId = D.SourceNId) AND (IUS.IUSNId = D.IUSNId) ORDER BY A.AreaID";

// The same rows as the grid shows them: twelve columns of texts and numbers.
inline const char* const kDisplayQuery =
    "SELECT T.TimePeriod, A.AreaID, A.AreaName, IUS.Indicator, D.Datavalue, IUS.Unit, IUS.Subpop, IUS.Source,"
    " IUS.IndicatorGId, D.SourceNId, D.RowNId, D.FootnoteNId"
    " FROM _SelIUSNId IUS INNER JOIN (_SelArea A INNER JOIN (Data D INNER JOIN "
    " _SelTimePeriod T ON D.TimePeriodNId = T.TimePeriodNId) "
    " ON A.AreaNId = D.AreaNId) ON (IUS.SourceNId = D.SourceNId) AND (IUS.IUSNId = D.IUSNId) ORDER BY A.AreaID";

// Selects a third of the indicator-unit-subgroups and of the areas, and every period, in the
// working database's selection tables; false when a statement failed.
// Steps every row of the base query on `db` through the sqlite3 C API, reading every column as
// a number; the number of rows.
inline qint64 StepBaseQuery(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kBaseQuery, -1, &stmt, nullptr);
  double sum = 0;
  qint64 rows = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < 7; ++c) sum += sqlite3_column_double(stmt, c);
    ++rows;
  }
  sqlite3_finalize(stmt);
  benchmark::DoNotOptimize(sum);
  return rows;
}

inline bool SelectAThird(qv::sql::Connection* cn) {
  return cn->Execute(
             "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId, Source,"
             " RecommendedSource) SELECT I.IUSNId, I.IndicatorGId, N.Indicator, I.UnitGId, U.Unit, I.SubpopGId, P.Subpop,"
             " S.SourceNId, R.Source, S.RecommendedSource FROM Indicator_Unit_Subpop I"
             " JOIN Indicator_Source S ON S.IUSNId = I.IUSNId JOIN Indicator_en N ON N.IndicatorGId = I.IndicatorGId"
             " JOIN Unit_en U ON U.UnitGId = I.UnitGId JOIN Subpop_en P ON P.SubpopGId = I.SubpopGId"
             " JOIN Source_en R ON R.SourceNId = S.SourceNId WHERE I.IUSNId % 3 = 0") &&
         cn->Execute(
             "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile)"
             " SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile FROM Area_en WHERE AreaNId % 3 = 0") &&
         cn->Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod");
}

struct Selection : WorkingDatabase {
  qv::sql::ConnectionSlot slot;

  Selection() {
    if (!error.isEmpty()) return;
    slot.Reset(Open());
    qv::sql::Connection* cn = slot.Get();
    if (!cn) return;
    const bool ok = SelectAThird(cn);
    if (!ok) error = cn->LastError().description;
  }

  static Selection& Shared() {
    static Selection selection;
    return selection;
  }
};

}  // namespace qv::bench
