// The reader of the list of kept map layers (LoadChkSHP.chk): any bytes as the file's content.
#include <cstddef>
#include <cstdint>

#include "maps/layers/LoadedLayersList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto list = qv::maps::ParseLoadedLayersList(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (list.ok())
    for (const auto& k : list.value().kept) (void)qv::maps::KeptLayerPath(k, QStringLiteral("/maps"));
  return 0;
}
