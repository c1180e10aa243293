// Whether a selection table has rows, as the navigation asks when it enables the steps and the
// toolbar: 0 _SelIUSNId, 1 _SelTimePeriod, 2 _SelArea.
//
// Without a probe (the program) the selection tables are read through the working database's
// connection; tests of the navigation bind a probe in their place, which ResetApp unbinds.
#pragma once

#include <functional>

namespace qv {

using SelectionProbe = std::function<bool(int table)>;

// Binds the probe; an empty one unbinds it.
void BindSelectionProbe(SelectionProbe probe);
// The probe bound now, empty while none is.
const SelectionProbe& SelectionProbeRef();

}  // namespace qv
