// The previews of the per cent, 100 minus and formula calculations, of which RatioKinds.cpp makes
// the calculation kinds (their makers are declared in KindMakers.h from the list of kinds).
//
// Each preview computes from the input's _Data and settings and writes the log workbook
// (LogWorkbook.h) with formulas that carry their values, one result row per result. A preview
// that fails says so in its run (message "012" with the error behind it). The data entry step
// reads the saved log back at the cells below (calculations/output).
#pragma once

#include <QString>

#include "calculations/ground/CalcKind.h"

namespace qv::calc {

CalcRun FillStep4ForLOG_PERCENT(const CalcInput& input, CalcFeedback& feedback);
CalcRun FillStep4ForHMINUS(const CalcInput& input, CalcFeedback& feedback);
CalcRun FillStep4ForFORMULA(const CalcInput& input, CalcFeedback& feedback);

// Cells of the result sheets the data entry step reads back.
inline constexpr int kDecimalRow = 7, kDecimalCol = 2;
inline constexpr int kPercentFirstRow = 13;  // per cent: one row per area, the result in column n + d + 5
inline constexpr int kHMinusFirstRow = 11;   // 100 minus: one row per data value, the result in D
inline constexpr int kFormulaNoResultRow = 8;  // per cent and formula: B8 counts the areas left without a result
inline constexpr int kFormulaFirstRow = 12;  // formula: one row per area, the result in column T + 3

}  // namespace qv::calc
