/*
 * Turns a list of selected indicators, areas or time periods into a one-sheet workbook, saves it
 * in the temporary folder and previews it. PrintSummaryView calls WriteSummaryWorkbook, which
 * creates the workbook, has FillSummarySheet fill it and saves it; an empty path coming back means
 * no preview. Area and time rows come straight from the list, while indicator rows are queried
 * from the database with the list's keys as bound values. The writers record their layout in a
 * Columns value that FormatSummary reads, so formatting has to follow writing. Temporary files are
 * deleted last, after the preview has closed.
 */
#include "shell/PrintSummaryView.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/MessageKinds.h"
#include "core/Startup.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "platform/error/Error.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Error.h"
#include "platform/sql/Recordset.h"
#include <QCursor>  // before the hourglass, which needs it

#include "shell/ShellSettings.h"
#include "shell/frmPrint.h"
#include "ui/Hourglass.h"

#include <QDir>
#include <QWidget>

#include <array>

namespace qv {

namespace {

// Names the source in the failure reports raised here, whichever function raises them.
const QString kProcedure = QStringLiteral("PrintSummaryView");
// Base from which WriteSummaryWorkbook derives a unique file name; no template file of this name
// is opened.
const QString kTemplateName = QStringLiteral("INTERFACE_IND_TIME_AREA_DATA");
// Palette slot that FillSummarySheet redefines with the preferred global colour. Cells refer to
// the slot by index, so both places must use the same number.
constexpr int kGlobalColorIndex = 35;

// Pieces of one summary query, joined by SummaryIndicatorQuery. Entry n of a table belongs to
// classification n, so the order of the entries must match kIndicatorHeaders.
struct SummaryQueryParts {
  // Shown labels come first, then one GId per label in the same order. WriteIndicators relies on
  // this to find the GId of column j at field nCols + j, so a new label needs its GId at the
  // matching place and a header key.
  const char* select;
  const char* from;
  // Sort columns without the ORDER BY keywords. They are the shown labels from left to right, so
  // rows with the same leading label stay together.
  const char* order;
};

// By indicator: classification 0..6.
const std::array<SummaryQueryParts, 7> kByIndicator = {{
    {"SELECT DISTINCT SL1.SectorLabel1, SL2.SectorLabel2, I.[Indicator], SL1.SectorLabel1GId, SL2.SectorLabel2GId, "
     "I.IndicatorGId ",
     " (([Indicator] AS I INNER JOIN Indicator_Sector AS I_S ON I.IndicatorGId = I_S.IndicatorGId) INNER JOIN "
     "(Sector AS S INNER JOIN SectorLabel1 AS SL1 ON S.SectorLabel1GId = SL1.SectorLabel1GId) ON I_S.SectorLabel2GId "
     "= S.SectorLabel2GId) INNER JOIN SectorLabel2 AS SL2 ON S.SectorLabel2GId = SL2.SectorLabel2GId ",
     " SL1.SectorLabel1, SL2.SectorLabel2, I.[Indicator] "},
    // One row per distinct label set: a row per linked record would repeat the same line.
    {"SELECT DISTINCT GL1.GoalLabel1, GL2.GoalLabel2, GL3.GoalLabel3, I.[Indicator], GL1.GoalLabel1GId, "
     "GL2.GoalLabel2GId, GL3.GoalLabel3GId, I.IndicatorGId",
     " [Indicator] AS I INNER JOIN (Indicator_Unit_subpop AS IUS INNER JOIN ((Indicator_Goal AS I_G INNER JOIN "
     "(GoalLabel2 AS GL2 INNER JOIN (GoalLabel1 AS GL1 INNER JOIN Goal AS G ON GL1.GoalLabel1GId = G.GoalLabel1GId) "
     "ON GL2.GoalLabel2GId = G.GoalLabel2GId) ON I_G.GoalLabel3GId = G.GoalLabel3GId) INNER JOIN GoalLabel3 AS GL3 ON "
     "G.GoalLabel3GId = GL3.GoalLabel3GId) ON IUS.IUSNId = I_G.IUSNId) ON I.IndicatorGId = IUS.IndicatorGId",
     " GL1.GoalLabel1, GL2.GoalLabel2, GL3.GoalLabel3, I.[Indicator] "},
    {"SELECT DISTINCT CF.CFLabel1, I.[Indicator], CF.CFGId, I.IndicatorGId ",
     " CF INNER JOIN (([Indicator] AS I INNER JOIN Indicator_Unit_Subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId) "
     "INNER JOIN Indicator_CF AS I_CF ON IUS.IUSNId = I_CF.IUSNId) ON CF.CFGId = I_CF.CFGId ",
     " CF.CFLabel1, I.[Indicator]"},
    {"SELECT DISTINCT T.ThemeLabel1, I.[Indicator], T.ThemeGId, I.IndicatorGId ",
     " Theme AS T INNER JOIN (([Indicator] AS I INNER JOIN Indicator_Unit_Subpop AS IUS ON I.IndicatorGId = "
     "IUS.IndicatorGId) INNER JOIN Indicator_Theme AS I_T ON IUS.IUSNId = I_T.IUSNId) ON T.ThemeGId = I_T.ThemeGId ",
     " T.ThemeLabel1, I.[Indicator]"},
    {"SELECT DISTINCT R.Region, S.Source, I.[Indicator], R.RegionGId, S.SourceGId, I.IndicatorGId ",
     " ((([Indicator] AS I INNER JOIN Indicator_Unit_Subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId) INNER JOIN "
     "Indicator_Source AS I_S ON IUS.IUSNId = I_S.IUSNId) INNER JOIN Source AS S ON I_S.SourceNId = S.SourceNId) INNER "
     "JOIN Region AS R ON S.RegionNId = R.RegionNId ",
     " R.Region, S.Source, I.[Indicator]"},
    {"SELECT DISTINCT IL1.InstitutionLabel1, IL2.InstitutionLabel2, I.[Indicator], IL1.InstitutionLabel1GId, "
     "IL2.InstitutionLabel2GId, I.IndicatorGId ",
     " (InstitutionLabel2 AS IL2 INNER JOIN (([Indicator] AS I INNER JOIN Indicator_Unit_Subpop AS IUS ON "
     "I.IndicatorGId = IUS.IndicatorGId) INNER JOIN Indicator_Institution AS I_I ON IUS.IUSNId = I_I.IUSNId) ON "
     "IL2.InstitutionLabel2GId = I_I.InstitutionLabel2GId) INNER JOIN (InstitutionLabel1 AS IL1 INNER JOIN Institution "
     "AS Inst ON IL1.InstitutionLabel1GId = Inst.InstitutionLabel1GId) ON IL2.InstitutionLabel2GId = "
     "Inst.InstitutionLabel2GId ",
     " IL1.InstitutionLabel1, IL2.InstitutionLabel2, I.[Indicator]"},
    {"SELECT DISTINCT CL1.ConventionLabel1, CL2.ConventionLabel2, CL3.ConventionLabel3, I.[Indicator], "
     "CL1.ConventionLabel1GId, CL2.ConventionLabel2GId, CL3.ConventionLabel3GId, I.IndicatorGId ",
     " (ConventionLabel3 AS CL3 INNER JOIN (ConventionLabel2 AS CL2 INNER JOIN (ConventionLabel1 AS CL1 INNER JOIN "
     "Convention AS C ON CL1.ConventionLabel1GId = C.ConventionLabel1GId) ON CL2.ConventionLabel2GId = "
     "C.ConventionLabel2GId) ON CL3.ConventionLabel3GId = C.ConventionLabel3GId) INNER JOIN (([Indicator] AS I INNER "
     "JOIN Indicator_Unit_Subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId) INNER JOIN Indicator_Convention AS I_C "
     "ON IUS.IUSNId = I_C.IUSNId) ON CL3.ConventionLabel3GId = I_C.ConventionLabel3GId ",
     " CL1.ConventionLabel1, CL2.ConventionLabel2, CL3.ConventionLabel3, I.[Indicator]"},
}};

// By indicator-unit-subgroup row: classification 0..6.
const std::array<SummaryQueryParts, 7> kByRow = {{
    {"SELECT DISTINCT SL1.SectorLabel1, SL2.SectorLabel2, I.[Indicator], U.Unit, SP.Subpop, SL1.SectorLabel1GId, "
     "SL2.SectorLabel2GId,IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGID ",
     " Subpop AS SP INNER JOIN (Unit AS U INNER JOIN ([Indicator] AS I INNER JOIN (Indicator_Unit_subpop AS IUS INNER "
     "JOIN (Indicator_Sector AS I_S INNER JOIN ((Sector AS S INNER JOIN SectorLabel1 AS SL1 ON S.SectorLabel1GId = "
     "SL1.SectorLabel1GId) INNER JOIN SectorLabel2 AS SL2 ON S.SectorLabel2GId = SL2.SectorLabel2GId) ON "
     "I_S.SectorLabel2GId = S.SectorLabel2GId) ON IUS.IndicatorGId = I_S.IndicatorGId) ON I.IndicatorGId = "
     "IUS.IndicatorGId) ON U.UnitGId = IUS.UnitGId) ON SP.SubpopGId = IUS.SubpopGId ",
     " SL1.SectorLabel1, SL2.SectorLabel2, I.[Indicator], U.Unit, SP.Subpop "},
    {"SELECT DISTINCT GL1.GoalLabel1, GL2.GoalLabel2, GL3.GoalLabel3, I.[Indicator], U.Unit, SP.Subpop, "
     "GL1.GoalLabel1GId, GL2.GoalLabel2GId, GL3.GoalLabel3GId, IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGID ",
     " Subpop AS SP INNER JOIN (Unit AS U INNER JOIN ([Indicator] AS I INNER JOIN (Indicator_Unit_subpop AS IUS INNER "
     "JOIN ((Indicator_Goal AS I_G INNER JOIN (GoalLabel2 AS GL2 INNER JOIN (GoalLabel1 AS GL1 INNER JOIN Goal AS G ON "
     "GL1.GoalLabel1GId = G.GoalLabel1GId) ON GL2.GoalLabel2GId = G.GoalLabel2GId) ON I_G.GoalLabel3GId = "
     "G.GoalLabel3GId) INNER JOIN GoalLabel3 AS GL3 ON G.GoalLabel3GId = GL3.GoalLabel3GId) ON IUS.IUSNId = "
     "I_G.IUSNId) ON I.IndicatorGId = IUS.IndicatorGId) ON U.UnitGId = IUS.UnitGId) ON SP.SubpopGId = IUS.SubpopGId ",
     " GL1.GoalLabel1, GL2.GoalLabel2, GL3.GoalLabel3, I.[Indicator],U.Unit, SP.Subpop "},
    {"SELECT DISTINCT CF.CFLabel1, I.[Indicator], U.Unit, SP.Subpop, CF.CFGId, IUS.IndicatorGId, IUS.UnitGId, "
     "IUS.SubpopGID ",
     " Subpop AS SP INNER JOIN (Unit AS U INNER JOIN ([Indicator] AS I INNER JOIN (Indicator_Unit_subpop AS IUS INNER "
     "JOIN (CF INNER JOIN Indicator_CF AS I_CF ON CF.CFGId = I_CF.CFGId) ON IUS.IUSNId = I_CF.IUSNId) ON I.IndicatorGId "
     "= IUS.IndicatorGId) ON U.UnitGId = IUS.UnitGId) ON SP.SubpopGId = IUS.SubpopGId ",
     " CF.CFLabel1, I.[Indicator],U.Unit, SP.Subpop "},
    {"SELECT DISTINCT T.ThemeLabel1, I.[Indicator], U.Unit, SP.Subpop, T.ThemeGId, IUS.IndicatorGId, IUS.UnitGId, "
     "IUS.SubpopGId",
     " Subpop AS SP INNER JOIN (Unit AS U INNER JOIN ([Indicator] AS I INNER JOIN ((Indicator_Theme AS I_T INNER JOIN "
     "Theme AS T ON I_T.ThemeGId = T.ThemeGId) INNER JOIN Indicator_Unit_subpop AS IUS ON I_T.IUSNId = IUS.IUSNId) ON "
     "I.IndicatorGId = IUS.IndicatorGId) ON U.UnitGId = IUS.UnitGId) ON SP.SubpopGId = IUS.SubpopGId ",
     " T.ThemeLabel1, I.[Indicator],U.Unit, SP.Subpop "},
    // The selection table carries the indicator, unit and subgroup of each selected row itself.
    {"SELECT DISTINCT R.Region, S.Source, IUS.[Indicator], IUS.Unit, IUS.Subpop, R.RegionGId, S.SourceGId, "
     "IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGID ",
     " _SelIUSNId AS IUS INNER JOIN ((Indicator_Source AS I_S INNER JOIN Source AS S ON I_S.SourceNId = S.SourceNId) "
     "INNER JOIN Region AS R ON S.RegionNId = R.RegionNId) ON IUS.IUSNId = I_S.IUSNId",
     " R.Region, S.Source, IUS.[Indicator],IUS.Unit, IUS.Subpop "},
    {"SELECT DISTINCT IL1.InstitutionLabel1, IL2.InstitutionLabel2, I.[Indicator], U.Unit, SP.Subpop, "
     "IL1.InstitutionLabel1GId, IL2.InstitutionLabel2GId, IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGID ",
     " (Subpop AS SP INNER JOIN (Unit AS U INNER JOIN ([Indicator] AS I INNER JOIN Indicator_Unit_subpop AS IUS ON "
     "I.IndicatorGId = IUS.IndicatorGId) ON U.UnitGId = IUS.UnitGId) ON SP.SubpopGId = IUS.SubpopGId) INNER JOIN "
     "(Indicator_Institution AS I_I INNER JOIN (InstitutionLabel2 AS IL2 INNER JOIN (InstitutionLabel1 AS IL1 INNER "
     "JOIN Institution AS Inst ON IL1.InstitutionLabel1GId = Inst.InstitutionLabel1GId) ON IL2.InstitutionLabel2GId = "
     "Inst.InstitutionLabel2GId) ON I_I.InstitutionLabel2GId = Inst.InstitutionLabel2GId) ON IUS.IUSNId = I_I.IUSNId ",
     " IL1.InstitutionLabel1, IL2.InstitutionLabel2, I.[Indicator],U.Unit, SP.Subpop"},
    {"SELECT DISTINCT CL1.ConventionLabel1, CL2.ConventionLabel2, CL3.ConventionLabel3,  I.[Indicator], U.Unit, "
     "SP.Subpop, CL1.ConventionLabel1GId, CL2.ConventionLabel2GId, CL3.ConventionLabel3GId, IUS.IndicatorGId, "
     "IUS.UnitGId, IUS.SubpopGID ",
     " (Subpop AS SP INNER JOIN (Unit AS U INNER JOIN ([Indicator] AS I INNER JOIN Indicator_Unit_subpop AS IUS ON "
     "I.IndicatorGId = IUS.IndicatorGId) ON U.UnitGId = IUS.UnitGId) ON SP.SubpopGId = IUS.SubpopGId) INNER JOIN "
     "(Indicator_Convention AS I_C INNER JOIN (ConventionLabel3 AS CL3 INNER JOIN (ConventionLabel2 AS CL2 INNER JOIN "
     "(ConventionLabel1 AS CL1 INNER JOIN Convention AS C ON CL1.ConventionLabel1GId = C.ConventionLabel1GId) ON "
     "CL2.ConventionLabel2GId = C.ConventionLabel2GId) ON CL3.ConventionLabel3GId = C.ConventionLabel3GId) ON "
     "I_C.ConventionLabel3GId = C.ConventionLabel3GId) ON IUS.IUSNId = I_C.IUSNId ",
     " CL1.ConventionLabel1, CL2.ConventionLabel2, CL3.ConventionLabel3, I.[Indicator],U.Unit, SP.Subpop"},
}};

// Header keys by classification; the last two (unit, subgroup) only when selecting by row.
const std::array<QStringList, 7> kIndicatorHeaders = {{
    {"Comm_Sector", "Comm_Class", "Comm_Indicator", "Comm_Unit", "Subpop"},
    {"PRINT_PLAN", "PRINT_CATEGORY", "PRINT_GOAL", "Comm_Indicator", "Comm_Unit", "Subpop"},
    {"CF", "Comm_Indicator", "Comm_Unit", "Subpop"},
    {"Theme", "Comm_Indicator", "Comm_Unit", "Subpop"},
    {"PRINT_REGION", "Comm_Source", "Comm_Indicator", "Comm_Unit", "Subpop"},
    {"PRINT_AGENCY", "PRINT_PROGRAM", "Comm_Indicator", "Comm_Unit", "Subpop"},
    {"PRINT_CLUSTER", "PRINT_ARTICLE", "Right", "Comm_Indicator", "Comm_Unit", "Subpop"},
}};

// The selected keys without their marker character, as bound values: GIds by indicator,
// IUSNIds by row.
QVariantList KeyValues(const SummaryList& list, bool byRow) {
  // One value goes in per list item, even for a repeated key, so the list's length equals the
  // number of "?" marks in the query.
  QVariantList values;
  for (const SummaryListItem& item : list.ListItems) {
    // The first character is the marker; what follows is the database key.
    const QString key = item.Key.mid(1);
    if (!byRow) {
      values << key;
      continue;
    }
    bool ok = false;
    // A row key that reads as a whole number is bound as a number: a marker followed by 42 gives
    // the integer 42. Other text is bound unchanged instead of being dropped, which keeps the
    // value count right.
    const qlonglong n = key.trimmed().toLongLong(&ok);
    values << (ok ? QVariant(n) : QVariant(key));
  }
  return values;
}

// What a writer tells FormatSummary about its sheet. Column numbers start at 1, and -1 means that
// there is no such column.
struct Columns {
  // Stays 0 when nothing was laid out, which makes FormatSummary return at once.
  int nCols = 0;
  // Columns whose data cells may get the default font from the settings in place of the preferred
  // one.
  int timeCol = -1, defaultFontCol1 = -1, defaultFontCol2 = -1;
};

// Headings fill row 1 from column 1; the +1 turns the list's zero-based position into a sheet
// column.
void WriteHeaders(sheet::Sheet& s, const QStringList& keys) {
  for (int j = 0; j < keys.size(); ++j) s.SetValue(1, j + 1, GetString(keys[j]));
}

// Returns the row after the last written one.
int WriteIndicators(sheet::Sheet& s, const SummaryList& list, int classificationIndex, Columns& c) {
  // Decides three things that must agree: the number of headings, the query table and the kind of
  // key that is bound.
  const bool byRow = PrefsRef().lIndicatorSelectBy != 0;
  // Checked before the index reaches the header table. c.nCols is still 0 on this return, so the
  // sheet is left unformatted.
  if (classificationIndex < 0 || classificationIndex > 6) {
    ReportError(5, "Invalid classification " + QString::number(classificationIndex), kProcedure);
    return 2;
  }
  // A copy, because the shared table must keep its unit and subgroup keys for later calls.
  QStringList headers = kIndicatorHeaders[size_t(classificationIndex)];
  // For classification 0 this cuts five headings to three: sector, class and indicator.
  if (!byRow) headers = headers.mid(0, headers.size() - 2);
  // Also the offset from a label to its GId in the query result, so it must equal the number of
  // labels selected.
  c.nCols = int(headers.size());
  if (classificationIndex == 4) {  // region and source names are data-language texts
    c.defaultFontCol1 = 1;
    c.defaultFontCol2 = 2;
  }
  WriteHeaders(s, headers);

  const QVariantList keys = KeyValues(list, byRow);
  int row = 2;
  // With no keys SummaryIndicatorQuery would return an empty string, so the sheet keeps its
  // headings and no query is run.
  if (keys.isEmpty()) return row;
  // Marks and values are matched by position; passing keys.size() keeps their numbers equal.
  sql::Recordset rs = cnQuorSel().Query(SummaryIndicatorQuery(classificationIndex, byRow, int(keys.size())), keys);
  if (!rs.IsOpen()) {
    // The summary still shows, with its headings alone: the user is told it lacks its rows. A
    // damaged file is named as such; otherwise the engine's reason follows the message.
    const Error failed = sql::StepFailure(cnQuorSel().LastError());
    // Selects the message, its severity and whether the engine's own description is added.
    const bool damaged = sql::IsDamaged(failed);
    Failure failure(failed, kProcedure,
                    damaged ? QStringLiteral("DATABASE DAMAGED") : QStringLiteral("SUMMARY INDICATORS NOT READ"),
                    damaged ? msg::kCritical : msg::kExclamation, damaged ? QString() : failed.description);
    failure.fallback = QStringLiteral("The indicators of the selection summary could not be read.");
    ReportFailure(failure);
    // Still 2 here, with c.nCols set, so the headings are formatted as usual.
    return row;
  }
  for (; !rs.Eof(); rs.MoveNext()) {
    for (int j = 0; j < c.nCols; ++j) {
      s.SetValue(row, j + 1, rs.Value(j));
      // A GId that starts with '-' marks a global entry. With three shown columns, the cell in
      // column 1 is judged by field 3 and the cell in column 2 by field 4. The test is made per
      // label, so one row can mix coloured and plain cells.
      if (PrefsRef().bShowGlobalColor && rs.Value(c.nCols + j).toString().startsWith('-'))
        s.SetFontColor(sheet::Range::Cell(row, j + 1), sheet::Color::Index(kGlobalColorIndex));
    }
    ++row;
  }
  return row;
}

// Returns the last row written, or 1 for an empty list, whereas WriteIndicators returns the row
// after its last.
int WriteAreas(sheet::Sheet& s, const SummaryList& list, Columns& c) {
  c.nCols = 2;
  c.defaultFontCol1 = 1;
  WriteHeaders(s, {"Comm_Area Id", "Comm_Area Name"});
  // Needed ahead of the loop to size the text format: three areas occupy rows 2 to 4, hence count
  // + 1 as the last row.
  const int count = int(list.ListItems.size());
  // Area codes are text: "007" must keep its zeros.
  if (count > 0) s.SetNumberFormat(sheet::Range{2, 1, count + 1, 1}, "@");
  // Starts on the heading row and is advanced before each write, so the first area lands in row 2.
  int row = 1;
  for (const SummaryListItem& item : list.ListItems) {
    ++row;
    // The list shows the name first and the code as a sub-item; the sheet puts the code first.
    // value(0) gives an empty cell instead of failing when the sub-item is absent.
    s.SetValue(row, 1, item.SubItems.value(0));
    s.SetValue(row, 2, item.Text);
    // The tag describes the whole area, so code and name are coloured together.
    if (item.Tag.startsWith('-')) s.SetFontColor(sheet::Range{row, 1, row, 2}, sheet::Color::Index(kGlobalColorIndex));
  }
  return row;
}

// Like WriteAreas, returns the last row written, or 1 when there are no periods.
int WriteTimePeriods(sheet::Sheet& s, const SummaryList& list, Columns& c) {
  c.nCols = 1;
  c.timeCol = 1;
  WriteHeaders(s, {"Comm_Time"});
  int row = 1;
  for (const SummaryListItem& item : list.ListItems) {
    ++row;
    // Sheet column 1 is the item's own text and the sub-items follow, so column 2 reads SubItems 0
    // and column 3 reads SubItems 1.
    for (int j = 1; j <= list.ColumnHeaderCount; ++j)
      s.SetValue(row, j, j == 1 ? item.Text : item.SubItems.value(j - 2));
  }
  return row;
}

// The row argument is the bottom of the formatted range, headings included.
void FormatSummary(sheet::Sheet& s, int row, const Columns& c) {
  const AppState& app = App();
  // Reached with no columns after an invalid classification or an unknown summary kind; the ranges
  // below need at least one column.
  if (c.nCols < 1) return;
  s.SetEdgeBorder(sheet::Range{1, 1, 1, c.nCols}, sheet::Edge::Bottom, sheet::LineStyle::Thin);
  const sheet::Range all{1, 1, row, c.nCols};
  // An empty font name or a size of 0 or less leaves the sheet's own setting in place.
  if (!PrefsRef().sFontName.isEmpty()) s.SetFontName(all, PrefsRef().sFontName);
  if (PrefsRef().iFontSize > 0) s.SetFontSize(all, PrefsRef().iFontSize);
  // Style 1 is italic, 2 is bold and 3 is both; other values give plain text.
  s.SetBold(all, PrefsRef().iFontStyle == 2 || PrefsRef().iFontStyle == 3);
  s.SetItalic(all, PrefsRef().iFontStyle == 1 || PrefsRef().iFontStyle == 3);
  s.SetHAlign(all, sheet::HAlignFromConstant(2));
  // Comes after font, size and style, since these affect the width that the text needs.
  s.AutoFitColumns(all);

  // The code comparison ignores case. In English the preferred font stays for all columns; with
  // row below 2 there are no data rows, and a range starting at row 2 would be upside down.
  if (app.sLanguageCode.toUpper() == ShellSettingsRef().sEnglishColumn.toUpper() || row < 2) return;
  // Unused entries are -1 and skipped. For an area summary this leaves just column 1, for time
  // periods column 1 through timeCol.
  for (int col : {c.timeCol, c.defaultFontCol1, c.defaultFontCol2}) {
    if (col == -1) continue;
    // Starts at row 2 so that the headings keep the preferred font.
    const sheet::Range data{2, col, row, col};
    s.SetFontName(data, ShellSettingsRef().sDefaultFont);
    // The size needs both the switch and a positive number; otherwise the cells keep the size set
    // above.
    if (ShellSettingsRef().bUseDefaultFontSize && ShellSettingsRef().iDefaultFontSize > 0)
      s.SetFontSize(data, ShellSettingsRef().iDefaultFontSize);
  }
}

}  // namespace

// The workbook is built in memory and belongs to the caller; nothing is on disk until it is saved.
std::unique_ptr<sheet::Workbook> InterfaceIndTimeAreaDataTemplate() {
  auto wb = std::make_unique<sheet::Workbook>();
  // Nothing reads the sheet back by name: it is named in the interface language.
  (void)wb->AddSheet(GetStringOr(QStringLiteral("SHEET FIRST"), QStringLiteral("Sheet1")));
  return wb;
}

// Also returns an empty string for a keyCount below 1, since an IN list without marks would not be
// usable SQL.
QString SummaryIndicatorQuery(int classificationIndex, bool byRow, int keyCount) {
  if (classificationIndex < 0 || classificationIndex > 6 || keyCount < 1) return {};
  const SummaryQueryParts& q = (byRow ? kByRow : kByIndicator)[size_t(classificationIndex)];
  QStringList marks;
  // Three keys give "?,?,?". The key values never enter the SQL text; the caller binds them.
  for (int i = 0; i < keyCount; ++i) marks << "?";
  // By row the filter is the IUSNId, otherwise the indicator's GId. Classification 0 by indicator
  // joins Indicator_Sector directly and has no IUS alias, so it has to filter on I.
  QString where;
  if (byRow)
    where = " IUS.IUSNId In (" + marks.join(',') + ") ";
  else if (classificationIndex == 0)
    where = " I.IndicatorGId IN (" + marks.join(',') + ") ";
  else
    where = " IUS.IndicatorGId In (" + marks.join(',') + ") ";
  return QString::fromLatin1(q.select) + " FROM " + QString::fromLatin1(q.from) + " WHERE " + where + " ORDER BY " +
         QString::fromLatin1(q.order);
}

// Problems are reported here and not returned, so the caller goes on to save whatever the sheet
// holds.
void FillSummarySheet(sheet::Workbook& wb, const QString& summaryKind, const SummaryList& selectedList,
                      int classificationIndex) {
  if (PrefsRef().bShowGlobalColor) {
    int r = 0, g = 0, b = 0;
    // SplitColor fills r, g and b by reference; qRgb packs them for the workbook's palette.
    SplitColor(PrefsRef().lGlobalColor, r, g, b);
    wb.Colors().Set(kGlobalColorIndex, qRgb(r, g, b));
  }
  sheet::Sheet* s = wb.SheetAt(0);
  if (!s) {
    ReportError(9, "The summary template has no sheet", kProcedure);
    return;
  }
  // Starts with no columns. An unknown kind leaves it so, and the FormatSummary call at the end
  // then does nothing.
  Columns c;
  int row = 1;
  // The three writers share the row and c results; classificationIndex matters to "IND" alone.
  if (summaryKind == "AREA")
    row = WriteAreas(*s, selectedList, c);
  else if (summaryKind == "TIME")
    row = WriteTimePeriods(*s, selectedList, c);
  else if (summaryKind == "IND")
    row = WriteIndicators(*s, selectedList, classificationIndex, c);
  else
    ReportError(5, "Unknown summary kind " + summaryKind, kProcedure);
  FormatSummary(*s, row, c);
}

QString WriteSummaryWorkbook(const QString& summaryKind, const SummaryList& selectedList, int classificationIndex) {
  const QString name = GetUniqueXlsName(kTemplateName, App().sTempPath);
  // Stops before a workbook is built; the report shows the folder in the platform's own path
  // notation.
  if (name.isEmpty()) {
    ReportFailure({Error(58, "No free name for the summary workbook in " + App().sTempPath), kProcedure,
                   QStringLiteral("SUMMARY NOT WRITTEN"), msg::kExclamation, QDir::toNativeSeparators(App().sTempPath)});
    return {};
  }
  std::unique_ptr<sheet::Workbook> wb = InterfaceIndTimeAreaDataTemplate();
  FillSummarySheet(*wb, summaryKind, selectedList, classificationIndex);
  // Qt accepts "/" as the separator on all platforms, so no conversion is needed for the file
  // itself.
  const QString path = App().sTempPath + "/" + name;
  // An empty result after a failed save keeps PrintSummaryView from opening a preview on a missing
  // or partial file.
  if (const qv::Error e = wb->SaveAs(path); !e.ok()) {
    ReportFailure({Error(75, e.description), kProcedure, QStringLiteral("SUMMARY NOT WRITTEN"), msg::kExclamation,
                   e.description});
    return {};
  }
  return path;
}

void PrintSummaryView(const QString& summaryKind, const SummaryList& selectedList, QWidget* callerForm,
                      int classificationIndex) {
  // Declared outside the block because it must outlive the hourglass.
  QString path;
  {
    // Lives for the inner block, so the wait cursor covers the writing and is gone before the
    // preview needs the mouse.
    Hourglass wait;
    path = WriteSummaryWorkbook(summaryKind, selectedList, classificationIndex);
  }
  if (!path.isEmpty()) {
    // A local object: Exec must return before it is destroyed at the end of this block.
    frmPrint preview(callerForm);
    preview.SetFileName(path);
    responder::Exec(QStringLiteral("frmPrint"), &preview);
  }
  // Must stay after the preview, which works from the saved file. It also runs when writing failed
  // and no preview was shown.
  DeleteTempFiles();
}

}  // namespace qv
