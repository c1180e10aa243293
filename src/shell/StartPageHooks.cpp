/*
 * Keeps the start page's hooks in OwnedState; binding replaces the whole set, reading returns a
 * reference.
 */
#include "shell/StartPageHooks.h"

#include "core/State.h"

namespace qv {

void BindStartPageHooks(StartPageHooks hooks) { OwnedState<StartPageHooks>() = std::move(hooks); }

const StartPageHooks& StartPageHooksRef() { return OwnedState<StartPageHooks>(); }

}  // namespace qv
