// Writes the seeds of the slide reader's target into the folder given: a presentation of two
// picture slides as an archive and as a part list (the target's other input form).
#include "SheetTestSupport.h"

#include "platform/slides/Presentation.h"

#include <QDir>
#include <QFile>
#include <QImage>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  qv::sheet::test::EnsureGuiApp();
  auto p = qv::slides::Presentation::New();
  for (const QColor& c : {QColor(Qt::red), QColor(Qt::blue)}) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(c);
    if (!p->AppendPictureSlide(image).ok()) return 1;
  }
  const auto zip = p->ToData();
  if (!zip.ok()) return 1;
  QByteArray list;
  for (const auto& [name, bytes] : qv::sheet::test::ZipParts(zip.value())) list += name.toUtf8() + '\0' + bytes + '\0';
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (const auto& [name, bytes] :
       {std::pair{QStringLiteral("deck.pptx"), zip.value()}, {QStringLiteral("deck.parts"), list}}) {
    QFile f(out.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
  }
  return 0;
}
