/*
 * Works out the differences between the address box's entries and the files on disk, leaving the
 * lists passed in unchanged for the caller to update.
 */
#include "shell/DataFolderWatch.h"

#include <QDir>

#include "platform/fs/Fs.h"

namespace qv {

QString LocalAddressPrefix(const QString& caption, const QString& product, const QString& version) {
  return caption + QStringLiteral("://") + product + QLatin1Char(' ') + version + QLatin1Char('/');
}

bool IsDatabaseFileName(const QString& fileName) {
  // The size test refuses a file named just ".mdb".
  return fileName.size() > 4 && fileName.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive);
}

QStringList NewAddressEntries(const QStringList& items, const QString& prefix, const QString& dataFolder) {
  QStringList added;
  const QString folder = fs::ResolvePath(dataFolder);
  // Sorted by name so the list grows in a stable order whatever the file system returns.
  const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : files) {
    if (!IsDatabaseFileName(name)) continue;
    const QString entry = prefix + name;
    const auto same = [&](const QString& item) { return item.compare(entry, Qt::CaseInsensitive) == 0; };
    // Checking `added` too keeps out a second file whose name differs only in case, such as A.mdb
    // beside a.mdb.
    if (std::none_of(items.begin(), items.end(), same) && std::none_of(added.begin(), added.end(), same))
      added << entry;
  }
  return added;
}

QStringList VanishedAddressEntries(const QStringList& items, const QString& prefix, const QString& dataFolder) {
  QStringList gone;
  // Every string contains the empty string, so without this return the full paths of databases
  // elsewhere would be tested as data-folder names.
  if (prefix.isEmpty()) return gone;
  for (const QString& item : items) {
    if (!item.contains(prefix)) continue;
    QString name = item;
    name.remove(prefix);
    if (name.isEmpty() || !fs::FileExists(dataFolder + QLatin1Char('/') + name)) gone << item;
  }
  return gone;
}

}  // namespace qv
