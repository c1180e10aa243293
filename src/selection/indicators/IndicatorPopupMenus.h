// The popup menus of the indicator lists: the tree popup of the indicator step and the
// available-list and selected-list popups, which every window with indicator lists shows.
#pragma once

namespace qv {

// Registers the three popup tables with the main window's popups (ui/PopupTable.h).
void RegisterIndicatorPopups();

}  // namespace qv
