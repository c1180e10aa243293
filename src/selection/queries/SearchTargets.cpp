/*
 * Keeps one shared SearchTargets in the application state; each bind replaces it whole.
 */
#include "selection/queries/SearchTargets.h"

#include "core/State.h"

namespace qv {

void BindSearchTargets(SearchTargets targets) { OwnedState<SearchTargets>() = std::move(targets); }

const SearchTargets& SearchTargetsRef() { return OwnedState<SearchTargets>(); }

}  // namespace qv
