// The second step's checks of each kind, through the input value alone: what the user is told
// and where the check stopped, with no window.
#include <gtest/gtest.h>

#include "calculations/ground/CalcKinds.h"
#include "calculations/ground/KindSteps.h"

using namespace qv::calc;

namespace {

// One row of the table below: calcType picks the check through StepsOf, input is what it reads,
// and the last three fields are compared with the StepCheck it returns.
struct SecondStepCase {
  const char* name;
  int calcType;
  CalcInput input;
  QString message;  // empty: the step passes
  StepCheck::Focus focus;
  // Zero-based row where the check stopped, -1 when no row is concerned. A passing weights check
  // still reports its last row: three weights give 2.
  int row;
};

CalcInput Weights(const QStringList& weights) {
  CalcInput in;
  // Own must hand back the same WeightsInput on each pass, or the weights would not add up to a
  // list.
  for (const QString& w : weights) in.Own<WeightsInput>().weights.append({w, true});
  return in;
}

CalcInput Factors(const QString& target, const QStringList& factors) {
  CalcInput in;
  in.Own<FactorsInput>().targetUnit = target;
  for (const QString& f : factors) in.Own<FactorsInput>().factors.append({"Number", f});
  return in;
}

CalcInput Levels(const QList<bool>& ticked) {
  CalcInput in;
  in.Own<LevelsInput>().levelTicked = ticked;
  return in;
}

}  // namespace

TEST(KindSteps, TheSecondStepIsCheckedFromTheInput) {
  using F = StepCheck::Focus;
  // The blank weight stands between two 50s, so counting it as 0 would reach 100 and pass; the
  // expected stop at row 1 shows that a missing weight is reported before the sum matters. 50 and
  // 49.9 make 99.9, and the stop is at the last row.
  const SecondStepCase cases[] = {
      {"weights exactly 100 as decimals", 3, Weights({"33.3333333334", "33.3333333333", "33.3333333333"}), "", F::None, 2},
      {"weights short of 100", 3, Weights({"50", "49.9"}), "104", F::Weights, 1},
      {"a weight not given", 3, Weights({"50", " ", "50"}), "102", F::Weights, 1},
      {"no target unit", 4, Factors(" ", {"1000"}), "110", F::TargetUnit, -1},
      {"a factor that is no number", 4, Factors("Persons", {"1000", "1/1000"}), "CALC FACTOR NOT NUMBER", F::None, -1},
      {"a factor of 0", 4, Factors("Persons", {"0.0"}), "111", F::None, -1},
      {"factors given", 4, Factors("Persons", {"1000", "0.001"}), "", F::None, -1},
      {"no level ticked", 5, Levels({false, false, false}), "106", F::None, -1},
      {"a level ticked", 5, Levels({false, true}), "", F::None, -1},
      {"no second step", 1, CalcInput(), "", F::None, -1},
  };
  for (const SecondStepCase& c : cases) {
    const StepCheck check = CheckSecondStep(StepsOf(c.calcType), c.input);
    EXPECT_EQ(check.message, c.message) << c.name;
    EXPECT_EQ(check.focus, c.focus) << c.name;
    EXPECT_EQ(check.row, c.row) << c.name;
  }
}

TEST(KindSteps, EachKindHasTheStepsItsWindowShows) {
  // Per cent, 100 minus, formula, composite index, transform, subtotal: the second step is the
  // one the inputs each kind declares ask for.
  const SecondStep second[6] = {SecondStep::Denominators, SecondStep::None, SecondStep::None,
                                SecondStep::Weights,      SecondStep::Factors, SecondStep::Levels};
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(StepsOf(t).Second(), second[t]) << t;
    // A kind has a key for its second step exactly when it has such a step.
    EXPECT_EQ(StepsOf(t).secondStepKey != nullptr, second[t] != SecondStep::None) << t;
    EXPECT_EQ(StepsOf(t).HasSaveAs(), t != 5) << t;
  }
  // Comparing addresses shows that an unknown type falls back to the very entry of type 0, not to
  // an equal copy.
  EXPECT_EQ(&StepsOf(9), &StepsOf(0));
}
