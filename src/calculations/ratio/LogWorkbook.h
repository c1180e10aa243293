// LogWorkbook: the log of one calculation preview, shared by every calculation kind.
//
// A log is a workbook of two sheets: the result sheet (first) and the inputs sheet (second),
// each opening with the header block (A1 the kind's title, A3:B5 module, time stamp and file
// name). A kind fills the sheets through the workbook model, writing its results as formulas that
// carry their computed values, then saves the log to the calculation output folder and shows it
// at the wizard's preview step:
//
//   LogWorkbook log(QStringLiteral("HMINUS"), QStringLiteral("100 Minus"));
//   log.WriteLogHeader(log.Result(), false);
//   log.WriteDecimalsRow(wizard.txtDecimals->text());
//   ... the kind's cells ...
//   if (!log.Save().ok()) ...;            // Calc().sCalcLogFile names the saved file
//   LogWorkbook::Show(wizard, std::move(log));
//
// The file is "Log_<file word> (<time stamp>).xlsx" in Calc().sCalcOutputFolder; the stamp's
// characters that a file name cannot hold become "_". It is written whole or not at all.
//
// A kind may also fill the log apart from the wizard and hand its workbook on (TakeBook), then
// wrap the workbook again to save and show it (the constructor taking a book).
#pragma once

#include "platform/error/Error.h"
#include "platform/sheet/Types.h"

#include <QString>
#include <QStringList>

#include <future>
#include <memory>

namespace qv::sheet {
class Sheet;
class Workbook;
}  // namespace qv::sheet

namespace qv::calc {

class frmCalculates;

class LogWorkbook {
 public:
  // `kindKey`: the language key of the kind's title ("PERCENT", "HMINUS", "FORMULA",
  // "TRANSFORM", "SUBTOTAL", "COMPOSITE INDEX"); `fileWord`: the kind's word in the file name
  // ("Per cent", "100 Minus", "Formula", "Transform unit", "Sub total", "Composite Index").
  LogWorkbook(const QString& kindKey, const QString& fileWord);
  // The log of a workbook filled before (by a log of the same kind, handed on by TakeBook).
  LogWorkbook(const QString& kindKey, const QString& fileWord, std::unique_ptr<sheet::Workbook> book);
  LogWorkbook(LogWorkbook&&) noexcept;
  LogWorkbook& operator=(LogWorkbook&&) noexcept;
  ~LogWorkbook();

  // "Log_<fileWord> (<stamp>).xlsx" with \ / : * ? " < > | and the control characters of the
  // stamp replaced by "_".
  static QString FileName(const QString& fileWord, const QString& stamp);
  // The full path the log is saved to (the output folder and FileName of this calculation's stamp).
  QString Path() const;

  sheet::Workbook& Book() const { return *book_; }
  // Hands the workbook over; the log holds none afterwards.
  std::unique_ptr<sheet::Workbook> TakeBook() &&;
  sheet::Sheet& Result() const;  // the first sheet
  sheet::Sheet& Inputs() const;  // the second sheet

  // The header block: A1 the kind's title (with " " and the text of "LOG_LOG" when
  // `withLogWord`; callers pass false for the result sheet, true for the inputs sheet), A3:B3
  // "LOG_MODULE" and the title, A4:B4 "LOG_DATE_TIME" and the stamp, A5:B5 "LOG_LOG_FILENAME"
  // and the file name. The interface font on A1:B5, the fallback font on B4:B5 for a language
  // that asks for it, A1 14 points bold italic.
  void WriteLogHeader(sheet::Sheet& sheet, bool withLogWord) const;
  // Result sheet: (row, 1) the text of "Comm_DECIMAL", (row, col) the decimals as typed (a
  // number when it is one); the fallback font on the value for a language other than English.
  void WriteDecimalsRow(const QString& decimals, int row = 7, int col = 2) const;
  // Texts into one row from (row, col), as text cells.
  static void WriteRow(sheet::Sheet& sheet, int row, int col, const QStringList& texts);
  // The user's interface font on `range`.
  static void InterfaceFont(sheet::Sheet& sheet, const sheet::Range& range);
  // For a language other than English: the fallback font (and its size when the settings say so)
  // on `range`. Nothing for English.
  static void FallbackFont(sheet::Sheet& sheet, const sheet::Range& range);
  static bool NonEnglish();

  // Recalculates and writes the log to Path(), replacing an earlier log of the same stamp;
  // Calc().sCalcLogFile names it on success. The writer's error otherwise (nothing is left
  // behind).
  qv::Error Save();

  // Shows the log in the wizard's picXLS_LOG_Container on its result sheet; the wizard keeps it
  // until Clear or the next Show. The user may change cells there (the decimals); SaveShown
  // writes such changes back to the file.
  static void Show(frmCalculates& wizard, LogWorkbook&& log);
  // Save and Show at once: the log shows now (recalculated) while its file is written on a
  // worker thread; Calc().sCalcLogFile names the file from now on. Until the write has settled
  // the shown log cannot be edited; SaveShown, Clear and the wizard's closing wait for it, and a
  // failed write is told to the user in a box when it ends (the next SaveShown tries again). An
  // error here only when the output folder cannot be made (nothing shown).
  static qv::Error SaveAndShow(frmCalculates& wizard, LogWorkbook&& log);
  // The workbook shown at the preview step; null when none.
  static sheet::Workbook* Shown(const frmCalculates& wizard);
  // Waits for the shown log's file to be written, then saves the log when it is not saved yet
  // (the user changed it, or the write failed); its error otherwise.
  static qv::Error SaveShown(frmCalculates& wizard);
  // Removes the shown log from the wizard (Back from the preview step).
  static void Clear(frmCalculates& wizard);
  // Clear for a preview about to fill the next log: the shown log's cells (a large log takes a
  // while to free) are freed on a worker thread while the preview queries. Waiting for the
  // answer (invalid when nothing was shown) before the new log's cells are made lets their
  // memory serve it.
  static std::future<void> ClearInBackground(frmCalculates& wizard);

 private:
  QString kindKey_, fileWord_;
  std::unique_ptr<sheet::Workbook> book_;
};

}  // namespace qv::calc
