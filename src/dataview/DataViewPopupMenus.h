// The popup menus of the data view: the grid's, the data sources list's and the sort list's.
#pragma once

namespace qv {

// Registers the three popup tables with the main window's popups (ui/PopupTable.h).
void RegisterDataViewPopups();

}  // namespace qv
