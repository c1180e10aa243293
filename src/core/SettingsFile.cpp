// Whole-file settings access with damage detection.
#include "core/SettingsFile.h"

#include "core/ErrorReport.h"
#include "core/modCrypt.h"
#include "platform/fs/Fs.h"

namespace qv {

SettingsFile LoadSettingsFile(const QString& path, const QString& procedure) {
  SettingsFile out;
  if (!fs::FileExists(path)) return out;
  QByteArray data;
  QString error;
  if (!fs::ReadFile(path, &data, &error)) {
    ReportError(kErrPathFileAccess, QStringLiteral("%1 cannot be read: %2").arg(path, error), procedure, true);
    out.state = SettingsFileState::Damaged;
    return out;
  }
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

bool StoreSettingsFile(const QString& path, const ini::Profile& profile, QString* error) {
  return fs::WriteFileAtomic(path, ScrambleBytes(profile.ToBytes()), error);
}

ini::Profile NewSettingsProfile() { return ini::Profile::FromBytes(QByteArray(kPlainMarker) + "\r\n"); }

}  // namespace qv
