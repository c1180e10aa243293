// Checks the databases the build generates into the application folder (sample indicator
// database, language databases, templates) and the generators' own rules: the required tables
// for the default language, text that compares without case, DataExists flags that agree with
// the data, the cases later tests rely on, and refusal of bad language tables.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <vector>

#include "ToolDb.h"

namespace {

using qv::tools::kLanguageTables;
using qv::tools::kSharedTables;

// Both folders come from the environment, so the tests need these two variables set before they
// run. An unset variable gives an empty string: "/Data/Sample.mdb" is then looked for at the root
// of the file system, and the test fails on opening it.
QString AppDir() { return qEnvironmentVariable("QUORVEL_APP_TEMPLATE"); }
// Gives the full path of a program the build made, ready for QProcess. The name carries no file
// extension.
QString Tool(const char* name) { return qEnvironmentVariable("QUORVEL_BIN_DIR") + "/" + name; }

// Goes byte by byte, which is enough for the ASCII table names, collation names and keys compared
// here. The cast to unsigned char matters because std::tolower has undefined behaviour for a
// negative char, such as a byte of a UTF-8 letter where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A read-only connection that lives as long as the object, with the queries the tests share.
// Problems are recorded as test failures where they occur, so callers read plain values back.
// Check ok() before asking anything, since the queries hand the connection to SQLite as it is.
class Db {
 public:
  explicit Db(const QString& path) {
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
    // SQLite reads the file lazily, so a file that is no database may still open here and fail at
    // the first query.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << path.toStdString();
      // SQLite usually gives back a handle even when opening fails, and it has to be closed as
      // well. Setting it to null afterwards makes ok() false and stops the destructor from closing
      // it a second time; closing null does nothing.
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~Db() { sqlite3_close(db_); }
  bool ok() const { return db_ != nullptr; }

  // Every row of a query, each column as text ("<null>" for Null).
  std::vector<std::vector<std::string>> Rows(const std::string& sql) const {
    // Values come back in the order of the SELECT list and rows in the order the query gives, so a
    // test that compares several rows needs an ORDER BY.
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    // A query that does not compile, for instance one naming a missing table or column, is
    // reported with its text and gives no rows. SQLite leaves the statement null in that case, so
    // the early return has nothing to finalize.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
      return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        // SQLite converts numbers to text here, which is why tests compare flags with "1" and "0".
        // The pointer is valid only until the next step or the finalize, so the text is copied
        // into the row at once.
        const unsigned char* text = sqlite3_column_text(stmt, c);
        row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
  }
  std::string Value(const std::string& sql) const {
    auto rows = Rows(sql);
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
  }
  long long Count(const std::string& sql) const { return std::stoll(Value(sql)); }

  // In LIKE an underscore matches any character, so it is escaped; after C++ has read the doubled
  // backslashes, SQL sees 'sqlite\_%' ESCAPE '\'. The filter hides SQLite's own tables, such as
  // the sqlite_sequence that AUTOINCREMENT creates, which would otherwise spoil the exact
  // comparison of a template's tables.
  std::vector<std::string> Tables() const {
    std::vector<std::string> names;
    for (auto& row :
         Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))
      names.push_back(row[0]);
    return names;
  }

  // Text columns (declared TEXT) whose collation is not NOCASE, as "table.column".
  std::vector<std::string> TextColumnsWithCase() const {
    std::vector<std::string> bad;
    for (const std::string& table : Tables())
      for (auto& col : Rows("SELECT name, type FROM pragma_table_info('" + table + "')")) {
        // Looks for "text" anywhere in the declared type, in either case, so a type such as
        // TEXT(50) is checked too. Columns of other types need no collation and are passed over.
        if (Lower(col[1]).find("text") == std::string::npos) continue;
        const char* collation = nullptr;
        // Asks for the collation alone and passes null for the other results. A column declared
        // without one reports BINARY, and a call that fails leaves the pointer null; the test
        // below counts both as bad.
        sqlite3_table_column_metadata(db_, "main", table.c_str(), col[0].c_str(), nullptr, &collation, nullptr, nullptr,
                                      nullptr);
        if (!collation || Lower(collation) != "nocase") bad.push_back(table + "." + col[0]);
      }
    return bad;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The validation's rule: local tables not starting with "_" whose lower-cased names equal a
// required name for the default language; exactly 34 make a valid database.
int RequiredTablesFound(const Db& db) {
  const std::string code = db.Value("SELECT LanguageCode FROM Language WHERE LanguageDefault <> 0");
  std::set<std::string> required;
  for (const auto& t : kSharedTables) required.insert(Lower(t));
  for (const auto& t : kLanguageTables) required.insert(Lower(t + "_" + code));
  int found = 0;
  for (const std::string& t : db.Tables())
    if (t[0] != '_' && required.count(Lower(t))) ++found;
  return found;
}

// Rows whose DataExists flag disagrees with the data, per table; all must be zero.
std::vector<std::pair<std::string, long long>> FlagMismatches(const Db& db) {
  // Each query compares two truth values, the flag and whether matching data exists, so it counts
  // errors in both directions. A row with DataExists = 1 and no data gives 1 <> 0 and is counted,
  // as is a row with flag 0 that has data. The "<> 0" turns any non-zero flag, -1 for example,
  // into 1 before the comparison.
  std::vector<std::pair<std::string, long long>> out;
  auto check = [&](const std::string& name, const std::string& sql) { out.emplace_back(name, db.Count(sql)); };
  check(
      "IUS",
      "SELECT count(*) FROM Indicator_Unit_Subpop I WHERE (I.DataExists <> 0) <> EXISTS (SELECT 1 FROM Data D WHERE D.IUSNId = I.IUSNId)");
  check(
      "TimePeriod",
      "SELECT count(*) FROM TimePeriod T WHERE (T.DataExists <> 0) <> EXISTS (SELECT 1 FROM Data D WHERE D.TimePeriodNId = T.TimePeriodNId)");
  // The shared middle of the queries for elements linked to series by IUSNId. It expects the link
  // table under the alias L and ends in "WHERE ", so the caller must add its condition directly
  // after it. It goes by the DataExists flag of the series and not by Data itself, so these
  // results mean something only while the IUS check above finds no mismatch.
  const std::string withData = " JOIN Indicator_Unit_Subpop I ON I.IUSNId = L.IUSNId AND I.DataExists <> 0 WHERE ";
  // Sectors are linked by indicator and not by series, so this query has its own join on
  // IndicatorGId in place of withData. One series with data under a linked indicator is enough to
  // require the flag.
  check(
      "Sector",
      "SELECT count(*) FROM Sector S WHERE (S.DataExists <> 0) <> EXISTS (SELECT 1 FROM Indicator_Sector L JOIN Indicator_Unit_Subpop I ON I.IndicatorGId = L.IndicatorGId AND I.DataExists <> 0 WHERE L.SectorLabel2GId = S.SectorLabel2GId)");
  check("Goal", "SELECT count(*) FROM Goal S WHERE (S.DataExists <> 0) <> EXISTS (SELECT 1 FROM Indicator_Goal L" +
                    withData + "L.GoalLabel3GId = S.GoalLabel3GId)");
  check(
      "Institution",
      "SELECT count(*) FROM Institution S WHERE (S.DataExists <> 0) <> EXISTS (SELECT 1 FROM Indicator_Institution L" +
          withData + "L.InstitutionLabel2GId = S.InstitutionLabel2GId)");
  check("Convention",
        "SELECT count(*) FROM Convention S WHERE (S.DataExists <> 0) <> EXISTS (SELECT 1 FROM Indicator_Convention L" +
            withData + "L.ConventionLabel3GId = S.ConventionLabel3GId)");
  // These tables exist once per language, each copy with its own flags, so every copy is checked.
  // For the code "fr" the suffix is "_fr", and a failure names the copy, such as Source_fr.
  for (auto& lang : db.Rows("SELECT LanguageCode FROM Language")) {
    const std::string c = "_" + lang[0];
    check("Source" + c,
          "SELECT count(*) FROM Source" + c +
              " S WHERE (S.DataExists <> 0) <> EXISTS (SELECT 1 FROM Data D WHERE D.SourceNId = S.SourceNId)");
    // The leading string literals are joined to std::string values from left to right, so the
    // pieces must keep an std::string among the first two operands of each plus.
    check("CF" + c, "SELECT count(*) FROM CF" + c +
                        " S WHERE (S.DataExists <> 0) <> EXISTS (SELECT 1 FROM Indicator_CF L" + withData +
                        "L.CFGId = S.CFGId)");
    check("Theme" + c, "SELECT count(*) FROM Theme" + c +
                           " S WHERE (S.DataExists <> 0) <> EXISTS (SELECT 1 FROM Indicator_Theme L" + withData +
                           "L.ThemeGId = S.ThemeGId)");
    // An area has data when it or any descendant (a code that begins with its own) is named by Data.
    check("Area" + c, "SELECT count(*) FROM Area" + c +
                          " A WHERE (A.DataExists <> 0) <> EXISTS (SELECT 1 FROM Data D JOIN Area" + c +
                          " B ON B.AreaNId = D.AreaNId WHERE substr(B.AreaID, 1, length(A.AreaID)) = A.AreaID)");
  }
  return out;
}

// `missingLevels`: areas may sit under an ancestor above their parent (the parent's code is not
// in the table), as in databases where a level is missing in one branch.
void ExpectSoundIndicatorDatabase(const Db& db, bool missingLevels = false) {
  // A failing ASSERT returns from this helper only and not from the test that called it. It also
  // needs the helper to return void.
  ASSERT_TRUE(db.ok());
  EXPECT_EQ(db.Value("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(RequiredTablesFound(db), 34);
  EXPECT_EQ(db.TextColumnsWithCase(), std::vector<std::string>{});
  // The loop reports every table that disagrees in one run, because EXPECT lets the test go on.
  for (auto& [table, bad] : FlagMismatches(db)) EXPECT_EQ(bad, 0) << "DataExists disagrees with the data in " << table;

  // Every language has its eighteen tables, and an element keeps its numbers and GIds in each.
  std::set<std::string> tables;
  // Names are kept as they are written, so the check below wants the exact spelling, while
  // RequiredTablesFound above ignores case.
  for (auto& t : db.Tables()) tables.insert(t);
  for (auto& lang : db.Rows("SELECT LanguageCode FROM Language"))
    for (const std::string& t : kLanguageTables) EXPECT_TRUE(tables.count(t + "_" + lang[0])) << t << "_" << lang[0];
  // EXCEPT leaves the English rows for which no French row has the same values in all the listed
  // columns, so a single differing number or code is enough to count. This and the next two checks
  // name the _en and _fr tables directly, so the helper suits databases that hold both languages.
  EXPECT_EQ(
      db.Count(
          "SELECT count(*) FROM (SELECT AreaNId, AreaID, AreaGId, AreaLevel FROM Area_en EXCEPT SELECT AreaNId, AreaID, AreaGId, AreaLevel FROM Area_fr)"),
      0);
  EXPECT_EQ(
      db.Count(
          "SELECT count(*) FROM (SELECT SourceNId, SourceGId, RegionNId FROM Source_en EXCEPT SELECT SourceNId, SourceGId, RegionNId FROM Source_fr)"),
      0);
  EXPECT_EQ(
      db.Count(
          "SELECT count(*) FROM (SELECT IndicatorGId FROM Indicator_en EXCEPT SELECT IndicatorGId FROM Indicator_fr)"),
      0);

  // The data refers only to what exists, and only to (IUS, source) pairs that can be selected.
  EXPECT_EQ(
      db.Count(
          "SELECT count(*) FROM Data D WHERE NOT EXISTS (SELECT 1 FROM Indicator_Source S WHERE S.IUSNId = D.IUSNId AND S.SourceNId = D.SourceNId)"),
      0);
  EXPECT_EQ(
      db.Count(
          "SELECT count(*) FROM Data D WHERE D.AreaNId NOT IN (SELECT AreaNId FROM Area_en) OR D.TimePeriodNId NOT IN (SELECT TimePeriodNId FROM TimePeriod)"),
      0);
  // The number 0 needs no row in Footnote_en and is let through; any other footnote number must
  // exist there.
  EXPECT_EQ(
      db.Count(
          "SELECT count(*) FROM Data D WHERE D.FootnoteNId <> 0 AND D.FootnoteNId NOT IN (SELECT FootNoteNId FROM Footnote_en)"),
      0);
  EXPECT_EQ(
      db.Count(
          "SELECT count(*) FROM Indicator_Unit_Subpop I WHERE I.IndicatorGId NOT IN (SELECT IndicatorGId FROM Indicator_en) OR I.UnitGId NOT IN (SELECT UnitGId FROM Unit_en) OR I.SubpopGId NOT IN (SELECT SubpopGId FROM Subpop_en)"),
      0);
  // Area codes: three characters a level, the level matches, every parent exists (or, with
  // missing levels, some ancestor: the region at least).
  EXPECT_EQ(db.Count("SELECT count(*) FROM Area_en WHERE length(AreaID) % 3 <> 0 OR AreaLevel <> length(AreaID) / 3"),
            0);
  // Cutting the last three characters of a code gives its parent: a level 3 code of nine
  // characters looks for the six-character code in the table. Level 1 is left out because cutting
  // it would leave an empty code. The count is an error only when no levels may be missing.
  const long long withoutParent = db.Count(
      "SELECT count(*) FROM Area_en A WHERE A.AreaLevel > 1 AND substr(A.AreaID, 1, length(A.AreaID) - 3) NOT IN (SELECT AreaID FROM Area_en)");
  if (missingLevels) {
    // With gaps allowed, only the first three characters, the code of the region, must be in the
    // table. A twelve-character district whose six- and nine-character ancestors are absent passes
    // here and would fail the strict check.
    EXPECT_EQ(
        db.Count(
            "SELECT count(*) FROM Area_en A WHERE A.AreaLevel > 1 AND substr(A.AreaID, 1, 3) NOT IN (SELECT AreaID FROM Area_en)"),
        0);
  } else {
    EXPECT_EQ(withoutParent, 0);
  }
  // Besides a valid region, each source name must contain an underscore; instr gives 0 when there
  // is none.
  EXPECT_EQ(
      db.Count(
          "SELECT count(*) FROM Source_en S WHERE S.RegionNId NOT IN (SELECT RegionNId FROM Region) OR instr(S.Source, '_') = 0"),
      0);

  // Indexes for the joins every data query makes.
  std::set<std::string> indexed;
  // Gathers the columns of every index on Data into one set. A column counts wherever it stands in
  // an index, so a combined index serves for several of the names asked for below.
  for (auto& index : db.Rows("SELECT name FROM pragma_index_list('Data')"))
    for (auto& col : db.Rows("SELECT name FROM pragma_index_info('" + index[0] + "')")) indexed.insert(col[0]);
  for (const char* col : {"IUSNId", "TimePeriodNId", "AreaNId", "SourceNId"}) EXPECT_TRUE(indexed.count(col)) << col;
}

TEST(SampleDatabase, HasTheSchemaFlagsAndIntegrityOfAnIndicatorDatabase) {
  Db db(AppDir() + "/Data/Sample.mdb");
  ExpectSoundIndicatorDatabase(db);
  // The values are compared as text and the list must match exactly, so a third language or a
  // second default would fail. ORDER BY fixes the order that the comparison relies on.
  EXPECT_EQ(db.Rows("SELECT LanguageName, LanguageCode, LanguageDefault FROM Language ORDER BY LanguageCode"),
            (std::vector<std::vector<std::string>>{{"English [en]", "en", "1"}, {"French [fr]", "fr", "0"}}));
  // The table must exist and be empty: if it were missing, the query itself would fail.
  EXPECT_EQ(db.Count("SELECT count(*) FROM GUId"), 0);
}

// The cases other tests build on must stay in the small sample.
TEST(SampleDatabase, CarriesTheCasesTestsRelyOn) {
  Db db(AppDir() + "/Data/Sample.mdb");
  ASSERT_TRUE(db.ok());
  // Each query counts the rows that show the case, and one row is enough. To protect a new case,
  // add a line here: the text is what a failure prints, and the SQL must give a number first. In
  // SQL a doubled apostrophe stands for one, so '%''%' finds a name with a single apostrophe in
  // it.
  struct Case {
    const char* what;
    const char* sql;
  } cases[] = {
      {"an area name with an apostrophe", "SELECT count(*) FROM Area_en WHERE AreaName LIKE '%''%'"},
      {"a global area", "SELECT count(*) FROM Area_en WHERE AreaGId LIKE '-%'"},
      {"a global indicator", "SELECT count(*) FROM Indicator_en WHERE IndicatorGId LIKE '-%'"},
      {"a global unit", "SELECT count(*) FROM Unit_en WHERE UnitGId LIKE '-%'"},
      {"a global subgroup", "SELECT count(*) FROM Subpop_en WHERE SubpopGId LIKE '-%'"},
      {"a global region", "SELECT count(*) FROM Region WHERE RegionGId LIKE '-%'"},
      {"indicator Info as a document", "SELECT count(*) FROM Indicator_en WHERE Info LIKE '<html>%'"},
      {"indicator Info Null", "SELECT count(*) FROM Indicator_en WHERE Info IS NULL"},
      {"indicator Info 'null'", "SELECT count(*) FROM Indicator_en WHERE Info = 'null'"},
      {"indicator Info of blanks", "SELECT count(*) FROM Indicator_en WHERE Info <> '' AND trim(Info) = ''"},
      {"a selectable IUS without data",
       "SELECT count(*) FROM Indicator_Unit_Subpop I JOIN Indicator_Source S ON S.IUSNId = I.IUSNId WHERE I.DataExists = 0"},
      {"a period without data", "SELECT count(*) FROM TimePeriod WHERE DataExists = 0"},
      {"the latest period without data",
       "SELECT count(*) FROM TimePeriod WHERE DataExists = 0 AND TimePeriod = (SELECT max(TimePeriod) FROM TimePeriod)"},
      {"a period range between two years", "SELECT count(*) FROM TimePeriod WHERE TimePeriod = '2004-2005'"},
      {"a source without data",
       "SELECT count(*) FROM Source_en S JOIN Indicator_Source L ON L.SourceNId = S.SourceNId WHERE S.DataExists = 0"},
      {"a region without data", "SELECT count(*) FROM Area_en WHERE AreaLevel = 1 AND DataExists = 0"},
      {"an area flagged only through its descendants",
       "SELECT count(*) FROM Area_en A WHERE A.DataExists <> 0 AND A.AreaNId NOT IN (SELECT AreaNId FROM Data)"},
      {"four area levels", "SELECT count(*) FROM Area_en WHERE AreaLevel = 4"},
      {"a footnoted value", "SELECT count(*) FROM Data WHERE FootnoteNId > 0"},
      {"footnote number 0", "SELECT count(*) FROM Data WHERE FootnoteNId = 0"},
      {"a missing value", "SELECT count(*) FROM Data WHERE Datavalue IS NULL"},
      {"a zero value", "SELECT count(*) FROM Data WHERE Datavalue = 0"},
      {"a value of ten thousand or more", "SELECT count(*) FROM Data WHERE Datavalue >= 10000"},
      {"an indicator under two sectors",
       "SELECT count(*) FROM (SELECT IndicatorGId FROM Indicator_Sector GROUP BY IndicatorGId HAVING count(*) > 1)"},
      {"a framework outside the diagram", "SELECT count(*) FROM CF_en WHERE CFNId > 8"},
      {"a sector without data", "SELECT count(*) FROM Sector WHERE DataExists = 0"},
      {"a goal without data", "SELECT count(*) FROM Goal WHERE DataExists = 0"},
      {"a framework without data", "SELECT count(*) FROM CF_en WHERE DataExists = 0"},
      {"a theme without data", "SELECT count(*) FROM Theme_en WHERE DataExists = 0"},
      {"an institution without data", "SELECT count(*) FROM Institution WHERE DataExists = 0"},
      {"a convention without data", "SELECT count(*) FROM Convention WHERE DataExists = 0"},
      {"goal targets with Info", "SELECT count(*) FROM GoalLabel3_en WHERE Info LIKE '<html>%'"},
      {"rights with Info", "SELECT count(*) FROM ConventionLabel3_en WHERE Info LIKE '<html>%'"},
      {"a Null map file", "SELECT count(*) FROM Area_en WHERE MapFile IS NULL"},
      {"an empty map file", "SELECT count(*) FROM Area_en WHERE MapFile = ''"},
      {"a recommended source", "SELECT count(*) FROM Indicator_Source WHERE RecommendedSource <> 0"},
      {"a database log", "SELECT count(*) FROM Database_Log"},
      {"a template log", "SELECT count(*) FROM Template_Log"},
      {"French names that differ from English",
       "SELECT count(*) FROM Area_en E JOIN Area_fr F ON F.AreaNId = E.AreaNId WHERE F.AreaName <> E.AreaName"},
  };
  // EXPECT and not ASSERT, so that one run lists every case the sample has lost.
  for (const Case& c : cases) EXPECT_GT(db.Count(c.sql), 0) << c.what;
  // About twenty indicators, a few thousand values at most: small enough for every test.
  EXPECT_GE(db.Count("SELECT count(*) FROM Indicator_en"), 20);
  EXPECT_LT(db.Count("SELECT count(*) FROM Data"), 5000);
  // Text compares without case, as the program's lookups expect.
  EXPECT_EQ(db.Count("SELECT count(*) FROM Area_en WHERE AreaName = 'port D''AVEL'"), 1);
}

// The sqlite3 program, not only our own reading, sees the required tables.
TEST(SampleDatabase, TheSqliteProgramListsTheRequiredTables) {
  // Runs the command-line program found on the PATH. If it is not installed, the process never
  // starts, waitForFinished returns false and the test fails there.
  QProcess sqlite;
  sqlite.start("sqlite3", {AppDir() + "/Data/Sample.mdb", ".tables"});
  ASSERT_TRUE(sqlite.waitForFinished(30000));
  ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
  std::set<std::string> listed;
  // The .tables command prints the names in padded columns, so the output is split at any run of
  // spaces or line breaks, and the empty pieces at the ends are dropped.
  for (const QString& name :
       QString::fromUtf8(sqlite.readAllStandardOutput()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
    listed.insert(name.toStdString());
  for (const std::string& t : kSharedTables) EXPECT_TRUE(listed.count(t)) << t;
  for (const std::string& t : kLanguageTables) {
    EXPECT_TRUE(listed.count(t + "_en")) << t << "_en";
    EXPECT_TRUE(listed.count(t + "_fr")) << t << "_fr";
  }
}

TEST(UnevenDatabase, HasTheSchemaFlagsAndIntegrityOfAnIndicatorDatabase) {
  Db db(AppDir() + "/Data/Uneven.mdb");
  // The second argument loosens only the check on parents, since this database has districts
  // directly under a region. The tables, flags, links and indexes are held to the same rules as in
  // the sample.
  ExpectSoundIndicatorDatabase(db, true);
  EXPECT_EQ(db.Rows("SELECT LanguageName, LanguageCode, LanguageDefault FROM Language ORDER BY LanguageCode"),
            (std::vector<std::vector<std::string>>{{"English [en]", "en", "1"}, {"French [fr]", "fr", "0"}}));
  // Small: a few thousand values.
  EXPECT_GT(db.Count("SELECT count(*) FROM Data"), 1000);
  EXPECT_LT(db.Count("SELECT count(*) FROM Data"), 5000);
}

// What real databases have and the sample lacks; the tests of every wizard build on these.
TEST(UnevenDatabase, CarriesTheIrregularCases) {
  Db db(AppDir() + "/Data/Uneven.mdb");
  ASSERT_TRUE(db.ok());
  // A value of its own (own) at an area of a level, and whether the area has children.
  const std::string own = "AreaNId IN (SELECT AreaNId FROM Data)";
  // True for an area with a child exactly one level below: a nine-character province at level 3
  // needs a level 4 code that begins with its own. The text refers to the outer row as A, so it
  // works only in queries that give Area_en that alias.
  const std::string hasChild =
      "EXISTS (SELECT 1 FROM Area_en C WHERE C.AreaLevel = A.AreaLevel + 1 AND substr(C.AreaID, 1, length(A.AreaID)) = A.AreaID)";
  // The latest period is the greatest by its text and not by its number, because in this database
  // the numbers do not follow the order of the periods. The brackets let the text stand directly
  // after "=" in a longer query.
  const std::string latest = "(SELECT max(TimePeriod) FROM TimePeriod)";
  // Some queries need care when changed. "two first-level goals" subtracts 1, so two goals give 1
  // and pass while a single goal gives 0 and fails. Letter case is tested with GLOB, which tells
  // "a" from "A" even in columns that compare without case; LIKE by default does not for ASCII
  // letters. A region without its own value must still have DataExists set, which it can owe only
  // to its descendants.
  struct Case {
    const char* what;
    // An std::string, where the sample's list uses plain literals, because several of these
    // queries are put together from the fragments above.
    std::string sql;
  } cases[] = {
      {"a region with its own value", "SELECT count(*) FROM Area_en WHERE AreaLevel = 1 AND " + own},
      {"a region without a value of its own",
       "SELECT count(*) FROM Area_en WHERE AreaLevel = 1 AND DataExists <> 0 AND NOT " + own},
      {"a province with its own value and districts",
       "SELECT count(*) FROM Area_en A WHERE AreaLevel = 3 AND " + own + " AND " + hasChild},
      {"a district directly under a region (its parent and grandparent missing)",
       "SELECT count(*) FROM Area_en A WHERE AreaLevel = 4 AND substr(AreaID, 1, 9) NOT IN (SELECT AreaID FROM Area_en)"
       " AND substr(AreaID, 1, 6) NOT IN (SELECT AreaID FROM Area_en) AND " +
           own},
      {"a level-2 area without children with a value",
       "SELECT count(*) FROM Area_en A WHERE AreaLevel = 2 AND " + own + " AND NOT " + hasChild},
      {"area codes with lower-case letters",
       "SELECT count(*) FROM Area_en WHERE AreaID GLOB '*[a-z]*' AND AreaID = lower(AreaID)"},
      {"area codes in mixed case",
       "SELECT count(*) FROM Area_en WHERE AreaID GLOB '*[a-z]*' AND AreaID GLOB '*[A-Z]*'"},
      {"one name for areas in different branches",
       "SELECT count(*) FROM (SELECT AreaName FROM Area_en GROUP BY AreaName HAVING count(*) > 1)"},
      {"an area name with an apostrophe", "SELECT count(*) FROM Area_en WHERE AreaName LIKE '%''%'"},
      {"an area name with an accent", "SELECT count(*) FROM Area_en WHERE AreaName LIKE '%é%' OR AreaName LIKE '%ê%'"},
      {"an area name in Greek", "SELECT count(*) FROM Area_en WHERE AreaName LIKE '%Άργος%'"},
      {"an area name in Cyrillic", "SELECT count(*) FROM Area_en WHERE AreaName = 'Зарево'"},
      {"an area name in Arabic", "SELECT count(*) FROM Area_en WHERE AreaName = 'الواحة'"},
      {"an indicator name with an apostrophe", "SELECT count(*) FROM Indicator_en WHERE Indicator LIKE '%''%'"},
      {"an indicator whose first subgroup is not Total",
       "SELECT count(*) FROM Indicator_Unit_Subpop I JOIN Subpop_en S ON S.SubpopGId = I.SubpopGId WHERE S.Subpop <> 'Total'"
       " AND I.IUSNId = (SELECT min(IUSNId) FROM Indicator_Unit_Subpop J WHERE J.IndicatorGId = I.IndicatorGId)"
       " AND EXISTS (SELECT 1 FROM Indicator_Unit_Subpop J JOIN Subpop_en T ON T.SubpopGId = J.SubpopGId"
       " WHERE J.IndicatorGId = I.IndicatorGId AND T.Subpop = 'Total')"},
      {"Total not the first subgroup of the table",
       "SELECT count(*) FROM Subpop_en WHERE rowid = (SELECT min(rowid) FROM Subpop_en) AND Subpop <> 'Total'"},
      {"an area whose latest period lacks one subgroup of an indicator",
       "SELECT count(*) FROM Data D JOIN Indicator_Unit_Subpop I ON I.IUSNId = D.IUSNId JOIN TimePeriod T"
       " ON T.TimePeriodNId = D.TimePeriodNId WHERE T.TimePeriod = " +
           latest +
           " AND EXISTS (SELECT 1 FROM Indicator_Unit_Subpop J WHERE J.IndicatorGId = I.IndicatorGId AND NOT EXISTS"
           " (SELECT 1 FROM Data E JOIN TimePeriod U ON U.TimePeriodNId = E.TimePeriodNId WHERE E.IUSNId = J.IUSNId"
           " AND E.AreaNId = D.AreaNId AND U.TimePeriod = " +
           latest +
           ") AND EXISTS (SELECT 1 FROM Data E"
           " WHERE E.IUSNId = J.IUSNId AND E.AreaNId = D.AreaNId))"},
      {"an area with a total but no value of one part of it in any period",
       "SELECT count(*) FROM Area_en A WHERE EXISTS (SELECT 1 FROM Data D JOIN Indicator_Unit_Subpop I ON I.IUSNId ="
       " D.IUSNId WHERE D.AreaNId = A.AreaNId AND I.SubpopGId = 'SG_T' AND D.Datavalue IS NOT NULL AND EXISTS (SELECT"
       " 1 FROM Indicator_Unit_Subpop J WHERE J.IndicatorGId = I.IndicatorGId AND J.SubpopGId <> 'SG_T' AND NOT EXISTS"
       " (SELECT 1 FROM Data E WHERE E.IUSNId = J.IUSNId AND E.AreaNId = A.AreaNId)))"},
      {"a missing value", "SELECT count(*) FROM Data WHERE Datavalue IS NULL"},
      {"a footnoted value", "SELECT count(*) FROM Data WHERE FootnoteNId > 0"},
      {"one series from two sources with different values",
       "SELECT count(*) FROM (SELECT 1 FROM Data GROUP BY IUSNId, AreaNId, TimePeriodNId"
       " HAVING count(DISTINCT SourceNId) > 1 AND min(Datavalue) <> max(Datavalue))"},
      {"two first-level goals", "SELECT count(*) - 1 FROM GoalLabel1_en"},
      {"a target under two first-level goals",
       "SELECT count(*) FROM (SELECT GoalLabel3GId FROM Goal GROUP BY GoalLabel3GId"
       " HAVING count(DISTINCT GoalLabel1GId) > 1)"},
      {"a series under the second first-level goal only",
       "SELECT count(*) FROM Indicator_Goal L JOIN Goal G ON G.GoalLabel3GId = L.GoalLabel3GId WHERE G.GoalLabel1GId ="
       " (SELECT GoalLabel1GId FROM GoalLabel1_en WHERE rowid > (SELECT min(rowid) FROM GoalLabel1_en) LIMIT 1)"
       " AND L.IUSNId NOT IN (SELECT K.IUSNId FROM Indicator_Goal K JOIN Goal H ON H.GoalLabel3GId = K.GoalLabel3GId"
       " WHERE H.GoalLabel1GId = (SELECT GoalLabel1GId FROM GoalLabel1_en ORDER BY rowid LIMIT 1))"},
      {"a series linked to two targets of one first-level goal",
       "SELECT count(*) FROM (SELECT 1 FROM Indicator_Goal L JOIN Goal G ON G.GoalLabel3GId = L.GoalLabel3GId"
       " GROUP BY L.IUSNId, G.GoalLabel1GId HAVING count(*) > 1)"},
      {"period numbers out of the order of their texts",
       "SELECT count(*) FROM TimePeriod A JOIN TimePeriod B ON A.TimePeriodNId < B.TimePeriodNId"
       " WHERE A.TimePeriod > B.TimePeriod"},
      {"a map file without \".shp\"", "SELECT count(*) FROM Area_en WHERE MapFile NOT LIKE '%.shp'"},
      {"a map file named with \".SHP\" in capitals", "SELECT count(*) FROM Area_en WHERE MapFile GLOB '*.SHP'"},
      {"map files named in other cases than the files",
       "SELECT count(*) FROM Area_en WHERE MapFile GLOB 'orbis*' OR MapFile GLOB 'ORBIS*' OR MapFile GLOB 'bigtowns*'"},
      {"one map file for two levels",
       "SELECT count(*) FROM (SELECT lower(MapFile) FROM Area_en GROUP BY lower(MapFile) HAVING count(DISTINCT AreaLevel) > 1)"},
      {"a value between 0 and 1", "SELECT count(*) FROM Data WHERE Datavalue > 0 AND Datavalue < 1"},
      {"a value between -1 and 0", "SELECT count(*) FROM Data WHERE Datavalue > -1 AND Datavalue < 0"},
      {"a value below -1", "SELECT count(*) FROM Data WHERE Datavalue < -1"},
      {"an indicator without any value in the latest period",
       "SELECT count(*) FROM Indicator_en I WHERE EXISTS (SELECT 1 FROM Data D JOIN Indicator_Unit_Subpop S ON S.IUSNId"
       " = D.IUSNId WHERE S.IndicatorGId = I.IndicatorGId) AND NOT EXISTS (SELECT 1 FROM Data D JOIN"
       " Indicator_Unit_Subpop S ON S.IUSNId = D.IUSNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId WHERE"
       " S.IndicatorGId = I.IndicatorGId AND T.TimePeriod = " +
           latest + ")"},
      {"an indicator every value of which is footnoted",
       "SELECT count(*) FROM Indicator_Unit_Subpop S WHERE EXISTS (SELECT 1 FROM Data D WHERE D.IUSNId = S.IUSNId) AND"
       " NOT EXISTS (SELECT 1 FROM Data D WHERE D.IUSNId = S.IUSNId AND NOT D.FootnoteNId > 0)"},
      // Greek letters in every name that reaches a file: indicator, unit, subgroup, source (and its region).
      {"a series named in Greek throughout",
       "SELECT count(*) FROM Data D JOIN Indicator_Unit_Subpop S ON S.IUSNId = D.IUSNId JOIN Indicator_en I ON"
       " I.IndicatorGId = S.IndicatorGId JOIN Unit_en U ON U.UnitGId = S.UnitGId JOIN Subpop_en P ON P.SubpopGId ="
       " S.SubpopGId JOIN Source_en R ON R.SourceNId = D.SourceNId JOIN Region G ON G.RegionNId = R.RegionNId WHERE"
       " I.Indicator GLOB '*[α-ω]*' AND U.Unit GLOB '*[α-ω]*' AND P.Subpop GLOB '*[α-ω]*' AND R.Source GLOB"
       " '*[α-ω]*' AND G.Region GLOB '*[α-ω]*'"},
  };
  for (const Case& c : cases) EXPECT_GT(db.Count(c.sql), 0) << c.what;
  // The missing subgroup: men's literacy in Kovalia in the latest period, from neither source.
  EXPECT_EQ(db.Count("SELECT count(*) FROM Data D JOIN Area_en A ON A.AreaNId = D.AreaNId JOIN Indicator_Unit_Subpop I"
                     " ON I.IUSNId = D.IUSNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId WHERE"
                     " A.AreaName = 'Kovalia' AND I.IndicatorGId = 'IN_LIT' AND T.TimePeriod = " +
                     latest + " AND I.SubpopGId = 'SG_M'"),
            0);
}

// The generator's output must be the same byte for byte, so a time stamp or an unseeded random
// number in it would fail this test. The database in the application folder has to come from the
// same generator: after a change to the generator, it must be built again before the comparison
// can hold.
TEST(UnevenGenerator, WritesTheSameFileOnEveryRunAndTakesNoSizeOption) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"a.mdb", "b.mdb"}) {
    QProcess tool;
    tool.start(Tool("make-sample-db"), {"--out", dir.filePath(name), "--uneven"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }
  QFile a(dir.filePath("a.mdb")), b(dir.filePath("b.mdb")), built(AppDir() + "/Data/Uneven.mdb");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly));
  // Kept in a variable because it is compared twice; a second readAll on the same file would start
  // at its end and give nothing.
  const QByteArray first = a.readAll();
  // Compared inside EXPECT_TRUE so that a difference does not print the contents of two whole
  // databases.
  EXPECT_TRUE(first == b.readAll());
  EXPECT_TRUE(first == built.readAll()) << "the build's copy is the same file";
  QProcess sized;
  // The uneven database has a fixed size, so asking for a number of areas as well must end in an
  // error and leave no file behind.
  sized.start(Tool("make-sample-db"), {"--out", dir.filePath("c.mdb"), "--uneven", "--areas", "100"});
  ASSERT_TRUE(sized.waitForFinished(30000));
  EXPECT_NE(sized.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("c.mdb")));
}

TEST(SampleGenerator, SizeOptionsGiveExactCountsAndTheSameFileForTheSameSeed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The same options serve both runs, and the numbers return as the exact counts expected below:
  // 300 areas, 30 indicators, 9 periods and 20000 values. Change them together.
  const QStringList args = {"--seed", "42",        "--areas", "300",      "--indicators",
                            "30",     "--periods", "9",       "--values", "20000"};
  for (const char* name : {"a.mdb", "b.mdb"}) {
    QProcess tool;
    tool.start(Tool("make-sample-db"), QStringList{"--out", dir.filePath(name)} + args);
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }
  // The connection is read-only, so the checks leave the file as the tool wrote it for the byte
  // comparison at the end.
  Db db(dir.filePath("a.mdb"));
  // The default strict rule applies here: at a chosen size too, every area below level 1 must have
  // its parent in the table.
  ExpectSoundIndicatorDatabase(db);
  EXPECT_EQ(db.Count("SELECT count(*) FROM Area_en"), 300);
  EXPECT_EQ(db.Count("SELECT count(*) FROM Indicator_en"), 30);
  EXPECT_EQ(db.Count("SELECT count(*) FROM TimePeriod"), 9);
  EXPECT_EQ(db.Count("SELECT count(*) FROM Data"), 20000);
  QFile a(dir.filePath("a.mdb")), b(dir.filePath("b.mdb"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_TRUE(a.readAll() == b.readAll()) << "the same seed must write the same database";
}

TEST(SampleGenerator, RefusesBadOptionsWithoutWritingAFile) {
  QTemporaryDir dir;
  // Three kinds of mistake: a value that is not a number, an option the tool does not know, and no
  // output file given. Each must end with a non-zero exit code and a message on standard error.
  for (const QStringList& args :
       {QStringList{"--out", dir.filePath("x.mdb"), "--areas", "many"},
        QStringList{"--out", dir.filePath("x.mdb"), "--colour", "1"}, QStringList{"--areas", "10"}}) {
    QProcess tool;
    tool.start(Tool("make-sample-db"), args);
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_NE(tool.exitCode(), 0) << args.join(' ').toStdString();
    EXPECT_FALSE(tool.readAllStandardError().isEmpty());
  }
  // Checks the whole folder and not just x.mdb, so a leftover temporary or journal file also
  // counts as something written.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(Templates, HoldOnlyTheirEmptyTablesWithTextWithoutCase) {
  struct Template {
    const char* file;
    std::set<std::string> tables;
  } templates[] = {
      {"QuorSel.mdb", {"_Indicator", "_Unit", "_Subpop", "_MapData", "_Data"}},
      {"UserSelections.mdb", {"_SelIUSNId", "_SelTimePeriod", "_SelArea"}},
      {"dbTemp.mdb", {}},
  };
  // Index 2 is dbTemp.mdb, so the order of the array above matters. Its set is filled here from
  // the same lists that the database checks use. The language tables are added under their bare
  // names, Area and not Area_en, because this template belongs to no language yet.
  for (const std::string& t : kLanguageTables) templates[2].tables.insert(t);
  for (const std::string& t : kSharedTables) templates[2].tables.insert(t);
  templates[2].tables.insert({"GUId", "Database_Log", "Template_Log"});
  for (const Template& t : templates) {
    SCOPED_TRACE(t.file);
    Db db(AppDir() + "/Bin/Template/" + t.file);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.Value("PRAGMA integrity_check"), "ok");
    auto tables = db.Tables();
    // The sets must be equal, so an extra table fails as well as a missing one.
    EXPECT_EQ(std::set<std::string>(tables.begin(), tables.end()), t.tables);
    for (const std::string& table : tables) EXPECT_EQ(db.Count("SELECT count(*) FROM \"" + table + "\""), 0) << table;
    EXPECT_EQ(db.TextColumnsWithCase(), std::vector<std::string>{});
  }
  // The output template numbers new areas, IUS and data rows by itself.
  Db out(AppDir() + "/Bin/Template/dbTemp.mdb");
  for (const char* table : {"Area", "Indicator_Unit_Subpop", "Data"})
    EXPECT_NE(
        out.Value(std::string("SELECT sql FROM sqlite_master WHERE name = '") + table + "'").find("AUTOINCREMENT"),
        std::string::npos)
        << table;
}

TEST(LanguageDatabases, CarryTheirLanguageAndTheStartUpTexts) {
  // The text in langId does two jobs: it is the LangID in LangMaster and also the name of the
  // column of Strings that holds the texts. The French file carries the English column beside its
  // own.
  struct Expect {
    const char* file;
    const char* langId;
    const char* langCode;
    std::vector<std::string> columns;
  } files[] = {
      {"QV_English [en].mdb",
       "English en",
       "English [en]",
       {"VariableName", "English en", "ModuleID", "QuorvelProduct"}},
      {"QV_French [fr].mdb",
       "French fr",
       "French [fr]",
       {"VariableName", "English en", "French fr", "ModuleID", "QuorvelProduct"}},
  };
  for (const Expect& e : files) {
    SCOPED_TRACE(e.file);
    Db db(AppDir() + "/Lang/" + e.file);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.Value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.Rows("SELECT LangID, LangCode FROM LangMaster"),
              (std::vector<std::vector<std::string>>{{e.langId, e.langCode}}));
    std::vector<std::string> columns;
    // SQLite lists the columns in the order of the table, so the comparison fixes their order as
    // well as their names.
    for (auto& row : db.Rows("SELECT name FROM pragma_table_info('Strings')")) columns.push_back(row[0]);
    EXPECT_EQ(columns, e.columns);
    EXPECT_EQ(db.TextColumnsWithCase(), std::vector<std::string>{});
    // Built by appending: g++ 12 warns of an overlapping copy (-Wrestrict) on "\"" + std::string(...).
    std::string column = "\"";
    // The column name contains a space, so it must stand in double quotes to be read as one
    // identifier, as in "French fr".
    column += e.langId;
    column += '"';
    for (const char* key :
         {"002", "034", "046", "316", "OK BUTTON", "CANCEL BUTTON", "Yes", "No", "Comm_Done", "Locate", "Ignore"}) {
      // Keys are found without regard to case, as the program looks them up.
      const std::string text = db.Value(
          "SELECT " + column + " FROM Strings WHERE QuorvelProduct = 'QV' AND VariableName = '" + Lower(key) + "'");
      EXPECT_NE(text, "<none>") << key;
      EXPECT_FALSE(text.empty()) << key;
    }
    // Covers every row of Strings and not just the keys above: no text of this language may be
    // Null or empty, and each row must belong to the product QV.
    EXPECT_EQ(db.Count("SELECT count(*) FROM Strings WHERE QuorvelProduct <> 'QV' OR " + column + " IS NULL OR " +
                       column + " = ''"),
              0);
  }
  Db fr(AppDir() + "/Lang/QV_French [fr].mdb");
  // An untranslated text filled in from English would pass the checks above, so one known French
  // word is asked for by itself.
  EXPECT_EQ(fr.Value("SELECT \"French fr\" FROM Strings WHERE VariableName = 'CANCEL BUTTON'"), "Annuler");
}

// French puts a space before "?", "!", ":" and ";": a no-break one, so that a wrapped message never
// starts a line with the mark alone. The English texts keep plain spaces.
TEST(LanguageDatabases, FrenchMarksStayWithTheWordBefore) {
  Db fr(AppDir() + "/Lang/QV_French [fr].mdb");
  ASSERT_TRUE(fr.ok());
  // Matches just the ordinary space before a mark: "Quitter ?" is refused with a plain space and
  // accepted with a no-break one.
  const QRegularExpression plainSpaceBeforeMark(QStringLiteral(" [?!:;]"));
  // U+00A0 is the no-break space and U+202F its narrow form; neither may appear in an English
  // text.
  const QRegularExpression noBreakSpace(QStringLiteral("[\\x{00A0}\\x{202F}]"));
  const auto rows = fr.Rows("SELECT VariableName, \"English en\", \"French fr\" FROM Strings");
  // Guards the loop below, which would pass without checking anything if the query gave no rows.
  ASSERT_GT(rows.size(), 500u);
  int frenchWithMarks = 0;
  for (const auto& row : rows) {
    const QString english = QString::fromStdString(row[1]), french = QString::fromStdString(row[2]);
    EXPECT_FALSE(french.contains(plainSpaceBeforeMark)) << row[0] << ": " << row[2];
    EXPECT_FALSE(english.contains(noBreakSpace)) << row[0] << ": " << row[1];
    // Counts texts and not marks, so a text with three such marks adds one. The narrow space is
    // not counted here.
    if (french.contains(QRegularExpression(QStringLiteral("\\x{00A0}[?!:;]")))) ++frenchWithMarks;
  }
  // The rule holds on texts that have the marks, not on a column without them.
  EXPECT_GT(frenchWithMarks, 50);
}

// Runs the language tool on small tables written by the test. GoogleTest builds a new fixture for
// each test, so each has its own temporary folder, which is deleted with the fixture. Tables go in
// the folder itself and the databases in its "out" subfolder, so the two do not mix.
class LangTool : public ::testing::Test {
 protected:
  // Returns the full path to pass to Run. The file is opened without text mode, so line ends and
  // the byte order mark reach the tool exactly as given. The QFile closes when the function
  // returns, which puts the content on disk before the tool starts.
  QString Write(const char* name, const QByteArray& content) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  }
  // The output folder is the first argument and the tables follow in the order given. The helper
  // returns a value, so it uses EXPECT: ASSERT compiles only in functions returning void. Pass
  // `error` to get the tool's messages.
  int Run(const QStringList& tsv, QString* error = nullptr) {
    QProcess tool;
    tool.start(Tool("make-lang-db"), QStringList{dir.filePath("out")} + tsv);
    EXPECT_TRUE(tool.waitForFinished(30000));
    if (error) *error = QString::fromUtf8(tool.readAllStandardError());
    return tool.exitCode();
  }
  QTemporaryDir dir;
};

TEST_F(LangTool, ReadsEscapesAndFallsBackToEnglishForAnEmptyFrenchText) {
  // One table with the forms the tool must accept: a byte order mark, Windows line ends, a
  // comment, a blank line, and "\n" written as two characters. The line "Same" keeps its last tab,
  // so its French field is present but empty; without that tab it would be a missing field, which
  // the next test expects to be refused. The first letter after \xBF must not be a hexadecimal
  // digit, or C++ would read it as part of the escape.
  QString a =
      Write("a.tsv", "\xEF\xBB\xBFkey\ten\tfr\r\n# a comment\r\n\r\nLine\tOne\\nTwo\tUn\\nDeux\r\nSame\tKeep me\t\r\n");
  ASSERT_EQ(Run({a}), 0);
  Db fr(dir.filePath("out/QV_French [fr].mdb"));
  // The escape comes out as a real line break, the empty French text as the English one, and
  // ModuleID as the table's file name without its extension: "a" for a.tsv.
  EXPECT_EQ(fr.Rows("SELECT VariableName, \"English en\", \"French fr\", ModuleID FROM Strings ORDER BY VariableName"),
            (std::vector<std::vector<std::string>>{{"Line", "One\nTwo", "Un\nDeux", "a"},
                                                   {"Same", "Keep me", "Keep me", "a"}}));
}

TEST_F(LangTool, RefusesBrokenTablesAndWritesNothing) {
  // Each case gives the tables to write and a piece of the message that must appear on standard
  // error, so a refusal for the wrong reason fails. In the first case both tables are sound by
  // themselves and clash only together, since Comm_Done and COMM_DONE count as one key.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, QByteArray>> files;
    const char* message;
  } cases[] = {
      {"a key twice across files, in another case",
       {{"a.tsv", "key\ten\tfr\nComm_Done\tDone\tFini\n"}, {"b.tsv", "key\ten\tfr\nCOMM_DONE\tFinished\tFini\n"}},
       "already defined at"},
      {"a wrong header", {{"a.tsv", "key\tfr\ten\nYes\tOui\tYes\n"}}, "first line"},
      {"a missing field", {{"a.tsv", "key\ten\tfr\nYes\tYes\n"}}, "expected key"},
      {"an unknown escape", {{"a.tsv", "key\ten\tfr\nYes\tY\\qes\tOui\n"}}, "unknown escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the folder is emptied and made again under the same path.
    // Otherwise a database left by an earlier case could fail the checks for missing files below.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    QStringList files;
    for (auto& [name, content] : c.files) files << Write(name, content);
    QString error;
    // Exactly 1 is expected, and not just any non-zero code, so a crash does not pass for a
    // refusal.
    EXPECT_EQ(Run(files, &error), 1);
    EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    // Neither database may exist, even when the mistake is in the second table or in a single
    // language's text, so a refused run leaves no half-made pair behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("out/QV_English [en].mdb")));
    EXPECT_FALSE(QFile::exists(dir.filePath("out/QV_French [fr].mdb")));
  }
}

}  // namespace
