// The choice of another gallery folder, shared by the gallery window and the save dialog.
#pragma once

#include "core/State.h"
#include <QString>

class QWidget;

namespace qv::gallery {

// Asks for a folder starting at the gallery folder in use; a chosen folder becomes that folder
// (PrefsRef().sGalleryCustomFolder) and is returned. Empty when the user cancels.
QString ChooseGalleryFolder(QWidget* owner);

// The gallery's own "Presentations" folder under the application folder: where a gallery folder
// that is gone falls back to.
QString DefaultGalleryFolder();

// Tells the user in a box that the gallery folder `folder` cannot be found and how to choose
// another; `messageKey` says what cannot be done without it.
void TellGalleryFolderMissing(const QString& messageKey, const QString& folder, const QString& procedure);

}  // namespace qv::gallery
