// Small helpers shared by the generators: a database written under a temporary name and renamed
// into place only when complete, prepared statements, and SQL scripts run statement by statement.
// Failures throw std::runtime_error with SQLite's message; the programs report it and exit 1, and
// no half-written database is ever left under the target name.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace qv::tools {

// The tables of the indicator schema: those kept once per language (named "<table>_<code>")
// and those shared by every language.
inline const std::vector<std::string> kLanguageTables = {"Area",
                                                         "CF",
                                                         "ConventionLabel1",
                                                         "ConventionLabel2",
                                                         "ConventionLabel3",
                                                         "Footnote",
                                                         "GoalLabel1",
                                                         "GoalLabel2",
                                                         "GoalLabel3",
                                                         "Indicator",
                                                         "InstitutionLabel1",
                                                         "InstitutionLabel2",
                                                         "SectorLabel1",
                                                         "SectorLabel2",
                                                         "Source",
                                                         "Subpop",
                                                         "Theme",
                                                         "Unit"};
inline const std::vector<std::string> kSharedTables = {"Convention",
                                                       "Data",
                                                       "Goal",
                                                       "Indicator_CF",
                                                       "Indicator_Convention",
                                                       "Indicator_Goal",
                                                       "Indicator_Institution",
                                                       "Indicator_Sector",
                                                       "Indicator_Source",
                                                       "Indicator_Theme",
                                                       "Indicator_Unit_Subpop",
                                                       "Institution",
                                                       "Language",
                                                       "Region",
                                                       "Sector",
                                                       "TimePeriod"};

class Statement;

class ToolDb {
 public:
  // Starts a fresh, empty database in a temporary file beside `path`.
  explicit ToolDb(std::string path);
  ~ToolDb();
  ToolDb(const ToolDb&) = delete;
  ToolDb& operator=(const ToolDb&) = delete;

  sqlite3* handle() const { return db_; }
  void Exec(const std::string& sql);
  // Runs every statement of `script`. When `rewrite` is given, each statement's text passes
  // through it and the statements it returns run in its place (none: the statement is skipped).
  void ExecScript(const std::string& script,
                  const std::function<std::vector<std::string>(const std::string&)>& rewrite = {});
  // Closes the database and renames it to its target name, replacing any earlier file.
  void Commit();

 private:
  std::string path_, temp_;
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(const ToolDb& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, const std::string& value);
  Statement& Bind(int index, const char* value);  // nullptr binds Null
  Statement& Bind(int index, long long value);
  Statement& Bind(int index, int value) { return Bind(index, static_cast<long long>(value)); }
  Statement& Bind(int index, double value);
  Statement& BindNull(int index);
  // Steps once; true while a row is available. Resets and clears bindings after completion.
  bool Step();
  // Steps to completion (for statements without rows), then resets for the next use.
  void Run();
  long long Int(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

std::string ReadTextFile(const std::string& path);

}  // namespace qv::tools
