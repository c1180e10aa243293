// The address box's mirror of the data folder, as the main window's one-second timer keeps it.
//
// Entries of data-folder files are the local address prefix followed by the file name; other
// entries (full paths of databases elsewhere) are never touched. A file whose entry is already
// listed in another case is not listed twice, and an entry stays while a file of its name
// exists in any case.
#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The address form's prefix: caption "://" product " " version "/".
QString LocalAddressPrefix(const QString& caption, const QString& product, const QString& version);

// Entries to add: prefix + name for each file of `dataFolder` (every file, whatever its
// extension) whose entry is not yet among `items`, compared without case.
QStringList NewAddressEntries(const QStringList& items, const QString& prefix, const QString& dataFolder);

// Entries to remove, in list order: items that contain the prefix and whose file (the item
// with the prefix removed) no longer exists in `dataFolder`.
QStringList VanishedAddressEntries(const QStringList& items, const QString& prefix, const QString& dataFolder);

}  // namespace qv
