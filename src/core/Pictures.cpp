/*
 * Builds a picture's path in the graphics folder, loads the picture on first request and keeps it
 * in a cache keyed by that path.
 */
#include "core/Pictures.h"

#include <QHash>

#include "core/State.h"
#include "platform/fs/Fs.h"

namespace qv {

namespace {
// The pictures loaded so far, by resolved path; ResetApp empties it.
struct LoadedPictures {
  QHash<QString, QPixmap> byPath;
};
}  // namespace

QString PicturePath(const QString& fileName) {
  const AppState& a = App();
  return fs::ResolvePath(a.sAppPath + QLatin1Char('/') + SettingsRef().sCommonGraphicsFolder + QLatin1Char('/') +
                         fileName);
}

QPixmap LoadPicture(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  const QString path = PicturePath(fileName);
  QHash<QString, QPixmap>& cache = OwnedState<LoadedPictures>().byPath;
  auto it = cache.constFind(path);
  if (it != cache.constEnd()) return *it;
  QPixmap pm;
  if (fs::FileExists(path)) pm.load(path);
  // A failed load is not kept, so a picture that turns up later is found at the next request.
  if (!pm.isNull()) cache.insert(path, pm);
  return pm;
}

}  // namespace qv
