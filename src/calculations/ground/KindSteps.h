// The checks of the calculation kinds' second steps over the input value, apart from the window;
// each kind's declaration (CalcKindDecl.h) names the check of its second step.
#pragma once

#include <QString>

#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcKindDecl.h"

namespace qv::calc {

// The check of the second step, made before it is left forward.
struct StepCheck {
  QString message;  // the language key of what the user is told; empty when the step passes
  enum class Focus { None, Weights, TargetUnit } focus = Focus::None;
  int row = -1;  // the weights grid's row the check stopped at (0-based), -1 for none
};
// The check `kind` declares for its second step; a kind without one passes.
StepCheck CheckSecondStep(const CalcKindDecl& kind, const CalcInput& input);
// Weights: each given and all adding up to 100 exactly as decimals.
StepCheck CheckWeights(const CalcInput& input);
// Factors: the target unit given and every factor a number other than 0.
StepCheck CheckFactors(const CalcInput& input);
// Levels: at least one ticked.
StepCheck CheckLevels(const CalcInput& input);

// Whether weights typed as decimals add up to exactly 100: 33.3333333334 and twice
// 33.3333333333 do, and the order of the rows cannot matter.
bool WeightsMakeHundred(const QStringList& weights);

}  // namespace qv::calc
