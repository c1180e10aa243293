// The interface pictures: our GIF writer reads back exactly, and every picture of the
// manifest is in the built application folder and loads.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include "GifWriter.h"

namespace {

TEST(GifWriter, ColoursAndTransparencyReadBack) {
  // Wider than one LZW run (254 codes) so the clear codes inside the data are exercised;
  // 210 colours, so the palette holds them all.
  QImage img(300, 7, QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      img.setPixel(x, y, x % 5 == 0 ? qRgba(0, 0, 0, 0) : qRgba((x % 30) * 8, y * 30, 200, 255));
  QTemporaryDir dir;
  const QString path = dir.path() + "/t.gif";
  QString error;
  ASSERT_TRUE(qv::tools::WriteGif(img, Qt::white, path, &error)) << error.toStdString();
  const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(back.size(), img.size());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      if (x % 5 == 0) {
        EXPECT_EQ(qAlpha(back.pixel(x, y)), 0) << x << "," << y;
      } else {
        EXPECT_EQ(back.pixel(x, y), img.pixel(x, y)) << x << "," << y;
      }
    }
}

TEST(Graphics, EveryManifestPictureIsInTheApplicationFolder) {
  QFile manifest(qEnvironmentVariable("QUORVEL_SOURCE_DIR") + "/resources/graphics/graphics.tsv");
  ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString folder = qEnvironmentVariable("QUORVEL_APP_TEMPLATE") + "/" + QUORVEL_GRAPHICS_FOLDER + "/";
  QTextStream in(&manifest);
  int count = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.trimmed().isEmpty() || line.startsWith('#') || line.startsWith('@')) continue;
    const QString name = line.section('\t', 0, 0);
    const QImage img(folder + name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    ++count;
  }
  EXPECT_GT(count, 40);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
