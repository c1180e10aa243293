/*
 * Builds a workbook that sums up the database, one summary sheet followed by sheets of details,
 * and shows it in a report window. ValidationReportXLS hands a job to the read worker; there a
 * Builder runs its queries in a fixed order, fills the sheets and reports its progress in percent.
 * A failed query does not stop the build: the first error is kept and returned at the end in place
 * of the workbook. The workbook reaches the closing callback through a shared pointer, and that
 * callback ends the progress bar, gives back Escape and the pointer, and opens the window or says
 * why there is none.
 */
#include "reports/ValidationReport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/WindowHooks.h"
#include "platform/fs/Fs.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/Recordset.h"
#include "reports/ReportSettings.h"
#include "reports/frmReport.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"

namespace qv {

using sheet::Edge;
using sheet::HAlign;
using sheet::LineStyle;
using sheet::Range;
using sheet::Sheet;

namespace {

// Interface texts as cell texts: a menu caption's access-key marks do not belong in a sheet.
QString Text(const QString& key) { return WithoutAccessKeys(GetString(key)); }

// The position is the sheet's number less one, and the code fills sheets by that number, so a
// changed order would put names on the wrong sheets. ReportSheetName also relies on the logs
// standing at positions 14 and 15.
const char* const kSheetKeys[kReportSheetCount] = {
    "Summary", "Comm_Indicator", "Comm_Unit", "Subpop", "REPORT IUS SHEET", "Comm_Time", "AREA",       "GALLERY Map", "Goal",
    "CF",      "Institution",    "Theme",     "Right",  "Comm_Source", "Template",  "PROP DB TAB"};

// A time stamp as the summary shows it: the hour without a leading zero, the minutes always in
// two digits, joined by "h": 2004.03.05 - 14h07 (a single digit, 14h7, reads as a time cut
// short). The same as a cell's number format, for the log sheets' dates.
const QString kStampText = QStringLiteral("yyyy.MM.dd - H'h'mm");
// The quoted parts are plain text, so the "h" between the digits is not taken for an hour. The
// unquoted mm after the hour means minutes, the one after the year the month.
const QString kStampFormat = QStringLiteral(R"(yyyy"."mm"."dd" - "h"h"mm)");

// A stored time stamp ("YYYY-MM-DD HH:MM:SS", or with a "T") as a date and time.
QDateTime ParseStamp(const QVariant& v) {
  // A driver may already deliver a date and time, which needs no reading.
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  const QString text = v.toString().trimmed();
  // Each pattern is tried only when the one before did not fit. If none does, the result is
  // invalid, and both callers then write the stamp as it is stored.
  QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
  if (!dt.isValid()) dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!dt.isValid()) dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
  return dt;
}

// One Builder makes one workbook. The sheet pointers, the IUS counts and the first error are
// shared by all its methods, and the workbook owns the sheets that sheets_ points to, so the
// methods only work once Build has added them.
class Builder {
 public:
  // The fonts and the program's folder are copied once, so all sheets of a report use the same
  // ones. The connection is only referred to and must outlive the Builder.
  Builder(sql::Connection& cn, const std::function<void(int)>& progress) : cn_(cn), progress_(progress) {
    const AppState& a = App();
    fontName_ = PrefsRef().sFontName;
    defaultFont_ = ReportSettingsRef().sDefaultFont;
    fontSize_ = PrefsRef().iFontSize;
    appPath_ = a.sAppPath;
  }

  Result<std::unique_ptr<sheet::Workbook>> Build(const QString& databasePath);

 private:
  // Runs a query. A failure marks the report failed, except for an optional table that is
  // missing: its sheet is then left as for an empty table.
  sql::Recordset Open(const QString& sqlText, bool optional = false) {
    sql::Recordset rs = cn_.Query(sqlText);
    // The test of error_ keeps the first failure, as later ones may only follow from it. The
    // recordset is returned in any case, so each caller has to check IsOpen before reading.
    if (!rs.IsOpen() && !(optional && sql::IsMissingTable(cn_.LastError())) && error_.ok()) {
      error_ = sql::StepFailure(cn_.LastError());
      // An error without a text would tell the user nothing, so the query stands in for it.
      if (error_.description.isEmpty()) error_.description = sqlText;
    }
    return rs;
  }
  void Progress(int value) {
    if (progress_) progress_(value);
  }
  // Sheets count from 1 here, as in the report: S(5) is sheets_[4]. ReportSheetName counts from 0.
  Sheet* S(int number) const { return sheets_[number - 1]; }

  // Text fields stay text (names such as "2000" are not turned into numbers); numbers and
  // dates keep their type; Null leaves the cell empty.
  static void Put(Sheet* s, int row, int col, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return;
    switch (v.typeId()) {
      case QMetaType::QString:
      case QMetaType::QByteArray: {
        const QString text = v.toString();
        // Written as a string value so that it is not interpreted. An empty text writes nothing,
        // and the cell stays as blank as for Null.
        if (!text.isEmpty()) s->SetRawValue(row, col, sheet::Value::Str(text));
        return;
      }
      default: s->SetValue(row, col, v);
    }
  }
  static void PutText(Sheet* s, int row, int col, const QString& text) {
    if (!text.isEmpty()) s->SetRawValue(row, col, sheet::Value::Str(text));
  }
  void Font(Sheet* s, const Range& r, const QString& name) {
    // Without a font name the cells keep the workbook's own font.
    if (!name.isEmpty()) s->SetFontName(r, name);
  }
  void Title(Sheet* s, const QString& text) {
    PutText(s, 1, 1, text);
    Font(s, Range::Cell(1, 1), fontName_);
    s->SetFontSize(Range::Cell(1, 1), 14);
    s->SetBold(Range::Cell(1, 1), true);
  }
  // Headings from B4 on, each in the product font, and the two lines across A4 to the last.
  void Headings(Sheet* s, const QStringList& keys) {
    for (int i = 0; i < keys.size(); ++i) {
      PutText(s, 4, 2 + i, Text(keys[i]));
      Font(s, Range::Cell(4, 2 + i), fontName_);
    }
    // Column A has no heading but belongs to the line: four headings fill B4 to E4, and the lines
    // run from column 1 to 1 + 4 = 5.
    Lines(s, Range{4, 1, 4, 1 + int(keys.size())});
  }
  static void Lines(Sheet* s, const Range& r) {
    s->SetEdgeBorder(r, Edge::Top, LineStyle::Thin);
    s->SetEdgeBorder(r, Edge::Bottom, LineStyle::Thin);
  }
  static void Widths(Sheet* s, std::initializer_list<double> widths) {
    // The first width belongs to column A, the one with the running numbers, and the rest follow
    // without gaps.
    int col = 1;
    for (double w : widths) s->SetColumnWidth(col++, w);
  }
  void Label(int row, int col, const char* key, bool right = false) {
    // Labels go to the summary sheet whatever sheet is being filled, which lets Build write them
    // between the data sheets.
    Sheet* s = S(1);
    PutText(s, row, col, Text(QLatin1String(key)));
    Font(s, Range::Cell(row, col), fontName_);
    if (right) s->SetHAlign(Range::Cell(row, col), HAlign::Right);
  }
  // The first value of a one-row query into the Summary sheet.
  void Count(int row, int col, const QString& sqlText, const QString& field, bool right = false) {
    // When the query fails the cell stays empty, and Open has noted the error that later refuses
    // the whole report.
    sql::Recordset rs = Open(sqlText);
    if (rs.IsOpen() && !rs.Eof()) Put(S(1), row, col, rs.Value(field));
    if (right) S(1)->SetHAlign(Range::Cell(row, col), HAlign::Right);
  }

  void SummaryFirst(const QString& databasePath);
  int IndicatorData();
  int ListData(int number, const QString& sqlText, const QString& field);
  int IusData();
  void SummaryRest();
  void IndicatorHeadings();
  void IusHeadings();
  void TimeSheet();
  void AreaSheet();
  void MapSheet();
  void ClassificationSheet(int number, const char* titleKey, const QStringList& levelKeys, const QString& sqlText,
                           const QStringList& fields, std::initializer_list<double> widths);
  void SourceSheet();
  void LogSheet(int number, const char* titleKey, const QString& sqlText, const QString& fileField);

  sql::Connection& cn_;
  std::function<void(int)> progress_;
  QString fontName_, defaultFont_, appPath_;
  int fontSize_ = 0;
  std::unique_ptr<sheet::Workbook> wb_;
  Sheet* sheets_[kReportSheetCount] = {};
  Error error_;  // the first query that failed
  int iusRows_ = 0, iusLastCol_ = 7, iusGoals_ = 0;
};

// Writes rows 1 to 7 of the summary and the label of row 10. The number beside that label comes
// from IndicatorData, which Build calls next.
void Builder::SummaryFirst(const QString& databasePath) {
  Sheet* s = S(1);
  Label(1, 1, "DbSumRep");
  s->SetFontSize(Range::Cell(1, 1), 14);
  Label(4, 1, "PROP DB TAB");
  PutText(s, 4, 2, databasePath);
  Label(5, 1, "Created On");
  Label(6, 1, "Template");
  {
    // The row with the highest DatabaseID is taken as the latest. The log table is optional, so a
    // database without it leaves B5 empty and the report still succeeds.
    sql::Recordset rs =
        Open(QStringLiteral("SELECT [TimeStamp] FROM Database_Log ORDER BY DatabaseID DESC LIMIT 1"), true);
    if (rs.IsOpen() && !rs.Eof() && !rs.IsNull(0)) {
      const QDateTime dt = ParseStamp(rs.Value(0));
      PutText(s, 5, 2, dt.isValid() ? dt.toString(kStampText) : rs.Value(0).toString());
    }
  }
  {
    sql::Recordset rs =
        Open(QStringLiteral("SELECT TemplateFileName FROM Template_Log ORDER BY TemplateID DESC LIMIT 1"), true);
    if (rs.IsOpen() && !rs.Eof()) Put(s, 6, 2, rs.Value(0));
  }
  // The number of data values: a noun of its own, not the menus' command that counts.
  Label(7, 1, "REPORT COUNT");
  Count(7, 2, QStringLiteral("SELECT count(*) as DataCount from [Data]"), QStringLiteral("DataCount"));
  Progress(5);
  Label(10, 1, "Comm_Indicator");
}

// The rows are pairs of indicator and sector: an indicator placed in two sectors gives two rows,
// one in no sector gives none. The number returned, which the summary shows, counts these rows.
int Builder::IndicatorData() {
  sql::Recordset rs = Open(QStringLiteral(
      "SELECT SL1.SectorLabel1, SL2.SectorLabel2, I.[Indicator], I.Info  FROM (Indicator_Sector INNER JOIN "
      "[Indicator] AS I ON Indicator_Sector.IndicatorGId = I.IndicatorGId) INNER JOIN (([SectorLabel1] AS SL1 "
      "INNER JOIN Sector ON SL1.SectorLabel1GId = Sector.SectorLabel1GId) INNER JOIN [SectorLabel2] AS SL2 ON "
      "Sector.SectorLabel2GId = SL2.SectorLabel2GId) ON Indicator_Sector.SectorLabel2GId = "
      "Sector.SectorLabel2GId"));
  // A query that failed is treated like an empty table here; the headings are written later either
  // way.
  const int n = rs.IsOpen() ? rs.RecordCount() : 0;
  if (n == 0) return 0;
  Sheet* s = S(2);
  const QString yes = Text(QStringLiteral("Yes"));
  // The positions are looked up once by name, so the loop does not search for them at every row.
  const int iL1 = rs.FieldIndex(QStringLiteral("SectorLabel1")), iL2 = rs.FieldIndex(QStringLiteral("SectorLabel2"));
  const int iInd = rs.FieldIndex(QStringLiteral("Indicator")), iInfo = rs.FieldIndex(QStringLiteral("Info"));
  int row = 5;
  for (; !rs.Eof(); rs.MoveNext(), ++row) {
    // The data starts in row 5, below the headings of row 4, so row 5 is number 1.
    s->SetValue(row, 1, row - 4);
    Put(s, row, 2, rs.Value(iL1));
    Put(s, row, 3, rs.Value(iL2));
    Put(s, row, 4, rs.Value(iInd));
    // The text "NULL" is no document, as the metadata windows read it.
    const QString info = rs.Value(iInfo).toString().trimmed();
    if (!info.isEmpty() && info.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) PutText(s, row, 5, yes);
  }
  // The loop leaves `row` one past the last record; the ranges below need the last row that was
  // filled.
  const int last = row - 1;
  Font(s, Range{5, 2, last, 5}, fontName_);
  s->SetHAlign(Range{5, 1, last, 1}, HAlign::Center);
  // The indicator texts can be long, so they wrap in a wide column. Columns A to C get their
  // widths in IndicatorHeadings.
  s->SetColumnWidth(4, 70);
  s->SetWrap(Range{5, 4, last, 4}, true);
  return n;
}

// Fills the one-column sheets of units and subgroups and returns the number of entries for the
// summary.
int Builder::ListData(int number, const QString& sqlText, const QString& field) {
  sql::Recordset rs = Open(sqlText);
  const int n = rs.IsOpen() ? rs.RecordCount() : 0;
  if (n == 0) return 0;
  Sheet* s = S(number);
  const int f = rs.FieldIndex(field);
  // These sheets have a title but no row of headings, so the data starts in row 4 and the running
  // number is row - 3.
  int row = 4;
  for (; !rs.Eof(); rs.MoveNext(), ++row) {
    s->SetValue(row, 1, row - 3);
    Put(s, row, 2, rs.Value(f));
  }
  s->SetHAlign(Range{4, 1, row - 1, 1}, HAlign::Center);
  Font(s, Range{4, 2, row - 1, 2}, fontName_);
  return n;
}

// Lists the combinations of indicator, unit and subgroup, with one column for each first-level
// goal and an X where the two are linked. It also sets the three ius members, so it has to run
// before IusHeadings.
int Builder::IusData() {
  sql::Recordset rs = Open(QStringLiteral(
      "SELECT DISTINCT I.[Indicator], U.Unit, S.Subpop, Indicator_Unit_Subpop.Min_Value, "
      "Indicator_Unit_Subpop.Max_Value, 0 as rCount, IUSNid FROM ((Indicator_Unit_Subpop INNER JOIN [Indicator] AS "
      "I ON Indicator_Unit_Subpop.IndicatorGId = I.IndicatorGId) INNER JOIN [Unit] AS U ON "
      "Indicator_Unit_Subpop.UnitGId = U.UnitGId) INNER JOIN [Subpop] AS S ON Indicator_Unit_Subpop.SubpopGId = "
      "S.SubpopGId;"));
  sql::Recordset goals = Open(QStringLiteral("Select GoalLabel1, GoalLabel1Gid from [GoalLabel1]"));
  // Links are stored with third-level goals, and the join brings them up to the first level.
  // Several third-level goals of one first-level goal would repeat a pair, which DISTINCT
  // prevents.
  sql::Recordset links = Open(QStringLiteral(
      " SELECT distinct Goal.GoalLabel1GId, Indicator_Goal.IUSNId  FROM Goal INNER JOIN Indicator_Goal ON "
      "Goal.GoalLabel3GId = Indicator_Goal.GoalLabel3GId "));
  const int n = rs.IsOpen() ? rs.RecordCount() : 0;
  QStringList goalIds, goalLabels;
  for (; goals.IsOpen() && !goals.Eof(); goals.MoveNext()) {
    // The two lists stay in step: goalLabels[j] is the heading for goalIds[j]. Only the identifier
    // is case folded, since the label is shown.
    goalLabels << goals.Value(0).toString();
    goalIds << goals.Value(1).toString().toCaseFolded();
  }
  iusGoals_ = int(goalIds.size());
  // Seven fixed columns come first, so three goals end at column 10. This is set before the return
  // for an empty list because IusHeadings draws its lines by it even then.
  iusLastCol_ = 7 + iusGoals_;
  iusRows_ = n;
  if (n == 0) return 0;
  // Every (first-level goal, combination) pair that is linked, looked up once per cell. Goal
  // identifiers match without regard to case, as everywhere in the database.
  QSet<QString> linked;
  // The separator keeps the two parts apart: without it, goal "a1" with number 23 and goal "a12"
  // with number 3 would give the same key.
  for (; links.IsOpen() && !links.Eof(); links.MoveNext())
    linked.insert(links.Value(0).toString().toCaseFolded() + QLatin1Char('\x1f') + links.Value(1).toString());

  Sheet* s = S(5);
  const char* const heads[] = {"Comm_Indicator", "Comm_Unit", "Subpop", "Comm_Min", "Comm_Max", "REPORT COUNT"};
  // Written here and not through Headings because the goal labels continue the row from column 8
  // on.
  for (int i = 0; i < 6; ++i) PutText(s, 4, 2 + i, Text(QLatin1String(heads[i])));
  for (int j = 0; j < iusGoals_; ++j) PutText(s, 4, 8 + j, goalLabels[j]);
  const QString x = QStringLiteral("X");
  const int fId = rs.FieldIndex(QStringLiteral("IUSNId"));
  int row = 5;
  for (; !rs.Eof(); rs.MoveNext(), ++row) {
    s->SetValue(row, 1, row - 4);
    // The first five fields go to columns B to F in the order of the SELECT. The constant rCount
    // is not written; column G gets the number of marks instead.
    for (int c = 0; c < 5; ++c) Put(s, row, 2 + c, rs.Value(c));
    // The second half of the key is the same for the whole row, so only the goal changes in the
    // inner loop.
    const QString ius = QLatin1Char('\x1f') + rs.Value(fId).toString();
    int marks = 0;
    for (int j = 0; j < iusGoals_; ++j)
      if (linked.contains(goalIds[j] + ius)) {
        PutText(s, row, 8 + j, x);
        ++marks;
      }
    // Column G can only be written after the goals, when the marks of the row have been counted.
    s->SetValue(row, 7, marks);
  }
  const int last = row - 1;
  Font(s, Range{4, 1, 4, iusLastCol_}, fontName_);
  Font(s, Range{5, 2, last, 4}, fontName_);
  // With no goals the range would start at column 8 and end at column 7.
  if (iusGoals_ > 0) Font(s, Range{5, 8, last, iusLastCol_}, fontName_);
  s->SetHAlign(Range{4, 1, last, 1}, HAlign::Center);
  return n;
}

// Fills the summary from row 15 down. The rows up to 23 are fixed; below that the lists vary in
// length, so `next` carries the row where the following part starts.
void Builder::SummaryRest() {
  Sheet* s = S(1);
  Label(15, 1, "Area");
  Label(15, 3, "Level", true);
  // Level 1 stands in column D and level 10 in column M, each three columns right of its number.
  for (int i = 1; i <= 10; ++i) {
    PutText(s, 15, i + 3, QStringLiteral("L%1").arg(i));
    Font(s, Range::Cell(15, i + 3), defaultFont_);
    s->SetFontSize(Range::Cell(15, i + 3), 8);
    s->SetHAlign(Range::Cell(15, i + 3), HAlign::Right);
  }
  {
    sql::Recordset rs = Open(QStringLiteral(
        "SELECT count(areaID) as AreaCount, Arealevel  from [area] group by arealevel order by arealevel asc"));
    qint64 total = 0;
    QVariant lastLevel;
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      const QVariant count = rs.Value(QStringLiteral("AreaCount"));
      const QVariant level = rs.Value(QStringLiteral("Arealevel"));
      // The levels arrive in ascending order, so the one left after the loop is the deepest, shown
      // in B15.
      lastLevel = level;
      // Areas whose level has no column are counted in the total all the same.
      total += count.toLongLong();
      // A level below 1 (or none) has no column of its own right of the labels.
      const int col = level.isNull() ? 0 : level.toInt() + 3;
      if (col >= 4 && col <= sheet::kMaxCols) {
        Put(s, 16, col, count);
        s->SetFontSize(Range::Cell(16, col), 8);
        s->SetHAlign(Range::Cell(16, col), HAlign::Right);
      }
    }
    Put(s, 15, 2, lastLevel);
    s->SetHAlign(Range::Cell(15, 2), HAlign::Right);
    s->SetValue(16, 2, total);
    s->SetHAlign(Range::Cell(16, 2), HAlign::Right);
    Label(16, 3, "Identity Feature", true);
    Progress(50);
  }
  {
    // Without GROUP BY this gives one row even for an empty table: the count is then 0, and the
    // two limits are Null and leave their cells empty.
    sql::Recordset rs = Open(QStringLiteral(
        "SELECT max(Timeperiod) as TPMax, min(timeperiod) as TPMin, count(timeperiod) as TPCount FROM TimePeriod"));
    const bool has = rs.IsOpen() && !rs.Eof();
    Label(18, 1, "Comm_Time");
    if (has) Put(s, 18, 2, rs.Value(QStringLiteral("TPCount")));
    Label(18, 3, "Comm_Min", true);
    if (has) Put(s, 18, 4, rs.Value(QStringLiteral("TPMin")));
    s->SetHAlign(Range::Cell(18, 4), HAlign::Right);
    Label(19, 3, "Comm_Max", true);
    if (has) Put(s, 19, 4, rs.Value(QStringLiteral("TPMax")));
    s->SetHAlign(Range::Cell(19, 4), HAlign::Right);
  }
  Label(21, 1, "Comm_Source");
  Count(21, 2, QStringLiteral("SELECT count(Source) as SourceCount from [source]"), QStringLiteral("SourceCount"));
  Label(23, 1, "PROP GENERAL LANGUAGE");
  int next = 23;
  {
    sql::Recordset rs = Open(QStringLiteral("SELECT Distinct LanguageName from [Language]"));
    int count = 0;
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      ++count;
      // The first language stands on the row of the label itself, 22 + 1 = 23, and the others
      // below it.
      Put(s, 22 + count, 3, rs.Value(0));
      s->SetFontSize(Range::Cell(22 + count, 3), 8);
    }
    // The number is known only after the loop, as the names are counted while they are written.
    s->SetValue(23, 2, count);
    // One row stays free after the list: two languages fill rows 23 and 24, and the goals start at
    // 23 + 2 + 1 = 26. Without any language they start at 24.
    next += count + 1;
    Progress(55);
  }
  Label(next, 1, "Goal");
  {
    sql::Recordset rs = Open(QStringLiteral("SELECT Distinct GoalLabel1 from [GoalLabel1]"));
    int count = 0;
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      ++count;
      // The first goal shares the row of its label, hence the - 1.
      const int row = next + count - 1;
      Put(s, row, 3, rs.Value(0));
      Font(s, Range::Cell(row, 3), fontName_);
      s->SetFontSize(Range::Cell(row, 3), 8);
    }
    s->SetValue(next, 2, count);
    next += count + 1;
  }
  // The aliases in `field` must match those in `sql`, since Count reads the value by that name.
  const struct {
    const char* key;
    const char* sql;
    const char* field;
  } counts[] = {
      {"CF", "SELECT count(CFLabel1) as CFCount from [CF]", "CFCount"},
      {"Institution", "SELECT count(InstitutionLabel1) as InstitutionCount from [InstitutionLabel1]",
       "InstitutionCount"},
      {"Theme", "SELECT count(ThemeLabel1) as ThemeCount from [Theme]", "ThemeCount"},
      {"Right", "SELECT count(ConventionLabel1) as ConventionCount from [ConventionLabel1]", "ConventionCount"},
  };
  for (const auto& c : counts) {
    Label(next, 1, c.key);
    Count(next, 2, QLatin1String(c.sql), QLatin1String(c.field));
    // Each of these is a single number, so they follow one another without a free row.
    ++next;
  }
  s->SetBold(Range{1, 1, 33, 1}, true);
  s->SetFontSize(Range{1, 3, 33, 3}, 8);
  // Column A as wide as its longest label (the title in row 1 runs over the empty cells
  // beside it), never narrower than 15. The fit is measured at the screen's resolution, where
  // hinting draws some fonts narrower than they print or zoom: a character more keeps the
  // longest label whole at every size.
  s->AutoFitColumns(Range{2, 1, std::max(2, s->LastUsedRow()), 1});
  s->SetColumnWidth(1, std::max(15.0, s->ColumnWidth(1) + 1));
  Progress(65);
}

// Runs after the data is in. It writes only rows 1 and 4 of the indicator sheet and row 1 of the
// two lists, so no data is overwritten.
void Builder::IndicatorHeadings() {
  Sheet* s = S(2);
  Title(s, Text(QStringLiteral("Comm_Indicator")));
  Headings(s, {QStringLiteral("Comm_Sector"), QStringLiteral("Comm_Class"), QStringLiteral("Comm_Indicator"),
               QStringLiteral("Home Information")});
  s->SetColumnWidth(1, 8);
  s->SetColumnWidth(2, 15);
  s->SetColumnWidth(3, 25);
  Progress(68);
  Title(S(3), Text(QStringLiteral("Comm_Unit")));
  Progress(70);
  Title(S(4), Text(QStringLiteral("Subpop")));
}

// Works from the counts that IusData left behind. The texts of the headings are already written
// there; this adds the title, lines, widths and alignment.
void Builder::IusHeadings() {
  Sheet* s = S(5);
  Title(s, Text(QStringLiteral("IUS")));
  Lines(s, Range{4, 1, 4, iusLastCol_});
  // Seven widths for the fixed columns A to G; the goal columns after them get theirs below.
  Widths(s, {8, 40, 20, 20, 8, 8, 8});
  s->SetHAlign(Range{4, 5, 4, 7}, HAlign::Right);
  // Without goals there are no goal columns; column G keeps its own width and alignment.
  if (iusGoals_ > 0) {
    for (int c = 8; c <= iusLastCol_; ++c) s->SetColumnWidth(c, 30);
    s->SetHAlign(Range{4, 8, 4, iusLastCol_}, HAlign::Center);
    // The rows run from 5 to iusRows_ + 4. With no rows the range would end above its start.
    if (iusRows_ > 0) s->SetHAlign(Range{5, 8, iusRows_ + 4, iusLastCol_}, HAlign::Center);
  }
}

void Builder::TimeSheet() {
  Sheet* s = S(6);
  Title(s, Text(QStringLiteral("Comm_Time")));
  Widths(s, {8, 15});
  sql::Recordset rs = Open(QStringLiteral("SELECT Distinct TimePeriod from [TimePeriod]"));
  // The number of records is needed before the loop, because the text format has to cover all rows
  // to come.
  const int n = rs.IsOpen() ? rs.RecordCount() : 0;
  if (n > 0) {
    // Periods are codes: the column is text before anything is written into it.
    s->SetNumberFormat(Range{4, 2, n + 3, 2}, QStringLiteral("@"));
    int row = 4;
    for (; !rs.Eof(); rs.MoveNext(), ++row) {
      s->SetValue(row, 1, row - 3);
      const QVariant v = rs.Value(0);
      // Put would keep a numeric value a number; turning it into text first makes the period a
      // code whatever type the field has.
      if (!v.isNull()) PutText(s, row, 2, v.toString());
    }
    Font(s, Range{4, 2, n + 3, 2}, defaultFont_);
    s->SetHAlign(Range{4, 1, n + 3, 1}, HAlign::Center);
  }
  Progress(72);
}

// The headings and widths are written first, so a database without areas still gets a complete,
// empty sheet.
void Builder::AreaSheet() {
  Sheet* s = S(7);
  Title(s, Text(QStringLiteral("Area")));
  Headings(s, {QStringLiteral("Comm_Area Id"), QStringLiteral("Comm_Area Name"), QStringLiteral("Area Level"),
               QStringLiteral("Map File")});
  Widths(s, {8, 20, 20, 8, 20});
  Progress(74);
  sql::Recordset rs = Open(
      QStringLiteral("SELECT Distinct AreaID, AreaName, Arealevel, MapFile from [Area] Order by areaID, arealevel"));
  const int n = rs.IsOpen() ? rs.RecordCount() : 0;
  if (n == 0) return;
  // Area codes are text with their leading zeros: the column is text before the codes land.
  s->SetNumberFormat(Range{5, 2, n + 4, 2}, QStringLiteral("@"));
  int row = 5;
  for (; !rs.Eof(); rs.MoveNext(), ++row) {
    s->SetValue(row, 1, row - 4);
    const QVariant id = rs.Value(0);
    // Written as text and not through Put, for the same reason as the periods: a code such as 007
    // must not become 7.
    if (!id.isNull()) PutText(s, row, 2, id.toString());
    Put(s, row, 3, rs.Value(1));
    Put(s, row, 4, rs.Value(2));
    Put(s, row, 5, rs.Value(3));
  }
  Font(s, Range{5, 3, n + 4, 3}, fontName_);
  s->SetHAlign(Range{5, 1, n + 4, 1}, HAlign::Center);
  s->SetHAlign(Range{5, 4, n + 4, 4}, HAlign::Center);
}

// Lists each map file the areas name and says whether it is found in the program's map folder,
// which is shown above the list.
void Builder::MapSheet() {
  Sheet* s = S(8);
  Title(s, Text(QStringLiteral("GALLERY Map")));
  PutText(s, 2, 1, Text(QStringLiteral("Comm_Source")));
  Font(s, Range::Cell(2, 1), fontName_);
  // A size that is not set leaves the cell at the workbook's own size.
  if (fontSize_ > 0) s->SetFontSize(Range::Cell(2, 1), fontSize_);
  s->SetBold(Range::Cell(2, 1), true);
  const QString folder = appPath_ + QStringLiteral("/Maps");
  PutText(s, 2, 2, folder);
  Headings(s, {QStringLiteral("Map File"), QStringLiteral("Available")});
  Widths(s, {8, 20});
  sql::Recordset rs = Open(QStringLiteral("SELECT Distinct MapFile from [Area]"));
  const int n = rs.IsOpen() ? rs.RecordCount() : 0;
  if (n > 0) {
    const QString yes = Text(QStringLiteral("Yes"));
    int row = 5;
    for (; !rs.Eof(); rs.MoveNext(), ++row) {
      s->SetValue(row, 1, row - 4);
      // Null becomes an empty name: the row still gets its number, but no file is looked for.
      const QString name = rs.Value(0).toString();
      PutText(s, row, 2, name);
      // The stored name inside the map folder, without case: an ordinary, visible file. A name
      // without ".shp" means the shapefile of that name, as the map windows read it. An empty
      // name, or one that would reach another folder, names no map file.
      bool present = false;
      if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
          name != QLatin1String(".") && name != QLatin1String("..")) {
        const QString file =
            name.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".shp");
        const QFileInfo info(fs::ResolvePath(folder + QLatin1Char('/') + file));
        present = info.isFile() && !info.isHidden();
      }
      // A space is written because PutText leaves out an empty text, and the cell would then not
      // be written at all.
      PutText(s, row, 3, present ? yes : QStringLiteral(" "));
    }
    Font(s, Range{5, 2, n + 4, 3}, defaultFont_);
    s->SetHAlign(Range{5, 1, n + 4, 1}, HAlign::Center);
  }
  Progress(80);
}

// Shared by the five classification sheets, 9 to 13. The level captions and the three added here
// must match `fields` in number and order, and `widths` needs one more for column A: the goals
// have six fields and seven widths.
void Builder::ClassificationSheet(int number, const char* titleKey, const QStringList& levelKeys,
                                  const QString& sqlText, const QStringList& fields,
                                  std::initializer_list<double> widths) {
  Sheet* s = S(number);
  Title(s, Text(QLatin1String(titleKey)));
  QStringList keys = levelKeys;
  keys << QStringLiteral("Comm_Indicator") << QStringLiteral("Comm_Unit") << QStringLiteral("Subpop");
  Headings(s, keys);
  Widths(s, widths);
  sql::Recordset rs = Open(sqlText);
  const int n = rs.IsOpen() ? rs.RecordCount() : 0;
  // The sheet keeps its title, headings and widths when there are no records or the query failed.
  if (n == 0) return;
  QList<int> index;
  // Fields are found by name, so the order of the columns in the SELECT need not be that of the
  // sheet.
  for (const QString& f : fields) index << rs.FieldIndex(f);
  const int k = int(fields.size());
  int row = 5;
  for (; !rs.Eof(); rs.MoveNext(), ++row) {
    s->SetValue(row, 1, row - 4);
    for (int c = 0; c < k; ++c) Put(s, row, 2 + c, rs.Value(index[c]));
  }
  // The fields fill columns 2 to 1 + k: with four fields, B to E.
  Font(s, Range{5, 2, n + 4, 1 + k}, fontName_);
  s->SetHAlign(Range{5, 1, n + 4, 1}, HAlign::Center);
}

void Builder::SourceSheet() {
  Sheet* s = S(14);
  Title(s, Text(QStringLiteral("Comm_Source")));
  sql::Recordset rs = Open(QStringLiteral("SELECT DISTINCT Source from [Source]"));
  const int n = rs.IsOpen() ? rs.RecordCount() : 0;
  if (n == 0) return;
  // Like the units and subgroups, the sources have no headings, so the first one stands in row 4.
  int row = 4;
  for (; !rs.Eof(); rs.MoveNext(), ++row) {
    s->SetValue(row, 1, row - 3);
    Put(s, row, 2, rs.Value(0));
  }
  Font(s, Range{4, 1, n + 3, 2}, defaultFont_);
  s->SetHAlign(Range{4, 1, n + 3, 1}, HAlign::Center);
}

// Fills both log sheets, which differ in their query and in the field that holds the file name.
void Builder::LogSheet(int number, const char* titleKey, const QString& sqlText, const QString& fileField) {
  Sheet* s = S(number);
  // The title is the full name of the sheet, while its tab may have been cut to 31 characters.
  // Sheet numbers start at 1 and names at 0.
  Title(s, ReportSheetName(number - 1));
  const char* const heads[] = {"FileName", "Action", "LOG_DATE_TIME", "User"};
  for (int i = 0; i < 4; ++i) PutText(s, 4, 2 + i, Text(QLatin1String(heads[i])));
  Font(s, Range{4, 1, 4, 5}, fontName_);
  Lines(s, Range{4, 1, 4, 5});
  Q_UNUSED(titleKey);
  // A log table is optional: when it is missing the sheet shows just its headings and the report
  // goes on.
  sql::Recordset rs = Open(sqlText, true);
  const int n = rs.IsOpen() ? rs.RecordCount() : 0;
  if (n == 0) return;
  // SELECT * returns the columns in the order of the table, so each one is looked up by its name.
  const int fFile = rs.FieldIndex(fileField), fAction = rs.FieldIndex(QStringLiteral("Action"));
  const int fStamp = rs.FieldIndex(QStringLiteral("TimeStamp")), fUser = rs.FieldIndex(QStringLiteral("User"));
  int row = 5;
  for (; !rs.Eof(); rs.MoveNext(), ++row) {
    s->SetValue(row, 1, row - 4);
    Put(s, row, 2, rs.Value(fFile));
    Put(s, row, 3, rs.Value(fAction));
    const QVariant stamp = rs.Value(fStamp);
    if (!stamp.isNull()) {
      // A date and time value, shown as the summary shows its stamp (whatever order the
      // user's or the spreadsheet's dates take); a stamp that is no date stays as it is stored.
      const QDateTime dt = ParseStamp(stamp);
      if (dt.isValid()) {
        // Stored as a real date, which can be sorted and reckoned with; the format changes only
        // how it looks.
        s->SetValue(row, 4, dt);
        s->SetNumberFormat(Range::Cell(row, 4), kStampFormat);
      } else {
        Put(s, row, 4, stamp);
      }
    }
    Put(s, row, 5, rs.Value(fUser));
  }
  Font(s, Range{5, 1, n + 4, 5}, defaultFont_);
  s->SetHAlign(Range{5, 1, n + 4, 1}, HAlign::Center);
  // Dates would otherwise stand at the right of their cells and the texts at the left.
  s->SetHAlign(Range{5, 2, n + 4, 5}, HAlign::Left);
  Widths(s, {8, 30, 20, 20, 20});
}

// Adds all the sheets first, because the steps below reach them by number in mixed order. The
// order of the steps matters in two places: IusData comes before IusHeadings, and SummaryFirst
// before the numbers that stand beside its labels.
Result<std::unique_ptr<sheet::Workbook>> Builder::Build(const QString& databasePath) {
  wb_ = std::make_unique<sheet::Workbook>();
  for (int i = 0; i < kReportSheetCount; ++i) {
    sheets_[i] = wb_->AddSheet().value();
    // A sheet name holds at most 31 characters: the sheets' captions are written to fit, and one
    // that does not (a language file of the user's own) is cut there rather than leaving the tab
    // its default English name. A name the spreadsheet still refuses (empty, taken) leaves the
    // sheet its own name.
    sheets_[i]->SetName(ReportSheetName(i).left(31).trimmed());
  }
  wb_->SetActiveSheet(0);

  SummaryFirst(databasePath);
  // The call fills sheet 2 and hands back its number of rows for B10; an empty or failed query
  // gives 0 there. Rows 11 to 13 work the same way with their own sheets.
  S(1)->SetValue(10, 2, IndicatorData());
  Progress(10);
  Label(11, 1, "Comm_Unit");
  S(1)->SetValue(11, 2, ListData(3, QStringLiteral("SELECT DISTINCT Unit from [Unit]"), QStringLiteral("Unit")));
  Progress(20);
  Label(12, 1, "Subpop");
  S(1)->SetValue(12, 2, ListData(4, QStringLiteral("SELECT DISTINCT Subpop from [Subpop]"), QStringLiteral("Subpop")));
  Progress(30);
  Label(13, 1, "IUS");
  // Also leaves the number of goals and rows that IusHeadings needs below.
  S(1)->SetValue(13, 2, IusData());
  Progress(40);
  SummaryRest();
  IndicatorHeadings();
  IusHeadings();
  TimeSheet();
  AreaSheet();
  MapSheet();
  // The common middle part of three of the queries. Each caller puts its classification in front
  // and the closing ON behind. Being a LEFT JOIN, it keeps an entry that no combination is linked
  // to, with the last three cells empty.
  const QString iusJoins = QStringLiteral(
      "LEFT JOIN (((Indicator_Unit_Subpop LEFT JOIN [Indicator] AS I ON Indicator_Unit_Subpop.IndicatorGId = "
      "I.IndicatorGId) LEFT JOIN [Unit] AS U ON Indicator_Unit_Subpop.UnitGId = U.UnitGId) LEFT JOIN [Subpop] AS S "
      "ON Indicator_Unit_Subpop.SubpopGId = S.SubpopGId)");
  // The RIGHT JOINs keep each goal in the list even when no indicator is linked to it; its cells
  // for indicator, unit and subgroup are then empty.
  ClassificationSheet(
      9, "Goal", {QStringLiteral("PRINT_PLAN"), QStringLiteral("PRINT_CATEGORY"), QStringLiteral("PRINT_GOAL")},
      QStringLiteral(
          "SELECT GL1.GoalLabel1, GL2.GoalLabel2, GL3.GoalLabel3, I.[Indicator], U.Unit, S.Subpop FROM "
          "(((Indicator_Unit_Subpop RIGHT JOIN ((((Indicator_Goal RIGHT JOIN Goal ON Indicator_Goal.GoalLabel3GId = "
          "Goal.GoalLabel3GId) INNER JOIN [GoalLabel1] AS GL1 ON Goal.GoalLabel1GId = GL1.GoalLabel1GId) INNER JOIN "
          "[GoalLabel2] AS GL2 ON Goal.GoalLabel2GId = GL2.GoalLabel2GId) INNER JOIN [GoalLabel3] AS GL3 ON "
          "Goal.GoalLabel3GId = GL3.GoalLabel3GId) ON Indicator_Unit_Subpop.IUSNId = Indicator_Goal.IUSNId) LEFT "
          "JOIN [Indicator] AS I ON Indicator_Unit_Subpop.IndicatorGId = I.IndicatorGId) LEFT JOIN [Unit] AS U ON "
          "Indicator_Unit_Subpop.UnitGId = U.UnitGId) LEFT JOIN [Subpop] AS S ON Indicator_Unit_Subpop.SubpopGId = "
          "S.SubpopGId Order by GoalLabel1, GoalLabel2, GoalLabel3"),
      {QStringLiteral("GoalLabel1"), QStringLiteral("GoalLabel2"), QStringLiteral("GoalLabel3"),
       QStringLiteral("Indicator"), QStringLiteral("Unit"), QStringLiteral("Subpop")},
      {8, 20, 25, 30, 40, 20, 20});
  Progress(85);
  // The query is put together from three strings, so the spaces at their ends and starts are
  // needed to keep the words apart.
  ClassificationSheet(
      10, "CF", {QStringLiteral("CF")},
      QStringLiteral("SELECT C.CFLabel1, I.[Indicator], U.Unit, S.Subpop FROM ([CF] AS C LEFT JOIN "
                     "Indicator_CF ON C.CFGId = Indicator_CF.CFGId) ") +
          iusJoins + QStringLiteral(" ON Indicator_CF.IUSNId = Indicator_Unit_Subpop.IUSNId ORDER BY C.CFLabel1"),
      {QStringLiteral("CFLabel1"), QStringLiteral("Indicator"), QStringLiteral("Unit"), QStringLiteral("Subpop")},
      {8, 20, 40, 20, 20});
  Progress(90);
  // The two label levels are joined with INNER JOIN, so only an institution with both of them
  // appears; the links to indicators may be missing.
  ClassificationSheet(
      11, "Institution", {QStringLiteral("PRINT_AGENCY"), QStringLiteral("PRINT_PROGRAM")},
      QStringLiteral("SELECT IL1.InstitutionLabel1, IL2.InstitutionLabel2, I.[Indicator], U.Unit, S.Subpop FROM "
                     "(([InstitutionLabel1] AS IL1 INNER JOIN (Institution INNER JOIN [InstitutionLabel2] AS IL2 ON "
                     "Institution.InstitutionLabel2GId = IL2.InstitutionLabel2GId) ON IL1.InstitutionLabel1GId = "
                     "Institution.InstitutionLabel1GId) LEFT JOIN Indicator_Institution ON "
                     "Institution.InstitutionLabel2GId = Indicator_Institution.InstitutionLabel2GId) ") +
          iusJoins +
          QStringLiteral(" ON Indicator_Institution.IUSNId = Indicator_Unit_Subpop.IUSNId Order by  InstitutionLabel1, "
                         "InstitutionLabel2"),
      {QStringLiteral("InstitutionLabel1"), QStringLiteral("InstitutionLabel2"), QStringLiteral("Indicator"),
       QStringLiteral("Unit"), QStringLiteral("Subpop")},
      {8, 20, 30, 40, 20, 20});
  Progress(95);
  ClassificationSheet(
      12, "Theme", {QStringLiteral("Theme")},
      QStringLiteral("SELECT TH.ThemeLabel1, I.[Indicator], U.Unit, S.Subpop FROM ([Theme] AS TH LEFT "
                     "JOIN Indicator_Theme ON TH.ThemeGId = Indicator_Theme.ThemeGId) ") +
          iusJoins +
          QStringLiteral(" ON Indicator_Theme.IUSNId = Indicator_Unit_Subpop.IUSNId ORDER BY TH.ThemeLabel1"),
      {QStringLiteral("ThemeLabel1"), QStringLiteral("Indicator"), QStringLiteral("Unit"), QStringLiteral("Subpop")},
      {8, 20, 40, 20, 20});
  // Built like the goal query, with three label levels and RIGHT JOINs that keep entries without a
  // link.
  ClassificationSheet(
      13, "Right",
      {QStringLiteral("PRINT_CLUSTER"), QStringLiteral("PRINT_ARTICLE"), QStringLiteral("ConventionLabel3")},
      QStringLiteral(
          "SELECT CL1.ConventionLabel1, CL2.ConventionLabel2, CL3.ConventionLabel3, I.[Indicator], U.Unit, S.Subpop "
          "FROM (((Indicator_Unit_Subpop RIGHT JOIN ((((Indicator_Convention RIGHT JOIN Convention ON "
          "Indicator_Convention.ConventionLabel3GId = Convention.ConventionLabel3GId) INNER JOIN [ConventionLabel1] AS "
          "CL1 ON Convention.ConventionLabel1GId = CL1.ConventionLabel1GId) INNER JOIN [ConventionLabel2] AS CL2 ON "
          "Convention.ConventionLabel2GId = CL2.ConventionLabel2GId) INNER JOIN [ConventionLabel3] AS CL3 ON "
          "Convention.ConventionLabel3GId = CL3.ConventionLabel3GId) ON Indicator_Unit_Subpop.IUSNId = "
          "Indicator_Convention.IUSNId) LEFT JOIN [Indicator] AS I ON Indicator_Unit_Subpop.IndicatorGId = "
          "I.IndicatorGId) LEFT JOIN [Unit] AS U ON Indicator_Unit_Subpop.UnitGId = U.UnitGId) LEFT JOIN [Subpop] AS "
          "S ON Indicator_Unit_Subpop.SubpopGId = S.SubpopGId Order by ConventionLabel1, ConventionLabel2, "
          "ConventionLabel3"),
      {QStringLiteral("ConventionLabel1"), QStringLiteral("ConventionLabel2"), QStringLiteral("ConventionLabel3"),
       QStringLiteral("Indicator"), QStringLiteral("Unit"), QStringLiteral("Subpop")},
      {8, 20, 25, 30, 40, 20, 20});
  Progress(100);
  SourceSheet();
  // The name of the file field has to be a column of the table queried, since LogSheet looks it up
  // in the result.
  LogSheet(15, "Template", QStringLiteral("SELECT * from [Template_Log] Order by TemplateID"),
           QStringLiteral("TemplateFileName"));
  LogSheet(16, "PROP DB TAB", QStringLiteral("SELECT * from [Database_Log] Order by DatabaseID"),
           QStringLiteral("DatabaseFileName"));
  wb_->SetActiveSheet(0);

  // Checked once, after all sheets: a report with one failed query is refused as a whole, and its
  // workbook is freed with the Builder.
  if (!error_.ok()) return error_;
  // Never saved: closing the window asks first.
  wb_->SetModified(true);
  // The workbook is a member held by a unique pointer, so it must be moved out explicitly; it
  // cannot be copied.
  return std::move(wb_);
}

}  // namespace

// Counts from 0, and an index outside the sheets gives an empty name. The tabs and the titles of
// the log sheets both come from here, so they agree.
QString ReportSheetName(int index) {
  if (index < 0 || index >= kReportSheetCount) return {};
  QString name = Text(QLatin1String(kSheetKeys[index]));
  // The last two sheets are logs, and the added word tells them from what their captions name by
  // themselves.
  if (index >= 14) name += QLatin1Char(' ') + Text(QStringLiteral("LOG_LOG"));
  return name;
}

// Runs on the thread of the caller and uses only the connection it is given. `progress` may be
// empty; otherwise it is called with rising values up to 100.
Result<std::unique_ptr<sheet::Workbook>> BuildValidationReport(sql::Connection& cn, const QString& databasePath,
                                                               const std::function<void(int)>& progress) {
  return Builder(cn, progress).Build(databasePath);
}

namespace {

// The report being built beside the window: Esc anywhere in the program stops it, and the
// pointer is the hourglass until it ends. Found among the application's children by its name,
// so that a second request meanwhile starts nothing.
const char* const kBuildName = "DatabaseSummaryReportBuild";

// Exists for exactly as long as one build. Being a child of the application is what lets Running
// find it, and deleting it ends the hourglass and the watch on Escape together.
class ReportBuild : public QObject {
 public:
  ReportBuild() : QObject(QCoreApplication::instance()) {
    setObjectName(QLatin1String(kBuildName));
    // A filter on the application sees the keys of each window before the window does.
    QCoreApplication::instance()->installEventFilter(this);
  }
  static bool Running() {
    // Only direct children are searched, which is where the constructor puts the object. The
    // pointer found, or null, becomes the answer.
    return QCoreApplication::instance()->findChild<QObject*>(QLatin1String(kBuildName), Qt::FindDirectChildrenOnly);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      // This only asks the worker to stop. The cleaning up is left to the closing callback, which
      // receives the outcome as cancelled.
      QuorSelReads().Cancel();
      // The key goes no further, so the same press does not also close a dialog.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Hourglass wait_;
};

}  // namespace

// Starts the report and returns without waiting for a build on another thread. Null therefore does
// not mean failure: the window may still come, and the user has been told whenever the request was
// turned down, except when a build was already running.
frmReport* ValidationReportXLS(const QString& databasePath) {
  if (!App().bDatabaseReady) {
    ShowMessage(QStringLiteral("REPORT NO DATABASE"), msg::kOK, msg::kInformation);
    return nullptr;
  }
  // Asked again while it is built: the build goes on.
  if (ReportBuild::Running()) return nullptr;
  sql::ReadWorker& reads = QuorSelReads();
  // The worker is taken by some other read, and the report does not wait in line for it.
  if (reads.Busy()) {
    ShowMessage(QStringLiteral("REPORT WAIT"), msg::kOK, msg::kInformation);
    return nullptr;
  }
  // Made before the job starts, because the job sends its progress to this object and a second
  // request must find it at once.
  auto* build = new ReportBuild;
  // The end of the scale is 100 because Builder reports its progress in percent.
  CallShowProgressBar(100);
  // Shared by the two callbacks: the job puts the workbook in, and the closing callback takes it
  // out.
  auto made = std::make_shared<std::unique_ptr<sheet::Workbook>>();
  // The guarded pointer turns null by itself if the window is deleted, so no dead window can be
  // returned.
  auto shown = std::make_shared<QPointer<frmReport>>();
  // The bar moves with the sheets: at once when the build runs on this thread, else by a call
  // queued to this thread, each in its turn before the outcome.
  QThread* const windows = QThread::currentThread();
  auto job = [databasePath, made, build, windows](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    auto built = BuildValidationReport(cn, databasePath, [&progress, build, windows](int value) {
      // The worker's own progress is set on each call; only the bar has to be moved on the
      // windows' thread.
      progress.Set(value, 100);
      if (QThread::currentThread() == windows)
        CallSetProgressValue(value);
      else
        QMetaObject::invokeMethod(build, [value] { CallSetProgressValue(value); }, Qt::QueuedConnection);
    });
    // The error travels back as the job's result, and `made` stays empty.
    if (!built.ok()) return built.error();
    *made = std::move(built).value();
    return Error();
  };
  auto done = [build, made, shown](const sql::ReadWorker::Outcome& outcome) {
    CallEndProgressBar();
    // Done before any message is shown, so the pointer is normal again and Escape reaches the
    // message box. Progress calls still queued for this object are dropped with it and cannot move
    // a bar that has ended.
    delete build;
    // Tested before the failure, because a stopped build has no workbook either and would
    // otherwise be reported as an error.
    if (outcome.cancelled) {
      ShowMessage(QStringLiteral("REPORT STOPPED"), msg::kOK, msg::kInformation);
      return;
    }
    // A missing workbook counts as a failure even without an error, since the window is built from
    // it.
    if (!outcome.Ok() || !*made) {
      ReportFailure(Failure(outcome.error, QStringLiteral("ValidationReportXLS"), QStringLiteral("REPORT FAILED"),
                            msg::kCritical));
      return;
    }
    // The window takes over the workbook, and `made` is empty from here on.
    auto* window = new frmReport(std::move(*made));
    window->show();
    *shown = window;
  };
  // When the worker does not take the job, the closing callback is not there to tidy up, so the
  // bar and the build object are ended here. Doing both would delete the object twice.
  if (!reads.Run(nullptr, std::move(job), done)) {
    CallEndProgressBar();
    delete build;
    ShowMessage(QStringLiteral("REPORT FAILED"), msg::kOK, msg::kCritical);
  }
  // The window when the build ran whole before this returns (on this thread), else none yet.
  return shown->data();
}

}  // namespace qv
