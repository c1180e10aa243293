// The news that the data view has queried the selection's data anew (a new selection reached
// it), for a window that keeps its own copy of those rows: the calculation wizard copies them
// into its table _Data and refills it on its next opening. The news is the data view's own; the
// program's wiring binds the listener, so the data view tells it without including the
// calculation wizard; while none is bound, no copy is kept and the news goes nowhere.
#pragma once

#include <functional>

namespace qv {

// Binds the listener (the wiring, at start-up); empty unbinds it.
void BindDataViewRequery(std::function<void()> listener);

// Called by the data view each time it sets up a new query of the selection's data.
void TellDataViewRequery();

}  // namespace qv
