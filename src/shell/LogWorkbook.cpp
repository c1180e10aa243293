/*
 * Turns a log table into a worksheet and shows it in the print preview. The export works on a copy
 * of the blank template: it opens the copy, has the sheet filled from the query, saves it and
 * releases the workbook before the preview gets the file name. A single error value runs through
 * these steps, each of which is taken only while it is still clear. After a failure the copy is
 * removed and the user is told.
 */
#include "shell/LogWorkbook.h"

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "shell/ShellSettings.h"

namespace qv {

// The sheet is formatted to the end even when the query fails, and the failure is only returned,
// so the caller decides whether to keep the workbook.
Error FillLogWorkbook(sql::Connection& cn, int kind, sheet::Workbook& wb) {
  sheet::Sheet* sheet = wb.SheetAt(0);
  if (!sheet) sheet = wb.AddSheet().value();
  const char* const headers[] = {"FileName", "Action", "LOG_DATE_TIME", "User"};
  for (int i = 0; i < 4; ++i) sheet->SetValue(1, 2 + i, GetString(QLatin1String(headers[i])));
  const sheet::Range header{1, 1, 1, 5};
  if (!PrefsRef().sFontName.isEmpty()) sheet->SetFontName(header, PrefsRef().sFontName);
  sheet->SetBold(header, true);

  const bool templates = kind == 0;
  sql::Recordset rs = cn.Query(templates ? QStringLiteral("SELECT * FROM [Template_Log] ORDER BY TemplateID")
                                         : QStringLiteral("SELECT * FROM [Database_Log] ORDER BY DatabaseID"));
  const bool ok = rs.IsOpen();
  // The error is read straight after the query, before the connection is used for anything else.
  const Error result = ok ? Error() : sql::StepFailure(cn.LastError());
  // The last row written. Row 1 is the header, so the first entry goes to row 2 with running
  // number 1.
  int row = 1;
  for (; ok && !rs.Eof(); rs.MoveNext()) {
    ++row;
    sheet->SetValue(row, 1, row - 1);
    const QVariant file = rs.Value(templates ? QStringLiteral("TemplateFileName") : QStringLiteral("DatabaseFileName"));
    if (!file.isNull()) sheet->SetValue(row, 2, file.toString());
    const QVariant action = rs.Value(QStringLiteral("Action"));
    if (!action.isNull()) sheet->SetValue(row, 3, action.toString());
    // The time stamp stays text as written, never turned into a date.
    const QVariant stamp = rs.Value(QStringLiteral("TimeStamp"));
    // The null test comes first so that a missing stamp leaves the cell empty instead of holding a
    // lone apostrophe.
    if (!stamp.isNull()) sheet->SetValue(row, 4, QLatin1Char('\'') + stamp.toString().trimmed());
    const QVariant user = rs.Value(QStringLiteral("User"));
    if (!user.isNull()) sheet->SetValue(row, 5, user.toString().trimmed());
  }
  // With no entries row is still 1, and a range from row 2 to row 1 would run backwards.
  if (row > 1) {
    if (!ShellSettingsRef().sDefaultFont.isEmpty())
      sheet->SetFontName(sheet::Range{2, 1, row, 5}, ShellSettingsRef().sDefaultFont);
    sheet->SetHAlign(sheet::Range{2, 1, row, 1}, sheet::HAlign::Left);
  }
  sheet->AutoFitAllColumns();
  wb.SetActiveSheet(0);
  return result;
}

}  // namespace qv

#include "core/ExcelHelpers.h"
#include "core/Startup.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "shell/frmPrint.h"
#include "ui/Messages.h"

namespace qv {

bool ExportLogWorkbook(sql::Connection& cn, int kind, QWidget* parent) {
  // Has to come before the copy is made, since the copy goes into the folder emptied here.
  DeleteTempFiles();
  const AppState& a = App();
  const QString source = a.sAppPath + QStringLiteral("/Bin/Template/Blank.xlsx");
  if (!fs::FileExists(source)) {
    ShowMessage(QStringLiteral("011"), msg::kOK, msg::kInformation);
    return false;
  }
  const QString target = a.sTempPath + QLatin1Char('/') + GetUniqueXlsName(QStringLiteral("Template"), a.sTempPath);
  std::unique_ptr<sheet::Workbook> wb;
  Error failed = fs::CopyFile(source, target, true);
  if (failed.ok()) {
    auto opened = sheet::Workbook::Open(target);
    if (opened.ok())
      wb = std::move(opened).value();
    else
      failed = opened.error();
  }
  bool noLogTable = false;
  if (failed.ok()) {
    failed = FillLogWorkbook(cn, kind, *wb);
    // Remembered here because a missing log table gets its own message below.
    noLogTable = sql::IsMissingTable(failed);
  }
  if (failed.ok()) failed = wb->Save();
  // Lets go of the workbook before the file is removed or previewed.
  wb.reset();
  if (!failed.ok()) {
    fs::RemoveFile(target);
    // A database without the log table keeps no such log; that is no file in use.
    if (noLogTable)
      ShowMessage(kind == 0 ? QStringLiteral("NO TEMPLATE LOG") : QStringLiteral("NO DATABASE LOG"), msg::kOK,
                  msg::kInformation);
    else
      ReportFailure({failed, QStringLiteral("ExportLogWorkbook"), QStringLiteral("012"), msg::kInformation});
    return false;
  }
  frmPrint preview(parent);
  preview.SetFileName(target);
  responder::Exec(QStringLiteral("frmPrint"), &preview);
  return true;
}

}  // namespace qv
