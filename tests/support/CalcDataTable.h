// The calculation wizard's working table of the selection's rows, with the columns and types the
// wizard gives it, for tests that fill it by hand.
#pragma once

namespace qv::test {

inline constexpr const char* kCalcDataTableSql =
    "CREATE TABLE _Data (IndicatorGId TEXT COLLATE NOCASE, Indicator TEXT COLLATE NOCASE, UnitGId TEXT COLLATE NOCASE,"
    " Unit TEXT COLLATE NOCASE, SubpopGId TEXT COLLATE NOCASE, Subpop TEXT COLLATE NOCASE,"
    " TimePeriod TEXT COLLATE NOCASE, AreaId TEXT COLLATE NOCASE, AreaName TEXT COLLATE NOCASE,"
    " Source TEXT COLLATE NOCASE, RecommendedSource INTEGER NOT NULL DEFAULT 0, DataValue REAL, SourceNId INTEGER,"
    " FootnoteNId INTEGER);";

}  // namespace qv::test
