// Formula evaluator: the formulas the system writes and what a user may type in a preview.
//
// Grammar (spreadsheet precedence, lowest first): comparison (= <> < > <= >=), "&", "+ -",
// "* /", "^", unary "+ -", postfix "%". Operands: numbers with "." as decimal separator,
// "text", TRUE, FALSE, error literals, references (A1, $A$1, Sheet!A1, 'My sheet'!A1:B4),
// function calls with names in any case. Blanks around operators are whitespace, never the
// intersection operator. Errors follow the spreadsheet: #DIV/0!, #VALUE!, #NAME?, #NUM!, #REF!.
#pragma once

#include "platform/error/Error.h"
#include "platform/sheet/Types.h"

#include <QString>

namespace qv::sheet {

class Sheet;

// No error when `text` ("= 100-C11", "ROUND(A1,2)") parses; otherwise kErrInvalidArgument
// saying why not.
qv::Error CheckFormula(const QString& text);

// Evaluates `text` as a formula of `sheet`; references read computed values.
Value EvaluateFormula(const Sheet& sheet, const QString& text);

// The text with relative references moved by (dRow, dCol); "$" parts stay. A reference moved
// off the sheet becomes #REF!. Everything else is kept as written.
QString ShiftFormula(const QString& text, int dRow, int dCol);

// The text as a file stores it: no leading "=" or blanks, function names upper-case.
QString FileFormula(const QString& text);

// Numeric text as arithmetic converts it: the application locale, then "." as decimal separator.
bool TextToNumber(const QString& text, double* out);

// ROUND(x, digits): halves away from zero on the decimal value shown (15 significant digits).
double RoundHalfAway(double x, int digits);

}  // namespace qv::sheet
