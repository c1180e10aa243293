// Checks that keep a name or path from the command line or a record away from folders that
// are not the product's: the root, the home folder and the folders that hold it, the top-level
// and system folders, and the user's standard folders (desktop, documents, settings, data,
// cache, ...). A companion program removes or opens up a whole folder tree only after these.
#pragma once

#include <QString>

namespace qv::companions {

// Why `path` may not be treated as a whole, or "" when it may. `path` must be absolute and
// canonical (symbolic links resolved, no "." or ".." parts); anything else is refused too.
QString FolderRefusal(const QString& path);

// Why `name` cannot be a product name that is used in folder, key and file names, or "" when
// it can: empty, ".", "..", a path separator ("/" or "\"), ".." inside, or a control character.
QString NameRefusal(const QString& name);

// The home folder as the environment gives it and as the account database records it,
// canonical.
QStringList HomeFolders();
// Whether the absolute `path` is the root or lies in one of the system's top-level trees
// (/bin, /etc, /usr, /var, ...).
bool InSystemTree(const QString& path);

// The folder as the program will treat it: absolute and canonical, or "" when it does not
// exist. `*link` tells whether the path itself (its last part) is a symbolic link.
QString CanonicalFolder(const QString& path, bool* link);

}  // namespace qv::companions
