#include "preferences/PreferencesWindows.h"

#include <utility>

namespace qv {

namespace {

// Wiring, bound once at start-up like the wizards' openers.
PreferencesWindows& Windows() {
  static PreferencesWindows windows;
  return windows;
}

}  // namespace

void BindPreferencesWindows(PreferencesWindows windows) { Windows() = std::move(windows); }

const PreferencesWindows& PreferencesWindowsRef() { return Windows(); }

}  // namespace qv
