// The calculation kinds' way into the data entry step and Finish. A kind's ICalculationKind
// calls these plain functions from its Output, Back and Finish:
//
//   bool Output(frmCalculates& w) override { return ShowDataEntryFromLog(w, PercentLogBlock(n, d, rows)); }
//   void Back(frmCalculates& w, int step) override { if (step == 4) DataEntryBack(w); }
//   bool Finish(frmCalculates& w) override { return BuildDatabase(w); }
//
// The preview leaves its result rows in Calc().vCalcLog (CalcState.h) and, for the kinds that
// read a log back, its saved log at Calc().sCalcLogFile; the kind passes where the log holds its
// values (LogReaders.h). The data entry workbook is written to Calc().sCalcOutputFile and shown,
// editable, in the wizard's picXLSContainer through the shared spreadsheet host. Finish reads
// that workbook back, asks for the output file and writes the new database (BuildDatabase.h).
#pragma once

#include <QString>

#include "calculations/output/LogReaders.h"

namespace qv::sheet {
class SheetView;
}

namespace qv::calc {

class frmCalculates;

// Per cent, 100 minus, formula and composite index: settles the values of vCalcLog from the
// saved log (the shown log is first saved and closed), sets txtDecimals from the log's decimals
// cell, then writes and shows the data entry workbook. False (with a message) when the log
// cannot be read or the workbook cannot be written: the wizard then stays where it is, so no
// provisional value is ever written as data.
bool ShowDataEntryFromLog(frmCalculates& wizard, const LogBlock& block);
// Transform unit: vCalcLog as the preview left it.
bool ShowDataEntry(frmCalculates& wizard);
// Subtotal: the rows of SubWiz at the levels ticked in chkLevel.
bool ShowSubtotalDataEntry(frmCalculates& wizard);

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
