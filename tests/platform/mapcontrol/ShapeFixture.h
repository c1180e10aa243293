// Small shapefiles written for tests with shapelib: each feature is a list of parts (rings or
// line parts, or points) and its attributes AREAID and NAME.
#pragma once

#include <shapefil.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QString>
#include <QtEndian>

#include <cstring>

#include <vector>

namespace qv::mapcontrol::test {

struct Feature {
  std::vector<std::vector<QPointF>> parts;
  QString areaId, name;
};

// Writes <folder>/<base>.shp, .shx and .dbf; false when shapelib refuses.
inline bool WriteShapefile(const QString& folder, const QString& base, int shpType,
                           const std::vector<Feature>& features) {
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(base));
  SHPHandle shp = SHPCreate(path.constData(), shpType);
  DBFHandle dbf = DBFCreateEx((path + ".dbf").constData(), "LDID/87");
  if (!shp || !dbf) return false;
  DBFAddField(dbf, "AREAID", FTString, 12, 0);
  DBFAddField(dbf, "NAME", FTString, 30, 0);
  int record = 0;
  for (const Feature& f : features) {
    std::vector<int> starts;
    std::vector<double> xs, ys;
    for (const auto& part : f.parts) {
      starts.push_back(static_cast<int>(xs.size()));
      for (const QPointF& p : part) {
        xs.push_back(p.x());
        ys.push_back(p.y());
      }
    }
    SHPObject* o = f.parts.empty()
                       ? SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr)
                       : SHPCreateObject(shpType, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                         static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
    const int written = SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    if (written < 0) return false;
    DBFWriteStringAttribute(dbf, record, 0, f.areaId.toLatin1().constData());
    DBFWriteStringAttribute(dbf, record, 1, f.name.toLatin1().constData());
    ++record;
  }
  SHPClose(shp);
  DBFClose(dbf);
  return true;
}

inline std::vector<QPointF> Square(double left, double bottom, double size) {
  return {{left, bottom}, {left, bottom + size}, {left + size, bottom + size}, {left + size, bottom}, {left, bottom}};
}

// Three areas side by side: 001001 [0,10]², 001002 [10,20]x[0,10], and 001003 [20,40]x[0,20]
// with a hole [25,35]x[5,15].
inline bool WriteThreeAreas(const QString& folder, const QString& base = "Three") {
  std::vector<QPointF> hole = {{25, 5}, {35, 5}, {35, 15}, {25, 15}, {25, 5}};  // opposite winding
  return WriteShapefile(folder, base, SHPT_POLYGON,
                        {{{Square(0, 0, 10)}, "001001", "West"},
                         {{Square(10, 0, 10)}, "001002", "Middle"},
                         {{Square(20, 0, 20), hole}, "001003", "East"}});
}

// Writes at `path` a table of `rows` rows of 255 blank text fields of 255 characters (65,026
// bytes a row, 650 MB for 10,000 rows) as a sparse file: it declares and holds every row, yet
// takes no room on disk.
inline bool WriteWideTable(const QString& path, int rows) {
  constexpr int kFields = 255, kWidth = 255, kHeader = 32 + 32 * kFields + 1, kRow = 1 + kFields * kWidth;
  QByteArray header(kHeader, '\0');
  header[0] = 3;
  qToLittleEndian<quint32>(quint32(rows), header.data() + 4);
  qToLittleEndian<quint16>(quint16(kHeader), header.data() + 8);
  qToLittleEndian<quint16>(quint16(kRow), header.data() + 10);
  for (int f = 0; f < kFields; ++f) {
    char* d = header.data() + 32 + 32 * f;
    const QByteArray name = "F" + QByteArray::number(f);
    std::memcpy(d, name.constData(), size_t(name.size()));
    d[11] = 'C';
    d[16] = char(kWidth);
  }
  header[kHeader - 1] = 0x0D;
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(header) == kHeader &&
         f.resize(kHeader + qint64(rows) * kRow + 1);
}

}  // namespace qv::mapcontrol::test
