// Registry values read from and written to the INI stand-in.
#include "platform/registry/Registry.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "platform/fs/Fs.h"
#include "platform/ini/Ini.h"

namespace qv::registry {

namespace {

QString RootName(long root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    default: return {};
  }
}

// Builds the INI section name for a key: HKEY_CURRENT_USER with "\Software\App\" gives
// "HKEY_CURRENT_USER\Software\App". An empty path names the root itself. An empty result means an
// unknown root, and callers must test for it before touching the file.
QString SectionOf(long root, const QString& keyPath) {
  const QString name = RootName(root);
  if (name.isEmpty()) return {};
  QString path = keyPath.trimmed();
  while (path.startsWith(QLatin1Char('\\'))) path.remove(0, 1);
  while (path.endsWith(QLatin1Char('\\'))) path.chop(1);
  return path.isEmpty() ? name : name + QLatin1Char('\\') + path;
}

// Type prefixes of non-string values, as registry export files write them.
bool IsTypedValue(const QString& v) {
  return v.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive) ||
         v.startsWith(QLatin1String("qword:"), Qt::CaseInsensitive) ||
         v.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive) ||
         v.startsWith(QLatin1String("hex("), Qt::CaseInsensitive);
}

}  // namespace

// The environment variable is looked up on each call, so a change to it applies from the next read
// or write; set but empty counts as unset.
QString RegistryFile() {
  const QString env = qEnvironmentVariable("QUORVEL_REGISTRY");
  if (!env.isEmpty()) return env;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Quorvel/registry.ini");
}

// Reports no errors: an unknown root, an unreadable file, an absent value and a typed (non-string)
// one all give the default.
QString GetRegistryValue(long root, const QString& keyPath, const QString& valueName, const QString& defaultValue) {
  const QString section = SectionOf(root, keyPath);
  if (section.isEmpty()) return defaultValue;
  const Result<ini::Profile> p = ini::ReadProfileFile(RegistryFile());
  if (!p.ok()) return defaultValue;
  bool found = false;
  QString v = p.value().Value(section, valueName, &found);
  if (!found || IsTypedValue(v)) return defaultValue;
  // Text ends at the first NUL character, so "ab", NUL, "cd" is returned as "ab".
  const int nul = v.indexOf(QChar(0));
  if (nul >= 0) v.truncate(nul);
  return v;
}

// Changes one value by reading the whole profile and writing it all back. A failed read returns
// before the write, so the file is not replaced by a profile holding the new value alone.
Error SetRegistryValue(long root, const QString& keyPath, const QString& valueName, const QString& value) {
  const QString section = SectionOf(root, keyPath);
  if (section.isEmpty()) return Error(kErrInvalidArgument, QStringLiteral("Unknown registry root."));
  Result<ini::Profile> p = ini::ReadProfileFile(RegistryFile());
  if (!p.ok()) return p.error();
  if (!p.value().SetValue(section, valueName, value))
    return Error(kErrInvalidArgument, QStringLiteral("Invalid registry value name."));
  // The folder is made only once the value has been accepted, so a refused name creates nothing on
  // disk.
  fs::MakePath(QFileInfo(fs::ResolvePath(RegistryFile())).path());
  return ini::WriteProfileFile(RegistryFile(), p.value());
}

Result<DeleteResult> DeleteRegistryKey(long root, const QString& keyPath) {
  const QString section = SectionOf(root, keyPath);
  // A root alone is never deleted.
  if (section.isEmpty() || section == RootName(root))
    return Error(kErrInvalidArgument, QStringLiteral("Not a key that can be deleted."));
  if (!QFileInfo::exists(fs::ResolvePath(RegistryFile()))) return DeleteResult::Absent;
  Result<ini::Profile> read = ini::ReadProfileFile(RegistryFile());
  if (!read.ok()) return read.error();
  ini::Profile& p = read.value();
  // The trailing backslash limits the prefix match to subkeys: deleting "...\App" also takes
  // "...\App\Recent" but leaves "...\Apple".
  const QString below = section + QLatin1Char('\\');
  bool removed = false;
  // RemoveSection stands left of the || because short-circuiting would otherwise skip every
  // section after the first one removed.
  for (const QString& s : p.Sections())
    if (s.compare(section, Qt::CaseInsensitive) == 0 || s.startsWith(below, Qt::CaseInsensitive))
      removed = p.RemoveSection(s) || removed;
  // With nothing removed the file is not rewritten.
  if (!removed) return DeleteResult::Absent;
  if (Error e = ini::WriteProfileFile(RegistryFile(), p); !e.ok()) return e;
  return DeleteResult::Deleted;
}

}  // namespace qv::registry
