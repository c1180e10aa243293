// Granting read and write to all users on a folder tree, with POSIX ACLs.
//
// Every folder and file of the tree is treated once: the entry for all other users ("other")
// gets read and write, plus execute on folders and on files that some user may already execute;
// a folder also gets a default ACL (its own, or a copy of its access ACL) whose "other" entry
// has read, write and execute, so what is created in it later is open to all users too. The
// owner's, the group's, named users' and groups' entries and the mask stay as they are.
//
// The walk goes through open folder handles and never follows a symbolic link (links are
// neither followed nor changed); special files (devices, pipes, sockets) are skipped. Each
// entry that cannot be read or changed is reported with its path and the reason, and the walk
// goes on.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::companions {

struct GrantReport {
  int folders = 0;      // folders granted
  int files = 0;        // files granted
  QStringList skipped;  // links and special files, left alone
  QStringList failed;   // entries that could not be read or changed, with the reason
};

// Why `path` (as given on the command line) cannot be walked, or "" when it can; `*folder` is
// then its canonical form. Refused: not a full path, missing, not a folder, a symbolic link,
// and every folder FolderChecks refuses (root, home and what holds it, system folders, ...).
QString GrantRefusal(const QString& path, QString* folder);

// Walks the canonical `folder` and grants as above.
GrantReport GrantTree(const QString& folder);

}  // namespace qv::companions
