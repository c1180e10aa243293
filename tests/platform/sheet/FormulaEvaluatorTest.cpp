// The evaluator's functions, each through its entry in the one table (its name in any case, its
// number of arguments, its result), the errors it gives, and a calculation formula parsed once
// and computed for many areas, each with its own values bound. Expected figures are worked out
// by hand from the spreadsheet's rules.
#include "SheetTestSupport.h"

#include "platform/sheet/Formula.h"
#include "platform/sheet/Workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace qv::sheet;

namespace {

struct Expected {
  const char* formula;
  enum Kind { Num, Bool, Text, Err } kind;
  double number;     // Num, Bool (1 or 0)
  const char* text;  // Text, Err
};

TEST(FormulaEvaluator, FunctionsArgumentCountsAndErrors) {
  Workbook wb;
  Sheet* s = wb.AddSheet("Calc").value();
  s->SetValue(1, 1, 10);
  s->SetValue(2, 1, 4);
  s->SetValue(3, 1, QString("abc"));
  s->SetValue(4, 1, true);
  const Expected cases[] = {
      // every function of the table, by hand
      {"SUM(A1:A2,1)", Expected::Num, 15, ""},
      {"sum(1,2)", Expected::Num, 3, ""},  // names in any case
      {"AVERAGE(A1:A2)", Expected::Num, 7, ""},
      {"MIN(A1:A2,5)", Expected::Num, 4, ""},
      {"MAX(A1:A2,5)", Expected::Num, 10, ""},
      {"COUNT(A1:A4)", Expected::Num, 2, ""},  // text and TRUE in a range are not numbers
      {"COUNTA(A1:A4)", Expected::Num, 4, ""},
      {"IF(A1>5,1,2)", Expected::Num, 1, ""},
      {"IF(0,1)", Expected::Bool, 0, ""},
      {"IFERROR(1/0,7)", Expected::Num, 7, ""},
      {"AND(1,0)", Expected::Bool, 0, ""},
      {"OR(1,0)", Expected::Bool, 1, ""},
      {"NOT(0)", Expected::Bool, 1, ""},
      {"ROUND(2.675,2)", Expected::Num, 2.68, ""},
      {"ABS(-3)", Expected::Num, 3, ""},
      {"SQRT(16)", Expected::Num, 4, ""},
      {"LN(1)", Expected::Num, 0, ""},
      {"LOG10(1000)", Expected::Num, 3, ""},
      {"LOG(8,2)", Expected::Num, 3, ""},
      {"LOG(100)", Expected::Num, 2, ""},
      {"EXP(0)", Expected::Num, 1, ""},
      {"INT(-2.5)", Expected::Num, -3, ""},
      {"POWER(2,10)", Expected::Num, 1024, ""},
      {"MOD(-7,3)", Expected::Num, 2, ""},
      {"PI()", Expected::Num, std::numbers::pi, ""},
      {"DATE(2020,1,31)", Expected::Num, 43861, ""},  // 1900-01-01 is 1, with the false 1900-02-29
      {"YEAR(43861)", Expected::Num, 2020, ""},
      {"MONTH(43861)", Expected::Num, 1, ""},
      {"DAY(43861)", Expected::Num, 31, ""},
      {"TODAY()<=NOW()", Expected::Bool, 1, ""},
      {"TEXT(1234.5,\"0.0\")", Expected::Text, 0, "1234.5"},
      {"LEFT(\"abc\",2)", Expected::Text, 0, "ab"},
      {"RIGHT(\"abc\")", Expected::Text, 0, "c"},
      {"MID(\"abcdef\",2,3)", Expected::Text, 0, "bcd"},
      {"LEN(\"abc\")", Expected::Num, 3, ""},
      {"UPPER(\"aB\")", Expected::Text, 0, "AB"},
      {"LOWER(\"aB\")", Expected::Text, 0, "ab"},
      {"TRIM(\"  a   b \")", Expected::Text, 0, "a b"},
      {"VALUE(\"12.5\")", Expected::Num, 12.5, ""},
      {"CONCATENATE(\"a\",1,A4)", Expected::Text, 0, "a1TRUE"},
      // too few or too many arguments
      {"SUM()", Expected::Err, 0, "#VALUE!"},
      {"CONCATENATE()", Expected::Err, 0, "#VALUE!"},
      {"ABS()", Expected::Err, 0, "#VALUE!"},
      {"ABS(1,2)", Expected::Err, 0, "#VALUE!"},
      {"ROUND(1)", Expected::Err, 0, "#VALUE!"},
      {"IF()", Expected::Err, 0, "#VALUE!"},
      {"IF(1,2,3,4)", Expected::Err, 0, "#VALUE!"},
      {"PI(1)", Expected::Err, 0, "#VALUE!"},
      {"TODAY(1)", Expected::Err, 0, "#VALUE!"},
      {"DATE(2020,1)", Expected::Err, 0, "#VALUE!"},
      {"MID(\"a\",1)", Expected::Err, 0, "#VALUE!"},
      {"LEFT(\"a\",1,2)", Expected::Err, 0, "#VALUE!"},
      {"LOG(1,2,3)", Expected::Err, 0, "#VALUE!"},
      {"IFERROR(1)", Expected::Err, 0, "#VALUE!"},
      {"NOT(1,2)", Expected::Err, 0, "#VALUE!"},
      {"ABS(1/0,2)", Expected::Err, 0, "#VALUE!"},  // counted before any argument is computed
      // unknown names
      {"FOO(1)", Expected::Err, 0, "#NAME?"},
      {"SUMX(1)", Expected::Err, 0, "#NAME?"},
      {"1+FOO()", Expected::Err, 0, "#NAME?"},
      // errors of arithmetic and arguments, the first one met passed on
      {"1/0", Expected::Err, 0, "#DIV/0!"},
      {"0^-1", Expected::Err, 0, "#DIV/0!"},
      {"0^0", Expected::Err, 0, "#NUM!"},
      {"(-8)^(1/3)", Expected::Err, 0, "#NUM!"},
      {"10^400", Expected::Err, 0, "#NUM!"},
      {"SQRT(-1)", Expected::Err, 0, "#NUM!"},
      {"LOG(8,1)", Expected::Err, 0, "#DIV/0!"},
      {"A1+A3", Expected::Err, 0, "#VALUE!"},
      {"Nosuch!A1", Expected::Err, 0, "#REF!"},
      {"ABS(1/0)", Expected::Err, 0, "#DIV/0!"},
      {"SUM(A1,1/0,SQRT(-1))", Expected::Err, 0, "#DIV/0!"},
      {"IF(1/0,1,2)", Expected::Err, 0, "#DIV/0!"},
      {"SQRT(-1)+1/0", Expected::Err, 0, "#NUM!"},
      {"IFERROR(FOO(1),2)", Expected::Num, 2, ""},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.formula);
    const Value v = EvaluateFormula(*s, QString::fromUtf8(c.formula));
    switch (c.kind) {
      case Expected::Num:
        ASSERT_TRUE(v.IsNumber()) << v.text.toStdString();
        EXPECT_NEAR(v.number, c.number, 1e-12 * std::max(1.0, std::fabs(c.number)));
        break;
      case Expected::Bool:
        ASSERT_TRUE(v.IsBool()) << v.text.toStdString();
        EXPECT_EQ(v.number, c.number);
        break;
      case Expected::Text:
        ASSERT_TRUE(v.IsText()) << v.text.toStdString();
        EXPECT_EQ(v.text, QString::fromUtf8(c.text));
        break;
      case Expected::Err:
        ASSERT_TRUE(v.IsError()) << v.text.toStdString();
        EXPECT_EQ(v.text, QString::fromUtf8(c.text));
        break;
    }
  }
}

// One parse of a calculation formula computes every area from that area's values: no area's
// values or failure reaches the next.
TEST(FormulaEvaluator, OneParseComputesEachAreaWithItsValues) {
  // (A + B) / C * 100 - A ^ 2, A used twice
  const qv::Result<OperandFormula> parsed = OperandFormula::Parse(
      QStringLiteral("({Births  ~  Total} + {Deaths  ~  Total}) / {Population  ~  Total} * 100 - {Births  ~  Total} ^ 2"));
  ASSERT_TRUE(parsed.ok()) << parsed.error().description.toStdString();
  ASSERT_EQ(parsed.value().Operands().size(), 3);
  const OperandFormula copy = parsed.value();  // a copied formula shares the parsed tree: it must compute the same
  const double tiny = std::ldexp(1.0, -1074);  // the least positive double, a subnormal
  const struct {
    std::vector<double> values;  // Births, Deaths, Population
    double expected;             // when error is 0
    long error;
  } areas[] = {
      {{1, 3, 2}, 199, 0},                           // 4 / 2 * 100 - 1
      {{-2, 2, 4}, -4, 0},                           // 0 / 4 * 100 - (-2)^2: a negative value is one number
      {{0.5, 0.25, 0}, 0, qv::kErrInvalidArgument},  // division by zero in this area only
      {{3, 1, 0.5}, 791, 0},                         // 4 / 0.5 * 100 - 9
      {{1e200, 0, 1}, 0, qv::kErrOverflow},          // (1e200)^2 overflows
      {{0.1, 0.2, 1}, (0.1 + 0.2) / 1 * 100 - 0.1 * 0.1, 0},
      {{tiny, 0, 1}, std::ldexp(100.0, -1074), 0},   // the value itself, every bit: 100 * 2^-1074
      {{2, 2, 1}, 396, 0},                           // 4 * 100 - 4
      {{std::nan(""), 1, 1}, 0, qv::kErrOverflow},
  };
  for (const OperandFormula* f : {&parsed.value(), &copy}) {
    for (const auto& a : areas) {
      SCOPED_TRACE(testing::PrintToString(a.values));
      double got = -1;
      const qv::Error e = f->Evaluate(a.values, &got);
      EXPECT_EQ(e.code, a.error) << e.description.toStdString();
      if (a.error == 0) { EXPECT_EQ(got, a.expected); }
    }
  }
  // One value per operand, no more and no fewer.
  double got = 0;
  EXPECT_EQ(parsed.value().Evaluate({1, 2}, &got).code, qv::kErrInvalidArgument);
  EXPECT_EQ(parsed.value().Evaluate({1, 2, 3, 4}, &got).code, qv::kErrInvalidArgument);
}

}  // namespace
