// What the core needs of the layers above it, held in one place.
//
// The core never includes a window. The main window fills these seams when it starts (its link,
// its hooks) and tests put recorders in their place; while a seam is empty the core does without
// it and only keeps its state. ResetApp puts back the hooks and the probe in one reset; the link
// is the main window's own, set and taken away by it.
#pragma once

#include <functional>

#include "core/MainWindowLink.h"
#include "core/WindowHooks.h"

namespace qv {

// Whether a selection table has rows: 0 _SelIUSNId, 1 _SelTimePeriod, 2 _SelArea.
using SelectionProbe = std::function<bool(int table)>;

struct CoreSeams {
  // The main window, while it lives: the navigation's toolbar, menus, steps and banner.
  IMainWindowLink* mainWindow = nullptr;
  // The main window's home action, unloading, progress bar, pointer and messages.
  WindowHooks windows;
  // Without a probe the selection tables are read through the working database's connection.
  SelectionProbe selectionProbe;
};

// The one set of core seams of the process.
CoreSeams& CoreSeamsRef();

}  // namespace qv
