/*
 * Gives callers the wizard's shared state, which core's owned state keeps.
 */
#include "maps/wizard/MapWizardState.h"

#include "core/State.h"

namespace qv::mapwizard {

MapWizardState& MapWizardShared() { return OwnedState<MapWizardState>(); }

}  // namespace qv::mapwizard
