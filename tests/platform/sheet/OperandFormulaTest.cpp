// Calculation formulas as the user composes them: what is refused, what each case computes, and
// that the sheet formula written over cells computes what the test computed over values.
#include "SheetTestSupport.h"

#include "platform/sheet/Formula.h"
#include "platform/sheet/Workbook.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv::sheet;

namespace {

const QString A = QStringLiteral("{Infant mortality rate  ~  Female}");
const QString B = QStringLiteral("{Infant mortality rate  ~  Male}");

TEST(OperandFormula, CasesAgainstValueOrRefusal) {
  // Values: A = 30, B = 20 (operands in order of first appearance).
  const struct {
    QString formula;
    std::vector<double> values;
    double expected;     // when `error` is 0
    long error;          // 0, or the refusal's number (parse or evaluation)
  } cases[] = {
      {A + " + " + B, {30, 20}, 50, 0},
      {A + " - " + B + " * 2", {30, 20}, -10, 0},
      {" { " + A + " + " + B + " }  * 2", {30, 20}, 100, 0},  // grouping braces group
      {"(" + A + " + " + B + ") / 4", {30, 20}, 12.5, 0},
      {A + " ^ 2", {-3}, 9, 0},  // a negative value is one number: (-3)^2
      {"-" + A + " + 100", {30}, 70, 0},
      {A + "\n / 3", {30}, 10, 0},  // line breaks are blanks
      {A + " * 2 + " + A, {30}, 90, 0},  // one operand used twice
      {A + " * 0.5", {30}, 15, 0},
      {"{" + A + " * 2", {30}, 0, qv::kErrInvalidArgument},        // unbalanced
      {A + " * 2 } ", {30}, 0, qv::kErrInvalidArgument},           // surplus closing brace
      {"(" + A + " } ", {30}, 0, qv::kErrInvalidArgument},         // crossed brackets
      {A + " + (SELECT 1)", {30}, 0, qv::kErrInvalidArgument},     // a sub-select
      {A + "; DROP TABLE Data", {30}, 0, qv::kErrInvalidArgument},  // a statement
      {A + " + 'x'", {30}, 0, qv::kErrInvalidArgument},
      {A + " + SUM(1)", {30}, 0, qv::kErrInvalidArgument},        // no functions
      {A + " + B1", {30}, 0, qv::kErrInvalidArgument},            // no references
      {A + " + ", {30}, 0, qv::kErrInvalidArgument},
      {A + " 2", {30}, 0, qv::kErrInvalidArgument},
      {"1 +0" + A, {30}, 0, qv::kErrInvalidArgument},  // a number against an operand
      {"{  ~  Female}", {}, 0, qv::kErrInvalidArgument},  // an operand without its name
      {"", {}, 0, qv::kErrInvalidArgument},
      {A + " / " + B, {30, 0}, 0, qv::kErrInvalidArgument},        // division by zero
      {A + " / (" + B + " - 20)", {30, 20}, 0, qv::kErrInvalidArgument},
      {A + " * 1e308", {30}, 0, qv::kErrInvalidArgument},        // "e" is no part of a number here
      {A + " * " + B, {1e200, 1e200}, 0, qv::kErrOverflow},      // overflows
      {A + " ^ 400", {10}, 0, qv::kErrOverflow},
      {A + " + 1", {NAN}, 0, qv::kErrOverflow},
      {A + " + 1", {INFINITY}, 0, qv::kErrOverflow},
      {A + " * 1000000", {3e9}, 3e15, 0},  // large but finite values keep every digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula.toStdString());
    const qv::Result<OperandFormula> f = OperandFormula::Parse(c.formula);
    double got = 0;
    const qv::Error e = f.ok() ? f.value().Evaluate(c.values, &got) : f.error();
    EXPECT_EQ(e.code, c.error) << e.description.toStdString();
    if (c.error == 0 && e.ok()) { EXPECT_DOUBLE_EQ(got, c.expected); }
    if (c.error != 0) { EXPECT_FALSE(e.description.isEmpty()); }
  }
}

TEST(OperandFormula, OperandsAreNamedExactlyInOrder) {
  const QString birth = QStringLiteral("{Birth Rate  ~  Total}");
  const QString rate = QStringLiteral("{Rate  ~  Total}");
  const qv::Result<OperandFormula> f = OperandFormula::Parse(rate + " + " + birth + " - " + rate);
  ASSERT_TRUE(f.ok());
  ASSERT_EQ(f.value().Operands().size(), 2);
  EXPECT_EQ(f.value().IndexOf("Rate", "Total"), 0);
  EXPECT_EQ(f.value().IndexOf("Birth Rate", "Total"), 1);
  EXPECT_EQ(f.value().IndexOf("Rate", "Tot"), -1);  // never by prefix
  EXPECT_EQ(f.value().IndexOf("Birth", "Total"), -1);
  EXPECT_EQ(f.value().SheetFormula({"C12", "D12"}), "C12 + D12 - C12");
}

TEST(OperandFormula, SheetOverCellsComputesWhatTheTestComputes) {
  const QString formula = " { " + A + " + " + B + " }  * 2 / " + B + " ^ 2 - -" + A;
  const qv::Result<OperandFormula> f = OperandFormula::Parse(formula);
  ASSERT_TRUE(f.ok()) << f.error().description.toStdString();
  for (const std::vector<double>& values : {std::vector<double>{30, 20}, {-2.5, 0.125}, {1e10, -7}}) {
    double byValues = 0;
    ASSERT_TRUE(f.value().Evaluate(values, &byValues).ok());
    Workbook wb;
    Sheet* s = wb.AddSheet().value();
    s->SetValue(12, 3, values[0]);
    s->SetValue(12, 4, values[1]);
    ASSERT_TRUE(s->SetFormula(12, 5, "= " + f.value().SheetFormula({"C12", "D12"})).ok());
    wb.Recalculate();
    const Value cell = s->GetValue(12, 5);
    ASSERT_TRUE(cell.IsNumber());
    EXPECT_DOUBLE_EQ(cell.number, byValues);
  }
}

}  // namespace
