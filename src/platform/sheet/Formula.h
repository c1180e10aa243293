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

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

#include <vector>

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

// ShiftFormula for one text moved by many distances (filling a column): the text is read once.
class FormulaShift {
 public:
  explicit FormulaShift(const QString& text);
  QString By(int dRow, int dCol) const;

 private:
  struct Ref {
    int pos, len, row, col;
    bool rowAbs, colAbs;
  };
  QString text_;
  std::vector<Ref> refs_;
};

// The text as a file stores it: no leading "=" or blanks, function names upper-case.
QString FileFormula(const QString& text);

// Numeric text as arithmetic converts it: the application locale, then "." as decimal separator.
bool TextToNumber(const QString& text, double* out);

// Halves away from zero on the decimal value shown (15 significant digits): a number shown to
// `digits` decimals.
double RoundHalfAway(double x, int digits);

// ROUND(x, digits) as the spreadsheet computes it (LibreOffice recomputing our files gives the
// same): x scaled by 10^digits in binary, that taken to 15 significant digits, then halves away
// from zero, so 100 - 91.3435 (8.656499999999994) rounds to 8.657 at three decimals; at 0
// digits the binary value itself is rounded (2.4999999999999996 gives 2).
double SheetRound(double x, int digits);

}  // namespace qv::sheet

namespace qv::sheet {

// A calculation formula as a user composes it: numbers ("." as decimal separator), "+ - * / ^",
// unary signs, parentheses, braces for grouping, and operands "{indicator  ~  subgroup}" naming
// one input each. It is parsed once, in time linear in its length, into the sheet evaluator's
// tree with each operand a value bound at evaluation, and computed for each area with that area's
// values; it also turns into a sheet formula over one reference per operand, so a test over
// plain values and a sheet whose cells hold those values compute the same.
class OperandFormula {
 public:
  struct Operand {
    QString indicator, subgroup;  // trimmed
    bool operator==(const Operand&) const = default;
    friend size_t qHash(const Operand& o, size_t seed = 0) { return qHashMulti(seed, o.indicator, o.subgroup); }
  };

  // The formula `text`, or kErrInvalidArgument saying why it is refused: a character that is not
  // part of arithmetic (";", letters outside operands, quotes), unbalanced or crossed brackets,
  // an operand without a name, an expression that does not parse.
  static qv::Result<OperandFormula> Parse(const QString& text);

  // The distinct operands in order of first appearance.
  const QList<Operand>& Operands() const { return operands_; }
  // The index of an operand, matched exactly (blanks at either end aside); -1 when the formula
  // does not name it.
  int IndexOf(const QString& indicator, const QString& subgroup) const;

  // The sheet formula (without "="): each operand replaced by refs[i], grouping braces as
  // parentheses. A ref is an atom there, so a negative value passed as "(-2)" and a cell holding
  // -2 behave alike.
  QString SheetFormula(const QStringList& refs) const;

  // The formula over `values` (one per operand), computed by the sheet evaluator from the parsed
  // tree. Refused with kErrInvalidArgument on division by zero, and kErrOverflow on a value or
  // result that is not a finite number.
  qv::Error Evaluate(const std::vector<double>& values, double* out) const;

 private:
  struct Piece {
    QString text;      // sheet text
    int operand = -1;  // or the operand it stands for
  };
  struct Tree;  // the parsed formula, shared by copies
  QList<Operand> operands_;
  QHash<Operand, int> index_;  // operand -> its index in operands_
  QList<Piece> pieces_;
  std::shared_ptr<const Tree> tree_;
};

}  // namespace qv::sheet
