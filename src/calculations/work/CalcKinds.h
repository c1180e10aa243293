// The calculation kinds as they describe themselves: one declaration per kind, in one table, in
// the order the data view's list offers them. The data view fills its list from it, the wizard
// lays out its title, steps, input lists and Save-As step from it and checks the second step
// with it, and the wizard's kind table (KindTable.h) makes the kind it names. A new kind is its
// own files and one entry here (and its maker in KindTable.cpp).
//
// Windowless and free of the kinds' input: the data view includes it without the wizard.
#pragma once

#include <QString>
#include <span>

namespace qv::calc {

struct CalcInput;
struct StepCheck;

// What the second step holds, and so which editor the wizard shows for it.
enum class SecondStep { None, Denominators, Weights, Factors, Levels };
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
  SecondStep second = SecondStep::None;  // the editor of the second step
  const char* secondStepKey = nullptr;   // null when there is no second step
  const char* secondStepEnglish = nullptr;
  // The check of the second step, made before it is left forward; null when it has none.
  StepCheck (*checkSecond)(const CalcInput& input) = nullptr;
  bool formula = false;         // the first step is the formula editor
  const char* listQuery = "";   // what the available lists offer, from _Data
  ListKey rowKey = ListKey::Indicator;  // how the lists key their rows
  bool singleSelect = false;    // the available list gives one row at a time
  bool singlePopup = false;     // the lists' popups offer one row at a time
  bool subgroupColumn = false;  // the lists show each row's subgroup
  bool saveAs = false;          // the Save-As step names the new indicator (the subtotal keeps its source's)
  bool subgroupName = false;    // the Save-As step asks for a subgroup
  bool unitFromTarget = false;  // the Save-As step's unit is the target unit, not typed
  bool scale = false;           // the Save-As step asks for the index's scale
};

// Every kind, in the order the data view's list shows them.
std::span<const CalcKindDecl> CalcKinds();

// The kind of calculation type `calcType`; null for a type no kind has.
const CalcKindDecl* CalcKindOfType(int calcType);
// The kind of the data view's list key `listKey`; null for another key.
const CalcKindDecl* CalcKindOfListKey(const QString& listKey);

// The steps of kind `calcType` (another number counts as the first kind's, per cent).
const CalcKindDecl& StepsOf(int calcType);

// The name of the kind of calculation type `calcType` ("PERCENT", ...); empty for no kind.
QString CalculationKindName(int calcType);

}  // namespace qv::calc
