// The application settings file QV.ini: every key, its kind and the state member it fills.
//
// Kinds and their rules: Text as read; Flag "True"/"False" in any case or a number; Small number
// a 16-bit integer, halves rounded to even; Colour the text split at ","; Pair the text split at
// "|" into the two columns of a table row. A Flag or Small number that does not convert, and a
// Pair without any part (empty), leave their member as it was and are reported silently; one
// bad key never stops the others.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "core/State.h"
#include "platform/ini/Ini.h"

namespace qv {

enum class SettingKind { Text, Flag, SmallNumber, Colour, Pair };

struct SettingEntry {
  QString section;
  QString key;
  SettingKind kind;
  // Stores the converted value; false when the text does not convert (the member is unchanged).
  std::function<bool(ProductSettings&, const QString&)> apply;
};

// Every key of QV.ini in reading order, sections in file order.
const std::vector<SettingEntry>& QuorSettingsTable();

// Converts `value` by the entry's kind into the state, reporting a failed conversion.
void ApplySetting(const SettingEntry& entry, const QString& value, ProductSettings& state);

// Reads every key of a settings file already loaded into the state, in reading order, making no
// folder: for a companion program, which only reads what the program has set up.
void ApplySettingsFile(const ini::Profile& profile);

// Reads <application folder>/QV.ini into the state, setting up the cache folder (LocalizeApp)
// once the product name and version are known, and leaves the file scrambled. A missing file
// shows message "002" with its fixed English text and ends the program; returns false then
// (when the fatal handler returns, as in tests). A damaged file is reported and left as it is;
// the settings are then read from the copy of the shipped file built into the program.
bool ReadQuorINIFile();

// The fixed English text of message "002": the text lookup cannot work before the settings.
QString MissingSettingsText(const QString& path);

}  // namespace qv
