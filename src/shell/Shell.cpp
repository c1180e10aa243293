// The shell library: the main window, the start page and the small dialogs around it.
// One window per file pair, named as the window.

#include "shell/ShellHooks.h"

namespace qv {

PreferencesWindows& PreferencesHooks() {
  static PreferencesWindows hooks;
  return hooks;
}

}  // namespace qv
