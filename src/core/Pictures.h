// Interface pictures: files of the graphics folder (setting "Common Graphics Folder" under
// the application folder), loaded by file name.
#pragma once

#include <QPixmap>
#include <QString>

namespace qv {

// The path of picture `fileName` of the graphics folder, resolved without case.
QString PicturePath(const QString& fileName);
// The picture, or a null pixmap when the file is missing or unreadable. Loaded pictures are
// kept, so hover and pressed pictures cost nothing after their first use.
QPixmap LoadPicture(const QString& fileName);

}  // namespace qv
