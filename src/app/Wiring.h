// The one place that wires the subsystems together: every window that the core or another
// subsystem reaches through an interface is bound here (and the popup tables registered), at
// start-up, before the main window loads; what is bound here lasts for the run.
#pragma once

namespace qv {

class frmMain;

void InstallSubsystemWindows();

// What the main window offers the other windows, bound once the program has made it and before
// it loads: the step windows' host, the calculation wizard's opening of the database it wrote, the
// preferences' reach into the main window, and the boxes of reported errors and of a start that
// cannot go on. The window takes its own part away at its end; what is bound here holds no
// dangling reach into it.
void WireMainWindow(frmMain& main);

// The windows' popup tables, which the main window builds when it is made (part of
// InstallSubsystemWindows).
void InstallPopupTables();

// The preferences dialog and the metadata sheets browser, reached from the main window's menus
// and the language notice (part of InstallSubsystemWindows without a main window, and of
// WireMainWindow with it).
void InstallPreferences(frmMain* main);

}  // namespace qv
