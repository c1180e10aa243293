/*
 * Lets the user pick the gallery folder and stores the choice, builds the default folder's path,
 * and gives notice of a path that is not a folder.
 */
#include "gallery/GalleryFolder.h"

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/MessageKinds.h"
#include "core/State.h"
#include "gallery/GallerySettings.h"
#include "platform/error/Error.h"
#include "preferences/PreferenceChanges.h"
#include "ui/FolderBrowse.h"

namespace qv::gallery {

QString ChooseGalleryFolder(QWidget* owner) {
  const QString folder = BrowseForFolder(
      owner, GetStringOr(QStringLiteral("GALLERY LOCATE FOLDER"), QStringLiteral("Locate Gallery Folder")), QString(),
      PrefsRef().sGalleryCustomFolder);
  // A blank answer returns before the preference is written, so the former folder stays.
  if (folder.trimmed().isEmpty()) return QString();
  prefs::SetGalleryFolder(folder);
  return folder;
}

QString DefaultGalleryFolder() {
  // Joined as text only; whether the folder exists is not checked here.
  return App().sAppPath + QLatin1Char('/') + GallerySettingsRef().sGalleryFolder + QStringLiteral("/Presentations");
}

void TellGalleryFolderMissing(const QString& messageKey, const QString& folder, const QString& procedure) {
  Failure notice(Error(kErrPathNotFound, QStringLiteral("%1 is not a folder").arg(folder), procedure), procedure,
                 messageKey, msg::kExclamation);
  // The folder is passed as the argument for the message of `messageKey`.
  notice.args = {folder};
  TellNotice(notice);
}

}  // namespace qv::gallery
