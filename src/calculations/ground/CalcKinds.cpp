// The table of the calculation kinds (see CalcKinds.h).
#include "calculations/ground/CalcKinds.h"

#include "calculations/ground/KindSteps.h"

namespace qv::calc {

namespace {

const char kIndicatorsAndSubgroups[] = "SELECT DISTINCT [Indicator], Subpop, IndicatorGId, SubpopGId FROM _Data";
const char kIndicators[] = "SELECT DISTINCT [Indicator], IndicatorGId FROM _Data";

const CalcKindDecl kKinds[] = {
    {.type = 0,
     .listKey = "C0",
     .name = "PERCENT",
     .titleKey = "CALC TITLE PERCENT",
     .titleEnglish = "Calculate Per cent Wizard",
     .captionKey = "PERCENT CAPTION",
     .firstStepKey = "CALC STEP NUMERATOR",
     .firstStepEnglish = "Numerator",
     .inputs = &InputsOf<DenominatorsInput>,
     .secondStepKey = "CALC STEP DENOMINATOR",
     .secondStepEnglish = "Denominator",
     .third = SaveAsStep::Choices,
     .nextOnReturn = true,
     .listQuery = "SELECT DISTINCT D.[Indicator], D.Subpop, D.IndicatorGId, D.SubpopGId FROM _Data AS D",
     .rowKey = ListKey::GIds,
     .subgroupColumn = true,
     .subgroupName = true,
     .suggestedName = "%1 / %2"},
    {.type = 1,
     .listKey = "C1",
     .name = "HMINUS",
     .titleKey = "CALC TITLE HMINUS",
     .titleEnglish = "Calculate 100 Minus Wizard",
     .captionKey = "HMINUS CAPTION",
     .firstStepKey = "CALC STEP INDICATOR",
     .firstStepEnglish = "Indicator",
     .third = SaveAsStep::Choices,
     .listQuery = kIndicators,
     .rowKey = ListKey::Indicator,
     .singleSelect = true,
     .singlePopup = true,
     .dataDecimals = true,  // 100 less a value keeps its decimals
     .suggestedName = "100 - %1"},
    {.type = 3,
     .listKey = "C3",
     .name = "COMPOSITE INDEX",
     .titleKey = "CALC TITLE INDEX",
     .titleEnglish = "Calculate Composite Index Wizard",
     .captionKey = "COMPOSITE INDEX",
     .firstStepKey = "CALC STEP INDICATOR",
     .firstStepEnglish = "Indicator",
     .inputs = &InputsOf<WeightsInput>,
     .secondStepKey = "CALC STEP WEIGHTS",
     .secondStepEnglish = "Weights",
     .checkSecond = &CheckWeights,
     .third = SaveAsStep::Choices,
     .subgroupSwitch = true,
     .listQuery = kIndicators,
     .rowKey = ListKey::Indicator,
     .subgroupName = true,
     .scale = true},
    {.type = 5,
     .listKey = "C5",
     .name = "SUBTOTAL",
     .titleKey = "CALC TITLE SUBTOTAL",
     .titleEnglish = "Calculate Subtotal Wizard",
     .captionKey = "SUBTOTAL",
     .firstStepKey = "CALC STEP INDICATOR",
     .firstStepEnglish = "Indicator",
     .inputs = &InputsOf<LevelsInput>,
     .secondStepKey = "CALC STEP LEVELS",
     .secondStepEnglish = "Levels",
     .checkSecond = &CheckLevels,
     .third = SaveAsStep::None,
     .listQuery = kIndicators,
     .rowKey = ListKey::Indicator,
     .singleSelect = true,
     .singlePopup = true,
     .subgroupName = true},
    {.type = 4,
     .listKey = "C4",
     .name = "TRANSFORM",
     .titleKey = "CALC TITLE TRANSFORM",
     .titleEnglish = "Calculate Transform Unit Wizard",
     .captionKey = "TRANSFORM",
     .firstStepKey = "CALC STEP INDICATOR",
     .firstStepEnglish = "Indicator",
     .inputs = &InputsOf<FactorsInput>,
     .secondStepKey = "CALC STEP FACTORS",
     .secondStepEnglish = "Unit Conversion Factors",
     .checkSecond = &CheckFactors,
     .third = SaveAsStep::Choices,
     .listQuery = kIndicators,
     .rowKey = ListKey::Indicator,
     .singleSelect = true,
     .singlePopup = true,
     .unitFromTarget = true},
    {.type = 2,
     .listKey = "C2",
     .name = "FORMULA",
     .titleKey = "CALC TITLE FORMULA",
     .titleEnglish = "Calculate User Defined Formula Wizard",
     .captionKey = "FORMULA CAPTION",
     .firstStepKey = "CALC STEP INDICATOR",
     .firstStepEnglish = "Indicator",
     .inputs = &InputsOf<FormulaInput>,
     .third = SaveAsStep::Formula,
     .formula = true,
     .listQuery = kIndicatorsAndSubgroups,
     .rowKey = ListKey::Names,
     .singleSelect = true,
     .subgroupColumn = true,
     .subgroupName = true},
};

}  // namespace

std::span<const CalcKindDecl> CalcKinds() { return kKinds; }

const CalcKindDecl* CalcKindOfType(int calcType) {
  for (const CalcKindDecl& kind : kKinds)
    if (kind.type == calcType) return &kind;
  return nullptr;
}

const CalcKindDecl* CalcKindOfListKey(const QString& listKey) {
  for (const CalcKindDecl& kind : kKinds)
    if (listKey == QLatin1String(kind.listKey)) return &kind;
  return nullptr;
}

const CalcKindDecl& StepsOf(int calcType) {
  const CalcKindDecl* kind = CalcKindOfType(calcType);
  return kind ? *kind : kKinds[0];
}

QString CalculationKindName(int calcType) {
  const CalcKindDecl* kind = CalcKindOfType(calcType);
  return kind ? QString::fromLatin1(kind->name) : QString();
}

}  // namespace qv::calc
