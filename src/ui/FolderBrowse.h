// Picking a folder through the desktop's folder dialog, with a folder preselected.
#pragma once

#include <QString>

class QWidget;

namespace qv {

// Shows the folder dialog titled `title` starting at `startFolder`; with mode "FILES"
// (compared exactly) a file may be chosen too. Returns the chosen path, or an empty text when
// the user cancels. Answered through the responder under the key "BrowseForFolder".
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& mode, const QString& startFolder);

}  // namespace qv
