// Writes the seeds of the workbook reader's target into the folder given: the tests' feature
// workbook as an archive and as a part list (the target's other input form).
#include "SheetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qv::sheet;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  test::EnsureGuiApp();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Feature.xlsx"));
  if (!test::FeatureWorkbook()->SaveAs(path).ok()) return 1;
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return 1;
  const QByteArray zip = in.readAll();
  QByteArray list;
  for (const auto& [name, bytes] : test::ZipParts(zip)) list += name.toUtf8() + '\0' + bytes + '\0';
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (const auto& [name, bytes] :
       {std::pair{QStringLiteral("feature.xlsx"), zip}, {QStringLiteral("feature.parts"), list}}) {
    QFile f(out.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
  }
  return 0;
}
