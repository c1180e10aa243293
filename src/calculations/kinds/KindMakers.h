// The makers of the calculation kinds, by the name each declares (CalcKindDecl::name in the
// table of calculations/ground/CalcKinds.h): the wizard makes the kind the user chose from here.
// The declarations stand below, so that the data view lists the kinds without their computation.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "calculations/ground/CalcKind.h"

namespace qv::calc {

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
