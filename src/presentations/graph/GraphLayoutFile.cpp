// Reading and writing graph layout files.
#include "presentations/graph/GraphLayoutFile.h"

#include "platform/fs/Fs.h"
#include "presentations/layouts/LayoutFile.h"
#include "presentations/graph/GraphFields.h"

namespace qv::graph {

namespace {

const QString kRows = QStringLiteral("Rows");
const QString kColumns = QStringLiteral("Columns");

QByteArray Line(const QString& label, const QString& value) {
  return (label.leftJustified(17, ' ') + QStringLiteral(": ") + value).toLatin1() + "\r\n";
}

}  // namespace

QByteArray LayoutFileText(const QStringList& xKeys, const QStringList& yKeys) {
  QByteArray out = "[GraphWizard Selection]\r\n \r\n \r\nRows | Columns\r\n";
  for (const QString& k : xKeys) out += Line(kRows, k);
  for (const QString& k : yKeys) out += Line(kColumns, k);
  return out;
}

Error SaveLayoutFile(const QString& path, const QStringList& xKeys, const QStringList& yKeys) {
  if (Error e = fs::WriteFileAtomic(path, LayoutFileText(xKeys, yKeys)); !e.ok()) return e;
  // The layout picker opens where a layout was last saved.
  layouts::RememberLayoutFolder(path);
  return {};
}

LayoutAxes ParseLayoutText(const QByteArray& text) {
  LayoutAxes axes;
  QList<QByteArray> lines = text.split('\n');
  QStringList* target = nullptr;
  for (qsizetype i = 4; i < lines.size() && i < 4 + 7; ++i) {
    QString line = QString::fromLatin1(lines[i]);
    if (line.endsWith('\r')) line.chop(1);
    // The value is what stands from character 20 on, as long as the trimmed line allows.
    const qsizetype length = line.trimmed().size() - 19;
    const QString value = length > 0 ? line.mid(19, length).trimmed().toUpper() : QString();
    const QString label = line.left(17).trimmed().toUpper();
    if (label == kRows.toUpper())
      target = &axes.x;
    else if (label == kColumns.toUpper())
      target = &axes.y;
    if (!target || GraphFieldIndex(value) < 0) continue;
    // A field placed twice in a file keeps its first place, as the lists hold each field once.
    if (axes.x.contains(value) || axes.y.contains(value)) continue;
    *target << value;
  }
  return axes;
}

std::optional<LayoutAxes> LoadLayoutFile(const QString& path) {
  const Result<QByteArray> data = layouts::ReadLayoutBytes(path);
  if (!data.ok()) return std::nullopt;
  // A file that places no field (empty, cut short, of another kind) would only empty the axes.
  LayoutAxes axes = ParseLayoutText(data.value());
  if (axes.x.isEmpty() && axes.y.isEmpty()) return std::nullopt;
  return axes;
}

}  // namespace qv::graph
