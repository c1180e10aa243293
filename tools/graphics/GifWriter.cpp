#include "GifWriter.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <vector>

namespace qv::tools {

namespace {

// Packs variable-width codes, least significant bit first, into 255-byte sub-blocks.
class CodeStream {
 public:
  void Put(int code, int width) {
    acc_ |= static_cast<quint32>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<char>(acc_ & 0xff));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  QByteArray Finish() {
    if (bits_ > 0) bytes_.push_back(static_cast<char>(acc_ & 0xff));
    QByteArray out;
    for (qsizetype i = 0; i < bytes_.size(); i += 255) {
      const qsizetype n = qMin<qsizetype>(255, bytes_.size() - i);
      out.append(static_cast<char>(n));
      out.append(bytes_.constData() + i, n);
    }
    out.append('\0');
    return out;
  }

 private:
  QByteArray bytes_;
  quint32 acc_ = 0;
  int bits_ = 0;
};

void Put16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xff));
  b.append(static_cast<char>((v >> 8) & 0xff));
}

}  // namespace

bool WriteGif(const QImage& source, QColor matte, const QString& path, QString* error) {
  // GIF knows only fully transparent pixels: soft edges are blended onto the colour the
  // picture will stand on, and nearly clear pixels become transparent. Index 0 is
  // transparent; the picture's own colours follow, at most 255 of them.
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  QImage opaque(argb.size(), QImage::Format_RGB32);
  opaque.fill(matte);
  {
    QPainter p(&opaque);
    p.drawImage(0, 0, argb);
  }
  QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  QList<QRgb> table = indexed.colorTable();
  if (table.size() > 255) {
    indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    table = indexed.colorTable();
  }
  table.resize(qMin<qsizetype>(table.size(), 255));

  const int w = argb.width(), h = argb.height();
  std::vector<quint8> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    const uchar* ix = indexed.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int i = ix[x];
      pixels[static_cast<size_t>(y) * w + x] = qAlpha(a[x]) < 48 || i >= 255 ? 0 : static_cast<quint8>(i + 1);
    }
  }

  QByteArray out("GIF89a");
  Put16(out, w);
  Put16(out, h);
  out.append(static_cast<char>(0xF7));  // global table of 256 entries, 8 bits a colour
  out.append('\0');
  out.append('\0');
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i == 0 || i - 1 >= table.size() ? qRgb(255, 255, 255) : table[i - 1];
    out.append(static_cast<char>(qRed(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qBlue(c)));
  }
  // Graphic control extension: colour 0 is transparent.
  out.append("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);
  out.append(',');
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, w);
  Put16(out, h);
  out.append('\0');
  out.append(static_cast<char>(8));  // minimum code size

  const int clear = 256, end = 257;
  CodeStream codes;
  int sinceClear = 0;
  codes.Put(clear, 9);
  for (quint8 p : pixels) {
    if (sinceClear == 254) {
      codes.Put(clear, 9);
      sinceClear = 0;
    }
    codes.Put(p, 9);
    ++sinceClear;
  }
  codes.Put(end, 9);
  out.append(codes.Finish());
  out.append(';');

  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

}  // namespace qv::tools
