// The unit transformation, the subtotal and the composite index, whose makers the table of kinds
// (calculations/ground/CalcKinds.h) declares: each preview computes from _Data, writes its log
// workbook, shows it in the wizard's preview container and leaves what the data entry step reads (the run's rows; SubWiz and the run's unit for the subtotal).
#pragma once

#include <memory>

#include "calculations/ground/CalcKind.h"

namespace qv::calc {

// The three kinds, each made anew for one opening of the wizard.
std::unique_ptr<ICalculationKind> MakeTransformKind();
std::unique_ptr<ICalculationKind> MakeSubtotalKind();
std::unique_ptr<ICalculationKind> MakeIndexKind();

}  // namespace qv::calc
