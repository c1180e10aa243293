#include "selection/areas/AreaMapFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"

namespace qv::areas {

bool IsPlainMapFileName(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..")) return false;
  return !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) && !n.contains(QLatin1Char(':')) &&
         !n.contains(QChar(0));
}

namespace {

// The file `name` of `folder`, matched without case, when it lies in that very folder.
QString FileInFolder(const QString& folder, const QString& name) {
  const QString resolved = fs::ResolvePath(folder + QLatin1Char('/') + name);
  if (!fs::FileExists(resolved)) return {};
  const QFileInfo file(resolved);
  const QString dir = QFileInfo(fs::ResolvePath(folder)).canonicalFilePath();
  if (dir.isEmpty() || file.canonicalPath() != dir) return {};
  return file.absoluteFilePath();
}

}  // namespace

Result<QString> MapFileToLoad(const QString& mapFile, const QString& mapsFolder, const QString& workFolder) {
  const QString f = mapFile.trimmed();
  if (!IsPlainMapFileName(f))
    return Error(kErrInvalidArgument,
                 f.isEmpty() ? QStringLiteral("no map file") : QStringLiteral("not a plain file name: ") + f);
  // Many databases store the name without its extension: the shapefile of that name is meant.
  const bool hasShp = f.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive);
  const QString named = hasShp ? f : f + QStringLiteral(".shp");
  const QString source = FileInFolder(mapsFolder, named);
  if (source.isEmpty())
    return Error(kErrFileNotFound, QStringLiteral("no map file ") + f + QStringLiteral(" in ") + mapsFolder);
  if (workFolder.isEmpty()) return source;
  // Marked files: readable copies in the work folder, named by the upper-case base name.
  const QString base = named.left(named.size() - 4).toUpper();
  fs::MakePath(workFolder);
  for (const char* ext : {".SHP", ".Shx", ".Dbf"}) {
    const QString from = FileInFolder(mapsFolder, base + QString::fromLatin1(ext));
    const QString to = QDir(workFolder).filePath(base + QString::fromLatin1(ext));
    const QString cannotCopy = QStringLiteral("cannot copy ") + base + QString::fromLatin1(ext);
    if (from.isEmpty()) return Error(kErrFileNotFound, cannotCopy);
    if (const Error copied = fs::CopyFile(from, to, true); !copied.ok())
      return Error(copied.code, copied.description.isEmpty() ? cannotCopy : copied.description);
  }
  const QString shp = QDir(workFolder).filePath(base + QStringLiteral(".SHP"));
  UnmarkShapefile(shp);
  return shp;
}

bool UnmarkShapefile(const QString& shpPath) {
  Result<QByteArray> read = fs::ReadFile(shpPath);
  if (!read.ok() || read.value().size() < 8) return false;
  QByteArray& data = read.value();
  const qint32 code = qFromLittleEndian<qint32>(data.constData());
  const qint32 second = qFromLittleEndian<qint32>(data.constData() + 4);
  if (second != 1 || code >= 0) return false;
  qToLittleEndian<qint32>(-code, data.data());
  return fs::WriteFileAtomic(shpPath, data).ok();
}

}  // namespace qv::areas
