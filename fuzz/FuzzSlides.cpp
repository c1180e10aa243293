// The slide reader with the slide writer behind it. An input is either a zip archive ("PK...")
// or, so that the fuzzer works on the XML rather than on compressed bytes, a list of parts
// "name\0content\0name\0content..." made into an archive here. A presentation read is listed
// slide by slide, takes one picture slide and is saved; what was saved must open again with
// every slide, or the run stops as a finding.
#include "SheetTestSupport.h"

#include "platform/slides/Presentation.h"

#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using qv::slides::Presentation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!bytes.startsWith("PK")) {
    const QList<QByteArray> fields = bytes.split('\0');
    QList<QPair<QString, QByteArray>> parts;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) parts.push_back({QString::fromUtf8(fields[i]), fields[i + 1]});
    bytes = qv::sheet::test::MakeZip(parts, true);
  }
  qv::slides::PptxLimits limits;  // smaller than a file's, so that each run stays quick
  limits.maxBytes = 16 * 1024 * 1024;
  limits.maxParts = 2'000;
  limits.maxSlides = 200;
  auto opened = Presentation::OpenData(bytes, limits);
  if (!opened.ok()) return 0;
  auto p = std::move(opened).value();
  for (const auto& slide : p->Slides())
    for (const auto& picture : slide.pictures) (void)picture.box.isValid();
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  if (!p->AppendPictureSlide(image).ok()) return 0;
  const int slides = p->SlideCount();
  if (!p->Save(dir.filePath(QStringLiteral("deck.pptx"))).ok()) return 0;
  const auto again = Presentation::Open(dir.filePath(QStringLiteral("deck.pptx")));
  if (!again.ok() || again.value()->SlideCount() != slides) std::abort();
  return 0;
}
