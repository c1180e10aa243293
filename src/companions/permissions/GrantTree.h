// Granting access to every user on a folder tree, with POSIX ACLs.
//
// Every folder and file of the tree is treated once. Every entry of its ACL (the owner, the
// owning group, named users and groups, the mask and all other users) gets the access, so each
// user really has it, whichever entry the system applies to that user:
// - folders get read, write and enter, and a default ACL (their own, or a copy of the access
//   ACL) granting the same, so what is created in them later is open to every user too;
// - data files get read and write;
// - programs get read and run, never write: a file is a program when any of its execute bits is
//   set or it starts as an ELF binary ("\x7F" "ELF", which shared libraries are too) or a script
//   ("#!"). A folder that holds a program also gets the restricted-deletion (sticky) bit, so that
//   no one but its owner can replace or remove what is in it.
// Nothing is taken away from any entry.
//
// The walk stays inside the tree: it goes through open folder handles and never follows a
// symbolic link (links are neither followed nor changed); it does not enter another file system
// or a mount point (a bind mount of the same file system included); it skips a file with more
// than one name (a hard link), since another of its names may lie outside the tree; and it skips
// special files (devices, pipes, sockets). Each entry skipped is reported with its path and
// why, each entry that cannot be read or changed with the reason, and the walk goes on.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::companions {

struct GrantReport {
  int folders = 0;      // folders granted read, write and enter
  int files = 0;        // data files granted read and write
  int programs = 0;     // programs granted read and run
  QStringList skipped;  // links, hard-linked files, mount points and special files, left alone
  QStringList failed;   // entries that could not be read or changed, with the reason
};

// Why `path` (as given on the command line) cannot be walked, or "" when it can; `*folder` is
// then its canonical form. Refused: not a full path, missing, not a folder, a symbolic link,
// every folder FolderChecks refuses (root, home and what holds it, system folders, ...), and
// every folder that lies neither among the user's own folders (inside the home folder, outside
// its hidden folders, where programs keep their settings and keys) nor inside a folder of the
// installation: a recorded installation folder or the folder of this program, each only when it
// holds the program Quorvel, or the roots of the product's cache and work folders.
QString GrantRefusal(const QString& path, QString* folder);

// Walks the canonical `folder` and grants as above.
GrantReport GrantTree(const QString& folder);

}  // namespace qv::companions
