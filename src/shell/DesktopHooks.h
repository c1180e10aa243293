// What the main window asks of the desktop, and where tests put fakes: while a hook is empty the
// main window asks the desktop itself. Bound hooks last until ResetApp.
#pragma once

#include <functional>
#include <memory>

namespace qv {

namespace sound {
class SoundPlayer;
}

struct DesktopHooks {
  // Makes the sound player; the default plays through Qt Multimedia.
  std::function<std::unique_ptr<sound::SoundPlayer>()> createSoundPlayer;
  // Whether a program is there to open workbooks; the default looks for one that declares
  // the .xlsx type.
  std::function<bool()> spreadsheetPresent;
};

// Binds the hooks; empty hooks unbind them.
void BindDesktopHooks(DesktopHooks hooks);
// The hooks bound now.
const DesktopHooks& DesktopHooksRef();

}  // namespace qv
