/*
 * Makes, fills, saves and shows log workbooks for the calculation wizard. A new workbook gets its
 * header block and its inputs area by area, is written to disk and read back, and the copy read is
 * what the preview frame should be given. File name and header both take the run's stamp from
 * Calc(), so it must be set beforehand and stay the same until the log is saved. Fonts come from
 * App() and are laid over each other, so the order of the font calls decides which one stands.
 */
#include "calculations/aggregate/AggregateLog.h"

#include <QDir>
#include <QLayout>
#include <QWidget>

#include "calculations/wizard/CalcState.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "ui/WizardPreview.h"

namespace qv::calc {

using sheet::Range;

// For the word "X" and the stamp "01/02/2003 10:30" the name is "Log_X (01-02-2003 10-30).xlsx".
// Control characters are replaced as well.
QString LogFileName(const QString& word) {
  QString stamp = Calc().sCalcParameter;
  // The stamp's format comes from the settings; a separator in it must not make another folder.
  for (QChar& ch : stamp)
    if (QStringLiteral("/\\:*?\"<>|").contains(ch) || ch.unicode() < 32) ch = QLatin1Char('-');
  // Both texts go in with one call, so a "%2" inside the word is not taken for a placeholder.
  return QStringLiteral("Log_%1 (%2).xlsx").arg(word, stamp);
}

QString LogFilePath(const QString& word) { return Calc().sCalcOutputFolder + QLatin1Char('/') + LogFileName(word); }

// The order of the sheets matters: SaveAndReopen makes the first one active, so the log opens on
// the results.
std::unique_ptr<sheet::Workbook> NewLogWorkbook() {
  auto wb = std::make_unique<sheet::Workbook>();
  (void)wb->AddSheet(QStringLiteral("Sheet1"));
  (void)wb->AddSheet(QStringLiteral("Sheet2"));
  return wb;
}

// An empty font name or a size of 0 leaves that part of the range's font as it is.
void InterfaceFont(sheet::Sheet& sheet, const Range& range) {
  const AppState& a = App();
  if (!a.sFontName.isEmpty()) sheet.SetFontName(range, a.sFontName);
  if (a.iFontSize > 0) sheet.SetFontSize(range, a.iFontSize);
}

// Without a fallback font nothing changes, not even the size.
void FallbackFontWhenNotEnglish(sheet::Sheet& sheet, const Range& range) {
  const AppState& a = App();
  if (a.sLanguageCode == a.sEnglishColumn || a.sDefaultFont.isEmpty()) return;
  sheet.SetFontName(range, a.sDefaultFont);
  if (a.bUseDefaultFontSize && a.iDefaultFontSize > 0) sheet.SetFontSize(range, a.iDefaultFontSize);
}

void WriteLogHeader(sheet::Sheet& sheet, const QString& kindKey, const QString& word, bool withLogWord) {
  QString title = GetString(kindKey);
  if (withLogWord) title += QLatin1Char(' ') + GetString(QStringLiteral("LOG_LOG"));
  sheet.SetValue(1, 1, title);
  sheet.SetValue(3, 1, GetString(QStringLiteral("LOG_MODULE")));
  sheet.SetValue(3, 2, GetString(kindKey));
  sheet.SetValue(4, 1, GetString(QStringLiteral("LOG_DATE_TIME")));
  // The stamp is text, never a date or number the sheet would reformat.
  sheet.SetNumberFormat(Range{4, 2, 5, 2}, QStringLiteral("@"));
  sheet.SetValue(4, 2, Calc().sCalcParameter);
  sheet.SetValue(5, 1, GetString(QStringLiteral("LOG_LOG_FILENAME")));
  // This is the cleaned name, so it can differ from the stamp above it: B4 may show 01/02/2003
  // where B5 has 01-02-2003.
  sheet.SetValue(5, 2, LogFileName(word));
  const AppState& a = App();
  // Here a fallback size above 0 is enough; bUseDefaultFontSize is not asked, unlike in
  // FallbackFontWhenNotEnglish.
  if (!a.sLanguageCode.isEmpty() && a.sCustomToolTip.contains(a.sLanguageCode) && !a.sDefaultFont.isEmpty()) {
    sheet.SetFontName(Range{4, 2, 5, 2}, a.sDefaultFont);
    if (a.iDefaultFontSize > 0) sheet.SetFontSize(Range{4, 2, 5, 2}, a.iDefaultFontSize);
  }
}

namespace {
void TitleCell(sheet::Sheet& sheet) {
  sheet.SetBold(Range::Cell(1, 1), true);
  sheet.SetItalic(Range::Cell(1, 1), true);
  sheet.SetFontSize(Range::Cell(1, 1), 14);
}
}  // namespace

void WriteInputsHeader(sheet::Sheet& sheet, const QString& kindKey, const QString& word) {
  WriteLogHeader(sheet, kindKey, word, true);
  static const char* const keys[] = {"Comm_Area Id", "Comm_Area Name", "Comm_Indicator", "Subpop",
                                     "Comm_Time",    "Comm_Datavalue", "Comm_Unit",      "Comm_Source"};
  QVector<QVariant> headers;
  for (const char* key : keys) headers << GetString(QLatin1String(key));
  sheet.SetBlock(9, 1, {headers});
  sheet.SetHAlign(Range::Cell(9, 6), sheet::HAlign::Right);
  InterfaceFont(sheet, Range{1, 1, 9, 8});
  // Last, because the interface font's range includes A1 and its size would replace the title's 14
  // points.
  TitleCell(sheet);
}

// The returned row lies past the last gap: with a gap of 2 and areas of 1 and 2 rows, the blocks
// fill row 11 and rows 14 to 15, and 18 is returned. An empty list returns 11.
int WriteInputBlocks(sheet::Sheet& sheet, const QList<InputRow>& rows, int gap, bool allText) {
  int row = 11;
  for (int i = 0; i < rows.size();) {
    // Finds the end of the run of equal codes: rows i up to, but not including, j form one block,
    // so n is at least 1 and the outer loop always moves on.
    int j = i;
    while (j < rows.size() && rows[j].areaId == rows[i].areaId) ++j;
    const int n = j - i;
    const Range block{row, 1, row + n - 1, 8};
    if (allText) {
      sheet.SetNumberFormat(block, QStringLiteral("@"));
    } else {
      sheet.SetNumberFormat(Range{row, 1, row + n - 1, 1}, QStringLiteral("@"));
      sheet.SetNumberFormat(Range{row, 5, row + n - 1, 5}, QStringLiteral("@"));
    }
    sheet.SetHAlign(Range{row, 5, row + n - 1, 5}, sheet::HAlign::Left);
    sheet.SetHAlign(Range{row, 6, row + n - 1, 6}, sheet::HAlign::Right);
    QVector<QVector<QVariant>> cells;
    for (int k = i; k < j; ++k) {
      const InputRow& r = rows[k];
      // Code and name are left empty after the first row, but the row still takes all eight
      // columns, so the other values stay under their headers.
      cells.append({k == i ? QVariant(r.areaId) : QVariant(), k == i ? QVariant(r.areaName) : QVariant(), r.indicator,
                    r.subgroup, r.timePeriod, r.value, r.unit, r.source});
    }
    sheet.SetBlock(row, 1, cells);
    InterfaceFont(sheet, block);
    for (int col : {1, 5, 6, 8}) FallbackFontWhenNotEnglish(sheet, Range{row, col, row + n - 1, col});
    row += n + gap;
    i = j;
  }
  sheet.AutoFitColumns(Range{7, 1, std::max(row, 9), 8});
  return row;
}

// The caller's query sets the order, and WriteInputBlocks relies on it to have each area's rows
// together.
QList<InputRow> ReadInputRows(sql::Connection& cn, const QString& sql, const QVariantList& params) {
  QList<InputRow> rows;
  sql::Recordset rs = cn.Query(sql, params);
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    InputRow r;
    r.areaId = rs.Value(0).toString().trimmed();
    r.areaName = rs.Value(1).toString();
    r.indicator = rs.Value(2).toString();
    r.subgroup = rs.Value(3).toString();
    r.timePeriod = rs.Value(4).toString();
    // Kept as the database gives it, so a number reaches the sheet as a number and not as text.
    r.value = rs.Value(5);
    r.unit = rs.Value(6).toString();
    r.source = rs.Value(7).toString();
    rows << r;
  }
  return rows;
}

// The caller keeps `wb`, of which only the active sheet changes. The result is a separate
// workbook, and `error` may be null when the reason is not wanted.
std::unique_ptr<sheet::Workbook> SaveAndReopen(sheet::Workbook& wb, const QString& path, QString* error) {
  // The result is not checked here: a folder that cannot be made shows up as a failed save below.
  QDir().mkpath(QFileInfo(path).absolutePath());
  wb.SetActiveSheet(0);
  if (const qv::Error saved = wb.SaveAs(path); !saved.ok()) {
    if (error) *error = saved.description;
    return nullptr;
  }
  qv::Result<std::unique_ptr<sheet::Workbook>> read = sheet::Workbook::Open(path);
  if (!read.ok()) {
    if (error) *error = read.error().description;
    return nullptr;
  }
  return std::move(read).value();
}

void ShowInContainer(QWidget* container, sheet::Workbook* wb) {
  if (!container) return;
  // The frame is looked up by object name among the container's children, so later calls reuse it
  // instead of adding another.
  auto* preview = container->findChild<ui::WizardPreview*>(QStringLiteral("fraExcel"));
  if (!preview) {
    if (!wb) return;
    // The container becomes the frame's parent and deletes it with itself. With nothing to show,
    // no frame is made.
    preview = new ui::WizardPreview(container);
    if (container->layout()) container->layout()->addWidget(preview);
  }
  // The user may correct the log (its decimals cell, say); the next step reads it as saved.
  preview->View()->SetEditable(true);
  // A null workbook is passed on too, so an existing frame lets go of the old log before it is
  // hidden.
  preview->View()->SetWorkbook(wb);
  preview->setVisible(wb != nullptr);
}

}  // namespace qv::calc
