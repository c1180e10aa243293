// Granting access to every user on a tree with POSIX ACLs; see GrantTree.h.
#include "companions/permissions/GrantTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "companions/common/FolderChecks.h"
#include "companions/common/ProductPlaces.h"

namespace qv::companions {

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What the walk needs to know of one entry, read without following a link or an automount.
struct Entry {
  mode_t mode = 0;
  nlink_t links = 0;
  dev_t device = 0;
  ino_t inode = 0;
  bool mountRoot = false;  // a mount point, a bind mount of the same file system included
};

bool StatEntry(int dirfd, const char* name, int flags, Entry* e) {
  struct statx sx {};
  if (::statx(dirfd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
              STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO, &sx) != 0)
    return false;
  e->mode = sx.stx_mode;
  e->links = sx.stx_nlink;
  e->device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  e->inode = sx.stx_ino;
  e->mountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
  return true;
}

enum class Kind { Folder, File, Program };

// The access each kind is given, on every entry of the ACL.
bool GrantEveryEntry(acl_t acl, Kind kind) {
  acl_entry_t entry;
  int entries = 0;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_permset_t perms;
    if (acl_get_permset(entry, &perms) != 0) return false;
    acl_add_perm(perms, ACL_READ);
    if (kind != Kind::Program) acl_add_perm(perms, ACL_WRITE);
    if (kind != Kind::File) acl_add_perm(perms, ACL_EXECUTE);
    if (acl_set_permset(entry, perms) != 0) return false;
    ++entries;
  }
  return entries > 0;
}

// The name in /proc that reaches exactly the entry open as `fd`, whatever its path does now.
QByteArray Self(int fd) { return QByteArray("/proc/self/fd/") + QByteArray::number(fd); }

// A program: executable by someone, or an ELF binary (shared libraries too) or a script by its
// first bytes, whatever its mode says.
bool IsProgram(int fd, const Entry& e) {
  if (e.mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
  const int file = ::open(Self(fd).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return false;
  char head[4] = {};
  const ssize_t n = ::read(file, head, sizeof head);
  ::close(file);
  static constexpr char kElf[4] = {0x7F, 'E', 'L', 'F'};
  return (n >= 4 && std::memcmp(head, kElf, 4) == 0) || (n >= 2 && head[0] == '#' && head[1] == '!');
}

class Walk {
 public:
  explicit Walk(dev_t device) : device_(device) {}

  GrantReport report;

  // Grants on the entry open as `fd` (a folder handle or a path handle), reached as `path`.
  bool Grant(int fd, Kind kind, const QString& path) {
    const QByteArray self = Self(fd);
    acl_t access = acl_get_file(self.constData(), ACL_TYPE_ACCESS);
    if (!access) return Failed(path, errno);
    if (!GrantEveryEntry(access, kind) || acl_valid(access) != 0) {
      acl_free(access);
      return Failed(path, EINVAL);
    }
    if (acl_set_file(self.constData(), ACL_TYPE_ACCESS, access) != 0) {
      const int e = errno;
      acl_free(access);
      return Failed(path, e);
    }
    bool ok = true;
    if (kind == Kind::Folder) {
      acl_t def = acl_get_file(self.constData(), ACL_TYPE_DEFAULT);
      if (!def || acl_entries(def) <= 0) {
        if (def) acl_free(def);
        def = acl_dup(access);
      }
      if (!def || !GrantEveryEntry(def, Kind::Folder) || acl_valid(def) != 0 ||
          acl_set_file(self.constData(), ACL_TYPE_DEFAULT, def) != 0)
        ok = Failed(path, def ? errno : ENOMEM, QStringLiteral(" (default entries)"));
      if (def) acl_free(def);
    }
    acl_free(access);
    if (ok) ++(kind == Kind::Folder ? report.folders : kind == Kind::File ? report.files : report.programs);
    return ok;
  }

  // The folder open as `dirfd`, already granted: its entries, each once.
  void Entries(int dirfd, const QString& path) {
    bool holdsProgram = false;
    for (const std::string& name : Names(dirfd, path)) {
      const QString entry = path + QLatin1Char('/') + QString::fromLocal8Bit(name.c_str());
      Entry e;
      if (!StatEntry(dirfd, name.c_str(), 0, &e)) {
        Failed(entry, errno);
        continue;
      }
      // A program skipped below must not become replaceable through its folder either.
      holdsProgram = holdsProgram || (S_ISREG(e.mode) && (e.mode & (S_IXUSR | S_IXGRP | S_IXOTH)));
      if (Skipped(e, entry)) continue;
      const int flags = S_ISDIR(e.mode) ? O_RDONLY | O_DIRECTORY : O_PATH;
      const int fd = ::openat(dirfd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        Failed(entry, errno);
        continue;
      }
      Entry now;
      // What is changed must still be what was looked at: nothing swapped in meanwhile.
      if (!StatEntry(fd, "", AT_EMPTY_PATH, &now) || now.inode != e.inode || now.device != e.device ||
          (now.mode & S_IFMT) != (e.mode & S_IFMT)) {
        Failed(entry, EAGAIN);
      } else if (!Skipped(now, entry)) {
        const Kind kind = S_ISDIR(now.mode) ? Kind::Folder : IsProgram(fd, now) ? Kind::Program : Kind::File;
        holdsProgram = holdsProgram || kind == Kind::Program;
        Grant(fd, kind, entry);
        // A folder that could not be changed may still hold entries that can.
        if (kind == Kind::Folder) Entries(fd, entry);
      }
      ::close(fd);
    }
    if (holdsProgram) KeepPrograms(dirfd, path);
  }

 private:
  // Entries the walk leaves alone, each reported once.
  bool Skipped(const Entry& e, const QString& entry) {
    QString why;
    if (S_ISLNK(e.mode))
      why = QStringLiteral("a symbolic link, not followed");
    else if (!S_ISDIR(e.mode) && !S_ISREG(e.mode))
      why = QStringLiteral("not a file or folder");
    else if (e.device != device_ || e.mountRoot)
      why = QStringLiteral("another file system is mounted there; it was not entered");
    else if (!S_ISDIR(e.mode) && e.links > 1)
      why = QStringLiteral(
                "the file has %1 names (hard links), and another may lie outside the folder; it was left "
                "as it is")
                .arg(e.links);
    if (why.isEmpty()) return false;
    report.skipped << QStringLiteral("%1: %2").arg(entry, why);
    return true;
  }

  // A folder open to every user that holds programs: only the owner may replace or remove them.
  void KeepPrograms(int dirfd, const QString& path) {
    struct stat st {};
    if (::fstat(dirfd, &st) != 0) {
      Failed(path, errno, QStringLiteral(" (restricted deletion)"));
      return;
    }
    if (!(st.st_mode & S_ISVTX) && ::fchmod(dirfd, (st.st_mode & 07777) | S_ISVTX) != 0)
      Failed(path, errno, QStringLiteral(" (restricted deletion)"));
  }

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

  dev_t device_;
};

bool IsAtOrBelow(const QString& path, const QString& folder) {
  return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// The folders of the installation that may be opened with all they hold.
QStringList InstallationFolders() {
  QStringList candidates = RecordedInstallFolders();
  if (QCoreApplication::instance()) candidates << QCoreApplication::applicationDirPath();
  QStringList folders;
  for (const QString& c : candidates) {
    const QString folder = QFileInfo(c).canonicalFilePath();
    if (!folder.isEmpty() && FolderRefusal(folder).isEmpty() && HoldsProgram(folder)) folders << folder;
  }
  for (const QString& root : {ProductCacheRoot(), ProductWorkRoot()})
    if (const QString cache = QFileInfo(root).canonicalFilePath();
        !cache.isEmpty() && FolderRefusal(cache).isEmpty() && !folders.contains(cache))
      folders << cache;
  return folders;
}

// The homes that give the user folders of their own: not the root or a system folder.
QStringList OwnHomes() {
  QStringList homes;
  for (const QString& home : HomeFolders())
    if (!InSystemTree(home) && !homes.contains(home)) homes << home;
  return homes;
}

// Why the canonical `folder` lies outside the places that may be opened, or "" when it does not.
QString PlaceRefusal(const QString& folder) {
  for (const QString& base : InstallationFolders())
    if (IsAtOrBelow(folder, base)) return {};
  for (const QString& home : OwnHomes()) {
    if (!folder.startsWith(home + QLatin1Char('/'))) continue;
    const QStringList parts = folder.mid(home.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : parts)
      if (p.startsWith(QLatin1Char('.')))
        return QStringLiteral(
            "is inside a hidden folder of the home folder, where programs keep their settings "
            "and keys");
    return {};
  }
  return QStringLiteral(
      "is neither one of the user's own folders (inside the home folder) nor inside a Quorvel "
      "installation or its cache folder");
}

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
  if (const QString why = PlaceRefusal(canonical); !why.isEmpty()) return why;
  if (folder) *folder = canonical;
  return {};
}

GrantReport GrantTree(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  Entry root;
  if (fd < 0 || !StatEntry(fd, "", AT_EMPTY_PATH, &root)) {
    GrantReport report;
    report.failed << QStringLiteral("%1: %2").arg(folder, Reason(errno));
    if (fd >= 0) ::close(fd);
    return report;
  }
  Walk walk(root.device);
  walk.Grant(fd, Kind::Folder, folder);
  walk.Entries(fd, folder);
  ::close(fd);
  return walk.report;
}

}  // namespace qv::companions
