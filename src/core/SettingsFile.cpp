// Whole-file settings access with damage detection.
#include "core/SettingsFile.h"

#include "core/ErrorReport.h"
#include "core/modCrypt.h"
#include "platform/fs/Fs.h"

namespace qv {

SettingsFile LoadSettingsFile(const QString& path, const QString& procedure) {
  SettingsFile out;
  if (!fs::FileExists(path)) return out;
  const Result<QByteArray> read = fs::ReadFile(path);
  if (!read.ok()) {
    ReportError(kErrPathFileAccess, QStringLiteral("%1 cannot be read: %2").arg(path, read.error().description),
                procedure, true);
    out.state = SettingsFileState::Damaged;
    return out;
  }
  const QByteArray& data = read.value();
  if (StartsWithPlainMarker(data)) {
    out.state = SettingsFileState::Plain;
    out.profile = ini::Profile::FromBytes(data);
    return out;
  }
  if (HasValidPadding(data)) {
    const QByteArray plain = UnscrambleBytes(data);
    if (StartsWithPlainMarker(plain)) {
      out.state = SettingsFileState::Scrambled;
      out.profile = ini::Profile::FromBytes(plain);
      return out;
    }
  }
  out.state = SettingsFileState::Damaged;
  ReportError(kErrInvalidFileFormat,
              QStringLiteral("The settings file %1 is damaged or cut short; its defaults are used and the file is "
                             "left as it is.")
                  .arg(path),
              procedure, true);
  return out;
}

Error StoreSettingsFile(const QString& path, const ini::Profile& profile) {
  return fs::WriteFileAtomic(path, ScrambleBytes(profile.ToBytes()));
}

ini::Profile NewSettingsProfile() { return ini::Profile::FromBytes(QByteArray(kPlainMarker) + "\r\n"); }

}  // namespace qv
