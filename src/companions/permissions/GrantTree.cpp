// Granting read and write on a tree with POSIX ACLs; see GrantTree.h.
#include "companions/permissions/GrantTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "companions/common/FolderChecks.h"

namespace qv::companions {

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The ACL entry for all other users gets read and write (and execute when asked).
bool OpenToOthers(acl_t acl, bool execute) {
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag;
    if (acl_get_tag_type(entry, &tag) != 0 || tag != ACL_OTHER) continue;
    acl_permset_t perms;
    if (acl_get_permset(entry, &perms) != 0) return false;
    acl_add_perm(perms, ACL_READ);
    acl_add_perm(perms, ACL_WRITE);
    if (execute) acl_add_perm(perms, ACL_EXECUTE);
    return acl_set_permset(entry, perms) == 0;
  }
  return false;
}

class Walk {
 public:
  GrantReport report;

  // Grants on the entry open as `fd` (a folder handle or a path handle), reached as `path`.
  bool Grant(int fd, const struct stat& st, const QString& path) {
    // The handle's own name in /proc reaches exactly the opened entry, whatever its path does now.
    const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
    const bool folder = S_ISDIR(st.st_mode);
    acl_t access = acl_get_file(self.constData(), ACL_TYPE_ACCESS);
    if (!access) return Failed(path, errno);
    const bool execute = folder || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
    if (!OpenToOthers(access, execute) || acl_valid(access) != 0) {
      acl_free(access);
      return Failed(path, EINVAL);
    }
    if (acl_set_file(self.constData(), ACL_TYPE_ACCESS, access) != 0) {
      const int e = errno;
      acl_free(access);
      return Failed(path, e);
    }
    bool ok = true;
    if (folder) {
      acl_t def = acl_get_file(self.constData(), ACL_TYPE_DEFAULT);
      if (!def || acl_entries(def) <= 0) {
        if (def) acl_free(def);
        def = acl_dup(access);
      }
      if (!def || !OpenToOthers(def, true) || acl_valid(def) != 0 ||
          acl_set_file(self.constData(), ACL_TYPE_DEFAULT, def) != 0)
        ok = Failed(path, def ? errno : ENOMEM, QStringLiteral(" (default entries)"));
      if (def) acl_free(def);
    }
    acl_free(access);
    if (ok) ++(folder ? report.folders : report.files);
    return ok;
  }

  // The folder open as `dirfd`, already granted: its entries, each once.
  void Entries(int dirfd, const QString& path) {
    for (const std::string& name : Names(dirfd, path)) {
      const QString entry = path + QLatin1Char('/') + QString::fromLocal8Bit(name.c_str());
      struct stat st {};
      if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        Failed(entry, errno);
        continue;
      }
      if (S_ISLNK(st.st_mode)) {
        report.skipped << QStringLiteral("%1: a symbolic link, not followed").arg(entry);
        continue;
      }
      if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
        report.skipped << QStringLiteral("%1: not a file or folder").arg(entry);
        continue;
      }
      if (!FirstVisit(st)) continue;
      const int flags = S_ISDIR(st.st_mode) ? O_RDONLY | O_DIRECTORY : O_PATH;
      const int fd = ::openat(dirfd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        Failed(entry, errno);
        continue;
      }
      struct stat now {};
      // The entry must still be what was looked at: nothing swapped in meanwhile.
      if (::fstat(fd, &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
        Failed(entry, EAGAIN);
      } else if (Grant(fd, now, entry) && S_ISDIR(now.st_mode)) {
        Entries(fd, entry);
      } else if (S_ISDIR(now.st_mode)) {
        Entries(fd, entry);  // a folder that could not be changed may still hold entries that can
      }
      ::close(fd);
    }
  }

  bool FirstVisit(const struct stat& st) {
    const auto key = qMakePair(quint64(st.st_dev), quint64(st.st_ino));
    if (seen_.contains(key)) return false;
    seen_.insert(key);
    return true;
  }

 private:
  bool Failed(const QString& path, int error, const QString& what = QString()) {
    report.failed << QStringLiteral("%1%2: %3").arg(path, what, Reason(error));
    return false;
  }

  std::vector<std::string> Names(int dirfd, const QString& path) {
    std::vector<std::string> names;
    const int copy = ::dup(dirfd);
    DIR* d = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!d) {
      if (copy >= 0) ::close(copy);
      Failed(path, errno);
      return names;
    }
    while (const dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    return names;
  }

  QSet<QPair<quint64, quint64>> seen_;
};

}  // namespace

QString GrantRefusal(const QString& path, QString* folder) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return QStringLiteral("is not a full path");
  const QFileInfo fi(path);
  if (fi.isSymLink()) return QStringLiteral("is a symbolic link");
  if (!fi.exists()) return QStringLiteral("does not exist");
  if (!fi.isDir()) return QStringLiteral("is not a folder");
  bool link = false;
  const QString canonical = CanonicalFolder(path, &link);
  if (const QString why = FolderRefusal(canonical); !why.isEmpty()) return why;
  if (folder) *folder = canonical;
  return {};
}

GrantReport GrantTree(const QString& folder) {
  Walk walk;
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    walk.report.failed << QStringLiteral("%1: %2").arg(folder, Reason(errno));
    if (fd >= 0) ::close(fd);
    return walk.report;
  }
  walk.FirstVisit(st);
  walk.Grant(fd, st, folder);
  walk.Entries(fd, folder);
  ::close(fd);
  return walk.report;
}

}  // namespace qv::companions
