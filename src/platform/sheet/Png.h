// The PNG bytes of a picture placed on a sheet.
//
// Pictures are mostly map pictures and legend swatches: large flat areas with antialiased
// edges. Such images compress best and fastest without row filters at a low deflate level, so a
// picture is written that way, with its resolution, as RGB when every pixel is opaque and as
// straight (not premultiplied) RGBA otherwise; reading it back gives the same pixels. A picture
// that carries a colour space or text keys is written by Qt's writer, which keeps them.
#pragma once

#include <QByteArray>
#include <QImage>

namespace qv::sheet {

// Empty for a null image or when the encoder fails.
QByteArray PngBytes(const QImage& image);

}  // namespace qv::sheet
