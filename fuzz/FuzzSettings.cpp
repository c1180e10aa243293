// Settings files (QV.ini, Pref.ini, the registry file): the settings reader's steps in memory.
// Plain or scrambled bytes are parsed into a profile, every section and key is looked up, and
// the profile is written back, read again and changed; a write that is not read back traps.
#include "core/modCrypt.h"
#include "platform/ini/Ini.h"

#include <cstddef>
#include <cstdint>

using qv::ini::Profile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QByteArray plain = bytes;
  if (!qv::StartsWithPlainMarker(bytes) && qv::HasValidPadding(bytes)) plain = qv::UnscrambleBytes(bytes);
  if (qv::UnscrambleBytes(qv::ScrambleBytes(bytes)) != bytes) __builtin_trap();

  Profile p = Profile::FromBytes(plain);
  const QStringList sections = p.Sections();
  for (const QString& section : sections.mid(0, 64)) {
    for (const QString& key : p.Keys(section).mid(0, 64)) {
      bool found = false;
      p.Value(section, key, &found);
      qv::ini::ReadINI(p, section, key);
    }
  }
  if (Profile::FromBytes(p.ToBytes()).Sections() != sections) __builtin_trap();
  const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
  if (p.SetValue(section, QStringLiteral("FuzzKey"), QStringLiteral("a value"))) {
    const Profile again = Profile::FromBytes(p.ToBytes());
    if (again.Value(section, QStringLiteral("FuzzKey")) != QStringLiteral("a value")) __builtin_trap();
  }
  return 0;
}
