// File-system helpers: normalisation, case-insensitive resolution, whole-file writes and copies.
#include "platform/fs/Fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/fs/PendingFile.h"

namespace qv::fs {

QString NormalizePath(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

QString ResolvePath(const QString& path) {
  const QString norm = NormalizePath(path);
  if (norm.isEmpty() || QFileInfo::exists(norm)) return norm;

  const bool absolute = norm.startsWith(QLatin1Char('/'));
  const QStringList parts = norm.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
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
  if (norm.endsWith(QLatin1Char('/')) && !current.endsWith(QLatin1Char('/'))) current += QLatin1Char('/');
  return current;
}

bool Exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(ResolvePath(path)); }

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo fi(ResolvePath(path));
  return fi.exists() && !fi.isDir();
}

bool DirExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo fi(ResolvePath(path));
  return fi.exists() && fi.isDir();
}

static void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

bool ReadFile(const QString& path, QByteArray* data, QString* error) {
  QFile f(ResolvePath(path));
  if (!f.open(QIODevice::ReadOnly)) {
    SetError(error, f.errorString());
    return false;
  }
  *data = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    SetError(error, f.errorString());
    return false;
  }
  return true;
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
  PendingFile pending(path);
  return pending.Create(error) && pending.Write(data, error) && pending.Commit(error);
}

bool CopyFile(const QString& from, const QString& to, bool overwrite, QString* error) {
  const QString src = ResolvePath(from);
  if (!QFileInfo(src).isFile()) {
    SetError(error, QStringLiteral("File not found: %1").arg(from));
    return false;
  }
  const QString dst = ResolvePath(to);
  if (!overwrite && QFileInfo::exists(dst)) {
    SetError(error, QStringLiteral("File already exists: %1").arg(to));
    return false;
  }
  QFile in(src);
  if (!in.open(QIODevice::ReadOnly)) {
    SetError(error, in.errorString());
    return false;
  }
  PendingFile out(dst);
  if (!out.Create(error)) return false;
  char buf[1 << 16];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) {
      SetError(error, in.errorString());
      return false;
    }
    if (n == 0) break;
    if (!out.Write(buf, n, error)) return false;
  }
  return overwrite ? out.Commit(error) : out.CommitNew(error);
}

bool RemoveFile(const QString& path, QString* error) {
  const QString p = ResolvePath(path);
  if (!QFileInfo::exists(p)) return true;
  QFile f(p);
  if (!f.remove()) {
    SetError(error, f.errorString());
    return false;
  }
  return true;
}

bool MakePath(const QString& path) { return QDir().mkpath(ResolvePath(path)); }

}  // namespace qv::fs
