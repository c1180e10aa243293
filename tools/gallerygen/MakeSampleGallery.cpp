// make-sample-gallery <folder>: writes the sample gallery items into the folder.
#include <QGuiApplication>

#include <cstdio>

#include "SampleGallery.h"

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is being constructed, so this has to
  // be set first; the tool then runs on machines without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample-gallery <folder>\n");
    return 2;
  }
  QString error;
  if (!qv::samples::WriteSampleGallery(QString::fromLocal8Bit(argv[1]), &error)) {
    std::fprintf(stderr, "make-sample-gallery: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
