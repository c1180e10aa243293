#include "platform/mapcontrol/ShapefileReader.h"

#include <shapefil.h>

#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/fs/Fs.h"

namespace qv::mapcontrol {

namespace {

// Shapelib reports through a hook without a context; one reading runs at a time per thread.
thread_local QString tLibraryMessage;

void CaptureMessage(const char* message) {
  if (tLibraryMessage.isEmpty()) tLibraryMessage = QString::fromLocal8Bit(message).trimmed();
}

// A file read through a buffer of its own by position: the library seeks before every record,
// and a standard stream's seek asks the system each time (it was most of a layer's reading).
struct ReadFile {
  static constexpr qint64 kBufferSize = 64 * 1024;
  int fd = -1;
  qint64 pos = 0;
  qint64 bufferStart = 0;
  qint64 bufferLength = 0;
  std::unique_ptr<char[]> buffer{new char[kBufferSize]};

  ~ReadFile() {
    if (fd >= 0) ::close(fd);
  }
  // Reads up to `size` bytes at `at`; the count read, 0 at the end or on an error.
  qint64 ReadAt(char* to, qint64 size, qint64 at) {
    qint64 done = 0;
    while (done < size) {
      const ssize_t n = ::pread(fd, to + done, static_cast<size_t>(size - done), at + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    return done;
  }
  qint64 Read(char* to, qint64 size) {
    qint64 done = 0;
    while (done < size) {
      if (pos >= bufferStart && pos < bufferStart + bufferLength) {
        const qint64 n = std::min(size - done, bufferStart + bufferLength - pos);
        std::memcpy(to + done, buffer.get() + (pos - bufferStart), static_cast<size_t>(n));
        done += n;
        pos += n;
        continue;
      }
      if (size - done >= kBufferSize) {  // a large read goes straight to its place
        const qint64 n = ReadAt(to + done, size - done, pos);
        done += n;
        pos += n;
        break;
      }
      bufferStart = pos;
      bufferLength = ReadAt(buffer.get(), kBufferSize, pos);
      if (bufferLength == 0) break;
    }
    return done;
  }
};

SAFile OpenResolved(const char* name, const char* access) {
  if (std::strchr(access, 'w') || std::strchr(access, 'a') || std::strchr(access, '+')) return nullptr;  // read only
  const QString path = qv::fs::ResolvePath(QString::fromLocal8Bit(name));
  if (!QFileInfo(path).isFile()) return nullptr;
  auto file = std::make_unique<ReadFile>();
  file->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (file->fd < 0) return nullptr;
  return reinterpret_cast<SAFile>(file.release());
}

ReadFile* AsReadFile(SAFile file) { return reinterpret_cast<ReadFile*>(file); }

SAOffset ReadHook(void* p, SAOffset size, SAOffset nmemb, SAFile file) {
  if (size == 0 || nmemb == 0) return 0;
  const qint64 bytes = qint64(size) * qint64(nmemb);
  if (bytes / qint64(size) != qint64(nmemb) || bytes < 0) return 0;
  return SAOffset(AsReadFile(file)->Read(static_cast<char*>(p), bytes) / qint64(size));
}

SAOffset WriteHook(void*, SAOffset, SAOffset, SAFile) { return 0; }

SAOffset SeekHook(SAFile file, SAOffset offset, int whence) {
  ReadFile* f = AsReadFile(file);
  qint64 to = 0;
  switch (whence) {
    case SEEK_SET: to = qint64(offset); break;
    case SEEK_CUR: to = f->pos + qint64(offset); break;
    case SEEK_END: {
      struct stat st {};
      if (::fstat(f->fd, &st) != 0) return SAOffset(-1);
      to = qint64(st.st_size) + qint64(offset);
      break;
    }
    default: return SAOffset(-1);
  }
  if (to < 0) return SAOffset(-1);
  f->pos = to;
  return 0;
}

SAOffset TellHook(SAFile file) { return SAOffset(AsReadFile(file)->pos); }
int FlushHook(SAFile) { return 0; }
int CloseHook(SAFile file) {
  delete AsReadFile(file);
  return 0;
}
int RemoveHook(const char*) { return -1; }

SAHooks ReadHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FOpen = OpenResolved;
  hooks.FRead = ReadHook;
  hooks.FWrite = WriteHook;
  hooks.FSeek = SeekHook;
  hooks.FTell = TellHook;
  hooks.FFlush = FlushHook;
  hooks.FClose = CloseHook;
  hooks.Remove = RemoveHook;
  hooks.Error = CaptureMessage;
  return hooks;
}

struct ShpCloser {
  void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct DbfCloser {
  void operator()(DBFInfo* h) const { DBFClose(h); }
};
struct ObjectDestroyer {
  void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

// The error for a file that cannot be read, with what the library said about it.
Error Fail(long code, const QString& text) {
  return Error(code, tLibraryMessage.isEmpty() ? text : text + " (" + tLibraryMessage + ")");
}

// Windows-1252: Latin-1 except 0x80 to 0x9F.
QString DecodeWindows1252(const char* data, int size) {
  static const char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                     0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  QString out(size, Qt::Uninitialized);
  QChar* d = out.data();
  for (int i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    d[i] = (c >= 0x80 && c < 0xA0) ? QChar(kHigh[c - 0x80]) : QChar(c);
  }
  return out;
}

bool DeclaresUtf8(const char* codePage) {
  if (!codePage) return false;
  const QByteArray cp = QByteArray(codePage).trimmed().toUpper();
  return cp == "UTF-8" || cp == "UTF8" || cp == "65001";
}

bool Finite(double v) { return std::isfinite(v); }

// A count as the messages show it: digits grouped by thousands with ",".
QString Thousands(qint64 n) {
  QString digits = QString::number(n < 0 ? -n : n);
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return n < 0 ? QLatin1Char('-') + digits : digits;
}

// An amount of memory as the messages show it: whole megabytes, else bytes.
QString Bytes(qint64 n) {
  constexpr qint64 kMB = 1024 * 1024;
  return n % kMB == 0 ? Thousands(n / kMB) + " MB" : Thousands(n) + " bytes";
}

// What a record of a layer other than single points takes besides its points and parts: its
// box, its type and where its parts begin.
constexpr qint64 kRecordBytes = sizeof(MapRect) + 1 + sizeof(quint32);

// The bytes the layer's shapes take as read so far (not the room reserved for more).
qint64 GeometryBytes(const ShapeList& shapes) {
  if (shapes.pointRecords()) return qint64(shapes.size()) * qint64(sizeof(MapPoint));
  const PointStore& store = shapes.store();
  return qint64(store.points.size()) * qint64(sizeof(QPointF)) + qint64(store.partStarts.size()) * 4 +
         qint64(shapes.size()) * kRecordBytes;
}

// The points record `i` declares in its header, read before the record itself; -1 when it
// cannot be read (reading the record then fails on its own).
qint64 DeclaredPoints(SHPInfo* shp, int i, int fileType) {
  switch (fileType) {
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM: return 1;
    default: break;
  }
  const bool multipoint = fileType == SHPT_MULTIPOINT || fileType == SHPT_MULTIPOINTZ || fileType == SHPT_MULTIPOINTM;
  // After the record header (8 bytes): the type and the box (36 bytes), then the parts'
  // count before the points' for lines and polygons.
  const SAOffset at = SAOffset(shp->panRecOffset[i]) + 8 + (multipoint ? 36 : 40);
  unsigned char bytes[4];
  if (shp->sHooks.FSeek(shp->fpSHP, at, SEEK_SET) != 0 || shp->sHooks.FRead(bytes, 1, 4, shp->fpSHP) != 4) return -1;
  return qFromLittleEndian<qint32>(bytes);
}

// The parts and points every record of a line, polygon or multipoint file declares in its
// header, summed before any record is read (a multipoint's points are parts of one point each).
// A count is taken no larger than its record could hold, so a damaged header cannot make the
// sums larger than the file; a record whose header cannot be read counts nothing (reading it then
// fails on its own).
void DeclaredTotals(SHPInfo* shp, int count, int fileType, qint64* parts, qint64* points) {
  const bool multipoint = fileType == SHPT_MULTIPOINT || fileType == SHPT_MULTIPOINTZ || fileType == SHPT_MULTIPOINTM;
  const int headerBytes = multipoint ? 40 : 44;  // the type, the box, then the counts
  *parts = *points = 0;
  for (int i = 0; i < count; ++i) {
    const qint64 size = shp->panRecSize[i];
    if (size < headerBytes) continue;  // a null record
    unsigned char bytes[44];
    const SAOffset at = SAOffset(shp->panRecOffset[i]) + 8;
    if (shp->sHooks.FSeek(shp->fpSHP, at, SEEK_SET) != 0 ||
        shp->sHooks.FRead(bytes, 1, SAOffset(headerBytes), shp->fpSHP) != SAOffset(headerBytes))
      continue;
    if (qFromLittleEndian<qint32>(bytes) == SHPT_NULL) continue;
    const qint64 n = std::clamp<qint64>(qFromLittleEndian<qint32>(bytes + headerBytes - 4), 0, size / 16);
    *points += n;
    *parts += multipoint ? n : std::clamp<qint64>(qFromLittleEndian<qint32>(bytes + 36), 0, size / 4);
  }
}

// Adds the shape of one record to the list in one pass over its points (copying, checking that
// every coordinate is a finite number, and finding the bounds); false when its numbers are
// unusable (the list is then dropped).
bool AddRecord(const SHPObject& o, ShapeList& list) {
  if (o.nVertices < 0 || o.nParts < 0) return false;
  if (o.nVertices > 0 && (!o.padfX || !o.padfY)) return false;
  const int type = ControlShapeType(o.nSHPType);
  if (type == kNoShapeType || o.nVertices == 0) {
    list.endRecord(kNoShapeType, {});  // nothing to draw: a null record, a multipatch, a polygon with no points
    return true;
  }
  PointStore& store = list.store();
  // Points of a multipoint are parts of one point each.
  const int nParts = type == kPointShape ? o.nVertices : std::max(o.nParts, 1);
  double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
  for (int p = 0; p < nParts; ++p) {
    int start = p, end = p + 1;
    if (type != kPointShape) {
      start = o.nParts > 0 && o.panPartStart ? o.panPartStart[p] : 0;
      end = p + 1 < o.nParts && o.panPartStart ? o.panPartStart[p + 1] : o.nVertices;
      if (start < 0 || end > o.nVertices || start > end) return false;
      if (start == end) continue;
    }
    for (int i = start; i < end; ++i) {
      const double x = o.padfX[i], y = o.padfY[i];
      if (!Finite(x) || !Finite(y)) return false;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      store.points.emplace_back(x, y);
    }
    store.endPart(type == kPolygonShape);
  }
  list.endRecord(type, MapRect{minX, maxY, maxX, minY});
  return true;
}

bool NullCell(char type, const char* s, int width) {
  auto all = [&](auto pred) {
    for (int i = 0; i < width; ++i)
      if (!pred(s[i])) return false;
    return true;
  };
  switch (type) {
    case 'N':
    case 'F': return width == 0 || s[0] == '*' || all([](char c) { return c == ' ' || c == '\0'; });
    case 'D': return all([](char c) { return c == ' ' || c == '0' || c == '\0'; });
    case 'L': return width == 0 || s[0] == '?' || s[0] == ' ';
    default: return false;
  }
}

}  // namespace

int LayerData::fieldIndex(const QString& name) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

Shape ShapeList::operator[](size_t i) const {
  if (types_.empty()) {
    const MapPoint& p = points_[i];
    return std::isnan(p.x) ? Shape() : Shape::point(p);
  }
  if (types_[i] == kNoShapeType) return Shape();
  const quint32 first = firstParts_[i], count = firstParts_[i + 1] - first;
  if (count == 0) return Shape::point({boxes_[i].left, boxes_[i].top});  // a single point among other shapes
  return Shape::inStore(types_[i], store_, first, count, boxes_[i]);
}

Shape ShapeList::at(size_t i) const {
  if (i >= size()) throw std::out_of_range("ShapeList::at");
  return (*this)[i];
}

void ShapeList::reserveRecords(size_t n) {
  firstParts_.reserve(n + 1);
  boxes_.reserve(n);
  types_.reserve(n);
}

void ShapeList::endRecord(int shapeType, const MapRect& bounds) {
  if (!points_.empty()) {  // a list of points that mixes: every record becomes a record of the store
    const std::vector<MapPoint> points = std::move(points_);
    points_.clear();
    reserveRecords(points.size() + 1);
    for (const MapPoint& p : points) pointRecord(p);
  }
  const quint32 parts = static_cast<quint32>(store_->partCount());
  const bool none = parts == firstParts_.back();
  types_.push_back(static_cast<quint8>(none ? kNoShapeType : shapeType));
  boxes_.push_back(none ? MapRect{} : bounds);
  firstParts_.push_back(parts);
}

void ShapeList::push_back(const Shape& s) {
  for (int k = 0; k < s.partCount(); ++k) {
    const std::span<const QPointF> part = s.part(k);
    store_->points.insert(store_->points.end(), part.begin(), part.end());
    store_->endPart(false);  // a shape's rings are closed already
  }
  endRecord(s.shapeType(), s.bounds());
}

void ShapeList::pushPoint(const MapPoint& p) {
  if (types_.empty())
    points_.push_back(p);
  else
    pointRecord(p);
}

void ShapeList::pointRecord(const MapPoint& p) {
  const bool null = std::isnan(p.x);
  types_.push_back(static_cast<quint8>(null ? kNoShapeType : kPointShape));
  boxes_.push_back(null ? MapRect{} : MapRect{p.x, p.y, p.x, p.y});
  firstParts_.push_back(firstParts_.back());
}

void ShapeList::squeeze() {
  // A little room left over stays: the copy would hold both arrays at once.
  std::vector<QPointF>& points = store_->points;
  if (points.capacity() - points.size() > points.size() / 4) points.shrink_to_fit();
}

bool LayerData::isNull(int record, int field) const {
  const FieldInfo& f = fields[size_t(field)];
  return NullCell(f.type, rows.constData() + qsizetype(record) * rowLength + f.offset, f.width);
}

QString LayerData::cell(int record, int field) const {
  const FieldInfo& f = fields[size_t(field)];
  const char* s = rows.constData() + qsizetype(record) * rowLength + f.offset;
  int size = f.width;
  if (NullCell(f.type, s, size)) return {};
  while (size > 0 && (s[size - 1] == ' ' || s[size - 1] == '\0')) --size;
  if (f.type != 'C') {  // numbers, dates and flags lose their leading blanks too
    while (size > 0 && *s == ' ') {
      ++s;
      --size;
    }
  }
  return utf8 ? QString::fromUtf8(s, size) : DecodeWindows1252(s, size);
}

int ControlShapeType(int shapelibType) {
  switch (shapelibType) {
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM:
    case SHPT_MULTIPOINT:
    case SHPT_MULTIPOINTZ:
    case SHPT_MULTIPOINTM: return kPointShape;
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM: return kLineShape;
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM: return kPolygonShape;
    default: return kNoShapeType;
  }
}

Result<std::shared_ptr<const LayerData>> ReadShapefile(const QString& shpPath, const ShapefileLimits& limits) {
  tLibraryMessage.clear();
  QString base = qv::fs::NormalizePath(shpPath);
  if (base.endsWith(".shp", Qt::CaseInsensitive)) base.chop(4);
  const QString shpName = QFileInfo(base).fileName() + ".shp";
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    const QFileInfo info(qv::fs::ResolvePath(base + ext));
    if (!info.isFile()) return Fail(kErrFileNotFound, QString("missing file %1%2").arg(base, ext));
    if (info.size() == 0) return Fail(kErrInvalidFileFormat, QString("empty file %1%2").arg(base, ext));
  }

  // Shapelib reads past a wrong file code; a marked file must not be read as a shapefile.
  for (const char* ext : {".shp", ".shx"}) {
    QFile f(qv::fs::ResolvePath(base + ext));
    const QByteArray code = f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
    if (code != QByteArray("\x00\x00\x27\x0A", 4))
      return Fail(
          kErrInvalidFileFormat,
          QString("cannot read %1%2: not a shapefile (a marked or damaged file)").arg(QFileInfo(base).fileName(), ext));
  }

  SAHooks hooks = ReadHooks();
  const QByteArray baseName = QFile::encodeName(base);
  std::unique_ptr<SHPInfo, ShpCloser> shp(SHPOpenLL(baseName.constData(), "rb", &hooks));
  if (!shp) return Fail(kErrInvalidFileFormat, "cannot read " + shpName + ": not a shapefile or a damaged header");

  auto data = std::make_shared<LayerData>();
  data->file = qv::fs::ResolvePath(base + ".shp");
  int count = 0, type = 0;
  double minBound[4] = {}, maxBound[4] = {};
  SHPGetInfo(shp.get(), &count, &type, minBound, maxBound);
  if (count < 0) return Fail(kErrInvalidFileFormat, "cannot read " + shpName + ": a damaged header");
  if (count > 0 && !(Finite(minBound[0]) && Finite(minBound[1]) && Finite(maxBound[0]) && Finite(maxBound[1])))
    return Fail(kErrInvalidFileFormat, "cannot read " + shpName + ": the header's bounds are not numbers");
  data->fileShapeType = type;
  data->shapeType = ControlShapeType(type);
  if (count > 0) data->extent = MapRect::fromCorners({minBound[0], minBound[1]}, {maxBound[0], maxBound[1]});

  if (count > limits.maxRecords)
    return Fail(kErrOutOfMemory, QString("cannot read %1: it holds more than %2 records, the limit for a map layer")
                                     .arg(shpName, Thousands(limits.maxRecords)));
  const auto tooManyPoints = [&] {
    return Fail(kErrOutOfMemory, QString("cannot read %1: it holds more than %2 points, the limit for a map layer")
                                     .arg(shpName, Thousands(limits.maxPoints)));
  };

  // The sum of what the layer holds is bounded too: the limits above each allow a layer far
  // larger than any map, and a table's rows take whatever the file says.
  const auto tooLarge = [&] {
    return Fail(kErrOutOfMemory,
                QString("cannot read %1: its shapes and table together take more than %2, the limit for a map layer")
                    .arg(shpName, Bytes(limits.maxBytes)));
  };

  SHPSetFastModeReadObject(shp.get(), 1);  // each object is copied before the next is read
  const bool singlePoints = type == SHPT_POINT || type == SHPT_POINTZ || type == SHPT_POINTM;
  if (qint64(count) * (singlePoints ? 16 : kRecordBytes) > limits.maxBytes) return tooLarge();
  if (singlePoints) {
    data->shapes.reservePoints(size_t(count));
  } else {
    // What the records declare, summed first: a layer past a limit is refused before any of it
    // is read, and the store is made once at its size (only a file whose rings are not closed,
    // against the format, makes it grow).
    qint64 parts = 0, declared = 0;
    DeclaredTotals(shp.get(), count, type, &parts, &declared);
    if (declared > limits.maxPoints) return tooManyPoints();
    parts = std::min(parts, declared);  // a part of no point is not kept
    if (declared * qint64(sizeof(QPointF)) + parts * 4 + qint64(count) * kRecordBytes > limits.maxBytes)
      return tooLarge();
    data->shapes.reserveRecords(size_t(count));
    PointStore& store = data->shapes.store();
    store.points.reserve(size_t(declared));
    store.partStarts.reserve(size_t(parts) + 1);
  }
  qint64 points = 0;
  for (int i = 0; i < count; ++i) {
    // Every point takes 16 bytes of its record: a record smaller than the room left cannot pass
    // the limit; a larger one is checked by what it declares before its points are read.
    const qint64 room = limits.maxPoints - points;
    if (qint64(shp->panRecSize[i]) / 16 > room && DeclaredPoints(shp.get(), i, type) > room) return tooManyPoints();
    std::unique_ptr<SHPObject, ObjectDestroyer> object(
        SHPReadObject(shp.get(), i));  // destroying is allowed in fast mode
    if (!object) return Fail(kErrInvalidFileFormat, QString("cannot read record %1 of %2").arg(i + 1).arg(shpName));
    const SHPObject& o = *object;
    if ((points += std::max(o.nVertices, 0)) > limits.maxPoints) return tooManyPoints();
    const auto damaged = [&] {
      return Fail(kErrInvalidFileFormat, QString("record %1 of %2 is damaged").arg(i + 1).arg(shpName));
    };
    if (singlePoints && o.nVertices >= 0 && o.nParts >= 0) {  // a point or a null record: its coordinates alone
      const int recordType = ControlShapeType(o.nSHPType);
      if (recordType == kNoShapeType || o.nVertices == 0) {
        data->shapes.pushPoint({std::nan(""), std::nan("")});
        continue;
      }
      if (recordType == kPointShape && o.nVertices == 1 && o.padfX && o.padfY) {
        if (!Finite(o.padfX[0]) || !Finite(o.padfY[0])) return damaged();
        data->shapes.pushPoint({o.padfX[0], o.padfY[0]});
        continue;
      }
    }
    if (!AddRecord(o, data->shapes)) return damaged();
    if (GeometryBytes(data->shapes) > limits.maxBytes) return tooLarge();
  }
  data->shapes.squeeze();
  shp.reset();

  std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFOpenLL(QFile::encodeName(base + ".dbf").constData(), "rb", &hooks));
  const QString dbfName = QFileInfo(base).fileName() + ".dbf";
  if (!dbf) return Fail(kErrInvalidFileFormat, "cannot read " + dbfName + ": not a dBase table or a damaged header");
  const int rows = DBFGetRecordCount(dbf.get());
  if (rows != count)
    return Fail(kErrInvalidFileFormat,
                QString("%1 has %2 rows but %3 has %4 records").arg(dbfName).arg(rows).arg(shpName).arg(count));
  const int fieldCount = DBFGetFieldCount(dbf.get());
  const int recordLength = dbf->nRecordLength;
  if (fieldCount < 0) return Fail(kErrInvalidFileFormat, "cannot read " + dbfName + ": a damaged header");
  // The rows the header declares must be in the file before room is made for their cells.
  const qint64 tableBytes = QFileInfo(qv::fs::ResolvePath(base + ".dbf")).size();
  if (qint64(dbf->nHeaderLength) + qint64(rows) * recordLength > tableBytes)
    return Fail(kErrInvalidFileFormat, QString("cannot read %1: its header declares %2 rows of %3 bytes, more than "
                                               "the file holds")
                                           .arg(dbfName, Thousands(rows), Thousands(recordLength)));
  if (qint64(rows) * fieldCount > limits.maxCells)
    return Fail(kErrOutOfMemory, QString("cannot read %1: it holds more than %2 cells, the limit for a map layer")
                                     .arg(dbfName, Thousands(limits.maxCells)));
  if (GeometryBytes(data->shapes) + qint64(rows) * recordLength > limits.maxBytes) return tooLarge();
  data->fields.resize(fieldCount);
  for (int f = 0; f < fieldCount; ++f) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(dbf.get(), f, name, &width, &decimals);
    const int offset = dbf->panFieldOffset[f];
    if (width < 0 || offset < 1 || offset > recordLength || width > recordLength - offset)
      return Fail(kErrInvalidFileFormat, QString("field %1 of %2 does not fit its record").arg(f + 1).arg(dbfName));
    data->fields[f] = {QString::fromLatin1(name).trimmed(), DBFGetNativeFieldType(dbf.get(), f), width, decimals, offset};
  }
  data->utf8 = DeclaresUtf8(DBFGetCodePage(dbf.get()));
  data->rowLength = recordLength;
  data->rows.resize(qsizetype(count) * recordLength);
  for (int r = 0; r < count; ++r) {
    const char* tuple = DBFReadTuple(dbf.get(), r);
    if (!tuple) return Fail(kErrInvalidFileFormat, QString("cannot read row %1 of %2").arg(r + 1).arg(dbfName));
    std::memcpy(data->rows.data() + qsizetype(r) * recordLength, tuple, size_t(recordLength));
  }
  return std::shared_ptr<const LayerData>(std::move(data));
}

}  // namespace qv::mapcontrol
