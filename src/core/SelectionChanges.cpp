// The binding of the selection's change flag (see SelectionChanges.h).
#include "core/SelectionChanges.h"

#include <utility>

namespace qv {

namespace {

// Wiring, bound once at start-up like the windows' makers.
SelectionChangeLink& BoundSelectionChangeLink() {
  static SelectionChangeLink link;
  return link;
}

}  // namespace

void BindSelectionChanges(SelectionChangeLink link) { BoundSelectionChangeLink() = std::move(link); }

void RaiseSelectionChanged() {
  if (BoundSelectionChangeLink().raise) BoundSelectionChangeLink().raise();
}

bool TakeSelectionChanged() { return BoundSelectionChangeLink().take ? BoundSelectionChangeLink().take() : true; }

}  // namespace qv
