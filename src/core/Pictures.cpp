#include "core/Pictures.h"

#include <QHash>

#include "core/State.h"
#include "platform/fs/Fs.h"

namespace qv {

QString PicturePath(const QString& fileName) {
  const AppState& a = App();
  return fs::ResolvePath(a.sAppPath + QLatin1Char('/') + a.sCommonGraphicsFolder + QLatin1Char('/') + fileName);
}

QPixmap LoadPicture(const QString& fileName) {
  static QHash<QString, QPixmap> cache;
  if (fileName.isEmpty()) return {};
  const QString path = PicturePath(fileName);
  auto it = cache.constFind(path);
  if (it != cache.constEnd()) return *it;
  QPixmap pm;
  if (fs::FileExists(path)) pm.load(path);
  if (!pm.isNull()) cache.insert(path, pm);
  return pm;
}

}  // namespace qv
