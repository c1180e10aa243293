// The registry, kept in an INI file.
//
// Each registry key is a section named by its full path under its root, such as
// "[HKEY_LOCAL_MACHINE\Software\QUORVEL]"; each value is an entry "name=text". A string value
// is stored as its text; a value of any other type carries a type prefix as the registry's
// export files write it ("dword:0000002a", "hex:..", "hex(7):.."), so a read of a string finds
// it is not one. Paths and names match without case, as in the registry.
//
// The file is QUORVEL_REGISTRY when set, else $XDG_CONFIG_HOME/Quorvel/registry.ini.
#pragma once

#include <QString>

#include "platform/error/Error.h"

namespace qv::registry {

// The predefined root keys, with their registry handle values.
inline constexpr long HKEY_CLASSES_ROOT = static_cast<long>(0x80000000L);
inline constexpr long HKEY_CURRENT_USER = static_cast<long>(0x80000001L);
inline constexpr long HKEY_LOCAL_MACHINE = static_cast<long>(0x80000002L);
inline constexpr long HKEY_USERS = static_cast<long>(0x80000003L);

QString RegistryFile();

// The text of a string value, cut at its first NUL; `defaultValue` when the root is unknown,
// the key or value is missing, or the value is not a string. Reports nothing.
QString GetRegistryValue(long root, const QString& keyPath, const QString& valueName,
                         const QString& defaultValue = QString());

// Stores a string value (creating key and file as needed). Fails with 5 for an unknown root or
// a name that cannot be stored, else with the error of reading or writing the file.
Error SetRegistryValue(long root, const QString& keyPath, const QString& valueName, const QString& value);

// Deletes a key with its values and every key below it. Fails with 5 for a root alone or an
// unknown root, else with the error of reading or writing the file.
enum class DeleteResult { Deleted, Absent };
Result<DeleteResult> DeleteRegistryKey(long root, const QString& keyPath);

}  // namespace qv::registry
