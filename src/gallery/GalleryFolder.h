// The choice of another gallery folder, shared by the gallery window and the save dialog.
#pragma once

#include "core/State.h"
#include <QString>

class QWidget;

namespace qv::gallery {

// Asks for a folder starting at the gallery folder in use; a chosen folder becomes that folder
// (PrefsRef().sGalleryCustomFolder) and is returned. Empty when the user cancels.
QString ChooseGalleryFolder(QWidget* owner);

}  // namespace qv::gallery
