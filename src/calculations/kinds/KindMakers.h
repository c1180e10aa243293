// The makers of the calculation kinds, by the name each declares (CalcKindDecl::name in the
// list of calculations/ground/CalcKindList.h): the wizard makes the kind the user chose from here.
// The declarations stand below, so that the data view lists the kinds without their computation.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "calculations/ground/CalcKind.h"

namespace qv::calc {

// Each kind's maker, Make<Id>Kind, declared from its entry in the list of kinds and defined in
// the kind's own files: the kind made anew for one opening of the wizard.
#define QV_CALC_KIND(Id, ...) std::unique_ptr<ICalculationKind> Make##Id##Kind();
#include "calculations/ground/CalcKindList.h"

// The maker of the kind named `name` (CalcKindDecl::name); empty for any other name. Tests put
// kinds of their own (or none) in place of the list's with BindCalculationKinds; ResetApp puts
// the list's back. A name with no kind makes the wizard's later steps say that they are not
// available.
using CalculationKindMaker = std::function<std::unique_ptr<ICalculationKind>()>;
CalculationKindMaker CalculationKindFor(const QString& name);

// Kinds in place of the list's: the maker of a name, empty for a kind that is not there.
using CalculationKindLookup = std::function<CalculationKindMaker(const QString& name)>;
// Binds a lookup in place of the list's makers; an empty one puts them back.
void BindCalculationKinds(CalculationKindLookup lookup);

}  // namespace qv::calc
