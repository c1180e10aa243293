// The database summary report on the one-million-value benchmark database:
//   - the report workbook built in memory (every sheet, as the menu builds it);
//   - the same, then written to an .xlsx file;
//   - the reference: plain SQL through the sqlite3 C API gathering the same rows from the
//     indicator database, written bare (no formats) with libxlsxwriter into sixteen sheets.
// The working database is a copy of the template with the indicator database attached
// read-only, and the English tables reached under their plain names through temporary views,
// as the program sets them up.
//
// Generate the database first (see bench/README.md); QUORVEL_BENCH_DB overrides its path.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QByteArray>

#include <memory>

#include "BenchSupport.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Recordset.h"
#include "reports/ValidationReport.h"

namespace {

// Turns the working database into one the report can query. After the base part has set up its
// files, the constructor opens one connection and gives each English table a view under its plain
// name. A step that fails leaves its text in the inherited error, which every benchmark passes to
// Ready before it touches the connection.
struct Setup : qv::bench::WorkingDatabase {
  // Being a member of the derived struct, the connection is destroyed before the base part, so it
  // closes before the base's own members go.
  std::unique_ptr<qv::sql::Connection> cn;

  Setup() {
    if (!error.isEmpty()) return;
    cn = Open();
    if (!cn) return;
    // The underscore is a LIKE wildcard, so it is escaped; the doubled backslashes reach SQLite as
    // single ones. Unescaped, the pattern would also take a name such as Children, where any
    // character may stand before the final "en".
    qv::sql::Recordset rs =
        cn->Query("SELECT name FROM usr.sqlite_master WHERE type = 'table' AND name LIKE '%\\_en' ESCAPE '\\'");
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      const QString table = rs.Value(0).toString();
      // Drops the three characters of the suffix: Area_en has 7, the left 4 are kept, and the view
      // is called Area.
      const QString plain = table.left(table.size() - 3);
      // The view has to be TEMP: it then lives in the connection's own temp schema, so nothing is
      // written to usr, and only a temp view may select from another attached database. SQLite
      // also looks up unqualified names in temp first, so the plain name finds this view ahead of
      // a table of that name elsewhere.
      if (!cn->Execute("CREATE TEMP VIEW [" + plain + "] AS SELECT * FROM usr.[" + table + "]")) {
        error = cn->LastError().description;
        return;
      }
    }
  }
};

// Built on the first call and then shared by all the benchmarks here. Each of them calls it for
// the Ready check before its loop, so the setup is never part of the measured time.
Setup& Shared() {
  static Setup setup;
  return setup;
}

// The workbook is a local of the loop body, so the time covers freeing it as well as building it.
void BM_Report_Build(benchmark::State& state) {
  if (!qv::bench::Ready(state, Shared().error)) return;
  for (auto _ : state) {
    auto wb = qv::BuildValidationReport(*Shared().cn, Shared().indicators, {});
    if (!wb.ok()) {
      state.SkipWithError(wb.error().description.toStdString().c_str());
      return;
    }
    benchmark::DoNotOptimize(wb.value().get());
  }
}
BENCHMARK(BM_Report_Build)->Unit(benchmark::kMillisecond);

// Repeats the build of BM_Report_Build and adds the save, so the difference between the two is the
// cost of writing the file. Each iteration saves to the same path.
void BM_Report_BuildAndSave(benchmark::State& state) {
  if (!qv::bench::Ready(state, Shared().error)) return;
  const QString path = Shared().dir.filePath("report.xlsx");
  for (auto _ : state) {
    auto wb = qv::BuildValidationReport(*Shared().cn, Shared().indicators, {});
    if (!wb.ok()) {
      state.SkipWithError(wb.error().description.toStdString().c_str());
      return;
    }
    QString error;
    if (const qv::Error saved = wb.value()->SaveAs(path); !saved.ok()) {
      state.SkipWithError(saved.description.toStdString().c_str());
      return;
    }
  }
}
BENCHMARK(BM_Report_BuildAndSave)->Unit(benchmark::kMillisecond);

// The rows of every sheet, in plain SQL over the English tables of the indicator database.
const char* const kPlainQueries[] = {
    "SELECT (SELECT count(*) FROM Data), (SELECT max(TimePeriod) FROM TimePeriod), (SELECT min(TimePeriod) FROM "
    "TimePeriod), (SELECT count(*) FROM TimePeriod), (SELECT count(*) FROM Source_en)",
    "SELECT AreaLevel, count(*) FROM Area_en GROUP BY AreaLevel",
    "SELECT DISTINCT LanguageName FROM Language",
    "SELECT DISTINCT GoalLabel1 FROM GoalLabel1_en",
    "SELECT l1.SectorLabel1, l2.SectorLabel2, i.Indicator, i.Info FROM Indicator_Sector x JOIN Indicator_en i ON "
    "i.IndicatorGId = x.IndicatorGId JOIN Sector t ON t.SectorLabel2GId = x.SectorLabel2GId JOIN SectorLabel1_en l1 "
    "ON l1.SectorLabel1GId = t.SectorLabel1GId JOIN SectorLabel2_en l2 ON l2.SectorLabel2GId = t.SectorLabel2GId",
    "SELECT DISTINCT Unit FROM Unit_en",
    "SELECT DISTINCT Subpop FROM Subpop_en",
    "SELECT i.Indicator, u.Unit, s.Subpop, k.Min_Value, k.Max_Value, (SELECT group_concat(DISTINCT g.GoalLabel1GId) "
    "FROM Indicator_Goal ig JOIN Goal g ON g.GoalLabel3GId = ig.GoalLabel3GId WHERE ig.IUSNId = k.IUSNId) FROM "
    "Indicator_Unit_Subpop k JOIN Indicator_en i ON i.IndicatorGId = k.IndicatorGId JOIN Unit_en u ON u.UnitGId = "
    "k.UnitGId JOIN Subpop_en s ON s.SubpopGId = k.SubpopGId",
    "SELECT DISTINCT TimePeriod FROM TimePeriod",
    "SELECT DISTINCT AreaID, AreaName, AreaLevel, MapFile FROM Area_en ORDER BY AreaID, AreaLevel",
    "SELECT DISTINCT MapFile FROM Area_en",
    "SELECT l1.GoalLabel1, l2.GoalLabel2, l3.GoalLabel3, ius.IUSNId FROM Goal g JOIN GoalLabel1_en l1 ON "
    "l1.GoalLabel1GId = g.GoalLabel1GId JOIN GoalLabel2_en l2 ON l2.GoalLabel2GId = g.GoalLabel2GId JOIN "
    "GoalLabel3_en l3 ON l3.GoalLabel3GId = g.GoalLabel3GId LEFT JOIN Indicator_Goal k ON k.GoalLabel3GId = "
    "g.GoalLabel3GId LEFT JOIN Indicator_Unit_Subpop ius ON ius.IUSNId = k.IUSNId ORDER BY 1, 2, 3",
    "SELECT c.CFLabel1, k.IUSNId FROM CF_en c LEFT JOIN Indicator_CF k ON k.CFGId = c.CFGId ORDER BY 1",
    "SELECT l1.InstitutionLabel1, l2.InstitutionLabel2, k.IUSNId FROM Institution t JOIN InstitutionLabel1_en l1 ON "
    "l1.InstitutionLabel1GId = t.InstitutionLabel1GId JOIN InstitutionLabel2_en l2 ON l2.InstitutionLabel2GId = "
    "t.InstitutionLabel2GId LEFT JOIN Indicator_Institution k ON k.InstitutionLabel2GId = t.InstitutionLabel2GId "
    "ORDER BY 1, 2",
    "SELECT t.ThemeLabel1, k.IUSNId FROM Theme_en t LEFT JOIN Indicator_Theme k ON k.ThemeGId = t.ThemeGId ORDER BY 1",
    "SELECT l1.ConventionLabel1, l2.ConventionLabel2, l3.ConventionLabel3, k.IUSNId FROM Convention t JOIN "
    "ConventionLabel1_en l1 ON l1.ConventionLabel1GId = t.ConventionLabel1GId JOIN ConventionLabel2_en l2 ON "
    "l2.ConventionLabel2GId = t.ConventionLabel2GId JOIN ConventionLabel3_en l3 ON l3.ConventionLabel3GId = "
    "t.ConventionLabel3GId LEFT JOIN Indicator_Convention k ON k.ConventionLabel3GId = t.ConventionLabel3GId ORDER "
    "BY 1, 2, 3",
    "SELECT DISTINCT Source FROM Source_en",
    "SELECT * FROM Template_Log ORDER BY TemplateID",
    "SELECT * FROM Database_Log ORDER BY DatabaseID",
};

// Takes only the paths and the error check from the shared setup. Each iteration opens its own
// connection, so opening, preparing and an empty SQLite page cache are in the time. The temp views
// don't exist on this connection, which is why the queries name the _en tables directly.
void BM_PlainSqlAndBareWriter(benchmark::State& state) {
  if (!qv::bench::Ready(state, Shared().error)) return;
  const QByteArray db = Shared().indicators.toUtf8();
  const QByteArray path = Shared().dir.filePath("bare.xlsx").toUtf8();
  for (auto _ : state) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      state.SkipWithError("cannot open the database");
      // SQLite usually hands back a handle even when opening fails, and it must still be closed;
      // closing a null one does nothing.
      sqlite3_close(h);
      return;
    }
    lxw_workbook* wb = workbook_new(path.constData());
    int sheetNo = 0;
    for (const char* q : kPlainQueries) {
      char name[16];
      snprintf(name, sizeof name, "S%d", ++sheetNo);
      // The sheet is added before the query is prepared, so a query that can't be prepared leaves
      // an empty sheet and the numbering goes on.
      lxw_worksheet* ws = workbook_add_worksheet(wb, name);
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(h, q, -1, &st, nullptr) != SQLITE_OK) continue;  // an absent log table
      const int cols = sqlite3_column_count(st);
      // Rows count from zero, so data starts on the fifth row of the sheet and the first four stay
      // empty.
      lxw_row_t row = 4;
      while (sqlite3_step(st) == SQLITE_ROW) {
        // Column 0 holds a running number: row 4 gives 1, row 5 gives 2. This shifts query column
        // c to sheet column c + 1.
        worksheet_write_number(ws, row, 0, row - 3, nullptr);
        for (int c = 0; c < cols; ++c) {
          // The type is asked for before the value is read, because SQLite leaves it undefined
          // once a read has converted the value.
          switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
              worksheet_write_number(ws, row, lxw_col_t(c + 1), sqlite3_column_double(st, c), nullptr);
              break;
            // A NULL writes no cell, but its column stays reserved, so later values keep their
            // places.
            case SQLITE_NULL: break;
            default:
              worksheet_write_string(ws, row, lxw_col_t(c + 1),
                                     reinterpret_cast<const char*>(sqlite3_column_text(st, c)), nullptr);
          }
        }
        ++row;
      }
      sqlite3_finalize(st);
    }
    // Closing is what assembles and writes the .xlsx, and it frees the workbook too, so it belongs
    // inside the timed loop.
    if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    sqlite3_close(h);
  }
}
BENCHMARK(BM_PlainSqlAndBareWriter)->Unit(benchmark::kMillisecond);

}  // namespace

// The library's stock main creates no Qt application object, so a benchmark added here can't rely
// on widgets or an event loop.
BENCHMARK_MAIN();
