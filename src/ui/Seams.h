// The popup tables' registry, the one registry the windows meet in: each subsystem's table of its
// popups (ui/PopupTable.h) goes in at start-up, registered by src/app in the order of the main
// window's menu bar (RegisterPopupTable), and stays until a test clears it (ClearPopupTables). The
// tables stay a registry rather than a binding on purpose: they are many entries of several
// subsystems that make the menus, in order.
//
// Nothing else goes here. What one subsystem reaches of another is a struct of functions in a
// header of the subsystem that owns it, bound with its Bind function (see the README, "How the
// subsystems are wired").
#pragma once

#include <QList>

#include "ui/PopupTable.h"

namespace qv {

// The registered tables, in the order of registration.
QList<PopupTable>& PopupTableRegistry();

}  // namespace qv
