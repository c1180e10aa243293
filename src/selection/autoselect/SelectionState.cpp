// The selection's state object (see SelectionState.h).
#include "selection/autoselect/SelectionState.h"

#include "core/State.h"

namespace qv::selection {

SelectionState& SelectionStateRef() { return OwnedState<SelectionState>(); }

}  // namespace qv::selection
