// The user preferences file Pref.ini in the user's data folder (what the program calls its cache
// folder): one section "USER PREFERENCES". Only the preferences subsystem reads it into the
// preferences and writes them back; the rest of the program asks it to (PreferenceChanges.h).
#pragma once

#include <QString>

#include "platform/error/Error.h"

namespace qv {

// Reads <cache folder>/Pref.ini into the preference members of the state, with the fallbacks
// for the sound file, the gallery folder, the tab to open with and the last database, and
// derives the list filter. A missing file changes nothing; a damaged one is reported and the
// application's template Pref.ini is read in its place. A plain file is left scrambled.
void ReadPrefINIFile();

// Writes every preference into <cache folder>/Pref.ini, creating it when missing and keeping
// the file's other keys, then leaves it scrambled. Never writes any other file. When the file
// cannot be written the error (75) is returned, for the caller to report or tell.
Error WritePrefINIFile();

}  // namespace qv
