// Small helpers for tests that look at and damage shapefile bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <memory>

#include "maps/layers/Geometry.h"

namespace qv::maps::test {

// A file that cannot be opened gives the same empty array as an empty file, so check the size
// before reading at an offset.
inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Shapefiles mix byte orders: file code, record numbers and lengths are big-endian, while shape
// types, counts and coordinates are little-endian. `at` is a byte offset that must leave 4 bytes
// before the end, or 8 for Double.
inline qint32 Big(const QByteArray& b, int at) { return qFromBigEndian<qint32>(b.constData() + at); }
inline qint32 Little(const QByteArray& b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }
inline double Double(const QByteArray& b, int at) { return qFromLittleEndian<double>(b.constData() + at); }
// data() detaches a shared QByteArray, so patching a copy leaves the original bytes alone.
inline void PutBig(QByteArray& b, int at, qint32 v) { qToBigEndian<qint32>(v, b.data() + at); }
inline void PutLittle(QByteArray& b, int at, qint32 v) { qToLittleEndian<qint32>(v, b.data() + at); }

// A polygon of the given parts, each a list of (x, y).
inline std::shared_ptr<CPolygon> Polygon(std::initializer_list<std::initializer_list<std::pair<double, double>>> parts) {
  auto polygon = std::make_shared<CPolygon>();
  for (const auto& points : parts) {
    auto part = std::make_shared<CPart>();
    // Points go in as given and no ring is closed here; repeat the first point to close one.
    for (auto [x, y] : points) part->Add(std::make_shared<CPoint>(x, y));
    polygon->Add(part);
  }
  return polygon;
}

}  // namespace qv::maps::test
