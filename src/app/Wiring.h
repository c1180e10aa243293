// The one place that wires the subsystems together: every window that the core or another
// subsystem reaches through an interface is bound here (and the popup tables registered), at
// start-up, before the main window loads; what is bound here lasts for the run.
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
