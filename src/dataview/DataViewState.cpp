// The data view's state object (see DataViewState.h).
#include "dataview/DataViewState.h"

#include "core/State.h"

namespace qv::dataview {

DataViewState& DataViewStateRef() { return OwnedState<DataViewState>(); }

}  // namespace qv::dataview
