// What the first two steps of each calculation kind are, apart from the window: the wizard's
// title and step names, which steps the kind has, what its input lists offer and how they
// choose, which Save-As fields it names, and the checks of its second step over the input value.
// The wizard lays itself out from this table instead of testing the kind's number.
#pragma once

#include <QString>

#include "calculations/wizard/CalcKind.h"

namespace qv::calc {

// What the second step holds.
enum class SecondStep { None, Denominators, Weights, Factors, Levels };
// How a row of the available lists is keyed: by its indicator's and subgroup's GIds, by their
// names, or by the indicator alone.
enum class ListKey { GIds, Names, Indicator };

struct KindSteps {
  const char* titleKey;     // the wizard's title, with the English text for a language without it
  const char* titleEnglish;
  const char* captionKey;   // the caption above the steps
  const char* firstStepKey;  // the first step's name
  const char* firstStepEnglish;
  SecondStep second;
  const char* secondStepKey;  // null when there is no second step
  const char* secondStepEnglish;
  bool saveAs;          // the Save-As step names the new indicator (the subtotal keeps its source's)
  bool formula;         // the first step is the formula editor
  bool singleSelect;    // the available list gives one row at a time
  bool singlePopup;     // the lists' popups offer one row at a time
  bool subgroupColumn;  // the lists show each row's subgroup
  ListKey key;
  const char* listQuery;  // what the available lists offer, from _Data
  bool subgroupName;    // the Save-As step asks for a subgroup
  bool unitFromTarget;  // the Save-As step's unit is the target unit, not typed
  bool scale;           // the Save-As step asks for the index's scale
};

// The steps of kind `calcType` (0 to 5; another number counts as 0).
const KindSteps& StepsOf(int calcType);

// The check of the second step, made before it is left forward.
struct StepCheck {
  QString message;  // the language key of what the user is told; empty when the step passes
  enum class Focus { None, Weights, TargetUnit } focus = Focus::None;
  int row = -1;  // the weights grid's row the check stopped at (0-based), -1 for none
};
// Weights: each given and all adding up to 100 exactly as decimals; factors: the target unit
// given and every factor a number other than 0; levels: at least one ticked.
StepCheck CheckSecondStep(int calcType, const CalcInput& input);

// Whether weights typed as decimals add up to exactly 100: 33.3333333334 and twice
// 33.3333333333 do, and the order of the rows cannot matter.
bool WeightsMakeHundred(const QStringList& weights);

}  // namespace qv::calc
