// The map layers' shapefile reader (CShapeFile), record by record with the table's values.
// Its input is that of the map control's reader (ShapefileInput.h), so the two share their seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "maps/layers/CShapeFile.h"
#include "ShapefileInput.h"

using namespace qv::maps;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ShapefileInput in = SplitShapefileInput(data, size);
  CShapeFile f;
  if (!f.OpenBytes(in.files[0], in.files[1], in.files[2]).ok()) return 0;
  // Past the last record too: an absent record is an answer, not a crash.
  const int last = std::min(f.Count() + 1, 5000);
  for (int n = 0; n <= last; ++n) {
    auto shape = f.Item(n);
    if (shape.ok() && shape.value()) {
      volatile double box = shape.value()->Left() + shape.value()->Top();
      (void)box;
      if (auto* polygon = dynamic_cast<CPolygon*>(shape.value().get()))
        for (const auto& part : *polygon)
          for (const auto& point : *part) {
            volatile double x = point->X;
            (void)x;
          }
    }
    for (int i = 0; i < static_cast<int>(f.Fields().size()); ++i) (void)f.Attribute(n, i);
  }
  return 0;
}
