// File-system helpers: normalisation, case-insensitive resolution, whole-file writes and copies.
#include "platform/fs/Fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/fs/PendingFile.h"

namespace qv::fs {

// Changes separators only: "Maps\World.shp" becomes "Maps/World.shp", while case, ".." and doubled
// slashes stay as given.
QString NormalizePath(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

// Walks the path from the left and swaps each part that is missing on disk for the entry differing
// only in case: with "/data/maps/A.TXT" on disk, "/data/MAPS/a.txt" gives "/data/maps/A.TXT". When
// a part has no match, the normalised input comes back as typed, without the corrections made so
// far.
QString ResolvePath(const QString& path) {
  const QString norm = NormalizePath(path);
  // An exact match wins before a folder is listed, so of two names differing only in case the one
  // typed is taken.
  if (norm.isEmpty() || QFileInfo::exists(norm)) return norm;

  const bool absolute = norm.startsWith(QLatin1Char('/'));
  const QStringList parts = norm.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    // A relative path is looked up from the working directory, but the "." stays out of the
    // result.
    const QString base = current.isEmpty() ? QStringLiteral(".") : current;
    QString next =
        current.isEmpty() || current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part;
    if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(next)) {
      const QStringList entries =
          QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      bool found = false;
      for (const QString& e : entries) {
        if (e.compare(part, Qt::CaseInsensitive) == 0) {
          next = current.isEmpty() || current.endsWith(QLatin1Char('/')) ? current + e : current + QLatin1Char('/') + e;
          found = true;
          break;
        }
      }
      if (!found) return norm;
    }
    current = next;
  }
  // The split dropped a trailing slash, so it is put back.
  if (norm.endsWith(QLatin1Char('/')) && !current.endsWith(QLatin1Char('/'))) current += QLatin1Char('/');
  return current;
}

bool Exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(ResolvePath(path)); }

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo fi(ResolvePath(path));
  // Anything that exists and is no folder counts, a pipe or device included; CopyFile is stricter
  // and wants a regular file.
  return fi.exists() && !fi.isDir();
}

bool DirExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo fi(ResolvePath(path));
  return fi.exists() && fi.isDir();
}

// Accepts only a file whose canonical parent is the folder itself: "../a.txt", "sub/a.txt" or a
// link to a file elsewhere gives an empty string.
QString FileInFolder(const QString& folder, const QString& name) {
  const QString resolved = ResolvePath(NormalizePath(folder) + QLatin1Char('/') + name);
  if (!FileExists(resolved)) return {};
  const QFileInfo file(resolved);
  const QString dir = QFileInfo(ResolvePath(NormalizePath(folder))).canonicalFilePath();
  if (dir.isEmpty() || file.canonicalPath() != dir) return {};
  return file.absoluteFilePath();
}

// A file that could not be opened for reading: missing, not readable, or refused otherwise.
static long OpenFailureCode(const QString& path) {
  const QFileInfo info(path);
  // Tested first because isReadable is false for a missing file too.
  if (!info.exists()) return kErrFileNotFound;
  if (!info.isReadable()) return kErrPermissionDenied;
  return kErrPathFileAccess;
}

Result<QByteArray> ReadFile(const QString& path) {
  const QString resolved = ResolvePath(path);
  QFile f(resolved);
  if (!f.open(QIODevice::ReadOnly)) return Error(OpenFailureCode(resolved), f.errorString());
  QByteArray data = f.readAll();
  // A failed readAll can return an empty or partial array, so only the error state tells it from a
  // short file.
  if (f.error() != QFileDevice::NoError) return Error(kErrPathFileAccess, f.errorString());
  return data;
}

Error WriteFileAtomic(const QString& path, const QByteArray& data) {
  PendingFile pending(path);
  if (Error e = pending.Create(); !e.ok()) return e;
  if (Error e = pending.Write(data); !e.ok()) return e;
  return pending.Commit();
}

Error CopyFile(const QString& from, const QString& to, bool overwrite) {
  const QString src = ResolvePath(from);
  if (!QFileInfo(src).isFile()) return Error(kErrFileNotFound, QStringLiteral("File not found: %1").arg(from));
  const QString dst = ResolvePath(to);
  // This covers only the moment before the copy; the same choice picks CommitNew over Commit at
  // the end.
  if (!overwrite && QFileInfo::exists(dst))
    return Error(kErrFileAlreadyExists, QStringLiteral("File already exists: %1").arg(to));
  QFile in(src);
  if (!in.open(QIODevice::ReadOnly)) return Error(OpenFailureCode(src), in.errorString());
  PendingFile out(dst);
  if (Error e = out.Create(); !e.ok()) return e;
  // Copying in 64 KiB pieces keeps memory use constant: 150,000 bytes can go as 65,536, 65,536 and
  // 18,928.
  char buf[1 << 16];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) return Error(kErrPathFileAccess, in.errorString());
    if (n == 0) break;
    if (Error e = out.Write(buf, n); !e.ok()) return e;
  }
  return overwrite ? out.Commit() : out.CommitNew();
}

// A file already gone counts as success, so a repeated call does no harm.
Error RemoveFile(const QString& path) {
  const QString p = ResolvePath(path);
  if (!QFileInfo::exists(p)) return {};
  QFile f(p);
  if (!f.remove()) {
    // Removing a file takes write permission on its folder, so the folder decides which code is
    // reported.
    const QFileInfo folder(QFileInfo(p).absolutePath());
    return Error(folder.isWritable() ? kErrPathFileAccess : kErrPermissionDenied, f.errorString());
  }
  return {};
}

bool MakePath(const QString& path) { return QDir().mkpath(ResolvePath(path)); }

}  // namespace qv::fs
