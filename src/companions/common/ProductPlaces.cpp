// The places of an installation; see ProductPlaces.h.
#include "companions/common/ProductPlaces.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include "platform/ini/Ini.h"
#include "platform/registry/Registry.h"

namespace qv::companions {

namespace {
// The closing backslash matters: the name is appended directly, and RecordedInstallFolders cuts it
// off again by the prefix's length.
const QString kRecordsKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
}

QString InstallRecordKey(const QString& name) { return kRecordsKey + name; }

QString RecordedInstallFolder(const QString& name) {
  QString recorded = registry::GetRegistryValue(registry::HKEY_LOCAL_MACHINE, InstallRecordKey(name),
                                                QString::fromLatin1(kInstallLocation))
                         .trimmed();
  // Backslashes are turned first so that a trailing one is dropped too: "\opt\Quorvel\" becomes
  // "/opt/Quorvel". A lone "/" is kept.
  recorded.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (recorded.size() > 1 && recorded.endsWith(QLatin1Char('/'))) recorded.chop(1);
  return recorded;
}

// Finds the records by going through the section names of the registry file, where each key is a
// section. A file that cannot be read gives an empty list, the same as no installations.
QStringList RecordedInstallFolders() {
  const Result<ini::Profile> file = ini::ReadProfileFile(registry::RegistryFile());
  if (!file.ok()) return {};
  const QString prefix = QStringLiteral("HKEY_LOCAL_MACHINE\\") + kRecordsKey;
  QStringList folders;
  for (const QString& section : file.value().Sections()) {
    if (!section.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const QString name = section.mid(prefix.size());
    // A further backslash means a key below a record, not a record of its own.
    if (name.isEmpty() || name.contains(QLatin1Char('\\'))) continue;
    // Reading through RecordedInstallFolder gives every folder the same form, so two records of
    // one folder are seen as duplicates.
    const QString folder = RecordedInstallFolder(name);
    if (!folder.isEmpty() && !folders.contains(folder)) folders << folder;
  }
  return folders;
}

bool HoldsProgram(const QString& folder) {
  struct stat st {};
  const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kProgramFileName));
  // lstat describes a link itself rather than its target, so a link to the program fails the
  // regular-file test.
  return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// QUORVEL_CACHE_ROOT, else the standard folder `location` followed by `below`.
QString Root(QStandardPaths::StandardLocation location, const QString& below) {
  // When the variable is set, `below` is not added, so ProductCacheRoot and ProductWorkRoot give
  // the same folder.
  QString root = qEnvironmentVariable("QUORVEL_CACHE_ROOT");
  if (root.isEmpty()) root = QStandardPaths::writableLocation(location) + below;
  root.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(root);
}

}  // namespace

QString ProductCacheRoot() { return Root(QStandardPaths::GenericDataLocation, QStringLiteral("/Quorvel")); }

QString ProductWorkRoot() {
  return Root(QStandardPaths::GenericCacheLocation, QStringLiteral("/Quorvel/QuorvelCache"));
}

}  // namespace qv::companions
