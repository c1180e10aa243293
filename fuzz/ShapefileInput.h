// The input form of the shapefile fuzz targets: three little-endian 32-bit lengths, then the
// .shp, .shx and .dbf bytes of those lengths (cut short where the input ends), and the rest.
#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct ShapefileInput {
  QByteArray files[3];  // .shp, .shx, .dbf
  QByteArray rest;
};

inline ShapefileInput SplitShapefileInput(const std::uint8_t* data, std::size_t size) {
  ShapefileInput in;
  const char* bytes = reinterpret_cast<const char*>(data);
  std::size_t at = 12;
  for (std::size_t i = 0; i < 3; ++i) {
    quint32 length = 0;
    if (4 * i + 4 <= size) std::memcpy(&length, data + 4 * i, 4);
    const std::size_t left = size > at ? size - at : 0;
    const std::size_t n = std::min<std::size_t>(length, left);
    in.files[i] = QByteArray(bytes + std::min(at, size), static_cast<qsizetype>(n));
    at += n;
  }
  if (at < size) in.rest = QByteArray(bytes + at, static_cast<qsizetype>(size - at));
  return in;
}
