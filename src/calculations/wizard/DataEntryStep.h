// The wizard's data entry step and Finish, the same for every kind. The preview step leaves the
// kind's result rows in Calc().vCalcLog (CalcState.h) and, for the kinds that read a log back,
// its saved log at Calc().sCalcLogFile. The data entry workbook is written to
// Calc().sCalcOutputFile and shown, editable, in the wizard's picXLSContainer through the shared
// spreadsheet host. Finish reads that workbook back, asks for the output file and writes the new
// database (calculations/ground/BuildDatabase.h).
#pragma once

namespace qv::sheet {
class SheetView;
}

namespace qv::calc {

class frmCalculates;
class ICalculationKind;

// Settles the rows through `kind` (from the saved log when it reads one: the shown log is first
// saved) and writes the data entry workbook, on the read worker where the kind's work tables
// are, the step deferred until it ends (here at once where the preview ran here). False (with a
// message) when the log or the rows cannot be read or the workbook cannot be written: the
// wizard then stays where it is, so no provisional value is ever written as data. A stop leaves
// the rows and the folder as they were.
bool StartDataEntry(frmCalculates& wizard, ICalculationKind& kind);

// Shows what StartDataEntry made: the preview's log closed, txtDecimals set to the log's
// decimals, the workbook shown, editable. False (with a message) when nothing was made.
bool ShowDataEntry(frmCalculates& wizard, ICalculationKind& kind);

// Back from the data entry step: the shown workbook is saved and closed.
void DataEntryBack(frmCalculates& wizard);

// Finish: the output database written from the shown data entry workbook. True when the wizard
// may close, with the new database's path in sOutputDatabase; false leaves it on its last step:
// the sheet cannot make a new indicator (a name missing, no row with a value, a data point given
// two values, by two rows or by a row and the data view when that is saved too), all said in a
// box before the file is asked for; the user cancelled the file choice or chose the open
// database; or the writing failed and has been reported.
bool BuildDatabase(frmCalculates& wizard);

// The view showing the data entry workbook in the wizard, or null.
sheet::SheetView* DataEntryView(frmCalculates& wizard);

}  // namespace qv::calc
