// Whether the selection changed since the data view built its query.
//
// The flag is the selection's own (its state object, selection/autoselect/SelectionState.h): the
// indicator, time period and area steps raise it as they change their tables. Two others reach
// it through here: the main window raises it when a run starts, and the navigation takes it
// (reads and clears it) when the data view shows, to tell the view whether to build its query
// again. The program's wiring binds both calls to the selection's state.
//
// While nothing is bound (the core alone, as its tests run it) a raise goes nowhere and a take
// answers "changed": the data view then builds its query afresh, so it never shows rows of an
// older selection.
#pragma once

#include <functional>

namespace qv {

struct SelectionChangeLink {
  std::function<void()> raise;
  std::function<bool()> take;
};

// Binds the selection's flag (the wiring, at start-up); an empty link unbinds it.
void BindSelectionChanges(SelectionChangeLink link);

void RaiseSelectionChanged();
// Whether the selection changed since the last take; clears the flag.
bool TakeSelectionChanged();

}  // namespace qv
