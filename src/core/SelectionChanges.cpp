// The binding of the selection's change flag (see SelectionChanges.h).
#include "core/SelectionChanges.h"

#include <utility>

namespace qv {

namespace {

// Wiring, bound once at start-up like the windows' makers.
SelectionChangeLink& Link() {
  static SelectionChangeLink link;
  return link;
}

}  // namespace

void BindSelectionChanges(SelectionChangeLink link) { Link() = std::move(link); }

void RaiseSelectionChanged() {
  if (Link().raise) Link().raise();
}

bool TakeSelectionChanged() { return Link().take ? Link().take() : true; }

}  // namespace qv
