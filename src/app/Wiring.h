// The one place that wires the subsystems together: every window that the core or another
// subsystem reaches through an interface is registered here, at start-up, before the main
// window loads.
#pragma once

namespace qv {

void InstallSubsystemWindows();

// The windows' popup tables, which the main window builds when it is made (part of
// InstallSubsystemWindows).
void InstallPopupTables();

// The preferences dialog and the metadata sheets browser, reached from the main window's menus
// and the language notice (part of InstallSubsystemWindows).
void InstallPreferences();

}  // namespace qv
