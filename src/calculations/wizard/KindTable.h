// The calculation kinds by name, as the wizard makes the one the user chose: the maker of each
// kind the table of kinds declares (CalcKinds.h), over the kinds of calculations/ratio and
// calculations/aggregate, which stand below the wizard, so nothing is registered at start-up.
//
// Tests put kinds of their own (or none) in place of the table with BindCalculationKinds; ResetApp
// puts the table back. A name with no kind makes the wizard's later steps say that they are not
// available.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "calculations/work/CalcKind.h"

namespace qv::calc {

using CalculationKindMaker = std::function<std::unique_ptr<ICalculationKind>()>;

// The maker of the kind named `name` in the table of kinds (CalcKindDecl::name); empty for any
// other name.
CalculationKindMaker CalculationKindFor(const QString& name);

// Kinds in place of the table: the maker of a name, empty for a kind that is not there.
using CalculationKindLookup = std::function<CalculationKindMaker(const QString& name)>;
// Binds a lookup in place of the table; an empty one puts the table back.
void BindCalculationKinds(CalculationKindLookup lookup);

}  // namespace qv::calc
