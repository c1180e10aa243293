// Small shared helpers: names that become file names, word capitals, digit-only keys, the list
// of area codes the calculation output copies, the background sound and trimming blanks.
#pragma once

#include "core/TextHelpers.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace qv {

namespace sound {
class SoundPlayer;  // platform/sound/SoundPlayer.h
}

// The ",|code|" entries of the areas the calculation output copies (AddCodesToList); the
// address bar empties it for a new database.
struct CodeListState {
  QString sCodeList;
};
CodeListState& CodeListStateRef();

// The background sound's player, made by the main window at start-up; null until then.
struct BackgroundSound {
  std::shared_ptr<sound::SoundPlayer> oSoundPlayer;
};
BackgroundSound& BackgroundSoundRef();

// Every \ / : * < > | ? [ ] and double quote becomes "_"; everything else stays.
QString ReplaceInvalidFileChars(const QString& text);
// True when the name holds none of those characters (an empty name too).
bool IsValidFileName(const QString& name);

// Upper-cases the first character and each one after a space, lower-cases the rest. Trailing
// blanks are dropped; leading blanks and every other character are kept.
QString ToProperCase(const QString& text);

// Cancels (sets to 0) a key code that is neither backspace (8) nor a digit (48 to 57).
void AllowDigitsOnly(short& keyAscii);

// Appends ",|<code>|" to CodeListStateRef().sCodeList unless "|<code>|" is already in it.
void AddCodeToList(const QString& code);
// Adds an area code and each of its parents (three characters a level) down to the region.
void AddCodesToList(const QString& code);
// The codes of CodeListStateRef().sCodeList in the order added, for binding into an IN (...) clause (codes
// come from data and are never written into SQL text).
QStringList CodeListCodes();

// Opens the preferences' sound file on the sound player, which starts playing it. Any failure
// is silent: the main window's timer tries again.
void OpenSoundFile();

// A caption shared with menus as plain text, for a tip or an accessible name: each access-key
// mark "&" goes, "&&" becomes "&", and an "&" standing alone between blanks stays.
QString WithoutAccessKeys(const QString& caption);

// Blanks (spaces only) removed at both ends, as the classic Trim did.
QString TrimBlanks(const QString& text);

}  // namespace qv
