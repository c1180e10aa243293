// The database summary report: one workbook of sixteen named sheets describing the whole open
// indicator database (key figures, indicators by sector, units, subgroups, the indicator-unit-
// subgroup combinations with their goal marks, periods, areas, map files, the five
// classifications, sources and the two logs).
//
// The workbook is built in memory from the working connection and shown in its own window,
// unsaved, for the user to read, save or discard. A query that the report cannot do without
// fails the whole report: the user is told and no partial workbook is shown. The two log tables
// are optional; without them their sheets keep their title and heading row only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/error/Error.h"

namespace qv::sql {
class Connection;
}
namespace qv::sheet {
class Workbook;
}

namespace qv {

class frmReport;

inline constexpr int kReportSheetCount = 16;

// The language keys naming the sixteen sheets, in workbook order; the last two are joined to
// "LOG_LOG" with one blank.
QString ReportSheetName(int index);

// Builds the report workbook from `cn`. `databasePath` is only written into the Summary sheet.
// `progress` receives the points 5 to 100 as the sheets are filled. The error of the query
// when one the report needs fails.
Result<std::unique_ptr<sheet::Workbook>> BuildValidationReport(sql::Connection& cn, const QString& databasePath,
                                                               const std::function<void(int)>& progress);

// The menu command: with no usable database open the user is told so and nothing else
// happens; otherwise the report is built on the working database's worker (QuorSelReads), the
// main window's progress bar moving and the window's thread free meanwhile, and shown in a new
// report window (it deletes itself when closed). Esc stops the build: the user is told, and no
// report is shown. A failed build tells the user. Returns the window when the build ran whole
// before returning (ReadWorker::SetRunInline), null otherwise. Asked again while a build runs,
// it does nothing; while the worker reads for another command, it says so.
frmReport* ValidationReportXLS(const QString& databasePath);

}  // namespace qv
