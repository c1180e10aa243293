// Whole-file settings access with damage detection.
#include "core/SettingsFile.h"

#include "core/ErrorReport.h"
#include "core/modCrypt.h"
#include "platform/fs/Fs.h"

namespace qv {

namespace {

// Shown at once, whatever the error display: in words and with the file's name, not as an
// error number and a routine. The interface texts are not loaded yet when the settings files
// are read (the preferences name the language), so the words are the program's own.
void ReportSettingsFileProblem(long code, const QString& description, const QString& procedure) {
  ErrorRecord record;
  record.code = code;
  record.description = description;
  record.procedure = procedure;
  record.forced = true;
  record.title = QStringLiteral("Quorvel settings");
  ReportError(record);
}

}  // namespace

SettingsFile LoadSettingsFile(const QString& path, const QString& procedure) {
  SettingsFile out;
  if (!fs::FileExists(path)) return out;
  const Result<QByteArray> read = fs::ReadFile(path);
  if (!read.ok()) {
    ReportSettingsFileProblem(
        kErrPathFileAccess,
        QStringLiteral("The settings file %1 cannot be read (%2). Quorvel goes on with its default settings.")
            .arg(path, read.error().description),
        procedure);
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
  ReportSettingsFileProblem(kErrInvalidFileFormat,
                            QStringLiteral("The settings file %1 is damaged or cut short. Quorvel goes on with its "
                                           "default settings and leaves the file as it is.")
                                .arg(path),
                            procedure);
  return out;
}

Error StoreSettingsFile(const QString& path, const ini::Profile& profile) {
  return fs::WriteFileAtomic(path, ScrambleBytes(profile.ToBytes()));
}

ini::Profile NewSettingsProfile() { return ini::Profile::FromBytes(QByteArray(kPlainMarker) + "\r\n"); }

}  // namespace qv
