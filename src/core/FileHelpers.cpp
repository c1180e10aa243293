// File and folder helpers over platform/fs.
#include "core/FileHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/fs/Fs.h"

namespace qv {

bool CopyFile(const QString& from, const QString& to) { return fs::CopyFile(from, to, true).ok(); }

bool DeleteFile(const QString& path) { return fs::FileExists(path) && fs::RemoveFile(path).ok(); }

bool CreateDirectory(const QString& path) {
  const QString p = fs::ResolvePath(path);
  if (p.isEmpty() || QFileInfo::exists(p)) return false;
  return QDir().mkdir(p);
}

void DeleteFolderIfExists(const QString& path) {
  if (!fs::DirExists(path)) return;
  const QString p = fs::ResolvePath(path);
  QDir(p).removeRecursively();
  if (QFileInfo::exists(p)) {
    // A read-only folder stopped the removal: forced, so make everything writable and go again.
    QDirIterator::IteratorFlags flags = QDirIterator::Subdirectories;
    QDirIterator it(p, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, flags);
    while (it.hasNext()) QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(p).removeRecursively();
  }
}

}  // namespace qv
