// Writes a picture as a GIF file (GIF89a, one frame, one transparent colour).
//
// Qt reads GIF but cannot write it. The encoder keeps the LZW code width at 9 bits by sending
// a clear code every 254 pixels: files are larger than a full LZW coder would make, which does
// not matter for icons, and every reader decodes them.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace qv::tools {

// `matte` is the colour the picture stands on; soft edges are blended onto it.
bool WriteGif(const QImage& image, QColor matte, const QString& path, QString* error);

}  // namespace qv::tools
