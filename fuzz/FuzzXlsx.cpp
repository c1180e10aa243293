// The workbook reader with the formula evaluator behind it. An input is either a zip archive
// ("PK...") or, so that the fuzzer works on the XML rather than on compressed bytes, a list of
// parts "name\0content\0name\0content..." made into an archive here. A workbook read is
// recalculated, shown cell by cell and its chart caches refreshed, as a save would.
#include "SheetTestSupport.h"

#include "platform/sheet/Xlsx.h"

#include <cstddef>
#include <cstdint>

using namespace qv::sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!bytes.startsWith("PK")) {
    const QList<QByteArray> fields = bytes.split('\0');
    QList<QPair<QString, QByteArray>> parts;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) parts.push_back({QString::fromUtf8(fields[i]), fields[i + 1]});
    bytes = test::MakeZip(parts, true);
  }
  XlsxLimits limits;  // smaller than a file's, so that each run stays quick
  limits.maxBytes = 64 * 1024 * 1024;
  limits.maxElements = 1'000'000;
  auto read = ReadXlsxData(bytes, limits);
  if (!read.ok()) return 0;
  auto wb = std::move(read).value();
  wb->Recalculate();
  for (int i = 0; i < wb->SheetCount(); ++i) {
    const Sheet* s = wb->SheetAt(i);
    int shown = 0;
    for (const auto& [key, cell] : s->Cells()) {
      if (++shown > 100000) break;
      const int r = Sheet::KeyRow(key), c = Sheet::KeyCol(key);
      s->DisplayText(r, c);
      s->MergeAt(r, c);
    }
  }
  RefreshChartCaches(*wb);
  return 0;
}
