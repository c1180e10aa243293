// LogWorkbook: the log of one calculation preview, shared by every calculation kind.
//
// A log is a workbook of two sheets: the result sheet (first) and the inputs sheet (second),
// each opening with the header block (A1 the kind's title, A3:B5 module, time stamp and file
// name). A kind fills the sheets through the workbook model, writing its results as formulas that
// carry their computed values, and hands the workbook on (TakeBook); the wizard wraps it again
// to save it to the calculation output folder and show it (the constructor taking a book):
//
//   LogWorkbook log(QStringLiteral("HMINUS"), QStringLiteral("100 Minus"));
//   log.WriteLogHeader(log.Result(), false);
//   log.WriteDecimalsRow(input.decimals);
//   ... the kind's cells ...
//   run.log = std::move(log).TakeBook();
//
// The file is "Log_<file word> (<time stamp>).xlsx" in the calculation's output folder, "Log_" and
// the word in the interface language; the stamp's characters that a file name cannot hold become
// "_". Both come in with the log's place (the kind's input); it is written whole or not at all.
#pragma once

#include "platform/error/Error.h"
#include "platform/sheet/Types.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qv::sheet {
class Sheet;
class Workbook;
}  // namespace qv::sheet

namespace qv::calc {

class CalcFeedback;

// Where a calculation's log goes and the time stamp it carries (CalcInput::outputFolder, stamp).
struct LogPlace {
  QString folder;
  QString stamp;
};

class LogWorkbook {
 public:
  // `kindKey`: the language key of the kind's title ("PERCENT", "HMINUS", "FORMULA",
  // "TRANSFORM", "SUBTOTAL", "COMPOSITE INDEX"); `fileWord`: the kind's word in the file name
  // ("Per cent", "100 Minus", "Formula", "Transform unit", "Sub total", "Composite Index").
  LogWorkbook(const QString& kindKey, const QString& fileWord, LogPlace place = {});
  // The log of a workbook filled before (by a log of the same kind, handed on by TakeBook).
  LogWorkbook(const QString& kindKey, const QString& fileWord, std::unique_ptr<sheet::Workbook> book,
              LogPlace place = {});
  LogWorkbook(LogWorkbook&&) noexcept;
  LogWorkbook& operator=(LogWorkbook&&) noexcept;
  ~LogWorkbook();

  // "Log_<fileWord> (<stamp>).xlsx", "Log_" and the word in the interface language, with
  // \ / : * ? " < > | and the control characters of the stamp replaced by "_".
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
  // Widens column A of each sheet, where it is narrower, so the header block's labels (A3:A5)
  // show whole. The kinds fit their columns from row 7, which keeps the long texts of column B
  // from widening them but left "Date and time" cut where the rows below hold only short codes.
  // Save and the wizard's showing of the log call it after the kind has fitted its columns.
  void FitHeaderLabels() const;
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

  // Recalculates and writes the log to Path(), replacing an earlier log of the same stamp. The
  // writer's error otherwise (nothing is left behind). `told`, when given, hears how far the
  // writing has come, 0 to 100, row by row of the sheets, and stops it once cancelled.
  qv::Error Save(CalcFeedback* told = nullptr);

 private:
  QString kindKey_, fileWord_;
  LogPlace place_;
  std::unique_ptr<sheet::Workbook> book_;
};

}  // namespace qv::calc
