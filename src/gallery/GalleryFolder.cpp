#include "gallery/GalleryFolder.h"

#include "core/Language.h"
#include "core/State.h"
#include "preferences/PreferenceChanges.h"
#include "ui/FolderBrowse.h"

namespace qv::gallery {

QString ChooseGalleryFolder(QWidget* owner) {
  const QString folder = BrowseForFolder(
      owner, GetStringOr(QStringLiteral("GALLERY LOCATE FOLDER"), QStringLiteral("Locate Gallery Folder")), QString(),
      PrefsRef().sGalleryCustomFolder);
  if (folder.trimmed().isEmpty()) return QString();
  prefs::SetGalleryFolder(folder);
  return folder;
}

}  // namespace qv::gallery
