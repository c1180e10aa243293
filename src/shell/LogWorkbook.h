// The about box's log workbook: the database log or the template log of the open database on
// the first sheet, one row per log entry in the order of its number.
#pragma once

#include <QString>

#include "platform/error/Error.h"

namespace qv::sql {
class Connection;
}
namespace qv::sheet {
class Workbook;
}

namespace qv {

// Writes the headers into B1:E1 (product font, bold) and one row per entry of Template_Log
// (kind 0) or Database_Log (any other kind) from A2: the running number, the file name, the
// action, the time stamp and the user as text, trimmed; Null gives an empty cell. Data rows
// take the default font, column A is left-aligned, and every column is fitted. The query's
// error when the log cannot be read (the headers are written all the same).
Error FillLogWorkbook(sql::Connection& cn, int kind, sheet::Workbook& wb);

}  // namespace qv

class QWidget;

namespace qv {

// The about box's log export: empties the temporary folder, copies the template
// Bin/Template/Blank.xlsx to a unique "Template" workbook there, fills it with the log of `kind`,
// saves it and shows it in the print preview. A missing template gives message "011" and
// nothing else; a workbook that cannot be opened, filled or saved gives message "012".
bool ExportLogWorkbook(sql::Connection& cn, int kind, QWidget* parent);

}  // namespace qv
