// The unit transformation ("TRANSFORM"), the subtotal ("SUBTOTAL") and the composite index
// ("COMPOSITE INDEX") as the calculation wizard reaches them: each preview computes from _Data,
// writes its log workbook, shows it in the wizard's preview container and leaves what the data
// entry step reads (Calc().vCalcLog; SubWiz and the run's unit for the subtotal).
#pragma once

namespace qv::calc {

// Registers the three kinds under their names.
void RegisterAggregateKinds();

}  // namespace qv::calc
