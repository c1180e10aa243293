// What a calculation kind declares about itself: its keys and captions, its steps and the
// editor of each, its input lists and the check of its second step. The declarations themselves
// are the entries of one list (calculations/ground/CalcKindList.h, read by CalcKinds.h); the
// steps' checks and defaults read a kind's declaration, never its number.
#pragma once

#include "calculations/ground/KindInputs.h"

namespace qv::calc {

struct CalcInput;
struct StepCheck;

// The editor of the Save-As step: none, names made from the chosen rows, or from the formula.
enum class SaveAsStep { None, Choices, Formula };
// How a row of the available lists is keyed: by its indicator's and subgroup's GIds, by their
// names, or by the indicator alone.
enum class ListKey { GIds, Names, Indicator };

struct CalcKindDecl {
  int type = 0;                  // the calculation type the wizard opens with
  const char* listKey = "";      // the data view's list key
  const char* name = "";         // the kind's name, and the language key of its caption in that list
  const char* titleKey = "";     // the wizard's title, with the English text for a language without it
  const char* titleEnglish = "";
  const char* captionKey = "";   // the caption above the steps
  const char* firstStepKey = "";  // the first step's name
  const char* firstStepEnglish = "";
  // The inputs the kind takes beyond the chosen rows (&InputsOf<T>, KindInputs.h), which choose
  // the editor of its second step; null for none.
  KindInputs (*inputs)() = nullptr;
  const char* secondStepKey = nullptr;   // null when there is no second step
  const char* secondStepEnglish = nullptr;
  // The check of the second step, made before it is left forward; null when it has none.
  StepCheck (*checkSecond)(const CalcInput& input) = nullptr;
  SaveAsStep third = SaveAsStep::None;  // the editor of the Save-As step (the subtotal keeps its source's names)
  bool formula = false;         // the first step is the formula editor
  bool subgroupSwitch = false;  // the first step offers the switch that shows each indicator's subgroups
  bool nextOnReturn = false;    // back on the first step, Next follows whether rows are chosen
  const char* listQuery = "";   // what the available lists offer, from _Data
  ListKey rowKey = ListKey::Indicator;  // how the lists key their rows
  bool singleSelect = false;    // the available list gives one row at a time
  bool singlePopup = false;     // the lists' popups offer one row at a time
  bool subgroupColumn = false;  // the lists show each row's subgroup
  bool subgroupName = false;    // the Save-As step asks for a subgroup
  bool unitFromTarget = false;  // the Save-As step's unit is the target unit, not typed
  bool scale = false;           // the Save-As step asks for the index's scale
  bool dataDecimals = false;    // the Save-As step suggests the decimals the source's values have
  // The indicator name the Save-As step suggests: "%1" the chosen indicators, "%2" the
  // denominators (the name is "%1" alone while there are none).
  const char* suggestedName = "%1";

  bool HasSaveAs() const { return third != SaveAsStep::None; }
  // The editor of the second step, as the inputs the kind takes ask for.
  SecondStep Second() const { return inputs ? SecondStepFor(inputs()) : SecondStep::None; }
};

}  // namespace qv::calc
