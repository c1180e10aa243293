// The one list of the calculation kinds: one entry a kind, in the order the data view's list
// offers them, QV_CALC_KIND(Id, declaration...). `Id` names the kind's maker, Make<Id>Kind,
// defined in the kind's own files on the kinds' floor (calculations/kinds); the rest is its
// declaration (CalcKindDecl's fields, designated). The identity table (CalcKinds.cpp) reads the
// declarations, the makers' side (calculations/kinds/KindMakers.h) reads the ids, so a new kind
// is its own files and one entry here.
//
// Read once per expansion: define QV_CALC_KIND, include this list; it undefines the macro. A
// field's value may not hold a bare comma (a template of two arguments wants a name of its own).
#ifndef QV_CALC_KIND
#error "define QV_CALC_KIND(Id, ...) before reading the list of calculation kinds"
#endif

QV_CALC_KIND(Percent,
             .type = 0,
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
             .suggestedName = "%1 / %2")

QV_CALC_KIND(HMinus,
             .type = 1,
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
             .suggestedName = "100 - %1")

QV_CALC_KIND(Index,
             .type = 3,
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
             .scale = true)

QV_CALC_KIND(Subtotal,
             .type = 5,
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
             .subgroupName = true)

QV_CALC_KIND(Transform,
             .type = 4,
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
             .unitFromTarget = true)

QV_CALC_KIND(Formula,
             .type = 2,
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
             .subgroupName = true)

#undef QV_CALC_KIND
