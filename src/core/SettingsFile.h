// Reading and writing a scrambled settings file as a whole.
//
// The file is unscrambled in memory, never in place, so a plain copy of a scrambled file never
// lies on disk, and a crash leaves the file as it was. A file that is neither plain (marker
// line first) nor a whole scrambled file whose content starts with the marker is damaged: it
// reads as empty, the damage is reported, and the file is left untouched.
#pragma once

#include <QString>

#include "platform/ini/Ini.h"

namespace qv {

enum class SettingsFileState { Missing, Plain, Scrambled, Damaged };

struct SettingsFile {
  SettingsFileState state = SettingsFileState::Missing;
  ini::Profile profile;  // empty unless Plain or Scrambled
};

// `procedure` names the reader in the error report.
SettingsFile LoadSettingsFile(const QString& path, const QString& procedure);

// Writes the profile scrambled, through a temporary file and a rename. The profile should start
// with the marker line so that the next read recognises it. Failures are those of
// fs::WriteFileAtomic.
Error StoreSettingsFile(const QString& path, const ini::Profile& profile);

// A new, empty profile holding only the marker line.
ini::Profile NewSettingsProfile();

}  // namespace qv
