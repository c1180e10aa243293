// Removing a folder tree through open folder handles; see RemoveTree.h.
#include "companions/uninstall/RemoveTree.h"

#include <QDir>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace qv::companions {

namespace {

QString RemoveFailureReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Builds paths for reports only. The system calls take the raw name bytes with a folder handle, so
// a name that does not decode cleanly can still be removed.
QString Join(const QString& folder, const std::string& name) {
  return folder + QLatin1Char('/') + QString::fromLocal8Bit(name.c_str());
}

// Collects all names before the caller removes anything, because readdir gives no firm promise
// about entries deleted while it is reading. An empty list can also mean that the folder could not
// be read; if it still has entries, its own removal then fails and is reported.
std::vector<std::string> Names(int dirfd) {
  std::vector<std::string> names;
  // closedir also closes the descriptor given to fdopendir, so a duplicate is used up here and the
  // caller's `dirfd` stays open for its later calls.
  const int copy = ::dup(dirfd);
  if (copy < 0) return names;
  DIR* d = ::fdopendir(copy);
  if (!d) {
    ::close(copy);
    return names;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  return names;
}

// Removes every entry of the open folder `dirfd` (whose path is `path`, for reports).
bool EmptyFolder(int dirfd, const QString& path, dev_t device, QStringList* failures) {
  bool ok = true;
  for (const std::string& name : Names(dirfd)) {
    const QString entry = Join(path, name);
    struct stat st {};
    if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // Gone since the names were read: that is the wanted result, so it does not count as a
      // failure.
      if (errno == ENOENT) continue;
      *failures << QStringLiteral("%1: %2").arg(entry, RemoveFailureReason(errno));
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // `device` is the top folder's and is passed down unchanged, so a mount is noticed at any
      // depth.
      if (st.st_dev != device) {
        *failures << QStringLiteral("%1: another file system is mounted there; it was left alone").arg(entry);
        ok = false;
        continue;
      }
      const int sub = ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        *failures << QStringLiteral("%1: %2").arg(entry, RemoveFailureReason(errno));
        ok = false;
        continue;
      }
      // A read-only folder of the owner's: its entries can go once it may be changed again.
      if ((st.st_mode & S_IRWXU) != S_IRWXU) ::fchmod(sub, (st.st_mode & 07777) | S_IRWXU);
      const bool emptied = EmptyFolder(sub, entry, device, failures);
      ::close(sub);
      // What blocked the folder is already in `failures`. Trying to remove it as well would only
      // add a "not empty" line for each folder above that entry.
      if (!emptied) {
        ok = false;
        continue;
      }
      if (::unlinkat(dirfd, name.c_str(), AT_REMOVEDIR) != 0) {
        *failures << QStringLiteral("%1: %2").arg(entry, RemoveFailureReason(errno));
        ok = false;
      }
    } else if (::unlinkat(dirfd, name.c_str(), 0) != 0 && errno != ENOENT) {
      *failures << QStringLiteral("%1: %2").arg(entry, RemoveFailureReason(errno));
      ok = false;
    }
  }
  return ok;
}

}  // namespace

bool RemoveTree(const QString& folder, QStringList* failures) {
  // Cleaning drops a trailing slash, which would leave fileName() empty: "/opt/qv/" becomes
  // "/opt/qv", split into "/opt" and "qv".
  const QString clean = QDir::cleanPath(folder);
  const QFileInfo info(clean);
  const QByteArray parentPath = QFile::encodeName(info.path());
  const QByteArray leaf = QFile::encodeName(info.fileName());
  // The check, the opening and the final removal all go through this one handle, so they act in
  // the same parent even if a path above it is renamed meanwhile.
  const int parent = ::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) {
    *failures << QStringLiteral("%1: %2").arg(clean, RemoveFailureReason(errno));
    return false;
  }
  struct stat st {};
  bool ok = false;
  // Unlike an entry inside the tree, a top folder that does not exist is reported as a failure.
  if (::fstatat(parent, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    *failures << QStringLiteral("%1: %2").arg(clean, RemoveFailureReason(errno));
  } else if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
    *failures << QStringLiteral("%1: is not a folder").arg(clean);
  } else {
    const int dir = ::openat(parent, leaf.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
      *failures << QStringLiteral("%1: %2").arg(clean, RemoveFailureReason(errno));
    } else {
      // Mode 0555 has only 0500 of the owner's 0700, so it becomes 0755; the other bits stay as
      // they were.
      if ((st.st_mode & S_IRWXU) != S_IRWXU) ::fchmod(dir, (st.st_mode & 07777) | S_IRWXU);
      const bool emptied = EmptyFolder(dir, clean, st.st_dev, failures);
      ::close(dir);
      if (emptied) {
        ok = ::unlinkat(parent, leaf.constData(), AT_REMOVEDIR) == 0;
        if (!ok) *failures << QStringLiteral("%1: %2").arg(clean, RemoveFailureReason(errno));
      }
    }
  }
  ::close(parent);
  return ok;
}

}  // namespace qv::companions
