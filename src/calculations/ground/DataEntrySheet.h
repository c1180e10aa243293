// The data entry spreadsheet: the workbook in which the last step of the calculation wizard
// shows the results, lets the user correct them, and from which Finish reads what it writes.
//
// Layout of its first (active) sheet, rows and columns from 1:
//   A1 the title; A3/B3 sector, A4/B4 class, A5/B5 indicator, A7/B7 unit (label, value);
//   A9:F9 the headings; from row 11 one row per result: time period, area ID, area name, value,
//   subgroup, source, and, where two sources of the data share a name, G the source's
//   identifier (its heading in G9; the column is left out otherwise). Time periods and area IDs are text cells ("@"), so "2000" or "004" stay
//   as written; values are number cells formatted to the decimals the result shows.
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

#include "calculations/ground/CalcState.h"
#include "platform/error/Error.h"

namespace qv::sheet {
class Sheet;
class Workbook;
}  // namespace qv::sheet

namespace qv::calc {

class CalcFeedback;

constexpr int kDataEntryFirstRow = 11;

struct DataEntryHeader {
  QString sector;
  QString className;
  QString indicator;
  QString unit;
};

// What Finish reads back from the sheet: B3, B4, B5, B7 and the block A11:G(last row), one
// vector of seven values a row, as the cells hold them. The last row is the last row of the
// sheet holding anything in any column (a value typed in column H below the rows counts); no
// row above 11 is ever read.
struct CalcEntry {
  QVariant sector;
  QVariant className;
  QVariant indicator;
  QVariant unit;
  QVector<QVector<QVariant>> data;
};

// The text with \ / : * ? " < > | each replaced by "_"; other characters stay.
QString CleanFileName(const QString& text);

// The data entry workbook for `rows`, in memory, with the labels in the interface language and
// the fonts of the user's preferences; `feedback`, when given, told how far it has come.
std::unique_ptr<sheet::Workbook> BuildDataEntryWorkbook(const std::vector<CalcLogRow>& rows,
                                                         const DataEntryHeader& header, CalcFeedback* feedback = nullptr);

// Writes the data entry workbook into `folder` as "Data_<indicator>_<unit>.xlsx" (names trimmed
// and cleaned), made unique (X, X_1, X_1_2, ...), and sets *path to it. Errors: those of the
// workbook writer, or kErrPathFileAccess when no free name is left. `feedback`, when given, is
// told how far the work has come; once it is cancelled the file is not written (the writer's
// kErrCancelled) and no file is left.
Error Fill_VALUES_IN_EXCEL(const std::vector<CalcLogRow>& rows, const DataEntryHeader& header,
                           const QString& fileIndicator, const QString& fileUnit, const QString& folder,
                           QString* path, CalcFeedback* feedback = nullptr);

CalcEntry ReadDataEntrySheet(const sheet::Sheet& sheet);

}  // namespace qv::calc
