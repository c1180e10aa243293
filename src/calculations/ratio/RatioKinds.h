// The previews of the per cent, 100 minus and formula calculations, and their registration as
// the calculation kinds "PERCENT", "HMINUS" and "FORMULA".
//
// Each preview computes from _Data and the wizard's inputs, writes the log workbook
// (LogWorkbook.h) with formulas that carry their values, fills Calc().vCalcLog with one row per
// result, saves the log (Calc().sCalcLogFile) and shows it at the wizard's preview step. A
// preview that fails tells the user (message "012") and answers false, so the wizard stays where
// it was. The data entry step reads the saved log back at the cells below (calculations/output).
#pragma once

#include <QString>

namespace qv::calc {

class frmCalculates;

bool FillStep4ForLOG_PERCENT(frmCalculates& wizard);
bool FillStep4ForHMINUS(frmCalculates& wizard);
bool FillStep4ForFORMULA(frmCalculates& wizard);

// Cells of the result sheets the data entry step reads back.
inline constexpr int kDecimalRow = 7, kDecimalCol = 2;
inline constexpr int kPercentFirstRow = 13;  // per cent: one row per area, the result in column n + d + 5
inline constexpr int kHMinusFirstRow = 11;   // 100 minus: one row per data value, the result in D
inline constexpr int kFormulaNoResultRow = 8;  // formula: the areas left without a result
inline constexpr int kFormulaFirstRow = 12;  // formula: one row per area, the result in column T + 3

// Registers the three kinds (the program's start and tests).
void RegisterRatioKinds();

}  // namespace qv::calc
