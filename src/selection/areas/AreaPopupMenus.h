// The popup menu of the area step's available list: one submenu per area level.
#pragma once

namespace qv {

// Registers the popup table with the main window's popups (ui/PopupTable.h).
void RegisterAreaPopups();

}  // namespace qv
