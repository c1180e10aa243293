// Uninstaller; see Uninstaller.h.
#include "companions/uninstall/Uninstaller.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "companions/common/FolderChecks.h"
#include "companions/uninstall/RemoveTree.h"
#include "platform/registry/Registry.h"

namespace qv::companions {

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The entry itself, a symbolic link not followed.
bool LStat(const QString& path, struct stat* st) { return ::lstat(QFile::encodeName(path).constData(), st) == 0; }

QString RegistryPath(const QString& key) { return QStringLiteral("HKEY_LOCAL_MACHINE\\") + key; }

}  // namespace

QString Uninstaller::InstallRecordKey(const QString& name) {
  return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + name;
}

QString Uninstaller::SettingsKey(const QString& name) { return QStringLiteral("Software\\QUORVEL\\") + name; }

QString Uninstaller::CacheRoot() {
  QString root = qEnvironmentVariable("QUORVEL_CACHE_ROOT");
  if (root.isEmpty())
    root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Quorvel/QuorvelCache");
  root.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(root);
}

QStringList Uninstaller::LauncherFolders() {
  QStringList folders{QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)};
  folders << QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
  QStringList unique;
  for (const QString& f : folders) {
    const QString clean = QDir::cleanPath(f);
    if (!f.isEmpty() && !unique.contains(clean)) unique << clean;
  }
  return unique;
}

void Uninstaller::RunAll() {
  RemoveInstallFolder();
  RemoveCacheFolder();
  RemoveSettings();
  RemoveLaunchers();
}

void Uninstaller::RemoveInstallFolder() {
  QString recorded = registry::GetRegistryValue(registry::HKEY_LOCAL_MACHINE, InstallRecordKey(name_),
                                                QStringLiteral("Install Location"))
                         .trimmed();
  if (recorded.isEmpty()) return;  // no record: no installation folder to remove
  recorded.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (recorded.size() > 1 && recorded.endsWith(QLatin1Char('/'))) recorded.chop(1);
  const QString what = QStringLiteral("the installation folder %1").arg(recorded);
  auto refuse = [&](const QString& why) {
    report_.failed << QStringLiteral("%1: it %2; it was left as it is").arg(what, why);
  };

  if (!QDir::isAbsolutePath(recorded)) return refuse(QStringLiteral("is not a full path"));
  struct stat st {};
  if (!LStat(recorded, &st)) {
    if (errno != ENOENT) refuse(Reason(errno));
    return;  // already gone
  }
  if (S_ISLNK(st.st_mode)) return refuse(QStringLiteral("is a symbolic link"));
  if (!S_ISDIR(st.st_mode)) return refuse(QStringLiteral("is not a folder"));
  bool link = false;
  const QString folder = CanonicalFolder(recorded, &link);
  if (const QString why = FolderRefusal(folder); !why.isEmpty()) return refuse(why);
  struct stat program {};
  const QString programPath = folder + QLatin1Char('/') + ProgramFileName();
  if (!LStat(programPath, &program) || !S_ISREG(program.st_mode))
    return refuse(QStringLiteral("does not hold the program %1").arg(ProgramFileName()));

  QStringList failures;
  if (RemoveTree(folder, &failures))
    report_.removed << what;
  else
    report_.failed << QStringLiteral("%1, in part:\n    %2").arg(what, failures.join(QStringLiteral("\n    ")));
}

void Uninstaller::RemoveCacheFolder() {
  const QString root = CacheRoot();
  const QString path = root + QLatin1Char('/') + name_;
  const QString what = QStringLiteral("the cache folder %1").arg(path);
  struct stat st {};
  if (!LStat(path, &st)) {
    if (errno != ENOENT) report_.failed << QStringLiteral("%1: %2").arg(what, Reason(errno));
    return;
  }
  if (S_ISLNK(st.st_mode)) {
    // The link is the product's entry; where it points is not.
    if (::unlink(QFile::encodeName(path).constData()) == 0)
      report_.removed << QStringLiteral("the link %1 (not what it points to)").arg(path);
    else
      report_.failed << QStringLiteral("%1: %2").arg(what, Reason(errno));
    return;
  }
  if (!S_ISDIR(st.st_mode)) {
    report_.failed << QStringLiteral("%1: it is not a folder; it was left as it is").arg(what);
    return;
  }
  bool link = false;
  const QString folder = CanonicalFolder(path, &link);
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  QString why = FolderRefusal(folder);
  if (why.isEmpty() && (canonicalRoot.isEmpty() || folder != canonicalRoot + QLatin1Char('/') + name_))
    why = QStringLiteral("is not inside the cache folder %1").arg(root);
  if (!why.isEmpty()) {
    report_.failed << QStringLiteral("%1: it %2; it was left as it is").arg(what, why);
    return;
  }
  QStringList failures;
  if (RemoveTree(folder, &failures))
    report_.removed << what;
  else
    report_.failed << QStringLiteral("%1, in part:\n    %2").arg(what, failures.join(QStringLiteral("\n    ")));
}

void Uninstaller::RemoveKey(const QString& key, const QString& what) {
  const Result<registry::DeleteResult> deleted = registry::DeleteRegistryKey(registry::HKEY_LOCAL_MACHINE, key);
  if (!deleted.ok())
    report_.failed << QStringLiteral("%1 %2: %3").arg(what, RegistryPath(key), deleted.error().description);
  else if (deleted.value() == registry::DeleteResult::Deleted)
    report_.removed << QStringLiteral("%1 %2").arg(what, RegistryPath(key));
}

void Uninstaller::RemoveSettings() {
  RemoveKey(SettingsKey(name_), QStringLiteral("the settings"));
  RemoveKey(InstallRecordKey(name_), QStringLiteral("the installation record"));
}

void Uninstaller::RemoveLaunchers() {
  for (const QString& folder : LauncherFolders()) {
    const QString path = folder + QLatin1Char('/') + name_ + QStringLiteral(".desktop");
    struct stat st {};
    if (!LStat(path, &st)) continue;
    if (S_ISDIR(st.st_mode)) {
      report_.failed << QStringLiteral("the launcher %1: it is a folder; it was left as it is").arg(path);
      continue;
    }
    // A launcher that is a link goes as a link; its target stays.
    if (::unlink(QFile::encodeName(path).constData()) == 0)
      report_.removed << QStringLiteral("the launcher %1").arg(path);
    else
      report_.failed << QStringLiteral("the launcher %1: %2").arg(path, Reason(errno));
  }
}

}  // namespace qv::companions
