// render-graphics: writes the interface pictures of the application folder from a manifest.
//
//   render-graphics <manifest.tsv> <svg folder> <icon theme folder> <out folder> [name=value ...]
//
// Each manifest line (tab-separated; "#" starts a comment) names one output file and how to
// make it:
//   <file>  theme  <path under the icon theme>  <width>x<height>  <effect>
//   <file>  svg    <file of the svg folder>     <width>x<height>  <effect>
//   <file>  step   <label, sizing the tab>      <state: normal, hover, down>
// Effects: normal, disabled (grey and faded), hover (lighter), down (darker, shifted by one
// pixel), tint=#rrggbb (a one-colour symbolic icon in that colour). The file's extension chooses the format: .gif (one
// transparent colour), .jpg (on white), .ico, .png. "name=value" arguments rename outputs whose manifest name is
// "@name" (the names the settings file gives, such as the banner and the icon). A file name may
// hold a subfolder of the out folder ("Flash/Images/Globe.png").
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

#include "GifWriter.h"

namespace {

QSize ParseSize(const QString& s) {
  const QStringList wh = s.split('x');
  return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

QImage RenderSvg(const QByteArray& svg, QSize size) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QSvgRenderer r(svg);
  if (!r.isValid()) return {};
  QPainter p(&img);
  r.render(&p, QRectF(QPointF(0, 0), size));
  return img;
}

QImage LoadSource(const QString& file, QSize size) {
  if (file.endsWith(".svg", Qt::CaseInsensitive)) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return RenderSvg(f.readAll(), size);
  }
  QImage img(file);
  if (img.isNull()) return {};
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
      .scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage ApplyEffect(QImage img, const QString& effect) {
  img = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      int r = qRed(c), g = qGreen(c), b = qBlue(c), a = qAlpha(c);
      if (effect.startsWith("tint=")) {
        // Symbolic icons are one dark colour: give them the manifest's colour, keep the shape.
        const QColor t(effect.mid(5));
        r = t.red();
        g = t.green();
        b = t.blue();
      } else if (effect == "disabled") {
        const int grey = qGray(c);
        r = g = b = 128 + grey / 3;
        a = a * 2 / 3;
      } else if (effect == "hover") {
        r += (255 - r) / 4;
        g += (255 - g) / 4;
        b += (255 - b) / 4;
      } else if (effect == "down") {
        r = r * 3 / 4;
        g = g * 3 / 4;
        b = b * 3 / 4;
      }
      line[x] = qRgba(r, g, b, a);
    }
  }
  if (effect == "down") {
    QImage shifted(img.size(), QImage::Format_ARGB32);
    shifted.fill(Qt::transparent);
    QPainter p(&shifted);
    p.drawImage(1, 1, img);
    return shifted;
  }
  return img;
}

// A step button: a rounded tab 26 pixels high, as wide as the step's name in a 13-pixel bold
// face. The name itself is not drawn: the program draws it over the tab in the interface font.
QImage StepButton(const QString& label, const QString& state) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(13);
  font.setBold(true);
  const int width = qCeil(QFontMetricsF(font).horizontalAdvance(label)) + 28;
  const QString fill = state == "down" ? "#1c71d8" : state == "hover" ? "#cfe3fb" : "#f4f6f8";
  const QString stroke = state == "down" ? "#1a5fb4" : "#8d99a6";
  const QString svg =
      QStringLiteral(
          "<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='26'>"
          "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
          "<stop offset='0' stop-color='#ffffff' stop-opacity='0.55'/><stop offset='1' stop-color='#ffffff' stop-opacity='0'/>"
          "</linearGradient></defs>"
          "<rect x='0.5' y='0.5' width='%2' height='25' rx='5' fill='%3' stroke='%4'/>"
          "<rect x='1.5' y='1.5' width='%5' height='11' rx='4' fill='url(#g)'/>"
          "</svg>")
          .arg(width)
          .arg(width - 1)
          .arg(fill, stroke)
          .arg(width - 3);
  return RenderSvg(svg.toUtf8(), QSize(width, 26));
}

bool Write(const QImage& img, const QString& path, QString* error) {
  QDir().mkpath(QFileInfo(path).absolutePath());  // a manifest name may hold a subfolder
  const QString ext = QFileInfo(path).suffix().toLower();
  // Toolbar and status-bar pictures stand on the window colour.
  if (ext == "gif") return qv::tools::WriteGif(img, QColor(0xef, 0xef, 0xef), path, error);
  QImage out = img;
  if (ext == "jpg" || ext == "jpeg") {
    out = QImage(img.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, img);
  }
  if (!out.save(path, nullptr, 92)) {
    if (error) *error = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5) {
    std::fprintf(stderr,
                 "usage: render-graphics <manifest> <svg folder> <theme folder> <out folder> [name=value ...]\n");
    return 2;
  }
  const QString svgDir = args[2], themeDir = args[3], outDir = args[4];
  QHash<QString, QString> renames;
  for (int i = 5; i < args.size(); ++i) {
    const qsizetype eq = args[i].indexOf('=');
    if (eq > 0) renames.insert(args[i].left(eq), args[i].mid(eq + 1));
  }
  QFile manifest(args[1]);
  if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "render-graphics: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  QDir().mkpath(outDir);
  int failures = 0;
  QTextStream in(&manifest);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.trimmed().isEmpty() || line.trimmed().startsWith('#')) continue;
    const QStringList f = line.split('\t');
    if (f.size() < 3) continue;
    QString name = f[0];
    if (name.startsWith('@')) {
      name = renames.value(name.mid(1));
      if (name.isEmpty()) continue;  // the settings name no such picture
    }
    QImage img;
    if (f[1] == "step") {
      img = StepButton(f[2], f.value(3, "normal"));
    } else {
      const QString src = (f[1] == "theme" ? themeDir : svgDir) + "/" + f[2];
      img = LoadSource(src, ParseSize(f.value(3)));
      if (!img.isNull()) img = ApplyEffect(img, f.value(4, "normal"));
    }
    QString error;
    if (img.isNull()) {
      std::fprintf(stderr, "render-graphics: no picture for %s\n", qPrintable(name));
      ++failures;
    } else if (!Write(img, outDir + "/" + name, &error)) {
      std::fprintf(stderr, "render-graphics: %s\n", qPrintable(error));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
