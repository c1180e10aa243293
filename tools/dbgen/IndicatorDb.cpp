/*
 * Turns the embedded schema script into tables for an indicator database and later derives its
 * flags from the written data. CreateIndicatorTables comes first: it passes the script's
 * statements through PerLanguage, which copies language tables and diverts the indexes to the
 * caller's list. The caller then writes its rows and runs those indexes. MarkDataExists comes
 * last, since it reads the finished Data and link tables and stores results that later inserts
 * would make stale.
 */
#include "IndicatorDb.h"

#include <algorithm>

extern const char* const kIndicatorSchema;  // resources/sql/dbTemp.sql, embedded by the build

namespace qv::tools {

namespace {

// The schema statements, with each language table created once per data language.
std::vector<std::string> PerLanguage(const std::string& statement, std::vector<std::string>* deferred) {
  // Skip the comments and blanks in front of the statement's first word.
  size_t pos = 0;
  // A comment on the last line without a line break makes find return npos; the next search then
  // also gives npos, so the loop ends and the statement yields nothing.
  for (;;) {
    pos = statement.find_first_not_of(" \t\r\n", pos);
    if (pos == std::string::npos || statement.compare(pos, 2, "--") != 0) break;
    pos = statement.find('\n', pos);
  }
  if (pos == std::string::npos) return {};
  // The match is exact in case and spacing, so the schema must write its keywords this way to be
  // recognised here and below.
  if (statement.compare(pos, 12, "CREATE INDEX") == 0) {
    deferred->push_back(statement);  // indexes are built after the data, which is much faster
    return {};
  }
  if (statement.compare(pos, 13, "CREATE TABLE ") != 0) return {statement};
  // The name ends at the first space or parenthesis: "CREATE TABLE Area (" gives "Area".
  const size_t nameStart = pos + 13;
  const size_t nameEnd = statement.find_first_of(" (", nameStart);
  const std::string name = statement.substr(nameStart, nameEnd - nameStart);
  if (std::find(kLanguageTables.begin(), kLanguageTables.end(), name) == kLanguageTables.end()) return {statement};
  std::vector<std::string> out;
  for (const Language& lang : kLanguages) {
    std::string renamed = statement;
    // Only the name after CREATE TABLE gets the suffix, as in Area_en and Area_fr; other mentions
    // in the statement stay as they are.
    renamed.insert(nameEnd, std::string("_") + lang.code);
    out.push_back(renamed);
  }
  return out;
}

}  // namespace

void CreateIndicatorTables(ToolDb& db, std::vector<std::string>* deferredIndexes) {
  db.ExecScript(kIndicatorSchema, [&](const std::string& sql) { return PerLanguage(sql, deferredIndexes); });
  Statement insert(db, "INSERT INTO Language VALUES (?, ?, ?)");
  for (const Language& lang : kLanguages)
    insert.Bind(1, lang.name).Bind(2, lang.code).Bind(3, lang.isDefault ? 1 : 0).Run();
}

// Indicator_Unit_Subpop must be updated first, because the classification updates read its
// DataExists. Sectors are linked by indicator, so one subgroup with data flags the sector; the
// others are linked by IUSNId. A row with a NULL Datavalue still counts as data, but MIN and MAX
// ignore it.
void MarkDataExists(ToolDb& db) {
  db.Exec(
      "UPDATE Indicator_Unit_Subpop SET DataExists = EXISTS (SELECT 1 FROM Data D WHERE D.IUSNId = Indicator_Unit_Subpop.IUSNId),"
      " Min_Value = (SELECT MIN(Datavalue) FROM Data D WHERE D.IUSNId = Indicator_Unit_Subpop.IUSNId),"
      " Max_Value = (SELECT MAX(Datavalue) FROM Data D WHERE D.IUSNId = Indicator_Unit_Subpop.IUSNId);"
      "UPDATE TimePeriod SET DataExists = EXISTS (SELECT 1 FROM Data D WHERE D.TimePeriodNId = TimePeriod.TimePeriodNId);"
      "UPDATE Sector SET DataExists = EXISTS (SELECT 1 FROM Indicator_Sector L JOIN Indicator_Unit_Subpop I"
      " ON I.IndicatorGId = L.IndicatorGId WHERE L.SectorLabel2GId = Sector.SectorLabel2GId AND I.DataExists <> 0);"
      "UPDATE Goal SET DataExists = EXISTS (SELECT 1 FROM Indicator_Goal L JOIN Indicator_Unit_Subpop I"
      " ON I.IUSNId = L.IUSNId WHERE L.GoalLabel3GId = Goal.GoalLabel3GId AND I.DataExists <> 0);"
      "UPDATE Institution SET DataExists = EXISTS (SELECT 1 FROM Indicator_Institution L JOIN Indicator_Unit_Subpop I"
      " ON I.IUSNId = L.IUSNId WHERE L.InstitutionLabel2GId = Institution.InstitutionLabel2GId AND I.DataExists <> 0);"
      "UPDATE Convention SET DataExists = EXISTS (SELECT 1 FROM Indicator_Convention L JOIN Indicator_Unit_Subpop I"
      " ON I.IUSNId = L.IUSNId WHERE L.ConventionLabel3GId = Convention.ConventionLabel3GId AND I.DataExists <> 0);");
  // Area codes have three characters per level. If 001002003 has data, the pass with up = 1 flags
  // 001002 and the pass with up = 2 flags 001. The length test keeps an empty prefix out.
  for (const Language& lang : kLanguages) {
    const std::string c = std::string("_") + lang.code;
    db.Exec("UPDATE Source" + c + " SET DataExists = EXISTS (SELECT 1 FROM Data D WHERE D.SourceNId = Source" + c +
            ".SourceNId);"
            "UPDATE CF" +
            c +
            " SET DataExists = EXISTS (SELECT 1 FROM Indicator_CF L JOIN Indicator_Unit_Subpop I"
            " ON I.IUSNId = L.IUSNId WHERE L.CFGId = CF" +
            c +
            ".CFGId AND I.DataExists <> 0);"
            "UPDATE Theme" +
            c +
            " SET DataExists = EXISTS (SELECT 1 FROM Indicator_Theme L JOIN Indicator_Unit_Subpop I"
            " ON I.IUSNId = L.IUSNId WHERE L.ThemeGId = Theme" +
            c +
            ".ThemeGId AND I.DataExists <> 0);"
            "UPDATE Area" +
            c + " SET DataExists = AreaNId IN (SELECT DISTINCT AreaNId FROM Data);");
    // Every ancestor that is in the table, also above a missing level: the prefixes of the codes
    // named by the data, one level shorter at a time.
    for (int up = 1; up < 10; ++up)
      db.Exec("UPDATE Area" + c +
              " SET DataExists = 1 WHERE DataExists = 0 AND AreaID IN (SELECT substr(A.AreaID, 1, length(A.AreaID) - " +
              std::to_string(3 * up) + ") FROM Area" + c + " A WHERE length(A.AreaID) > " + std::to_string(3 * up) +
              " AND A.AreaNId IN (SELECT DISTINCT AreaNId FROM Data))");
  }
}

}  // namespace qv::tools
