// Names added to the sample database for the searches: characters that SQL text or LIKE
// patterns would take for something else.
#pragma once

namespace qv::test {

inline const char* const kSearchPatch =
    "INSERT INTO Area_en (AreaID, AreaName, AreaGId, AreaLevel, DataExists) VALUES"
    " ('004', 'Bay [North]', 'T1', 1, 1), ('005', 'Bay North', 'T2', 1, 1),"
    " ('006', 'Zone 100%', 'T3', 1, 1), ('007', 'Zone 1000', 'T4', 1, 1),"
    " ('008', 'Ward_7', 'T5', 1, 1), ('009', 'WardX7', 'T6', 1, 1);"
    "INSERT INTO Indicator_en VALUES ('QV_X', 'Women''s 5% [A_B] share', NULL),"
    " ('QV_Y', 'Womens 5 AxB share', NULL);"
    "INSERT INTO Indicator_Unit_Subpop (IndicatorGId, UnitGId, SubpopGId, DataExists) VALUES"
    " ('QV_X', '-PCT', '-TOTAL', 1), ('QV_Y', '-PCT', '-TOTAL', 1);"
    "INSERT INTO Indicator_Sector VALUES ('QV_X', 'CLS_EMP'), ('QV_Y', 'CLS_EMP');";

}  // namespace qv::test
