// The readers of the wizards' saved layouts: the shared label-line reader, the table wizard's
// ".twf" and the graph wizard's ".xyf". Each input is written to a file and read by all three,
// as the wizards read what the user picks.
#include "presentations/graph/GraphLayoutFile.h"
#include "presentations/layouts/LayoutFile.h"
#include "presentations/table/TableLayoutFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString path = dir.filePath(QStringLiteral("layout.twf"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return 0;
  }
  (void)qv::layouts::ReadLayoutFile(path, qv::table::kMaxLayoutLines);
  (void)qv::table::ReadTableLayout(path);
  (void)qv::graph::LoadLayoutFile(path);
  (void)qv::graph::ParseLayoutText(bytes);
  return 0;
}
