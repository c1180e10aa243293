// Removing a folder tree without ever leaving it.
//
// The tree is walked through open folder handles (openat, unlinkat), so a symbolic link inside
// is removed as a link and never followed, and a folder swapped for a link during the walk is
// not entered. Read-only files go (removing a file needs the right to change its folder, which
// the owner of a read-only folder is given back first); a folder on another file system (a
// mount inside the tree) is neither entered nor removed. Every entry that cannot be removed is
// reported with its path and the reason.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::companions {

// Removes `folder` (absolute) with everything in it. False when anything stayed; `failures`
// then names each entry that stayed and why. A `folder` that is itself a symbolic link is
// refused: the caller decides what a link means.
bool RemoveTree(const QString& folder, QStringList* failures);

}  // namespace qv::companions
