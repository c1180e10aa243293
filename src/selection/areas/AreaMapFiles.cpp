#include "selection/areas/AreaMapFiles.h"

#include "platform/fs/Fs.h"
#include "maps/layers/MapWorkingCopy.h"

namespace qv::areas {

bool IsPlainMapFileName(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..")) return false;
  return !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) && !n.contains(QLatin1Char(':')) &&
         !n.contains(QChar(0));
}

Result<QString> MapFileToLoad(const QString& mapFile, const QString& mapsFolder, bool workingCopy) {
  const QString f = mapFile.trimmed();
  if (!IsPlainMapFileName(f))
    return Error(kErrInvalidArgument,
                 f.isEmpty() ? QStringLiteral("no map file") : QStringLiteral("not a plain file name: ") + f);
  // Many databases store the name without its extension: the shapefile of that name is meant.
  const bool hasShp = f.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive);
  const QString named = hasShp ? f : f + QStringLiteral(".shp");
  const QString source = fs::FileInFolder(mapsFolder, named);
  if (source.isEmpty())
    return Error(kErrFileNotFound, QStringLiteral("no map file ") + f + QStringLiteral(" in ") + mapsFolder);
  if (!workingCopy) return source;
  // Marked files: readable copies in the work folder, named by the upper-case base name.
  return MakeMapWorkingCopy(source, named.left(named.size() - 4).toUpper());
}

}  // namespace qv::areas
