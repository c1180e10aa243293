// The PNG encoder for sheet pictures over libpng (see Png.h for the choices).
#include "platform/sheet/Png.h"

#include <png.h>

#include <QBuffer>
#include <QColorSpace>

#include <csetjmp>
#include <vector>

namespace qv::sheet {

namespace {

// libpng hands over the file in pieces; the io pointer is the QByteArray that Encode registered.
void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes go to memory, so there is nothing to flush. With a null function libpng would use its
// default, which takes the io pointer for a FILE.
void Flush(png_structp) {}

// Everything that libpng may leave by a long jump lives in the caller: this frame holds no
// object with a destructor.
bool Encode(png_structp png, png_infop info, QByteArray* out, const QImage& pixels, bool alpha, int dpmX, int dpmY,
            const png_bytep* rows) {
  // An error in any libpng call below jumps back here, and setjmp then returns non-zero.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, Append, Flush);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, png_uint_32(pixels.width()), png_uint_32(pixels.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  // The resolution must be set before png_write_info, which writes it. An image without one gets
  // no pHYs chunk.
  if (dpmX > 0 && dpmY > 0) png_set_pHYs(png, info, png_uint_32(dpmX), png_uint_32(dpmY), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, info);
  return true;
}

bool Opaque(const QImage& image) {
  if (!image.hasAlphaChannel()) return true;
  // Both formats keep alpha in the same byte of a QRgb, so either is read directly; premultiplying
  // does not change alpha.
  const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) != 255) return false;
  }
  return true;
}

QByteArray QtPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return bytes;
}

}  // namespace

QByteArray PngBytes(const QImage& image) {
  if (image.isNull()) return {};
  if (image.colorSpace().isValid() || !image.textKeys().isEmpty()) return QtPng(image);
  const bool alpha = !Opaque(image);
  // These formats store their bytes in the order R, G, B and A, as PNG does, so Encode needs no
  // libpng transformation.
  const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (pixels.isNull()) return {};
  std::vector<png_bytep> rows(size_t(pixels.height()));
  // The rows point into `pixels`, which must live until Encode returns. Each address is asked for
  // because QImage pads its lines to 4 bytes: an RGB line of 3 pixels takes 12 bytes, not 9.
  for (int y = 0; y < pixels.height(); ++y) rows[size_t(y)] = const_cast<png_bytep>(pixels.constScanLine(y));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  QByteArray out;
  const bool ok =
      info && Encode(png, info, &out, pixels, alpha, image.dotsPerMeterX(), image.dotsPerMeterY(), rows.data());
  // Reached on failure too. It accepts a null png, and a missing info is passed as null.
  png_destroy_write_struct(&png, info ? &info : nullptr);
  // After a failure `out` may hold part of a file, so it is dropped.
  return ok ? out : QByteArray();
}

}  // namespace qv::sheet
