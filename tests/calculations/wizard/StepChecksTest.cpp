// The calculation wizard's checks and formula edits through plain values, with no window: the
// Save-As step's names, lengths, numbers and scale by kind, the unit transformation's target
// unit against the data's units and their factors, and where the operator buttons and the
// operands put their text and the next insertion. Tables of cases.
#include <gtest/gtest.h>

#include "calculations/ground/CalcKinds.h"
#include "calculations/ground/StepChecks.h"
#include "support/StateTest.h"

using namespace qv;
using namespace qv::calc;

namespace {

class StepChecksTest : public test::StateTest {};

constexpr int kPercent = 0, kHundredMinus = 1, kFormula = 2, kIndex = 3, kTransform = 4, kSubtotal = 5;

SaveAsFields Filled() { return {"Health", "Mortality", "Ratio", "Per cent", "Total", "1", "0", "100"}; }

template <typename Change>
SaveAsFields With(Change change) {
  SaveAsFields f = Filled();
  change(f);
  return f;
}

}  // namespace

TEST_F(StepChecksTest, TheSaveAsStepRefusesWithTheFieldToMend) {
  using F = SaveAsField;
  const struct {
    const char* what;
    int kind;
    SaveAsFields fields;
    const char* message;
    SaveAsField field;
  } cases[] = {
      {"all given", kPercent, Filled(), "", F::None},
      {"sector blank", kPercent, With([](SaveAsFields& f) { f.sector = "  "; }), "014", F::Sector},
      {"class empty", kPercent, With([](SaveAsFields& f) { f.className.clear(); }), "015", F::ClassName},
      {"indicator empty", kFormula, With([](SaveAsFields& f) { f.indicator.clear(); }), "016", F::Indicator},
      {"unit empty", kPercent, With([](SaveAsFields& f) { f.unit.clear(); }), "017", F::Unit},
      {"subgroup empty", kIndex, With([](SaveAsFields& f) { f.subgroup = " "; }), "020", F::Subgroup},
      // The first field to mend is named, in the step's order.
      {"class and decimals", kPercent, With([](SaveAsFields& f) { f.className.clear(), f.decimals = "x"; }), "015",
       F::ClassName},
      // Lengths count the trimmed name: 48 characters for a sector or class, 200 an indicator,
      // 128 a unit, 64 a subgroup.
      {"sector of 48", kPercent, With([](SaveAsFields& f) { f.sector = " " + QString(48, 's') + " "; }), "", F::None},
      {"sector of 49", kPercent, With([](SaveAsFields& f) { f.sector = QString(49, 's'); }), "047", F::Sector},
      {"class of 49", kPercent, With([](SaveAsFields& f) { f.className = QString(49, 'c'); }), "047", F::ClassName},
      {"indicator of 200", kHundredMinus, With([](SaveAsFields& f) { f.indicator = QString(200, 'i'); }), "",
       F::None},
      {"indicator of 201", kHundredMinus, With([](SaveAsFields& f) { f.indicator = QString(201, 'i'); }), "047",
       F::Indicator},
      {"unit of 129", kPercent, With([](SaveAsFields& f) { f.unit = QString(129, 'u'); }), "047", F::Unit},
      {"subgroup of 65", kPercent, With([](SaveAsFields& f) { f.subgroup = QString(65, 'g'); }), "047", F::Subgroup},
      // The subgroup where the kind names none, the unit where the target unit is the unit.
      {"100 minus without subgroup", kHundredMinus, With([](SaveAsFields& f) { f.subgroup.clear(); }), "", F::None},
      {"transform without unit", kTransform, With([](SaveAsFields& f) { f.unit = QString(200, 'u'); }), "", F::None},
      {"transform without subgroup", kTransform, With([](SaveAsFields& f) { f.subgroup.clear(); }), "", F::None},
      {"decimals empty", kPercent, With([](SaveAsFields& f) { f.decimals.clear(); }), "018", F::Decimals},
      {"decimals no number", kTransform, With([](SaveAsFields& f) { f.decimals = "two"; }), "018", F::Decimals},
      // The scale only where the kind asks for it: an index.
      {"per cent scale ignored", kPercent, With([](SaveAsFields& f) { f.scaleMin = "a", f.scaleMax.clear(); }), "",
       F::None},
      {"index scale minimum", kIndex, With([](SaveAsFields& f) { f.scaleMin = "a"; }), "018", F::ScaleMin},
      {"index scale maximum", kIndex, With([](SaveAsFields& f) { f.scaleMax.clear(); }), "018", F::ScaleMax},
      {"index scale reversed", kIndex, With([](SaveAsFields& f) { f.scaleMin = "10", f.scaleMax = "5"; }), "105",
       F::ScaleMax},
      {"index scale of one point", kIndex, With([](SaveAsFields& f) { f.scaleMin = "5", f.scaleMax = "5"; }), "",
       F::None},
      // The subtotal keeps its source's names: nothing to check.
      {"subtotal", kSubtotal, SaveAsFields{}, "", F::None},
  };
  for (const auto& c : cases) {
    const SaveAsCheck check = CheckSaveAs(StepsOf(c.kind), c.fields);
    EXPECT_EQ(check.message, QString(c.message)) << c.what;
    EXPECT_EQ(check.field, c.field) << c.what;
  }
}

TEST_F(StepChecksTest, TheTargetUnitMayNotBeASourceUnitThatIsConverted) {
  const struct {
    const char* what;
    int kind;
    QString target;
    QList<UnitFactorText> factors;
    QString clash;
  } cases[] = {
      {"another unit", kTransform, "Tonnes", {{"Kilograms", "0.001"}}, ""},
      {"converted", kTransform, "Kilograms", {{"Grams", "0.001"}, {"Kilograms", "2"}}, "Kilograms"},
      {"without case, trimmed", kTransform, " kilograms ", {{" KILOGRAMS ", "0.5"}}, "KILOGRAMS"},
      {"kept by 1", kTransform, "Kilograms", {{"Kilograms", " 1 "}}, ""},
      {"kept by 1.0", kTransform, "Kilograms", {{"Kilograms", "1.0"}}, ""},
      {"no factor", kTransform, "Kilograms", {{"Kilograms", ""}}, "Kilograms"},
      {"another kind", kPercent, "Kilograms", {{"Kilograms", "2"}}, ""},
  };
  for (const auto& c : cases) {
    CalcInput in;
    in.own = FactorsInput{.targetUnit = c.target, .factors = c.factors};
    EXPECT_EQ(TargetUnitClash(StepsOf(c.kind), in), c.clash) << c.what;
  }
}

TEST_F(StepChecksTest, EditsPutTheirTextWhereTheCaretWas) {
  const struct {
    const char* what;
    FormulaEdit before;
    int button;  // -1: the operand "{IMR  ~  Female}"
    FormulaEdit after;
  } cases[] = {
      {"plus in an empty formula", {"", 0}, 0, {" + ", 3}},
      {"times in the middle", {"ab", 1}, 3, {"a * b", 4}},
      {"minus past the end", {"ab", 9}, 1, {"ab - ", 5}},
      {"brace before a negative place", {"ab", -4}, 5, {" { ab", 3}},
      {"closing brace", {"a", 1}, 6, {"a } ", 4}},
      {"power", {"", 0}, 4, {" ^ ", 3}},
      {"divide", {"x", 0}, 2, {" / x", 3}},
      {"clear", {"a + b", 3}, 7, {"", 0}},
      {"no such button", {"a + b", 3}, 8, {"a + b", 3}},
      // An operand opens an empty formula; elsewhere a blank sets it off, and the next insertion
      // goes after its closing brace.
      {"first operand", {"", 0}, -1, {"{IMR  ~  Female} ", 17}},
      {"operand of a blank formula", {"  ", 2}, -1, {"  {IMR  ~  Female} ", 19}},
      {"operand after an operator", {"{A  ~  x}  - ", 13}, -1, {"{A  ~  x}  -  {IMR  ~  Female} ", 30}},
      {"operand before the rest", {" + 1", 0}, -1, {" {IMR  ~  Female}  + 1", 17}},
  };
  for (const auto& c : cases) {
    const FormulaEdit after =
        c.button < 0 ? InsertOperand(c.before, "IMR", "Female") : InsertOperator(c.before, c.button);
    EXPECT_EQ(after.text, c.after.text) << c.what;
    EXPECT_EQ(after.insertAt, c.after.insertAt) << c.what;
  }
}

TEST_F(StepChecksTest, AFormulaOfBlanksIsEmpty) {
  const struct {
    QString formula;
    bool content;
  } cases[] = {{"", false}, {"   ", false}, {"\n", true}, {" 1 ", true}};
  for (const auto& c : cases) EXPECT_EQ(FormulaHasContent(c.formula), c.content) << c.formula.toStdString();
}
