// The calculation kinds as they describe themselves: one declaration per kind (CalcKindDecl.h),
// in one table, in the order the data view's list offers them. The data view fills its list from
// it; the wizard lays out its title, steps, step editors, input lists and Save-As step from it,
// checks the second step with it and makes the kind it declares. A new kind is its own files and
// one entry here.
//
// Windowless: the data view includes it without the wizard.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <span>

#include "calculations/work/CalcKind.h"
#include "calculations/work/CalcKindDecl.h"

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

// The maker of the kind named `name` (CalcKindDecl::name); empty for any other name. Tests put
// kinds of their own (or none) in place of the table's with BindCalculationKinds; ResetApp puts
// the table's back. A name with no kind makes the wizard's later steps say that they are not
// available.
using CalculationKindMaker = std::function<std::unique_ptr<ICalculationKind>()>;
CalculationKindMaker CalculationKindFor(const QString& name);

// Kinds in place of the table's: the maker of a name, empty for a kind that is not there.
using CalculationKindLookup = std::function<CalculationKindMaker(const QString& name)>;
// Binds a lookup in place of the table's makers; an empty one puts them back.
void BindCalculationKinds(CalculationKindLookup lookup);

}  // namespace qv::calc
