// The log workbook of a calculation preview as the wizard shows it at the preview step, in
// picXLS_LOG_Container. The user may change cells there (the decimals); SaveShownLog writes such
// changes back to the file before the data entry step reads it.
#pragma once

#include "platform/error/Error.h"

#include <future>

namespace qv::sheet {
class Workbook;
}

namespace qv::calc {

class frmCalculates;
class LogWorkbook;

// Shows the log, saved as it stands, on its result sheet; the wizard keeps it until ClearLog or
// the next showing.
void ShowLog(frmCalculates& wizard, LogWorkbook&& log);
// Saves and shows at once: the log shows now (recalculated) while its file is written on a
// worker thread; Calc().sCalcLogFile names the file from now on. Until the write has settled
// the shown log cannot be edited; SaveShownLog, ClearLog and the wizard's closing wait for it,
// and a failed write is told to the user in a box when it ends (the next SaveShownLog tries
// again). An error here only when the output folder cannot be made (nothing shown).
qv::Error SaveAndShowLog(frmCalculates& wizard, LogWorkbook&& log);
// The workbook shown at the preview step; null when none.
sheet::Workbook* ShownLog(const frmCalculates& wizard);
// Waits for the shown log's file to be written, then saves the log when it is not saved yet
// (the user changed it, or the write failed); its error otherwise.
qv::Error SaveShownLog(frmCalculates& wizard);
// SaveShownLog beside the window: the end of the shown log's write still in progress, or of one
// started now (on a thread of its own) when the log is not saved yet; `ended` invalid when its
// file holds it already. A thread that reads the file waits for it; the log is read-only
// meanwhile. A write in progress tells its own failure (`tellsFailure`); one started here leaves
// that to the caller.
struct LogWrite {
  std::shared_future<qv::Error> ended;
  bool tellsFailure = false;
};
LogWrite WriteShownLog(frmCalculates& wizard);
// Removes the shown log from the wizard (Back from the preview step).
void ClearLog(frmCalculates& wizard);
// ClearLog for a preview about to fill the next log: the shown log's cells (a large log takes a
// while to free) are freed on a worker thread while the preview queries. The answer is invalid
// when nothing was shown.
std::future<void> ClearLogInBackground(frmCalculates& wizard);

}  // namespace qv::calc
