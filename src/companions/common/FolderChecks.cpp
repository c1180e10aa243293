// Checks on folders and names from outside; see FolderChecks.h.
#include "companions/common/FolderChecks.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace qv::companions {

namespace {

// canonicalFilePath gives an empty string for a path that does not exist, so a missing folder
// falls back to a purely textual clean-up and can still be compared. An empty path stays empty,
// which IsAtOrAbove takes as no match.
QString Canonical(const QString& path) {
  if (path.isEmpty()) return {};
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(path) : c;
}

// Compared with the first part of a path: InSystemTree matches at any depth, FolderRefusal only
// for a path of exactly two parts.
const QStringList kSystemTops{"bin",    "boot", "dev", "etc",  "lib", "lib32", "lib64",
                              "libx32", "proc", "run", "sbin", "sys", "usr",   "var"};

}  // namespace

// The two sources can differ, for instance when HOME is set by hand, so both are kept; when they
// agree the list holds the same folder twice.
QStringList HomeFolders() {
  QStringList homes{Canonical(QDir::homePath())};
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
    homes << Canonical(QString::fromLocal8Bit(pw->pw_dir));
  return homes;
}

bool InSystemTree(const QString& path) {
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return parts.isEmpty() || kSystemTops.contains(parts.first());
}

namespace {

// The added "/" makes the match end at a whole part: "/home/al" is above "/home/al/x" but not
// above "/home/alice".
bool IsAtOrAbove(const QString& folder, const QString& other) {
  if (other.isEmpty()) return false;
  return other == folder || other.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

QString FolderRefusal(const QString& path) {
  // The comparison with cleanPath turns away "..", doubled slashes and a trailing "/", but it is
  // textual and does not see symbolic links, so callers must resolve those first.
  if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
    return QStringLiteral("is not a full path");
  if (path == QLatin1String("/")) return QStringLiteral("is the root folder");
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.size() < 2) return QStringLiteral("is a top-level folder");
  // Only the home itself and its parents are refused here; a folder inside the home goes on to the
  // later checks.
  for (const QString& home : HomeFolders()) {
    if (path == home) return QStringLiteral("is the home folder");
    if (IsAtOrAbove(path, home)) return QStringLiteral("holds the home folder");
  }
  // Whole trees of the system: settings, keys, boot files, devices and run-time state.
  static const QStringList kNeverInside{"boot", "dev", "etc", "proc", "run", "sys"};
  if (kNeverInside.contains(parts.first())) return QStringLiteral("is a system folder");
  // Refuses "/usr/share" or "/var/lib" but lets "/var/lib/x" pass, unlike the trees above, which
  // are refused at every depth.
  if (parts.size() == 2 && kSystemTops.contains(parts.first())) return QStringLiteral("is a system folder");
  // The local programs, libraries and settings that every user runs or reads.
  static const QStringList kLocalSystem{"bin",   "etc",     "games",  "include", "lib",  "lib32",
                                        "lib64", "libexec", "libx32", "man",     "sbin", "share"};
  // "/usr/local/lib/x" is refused at any depth, while "/usr/local/Quorvel" passes.
  if (parts.size() >= 3 && parts.at(0) == QLatin1String("usr") && parts.at(1) == QLatin1String("local") &&
      kLocalSystem.contains(parts.at(2)))
    return QStringLiteral("is a system folder");
  const QStandardPaths::StandardLocation userFolders[] = {
      QStandardPaths::DesktopLocation,      QStandardPaths::DocumentsLocation,     QStandardPaths::DownloadLocation,
      QStandardPaths::MusicLocation,        QStandardPaths::PicturesLocation,      QStandardPaths::MoviesLocation,
      QStandardPaths::GenericDataLocation,  QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation,
      QStandardPaths::ApplicationsLocation, QStandardPaths::TempLocation};
  // A location the system does not define comes back empty and matches nothing. The documents
  // folder itself is refused, a folder inside it is not.
  for (QStandardPaths::StandardLocation l : userFolders)
    if (IsAtOrAbove(path, Canonical(QStandardPaths::writableLocation(l))))
      return QStringLiteral("is or holds a standard folder of the user");
  return {};
}

QString NameRefusal(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("is empty");
  // The ".." is looked for anywhere, so "a..b" is refused as well.
  if (name == QLatin1String(".") || name.contains(QLatin1String(".."))) return QStringLiteral("contains \"..\"");
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
    return QStringLiteral("contains a path separator");
  for (QChar c : name)
    if (c.category() == QChar::Other_Control) return QStringLiteral("contains a control character");
  return {};
}

QString CanonicalFolder(const QString& path, bool* link) {
  const QFileInfo fi(path);
  // Set before the early return, so the caller learns of a link even when it leads to no folder.
  if (link) *link = fi.isSymLink();
  if (!fi.isDir()) return {};
  return fi.canonicalFilePath();
}

}  // namespace qv::companions
