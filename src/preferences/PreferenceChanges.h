// The changes the rest of the program makes to the user's preferences, outside the preferences
// dialog: the start page's "show on start-up" box, the status bar's sound panel, the gallery's
// folder choice, the automatic selection's "do not show again", and keeping them in Pref.ini
// when the open database changes or the program ends. Every preference the program changes is
// changed here or by the dialog, so the preferences subsystem is the one writer of the user's
// preferences (the others read PrefsRef()). Windowless: linked by the subsystems that ask.
#pragma once

#include <QString>

#include "platform/error/Error.h"

namespace qv::prefs {

// Reads Pref.ini into the preferences at start-up (ReadPrefINIFile).
void LoadPreferences();

// SKIP THE SPLASH: the start page is not shown at the next start.
void SetSkipStartPage(bool skip);
// MUTE, flipped; answers the new state.
bool ToggleMute();
// GALLARY_CUSTOM_FOLDER: the gallery folder in use.
void SetGalleryFolder(const QString& folder);
// SHOW AUTO SELECT FORM turned off: the automatic selection is no longer offered.
void StopOfferingAutoSelect();

// Writes the preferences, with the open database, into Pref.ini (WritePrefINIFile). On failure
// the user is told, naming the folder (reported as `procedure`), and the error is answered.
Error KeepPreferences(const QString& procedure);

}  // namespace qv::prefs
