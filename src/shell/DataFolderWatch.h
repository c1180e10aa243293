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

// A file of the data folder that the address box lists: a database, named "*.mdb" in any case.
// Other files (notes, hidden markers such as ".keep") are not databases and are never listed.
bool IsDatabaseFileName(const QString& fileName);

// Entries to add: prefix + name for each database file of `dataFolder` whose entry is not yet
// among `items`, compared without case.
QStringList NewAddressEntries(const QStringList& items, const QString& prefix, const QString& dataFolder);

// Entries to remove, in list order: items that contain the prefix and whose file (the item
// with the prefix removed) no longer exists in `dataFolder`.
QStringList VanishedAddressEntries(const QStringList& items, const QString& prefix, const QString& dataFolder);

}  // namespace qv
