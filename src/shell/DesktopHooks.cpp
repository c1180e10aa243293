/*
 * Keeps one DesktopHooks in the owned state; binding replaces the whole set at once.
 */
#include "shell/DesktopHooks.h"

#include "core/State.h"
#include "platform/sound/SoundPlayer.h"

namespace qv {

void BindDesktopHooks(DesktopHooks hooks) { OwnedState<DesktopHooks>() = std::move(hooks); }

const DesktopHooks& DesktopHooksRef() { return OwnedState<DesktopHooks>(); }

}  // namespace qv
