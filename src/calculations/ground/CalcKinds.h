// The calculation kinds as they describe themselves: one declaration per kind (CalcKindDecl.h),
// each an entry of the one list of kinds (CalcKindList.h), in the order the data view's list
// offers them. The data view fills its list from it; the wizard lays out its title, steps, step
// editors, input lists and Save-As step from it, checks the second step with it; the kinds' makers
// stand above it (calculations/kinds/KindMakers.h) and are declared from the same list. A new kind
// is its own files and one entry in that list.
//
// Windowless: the data view includes it without the wizard.
#pragma once

#include <QString>
#include <span>

#include "calculations/ground/CalcKindDecl.h"

namespace qv::calc {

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
