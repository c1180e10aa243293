// Uninstaller; see Uninstaller.h.
#include "companions/uninstall/Uninstaller.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "companions/common/FolderChecks.h"
#include "companions/common/ProductPlaces.h"
#include "companions/uninstall/RemoveTree.h"
#include "platform/registry/Registry.h"

namespace qv::companions {

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The entry itself, a symbolic link not followed.
bool LStat(const QString& path, struct stat* st) { return ::lstat(QFile::encodeName(path).constData(), st) == 0; }

QString RegistryPath(const QString& key) { return QStringLiteral("HKEY_LOCAL_MACHINE\\") + key; }

// Each item starts with its own line break, so the list can be joined straight onto a heading: "a"
// and "b" give "\n- a\n- b", and no items give "".
QString Listed(const QStringList& items) {
  QString out;
  for (const QString& i : items) out += QStringLiteral("\n- ") + i;
  return out;
}

// A platform name may carry options after a colon, so only the part before it is compared:
// "minimal:x" counts as "minimal". An empty name is not windowless.
bool Windowless(const QByteArray& platform) {
  const QByteArray name = platform.trimmed().split(':').first();
  return name == "offscreen" || name == "minimal";
}

}  // namespace

QString Uninstaller::InstallRecordKey(const QString& name) { return qv::companions::InstallRecordKey(name); }

QString Uninstaller::SettingsKey(const QString& name) { return QStringLiteral("Software\\QUORVEL\\") + name; }

QString Uninstaller::CacheRoot() { return ProductCacheRoot(); }

QString Uninstaller::WorkRoot() { return ProductWorkRoot(); }

// The desktop comes first, then the applications folders in Qt's order. Paths are compared after
// cleaning, so "/a/b/" and "/a/b" count once and the same launcher is not looked for twice.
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

// The installation folder has to go before the settings: its path is read from the installation
// record, which RemoveSettings deletes. A failed step does not stop the ones after it.
void Uninstaller::RunAll() {
  RemoveInstallFolder();
  RemoveCacheFolder();
  RemoveSettings();
  RemoveLaunchers();
}

void Uninstaller::RemoveInstallFolder() {
  const QString recorded = RecordedInstallFolder(name_);
  if (recorded.isEmpty()) return;  // no record: no installation folder to remove
  const QString what = QStringLiteral("the installation folder %1").arg(recorded);
  // Every refusal ends in the report's failed list, which also decides the exit code, whereas a
  // missing record or a folder already gone adds nothing.
  auto refuse = [&](const QString& why) {
    report_.failed << QStringLiteral("%1: it %2; it was left as it is").arg(what, why);
  };

  if (!QDir::isAbsolutePath(recorded)) return refuse(QStringLiteral("is not a full path"));
  struct stat st {};
  if (!LStat(recorded, &st)) {
    if (errno != ENOENT) refuse(Reason(errno));
    return;  // already gone
  }
  // This looks at the last part of the recorded path only; a link higher up passes. The later
  // checks and the removal therefore use the path that CanonicalFolder returns, not the recorded
  // one.
  if (S_ISLNK(st.st_mode)) return refuse(QStringLiteral("is a symbolic link"));
  if (!S_ISDIR(st.st_mode)) return refuse(QStringLiteral("is not a folder"));
  bool link = false;
  const QString folder = CanonicalFolder(recorded, &link);
  if (const QString why = FolderRefusal(folder); !why.isEmpty()) return refuse(why);
  // The last guard before everything in the folder is deleted: a record that names some unrelated
  // folder stops here.
  if (!HoldsProgram(folder)) return refuse(QStringLiteral("does not hold the program %1").arg(ProgramFileName()));

  QStringList failures;
  if (RemoveTree(folder, &failures))
    report_.removed << what;
  else
    report_.failed << QStringLiteral("%1, in part:\n    %2").arg(what, failures.join(QStringLiteral("\n    ")));
}

void Uninstaller::RemoveCacheFolder() {
  RemoveProductFolder(CacheRoot(), QStringLiteral("the cache folder"));
  // Its work files, kept apart unless one root holds both; an earlier version kept the whole
  // cache folder there.
  if (QDir::cleanPath(WorkRoot()) != QDir::cleanPath(CacheRoot()))
    RemoveProductFolder(WorkRoot(), QStringLiteral("the work folder"));
}

// Nothing inside the folder is checked for the program, as is done for the installation folder;
// here the place directly below `root` is the proof. A symbolic link is removed as a link instead
// of being refused.
void Uninstaller::RemoveProductFolder(const QString& root, const QString& kind) {
  const QString path = root + QLatin1Char('/') + name_;
  const QString what = QStringLiteral("%1 %2").arg(kind, path);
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
  // The root may itself be reached through a link, so the comparison uses its resolved path: with
  // root "/data" linking to "/mnt/d" and the name "X", only "/mnt/d/X" is accepted. A root that
  // does not exist resolves to "" and is refused.
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  QString why = FolderRefusal(folder);
  if (why.isEmpty() && (canonicalRoot.isEmpty() || folder != canonicalRoot + QLatin1Char('/') + name_))
    why = QStringLiteral("is not inside the folder %1").arg(root);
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

// A deletion that succeeds with any result other than Deleted adds no line, so such a key does not
// by itself turn "nothing found" into "uninstalled".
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
    // unlink cannot remove a folder, so one that bears the launcher's name is reported here and
    // the search goes on in the next place.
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

// Tells the same outcomes apart as ExitCode, from the same two lists; a change to one needs the
// other to follow. After a partial run both lists are shown, failures first.
QString ResultText(const QString& name, const UninstallReport& report) {
  if (report.removed.isEmpty() && report.failed.isEmpty())
    return QStringLiteral(
               "Nothing of %1 was found to remove: no installation record, installation folder, cache "
               "folder, settings or launcher under that name.")
        .arg(name);
  QString text;
  if (report.failed.isEmpty())
    text = name + QStringLiteral(" successfully uninstalled.");
  else
    text = name + QStringLiteral(" was not completely uninstalled.\n\nCould not remove:") + Listed(report.failed);
  if (!report.removed.isEmpty()) text += QStringLiteral("\n\nRemoved:") + Listed(report.removed);
  return text;
}

// A failure outweighs any number of removals: three removed and one failed give 1, three removed
// and none failed give 0, and two empty lists give 3.
int ExitCode(const UninstallReport& report) {
  if (!report.failed.isEmpty()) return kPartly;
  return report.removed.isEmpty() ? kNothingFound : kUninstalled;
}

// `why` continues the sentence after the quoted name, so it has to be a phrase such as "is empty",
// without a full stop.
QString RefusedNameText(const QString& name, const QString& why) {
  return QStringLiteral("Nothing was removed: the product name \"%1\" %2.").arg(name, why);
}

int UninstallWithoutWindow(const QString& name, QTextStream& out) {
  // The name has to pass before an Uninstaller is made, because that class joins it into folder
  // paths, registry keys and launcher names without checking it again.
  if (const QString why = NameRefusal(name); !why.isEmpty()) {
    out << RefusedNameText(name, why) << '\n';
    return kNameRefused;
  }
  out << QStringLiteral("Removing %1 from your system.").arg(name) << '\n';
  // Shows the line before the work starts, since removing a large tree can take a while.
  out.flush();
  Uninstaller uninstaller(name);
  uninstaller.RunAll();
  out << ResultText(name, uninstaller.Report()) << '\n';
  return ExitCode(uninstaller.Report());
}

QByteArray WindowPlatforms(const QByteArray& qpa, const QByteArray& display, const QByteArray& wayland,
                           const QByteArray& sessionType) {
  QList<QByteArray> platforms;
  // A platform asked for by name overrides the display variables. Only its first entry decides
  // whether windows are wanted: "offscreen;xcb" gives "", while "xcb;offscreen" goes on.
  if (!qpa.trimmed().isEmpty()) {
    platforms = qpa.split(';');
    if (Windowless(platforms.first())) return {};
  } else {
    if (!display.isEmpty()) platforms << "xcb";
    if (!wayland.isEmpty()) {
      // With both displays named, a Wayland session gives "wayland;xcb" and any other session type
      // "xcb;wayland", before the fallback is added.
      if (sessionType == "wayland")
        platforms.prepend("wayland");
      else
        platforms << "wayland";
    }
    if (platforms.isEmpty()) return {};
  }
  // Any windowless entry already in the list serves as the fallback: "xcb" becomes
  // "xcb;offscreen", but "xcb;minimal" is returned unchanged.
  bool fallback = false;
  for (const QByteArray& p : platforms) fallback = fallback || Windowless(p);
  if (!fallback) platforms << "offscreen";
  return platforms.join(';');
}

// Uses the same test as WindowPlatforms, so a start that fell back to "offscreen" is recognised as
// having no visible windows.
bool ShowsWindows(const QString& platformName) { return !Windowless(platformName.toUtf8()); }

}  // namespace qv::companions
