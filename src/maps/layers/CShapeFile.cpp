#include "maps/layers/CShapeFile.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

#include "maps/layers/ShapelibMemory.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFileSet.h"

namespace qv::maps {

namespace {

constexpr int kHeaderBytes = 100;
const QByteArray kFileCode("\x00\x00\x27\x0A", 4);

// The most parts a record may declare, as shapelib reads them: more is a damaged record,
// whatever its length says.
constexpr qint32 kMostParts = 10'000'000;

qint32 BigAt(const char* b) { return qFromBigEndian<qint32>(b); }
qint32 LittleAt(const char* b) { return qFromLittleEndian<qint32>(b); }
double DoubleAt(const char* b) { return qFromLittleEndian<double>(b); }

void PutBig(char* at, qint32 v) { qToBigEndian<qint32>(v, at); }
void PutLittle(char* at, qint32 v) { qToLittleEndian<qint32>(v, at); }
void PutDouble(char* at, double v) { qToLittleEndian<double>(v, at); }

constexpr bool kLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

// Coordinates copied as a shapefile stores them (little-endian doubles, X then Y) turned into
// numbers where the machine orders its bytes otherwise.
void FromFileOrder(CPart::Coord* coords, qint64 count) {
  if constexpr (!kLittleEndian)
    for (qint64 i = 0; i < count; ++i) {
      const char* p = reinterpret_cast<const char*>(coords + i);
      coords[i] = {DoubleAt(p), DoubleAt(p + 8)};
    }
}

// The main header both files start with: file code, length in words, version, shape type and
// the box (Z and M left 0).
void PutMainHeader(QByteArray& file, int shapeType, const CRect& box) {
  char* h = file.data();
  std::memset(h, 0, kHeaderBytes);
  PutBig(h, 9994);
  PutBig(h + 24, static_cast<qint32>(file.size() / 2));
  PutLittle(h + 28, 1000);
  PutLittle(h + 32, shapeType);
  PutDouble(h + 36, box.Left());
  PutDouble(h + 44, box.Bottom());
  PutDouble(h + 52, box.Right());
  PutDouble(h + 60, box.Top());
}

// Room for `bytes` more at the end of `file`, growing it by halves at least, so that appending
// record after record copies the file a few times in all.
char* AppendRoom(QByteArray& file, qint64 bytes) {
  const qint64 size = file.size();
  if (size + bytes > file.capacity()) file.reserve(std::max(size + bytes, file.capacity() + file.capacity() / 2));
  file.resize(size + bytes);
  return file.data() + size;
}

// Halves to the even neighbour, as the count of records is rounded.
qint64 RoundEven(double v) { return static_cast<qint64>(std::nearbyint(v)); }

QByteArray Latin1Of(const QString& text) {
  QByteArray out = text.toLatin1();  // characters outside Latin-1 become "?"
  return out;
}

// A text cell in UTF-8, cut to the whole characters that fit `width` bytes.
QByteArray Utf8Cell(const QString& text, int width) {
  QByteArray out = text.toUtf8();
  if (out.size() <= width) return out;
  qsizetype end = width;
  while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;  // a continuation byte
  out.truncate(end);
  return out;
}

// Whether a ".cpg" text names UTF-8.
bool NamesUtf8(const QByteArray& cpg) {
  const QByteArray name = cpg.trimmed().toUpper();
  return name == "UTF-8" || name == "UTF8" || name == "65001" || name == "CP65001";
}

// A count as the messages show it: digits grouped by thousands with ",".
QString Thousands(qint64 n) {
  QString digits = QString::number(n);
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return digits;
}

// A number field's digits: a whole number exactly as it is (a double without a fraction too,
// up to the digits a double holds), others with `decimals` decimals; empty for no number.
QByteArray NumberText(const QVariant& v, int decimals) {
  const int type = v.typeId();
  const bool whole = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                     type == QMetaType::ULongLong || type == QMetaType::Long || type == QMetaType::ULong ||
                     type == QMetaType::Short || type == QMetaType::UShort;
  if (whole && decimals == 0) return type == QMetaType::ULongLong ? QByteArray::number(v.toULongLong())
                                                                   : QByteArray::number(v.toLongLong());
  bool ok = false;
  double d = v.toDouble(&ok);
  if (!ok && v.typeId() == QMetaType::QString) d = v.toString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d)) return {};
  return QByteArray::number(d, 'f', decimals);
}

QString BaseOf(const QString& path) {
  QString base = fs::NormalizePath(path);
  if (base.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) base.chop(4);
  return base;
}

}  // namespace

struct CShapeFile::Impl {
  // The table through shapelib (read where it lies, or written into memory), and a new pair's
  // main file and index.
  MemoryFiles files;
  std::unique_ptr<DBFInfo, decltype(&DBFClose)> dbf{nullptr, &DBFClose};
  FileBytes shp, shx, table;  // reading: the main file, the index and the table
  qint64 indexWords = 0;  // the index header's file length
  qint64 indexEnd = 0;    // the end of the index records the index file holds
  std::vector<char> record;  // reading: a record's header and parts
  bool reading = false, creating = false, committed = false;
  QString base;
  std::unique_ptr<fs::PendingFileSet> pending;
  bool adopted = false;  // the table is another's, copied as it stands
  QByteArray cpg;        // the table's code page file (a written table's is "UTF-8")
  bool utf8 = false;     // reading: the table's texts are UTF-8 by its ".cpg"
  QByteArray prj;        // the adopted projection file
  // The adopted files after the three, in the order of their pending members.
  std::vector<const QByteArray*> adoptedFiles;
};

CShapeFile::CShapeFile() : d_(std::make_unique<Impl>()) {}

CShapeFile::~CShapeFile() {
  // The table's handle writes into a buffer that goes with the object; the pending files are
  // discarded.
  d_->dbf.reset();
}

Error CShapeFile::Fail(long code, const QString& text, const QString& where) const { return Error(code, text, where); }

Error CShapeFile::SetFileSpec(const QString& path, int status, int shapeType) {
  const QString where = QStringLiteral("C_ShapeFile::SetFileSpec");
  if (d_->reading || d_->creating) return Fail(kErrInvalidArgument, QStringLiteral("The pair is already open."), where);
  d_->base = BaseOf(path);
  if (status == OPENIT) {
    const char* exts[3] = {".shx", ".shp", ".dbf"};  // the index first, as it is checked first
    for (int i = 0; i < 3; ++i) {
      const QString file = fs::ResolvePath(d_->base + QLatin1String(exts[i]));
      if (i == 2 && !fs::FileExists(file)) break;  // a pair without a table is read all the same
      // A file past the limit is refused before anything of it is read.
      if (const qint64 size = QFileInfo(file).size(); size > kMaxFileBytes)
        return Fail(kErrOutOfMemory,
                    QStringLiteral("The %1 file is larger than %2 bytes, the limit for a shapefile.")
                        .arg(QLatin1String(exts[i] + 1), Thousands(kMaxFileBytes)),
                    where);
      // Each file is read a piece at a time as the records are asked for.
      FileBytes& bytes = i == 0 ? d_->shx : i == 1 ? d_->shp : d_->table;
      if (Error e = bytes.Open(file); !e.ok()) return Fail(e.code, e.description, where);
    }
    const QString cpg = fs::ResolvePath(d_->base + QStringLiteral(".cpg"));
    if (fs::FileExists(cpg)) {
      const Result<QByteArray> read = fs::ReadFile(cpg);
      d_->utf8 = read.ok() && NamesUtf8(read.value());
    }
    return OpenPair();
  }

  fileType_ = (shapeType == kPointFile || shapeType == kLineFile) ? shapeType : kPolygonFile;
  extent_.MakeEmpty();
  extentSet_ = false;
  count_ = 0;
  // The pending files first, so a folder that cannot take the pair is told before any record.
  d_->pending = std::make_unique<fs::PendingFileSet>();
  for (const char* ext : {".shp", ".shx", ".dbf"})
    if (Error e = d_->pending->Add(d_->base + QLatin1String(ext)); !e.ok()) {
      d_->pending.reset();
      return Fail(e.code, e.description, where);
    }
  // The headers now; Commit gives them their lengths and box.
  for (QByteArray* file : {&d_->files.shp, &d_->files.shx}) {
    file->resize(kHeaderBytes);
    PutMainHeader(*file, fileType_, extent_);
  }
  d_->creating = true;
  return {};
}

Error CShapeFile::OpenBytes(const QByteArray& shp, const QByteArray& shx, const QByteArray& dbf) {
  if (d_->reading || d_->creating)
    return Fail(kErrInvalidArgument, QStringLiteral("The pair is already open."),
                QStringLiteral("C_ShapeFile::SetFileSpec"));
  d_->shp.Hold(shp);
  d_->shx.Hold(shx);
  d_->table.Hold(dbf);
  return OpenPair();
}

Error CShapeFile::OpenPair() {
  const QString where = QStringLiteral("C_ShapeFile::SetFileSpec");
  Impl& d = *d_;
  char code[4];
  if (!d.shx.Read(0, code, 4) || QByteArray::fromRawData(code, 4) != kFileCode)
    return Fail(kErrBadFileCode, QStringLiteral("The shx file has an invalid shape code in the main header."), where);
  if (!d.shp.Read(0, code, 4) || QByteArray::fromRawData(code, 4) != kFileCode)
    return Fail(kErrBadFileCode, QStringLiteral("The shp file has an invalid shape code in the main header."), where);
  char shxHeader[kHeaderBytes], shpHeader[kHeaderBytes];
  if (!d.shx.Read(0, shxHeader, kHeaderBytes) || !d.shp.Read(0, shpHeader, kHeaderBytes))
    return Fail(kErrInputPastEnd, QStringLiteral("Input past end of file"), where);

  d.indexWords = BigAt(shxHeader + 24);
  // Count: the records the index header gives, as far as the index file holds them; a header
  // that declares more would have its caller read records that are not there, one by one.
  const qint64 declared = std::max<qint64>(RoundEven((d.indexWords - 50) / 4.0), 0);
  const qint64 whole = std::min<qint64>(declared, (d.shx.Size() - kHeaderBytes) / 8);
  if (whole > kMaxRecords)
    return Fail(kErrOutOfMemory,
                QStringLiteral("The shx file holds more than %1 records, the limit for a shapefile.")
                    .arg(Thousands(kMaxRecords)),
                where);
  count_ = static_cast<int>(whole);
  d.indexEnd = kHeaderBytes + whole * 8;
  fileType_ = LittleAt(shpHeader + 32);
  // The points of all records together, as their headers declare them, within the limit: a
  // caller that reads every record holds them all.
  if (fileType_ == kLineFile || fileType_ == kPolygonFile) {
    qint64 points = 0;
    for (qint64 r = 0; r < whole; ++r) {
      char entry[8], head[44];
      if (!d.shx.Read(kHeaderBytes + 8 * r, entry, 8)) break;
      const qint64 at = 2LL * static_cast<quint32>(BigAt(entry));
      if (at < kHeaderBytes || !d.shp.Read(at + 8, head, 44) || LittleAt(head) != fileType_) continue;
      const qint32 recordPoints = LittleAt(head + 40);
      if (recordPoints > kMaxPoints) continue;  // the record itself is refused when it is read
      points += std::max(recordPoints, 0);
      if (points > kMaxPoints)
        return Fail(kErrOutOfMemory,
                    QStringLiteral("The shp file holds more than %1 points, the limit for a shapefile.")
                        .arg(Thousands(kMaxPoints)),
                    where);
    }
  }
  extent_.MakeXY(DoubleAt(shpHeader + 36), DoubleAt(shpHeader + 60), DoubleAt(shpHeader + 52),
                 DoubleAt(shpHeader + 44));

  d.reading = true;
  d.files.dbfSource = &d.table;
  d.files.hasDbf = d.table.Size() > 0;
  if (d.files.hasDbf) {
    d.dbf.reset(DBFOpenLL(d.files.Base().constData(), "rb", d.files.Hooks()));
    if (!d.dbf) {
      d.reading = false;
      return Fail(kErrInvalidFileFormat, QStringLiteral("The dbf file has an invalid header."), where);
    }
    return OpenTable();
  }
  return {};
}

Error CShapeFile::OpenTable() {
  DBFInfo* t = d_->dbf.get();
  const int n = DBFGetFieldCount(t);
  fields_.clear();
  fields_.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(t, i, name, &width, &decimals);
    fields_.push_back({QString::fromLatin1(name), DBFGetNativeFieldType(t, i), width, decimals});
  }
  return {};
}

QVariant CShapeFile::Attribute(int n, int field) const {
  DBFInfo* t = d_->dbf.get();
  if (!t || d_->creating || n < 1 || n > DBFGetRecordCount(t) || field < 0 || field >= static_cast<int>(fields_.size()))
    return {};
  const int r = n - 1;
  if (DBFIsAttributeNULL(t, r, field)) return {};
  const ShapeField& f = fields_[static_cast<size_t>(field)];
  const char* raw = DBFReadStringAttribute(t, r, field);
  if (!raw) return {};
  if (f.type == 'N' || f.type == 'F') {
    // Plain digits are read as they stand; anything else goes the way of the text below.
    const char* begin = raw;
    const char* end = raw + std::strlen(raw);
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    if (f.decimals == 0) {
      qlonglong whole = 0;
      if (const auto [at, ec] = std::from_chars(begin, end, whole); ec == std::errc() && at == end && at != begin)
        return whole;
    } else {
      double real = 0;
      if (const auto [at, ec] = std::from_chars(begin, end, real); ec == std::errc() && at == end && at != begin)
        return real;
    }
  }
  const QString text = d_->utf8 ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
  switch (f.type) {
    case 'N':
    case 'F': {
      bool ok = false;
      if (f.decimals == 0) {
        const qlonglong whole = text.trimmed().toLongLong(&ok);
        if (ok) return whole;
      }
      const double real = text.trimmed().toDouble(&ok);
      return ok ? QVariant(real) : QVariant();
    }
    case 'L': {
      const QChar c = text.isEmpty() ? QChar() : text.at(0).toUpper();
      if (c == QLatin1Char('T') || c == QLatin1Char('Y')) return true;
      if (c == QLatin1Char('F') || c == QLatin1Char('N')) return false;
      return {};
    }
    default: {
      QString s = text;
      while (s.endsWith(QLatin1Char(' '))) s.chop(1);
      return s;
    }
  }
}

Result<std::shared_ptr<IShape>> CShapeFile::Item(int n) const {
  const QString where = QStringLiteral("CShapeFile::Item");
  Impl& d = *d_;
  if (!d.reading) return Fail(kErrInvalidArgument, QStringLiteral("The pair is not open for reading."), where);
  const bool point = fileType_ == kPointFile;
  if (!point && fileType_ != kLineFile && fileType_ != kPolygonFile) return std::shared_ptr<IShape>();
  const auto pastEnd = [&] { return Fail(kErrInputPastEnd, QStringLiteral("Input past end of file"), where); };
  const auto unreadable = [&] {
    return Fail(kErrInvalidFileFormat, QStringLiteral("The record cannot be read from the shp file."), where);
  };

  // The index record must end within the index, by its header and by the file.
  const qint64 indexEnd = kHeaderBytes + 8LL * n;
  char entry[8];
  if (n < 1 || indexEnd > 2 * d.indexWords || indexEnd > d.indexEnd || !d.shx.Read(indexEnd - 8, entry, 8)) {
    if (point) return std::shared_ptr<IShape>();
    return Fail(kErrOffsetPastIndex, QStringLiteral("The offset read from index file is larger then the mainfile size"),
                where);
  }
  const qint64 at = 2LL * static_cast<quint32>(BigAt(entry));
  char head[12];  // record number, content length, shape type
  if (!d.shp.Read(at, head, 12)) return pastEnd();
  if (BigAt(head) != n)
    return Fail(kErrRecordMismatch, QStringLiteral("Index Record does not match main file Record"), where);
  const int type = LittleAt(head + 8);
  if (type == kNullShape) {
    std::shared_ptr<IShape> none;
    if (point)
      none = std::make_shared<CPoint>();
    else
      none = std::make_shared<CPolygon>();
    none->MakeNull(true);
    return none;
  }
  if (type != fileType_)
    return Fail(kErrShapeTypeMismatch, QStringLiteral("A shape type does not match main header type."), where);
  const qint64 content = 2LL * static_cast<quint32>(BigAt(head + 4));
  if (at + 8 + content > d.shp.Size()) return pastEnd();
  if (point) {
    char xy[16];
    if (content < 20 || !d.shp.Read(at + 12, xy, 16)) return unreadable();
    return std::shared_ptr<IShape>(std::make_shared<CPoint>(DoubleAt(xy), DoubleAt(xy + 8)));
  }

  // A line or polygon: its box, the counts of parts and points, the parts; the points a record
  // declares are checked before they are read.
  if (content < 44) return unreadable();
  char counts[8];
  if (!d.shp.Read(at + 8 + 36, counts, 8)) return pastEnd();
  const qint32 parts = LittleAt(counts), points = LittleAt(counts + 4);
  if (points > kMaxPoints)
    return Fail(kErrOutOfMemory,
                QStringLiteral("The record has more than %1 points, the limit for a shapefile.").arg(Thousands(kMaxPoints)),
                where);
  if (parts < 0 || points < 0 || parts > kMostParts || 44 + 4LL * parts + 16LL * points > content) return unreadable();
  std::vector<char>& record = d.record;
  record.resize(static_cast<size_t>(44 + 4LL * parts));
  if (!d.shp.Read(at + 8, record.data(), static_cast<qint64>(record.size()))) return pastEnd();
  // Each part starts within the points, after the one before it.
  const char* starts = record.data() + 44;
  for (qint32 p = 0; p < parts; ++p) {
    const qint32 start = LittleAt(starts + 4 * p);
    if (start < 0 || (points > 0 && start >= points) || (points == 0 && start > 0) ||
        (p > 0 && start <= LittleAt(starts + 4 * (p - 1))))
      return unreadable();
  }
  if (parts < 1) return Fail(kErrSubscript, QStringLiteral("Subscript out of range"), where);

  auto polygon = std::make_shared<CPolygon>();
  const char* box = record.data() + 4;
  polygon->SetBox(DoubleAt(box), DoubleAt(box + 24), DoubleAt(box + 16), DoubleAt(box + 8));
  // The points go from the file straight into each part's array.
  const qint64 pointsAt = at + 8 + 44 + 4LL * parts;
  for (qint32 p = 0; p < parts; ++p) {
    const qint32 start = LittleAt(starts + 4 * p);
    const qint32 end = p + 1 < parts ? LittleAt(starts + 4 * (p + 1)) : points;
    auto part = std::make_shared<CPart>();
    const bool read = part->AppendFrom(end - start, [&](CPart::Coord* to) {
      if (!d.shp.Read(pointsAt + 16LL * start, to, 16LL * (end - start))) return false;
      FromFileOrder(to, end - start);
      return true;
    });
    if (!read) return pastEnd();
    polygon->Add(std::move(part));
  }
  return std::shared_ptr<IShape>(std::move(polygon));
}

Error CShapeFile::AddField(const ShapeField& field) {
  const QString where = QStringLiteral("CShapeFile::AddField");
  if (!d_->creating || d_->committed || count_ > 0)
    return Fail(kErrInvalidArgument, QStringLiteral("Fields are declared on a new pair before its first record."),
                where);
  const QString name = field.name.left(XBASE_FLDNAME_LEN_WRITE);
  const bool known = QByteArrayLiteral("CNFLD").contains(field.type);
  if (name.isEmpty() || !known || field.width < 1 || field.width > 254 || field.decimals < 0 ||
      field.decimals >= field.width)
    return Fail(kErrInvalidArgument, QStringLiteral("Invalid field: ") + field.name, where);
  if (d_->adopted) return Fail(kErrInvalidArgument, QStringLiteral("The table is copied from another layer."), where);
  const bool number = field.type == 'N' || field.type == 'F';
  fields_.push_back({name, field.type, field.type == 'D' ? 8 : field.width, number ? field.decimals : 0});
  return {};
}

Error CShapeFile::AdoptTable(const QByteArray& dbf, const QByteArray& cpg) {
  const QString where = QStringLiteral("CShapeFile::AdoptTable");
  Impl& d = *d_;
  if (!d.creating || d.committed || count_ > 0 || d.dbf || !fields_.empty() || d.adopted)
    return Fail(kErrInvalidArgument, QStringLiteral("A table is adopted by a new pair before its first record."), where);
  if (!cpg.isEmpty())
    if (Error e = d.pending->Add(d.base + QStringLiteral(".cpg")); !e.ok()) return Fail(e.code, e.description, where);
  d.files.dbf = dbf;
  d.cpg = cpg;
  if (!cpg.isEmpty()) d.adoptedFiles.push_back(&d.cpg);
  d.adopted = true;
  return {};
}

Error CShapeFile::AdoptProjection(const QByteArray& prj) {
  const QString where = QStringLiteral("CShapeFile::AdoptProjection");
  Impl& d = *d_;
  if (!d.creating || d.committed || !d.prj.isEmpty())
    return Fail(kErrInvalidArgument, QStringLiteral("A projection is adopted by a new pair before it is written."), where);
  if (prj.isEmpty()) return {};
  if (Error e = d.pending->Add(d.base + QStringLiteral(".prj")); !e.ok()) return Fail(e.code, e.description, where);
  d.prj = prj;
  d.adoptedFiles.push_back(&d.prj);
  return {};
}

void CShapeFile::GrowExtent(const IShape& s) {
  if (!extentSet_) {
    extent_.MakeXY(s.Left(), s.Top(), s.Right(), s.Bottom());
    extentSet_ = true;
    return;
  }
  if (s.Left() < extent_.Left()) extent_.SetLeft(s.Left());
  if (s.Right() > extent_.Right()) extent_.SetRight(s.Right());
  if (s.Top() > extent_.Top()) extent_.SetTop(s.Top());
  if (s.Bottom() < extent_.Bottom()) extent_.SetBottom(s.Bottom());
}

Error CShapeFile::CreateTable() {
  const QString where = QStringLiteral("CShapeFile::Add");
  // Texts are written in UTF-8, named by a ".cpg" beside the table (no code page in its header).
  d_->dbf.reset(DBFCreateLL(d_->files.Base().constData(), "LDID/0", d_->files.Hooks()));
  if (!d_->dbf) return Fail(kErrPathFileAccess, QStringLiteral("The dbf file cannot be created."), where);
  if (Error e = d_->pending->Add(d_->base + QStringLiteral(".cpg")); !e.ok()) return Fail(e.code, e.description, where);
  d_->cpg = QByteArrayLiteral("UTF-8");
  d_->adoptedFiles.push_back(&d_->cpg);
  if (fields_.empty()) fields_.push_back({QStringLiteral("ID"), 'N', 10, 0});
  for (const ShapeField& f : fields_)
    if (DBFAddNativeFieldType(d_->dbf.get(), Latin1Of(f.name).constData(), f.type, f.width, f.decimals) < 0)
      return Fail(kErrInvalidArgument, QStringLiteral("Invalid field: ") + f.name, where);
  return {};
}

Error CShapeFile::Add(const IShape& shape, const QVariantList& attributes) {
  const QString where = QStringLiteral("CShapeFile::Add");
  Impl& d = *d_;
  if (!d.creating || d.committed) return Fail(kErrInvalidArgument, QStringLiteral("The pair is not being created."), where);
  if (!d.dbf && !d.adopted)
    if (Error e = CreateTable(); !e.ok()) return e;  // the table takes its fields with the first record
  // A value the table cannot hold refuses the record before its shape is written.
  if (!d.adopted)
    if (Error e = CheckAttributes(attributes); !e.ok()) return e;

  const auto* polygon = dynamic_cast<const CPolygon*>(&shape);
  const auto* point = dynamic_cast<const CPoint*>(&shape);
  // A polygon without points is no shape: it is written as a null record.
  const bool null = shape.IsNull() || (polygon && polygon->PointCount() == 0);
  if (!null && fileType_ == kPointFile && !point) return Fail(kErrTypeMismatch, QStringLiteral("Type mismatch"), where);
  if (!null && fileType_ != kPointFile && !polygon) return Fail(kErrTypeMismatch, QStringLiteral("Type mismatch"), where);
  const qint64 parts = null || point ? 0 : polygon->Count();
  const qint64 points = null ? 0 : point ? 1 : polygon->PointCount();
  const qint64 content = null ? 4 : point ? 20 : 44 + 4 * parts + 16 * points;
  // Offsets and lengths are counted in 16-bit words in 32 bits.
  QByteArray& shp = d.files.shp;
  if (shp.size() + 8 + content > qint64(0x7FFFFFFF) * 2)
    return Fail(kErrOverflow, QStringLiteral("The shp file would pass the size a shapefile can hold."), where);

  char* index = AppendRoom(d.files.shx, 8);
  PutBig(index, static_cast<qint32>(shp.size() / 2));
  PutBig(index + 4, static_cast<qint32>(content / 2));
  char* r = AppendRoom(shp, 8 + content);
  PutBig(r, count_ + 1);
  PutBig(r + 4, static_cast<qint32>(content / 2));
  r += 8;
  if (null) {
    PutLittle(r, kNullShape);
  } else if (point) {
    PutLittle(r, kPointFile);
    PutDouble(r + 4, point->X);
    PutDouble(r + 12, point->Y);
  } else {
    // The record's box is the polygon's own, as it reports it; the points go part by part.
    PutLittle(r, fileType_);
    PutDouble(r + 4, polygon->Left());
    PutDouble(r + 12, polygon->Bottom());
    PutDouble(r + 20, polygon->Right());
    PutDouble(r + 28, polygon->Top());
    PutLittle(r + 36, static_cast<qint32>(parts));
    PutLittle(r + 40, static_cast<qint32>(points));
    char* start = r + 44;
    char* out = start + 4 * parts;
    qint32 before = 0;
    for (const CPolygon::PartRef& part : *polygon) {
      PutLittle(start, before);
      start += 4;
      const int n = part->Count();
      before += n;
      if (const CPart::Coord* coords = part->Coords(); coords && kLittleEndian) {
        std::memcpy(out, coords, static_cast<size_t>(n) * sizeof(CPart::Coord));
        out += 16LL * n;
        continue;
      }
      for (int i = 0; i < n; ++i, out += 16) {
        const CPart::Coord c = part->At(i);
        PutDouble(out, c.X);
        PutDouble(out + 8, c.Y);
      }
    }
  }
  if (!d.adopted)
    if (Error e = WriteAttributes(count_, attributes); !e.ok()) {
      // The record goes with its row: the files stay as they were before it.
      shp.chop(8 + content);
      d.files.shx.chop(8);
      return e;
    }
  ++count_;
  if (!null) GrowExtent(shape);
  return {};
}

Error CShapeFile::CheckAttributes(const QVariantList& attributes) const {
  for (int i = 0; i < static_cast<int>(fields_.size()) && i < attributes.size(); ++i) {
    const ShapeField& f = fields_[static_cast<size_t>(i)];
    const QVariant& v = attributes[i];
    if ((f.type != 'N' && f.type != 'F') || v.isNull() || !v.isValid()) continue;
    const QByteArray digits = NumberText(v, f.decimals);
    if (digits.isEmpty() || digits.size() > f.width)
      return Fail(kErrOverflow, QStringLiteral("The value %1 does not fit the field %2 (%3 wide, %4 decimals).")
                                    .arg(v.toString(), f.name).arg(f.width).arg(f.decimals),
                  QStringLiteral("CShapeFile::Add"));
  }
  return {};
}

Error CShapeFile::WriteAttributes(int record, const QVariantList& attributes) {
  DBFInfo* t = d_->dbf.get();
  const bool numbered = attributes.isEmpty() && fields_.size() == 1 && fields_[0].name == QLatin1String("ID");
  for (int i = 0; i < static_cast<int>(fields_.size()); ++i) {
    const ShapeField& f = fields_[static_cast<size_t>(i)];
    const QVariant v = numbered ? QVariant(record + 1) : attributes.value(i);
    int ok = 0;
    if (v.isNull() || !v.isValid()) {
      ok = DBFWriteNULLAttribute(t, record, i);
    } else if (f.type == 'N' || f.type == 'F') {
      // The digits are made here: shapelib's own writing goes through an int or a double.
      const QByteArray digits = NumberText(v, f.decimals);  // checked to fit before the record
      QByteArray cell = digits.rightJustified(f.width, ' ');
      ok = DBFWriteAttributeDirectly(t, record, i, cell.data());
    } else if (f.type == 'L') {
      ok = DBFWriteLogicalAttribute(t, record, i, v.toBool() ? 'T' : 'F');
    } else {
      ok = DBFWriteStringAttribute(t, record, i, Utf8Cell(v.toString(), f.width).constData());
    }
    // Shapelib answers false also for a value it had to cut to the field's width; only a record
    // that is not there at all is a failure.
    if (!ok && DBFGetRecordCount(t) <= record)
      return Fail(kErrPathFileAccess, QStringLiteral("The dbf record cannot be written."),
                  QStringLiteral("CShapeFile::Add"));
  }
  return {};
}

Error CShapeFile::Commit() {
  const QString where = QStringLiteral("CShapeFile::Commit");
  Impl& d = *d_;
  if (!d.creating || d.committed) return Fail(kErrInvalidArgument, QStringLiteral("The pair is not being created."), where);
  if (!d.dbf && !d.adopted)
    if (Error e = CreateTable(); !e.ok()) return e;  // no record: an empty table of the declared fields
  // The header box: the shapes' own, as they report it, never pulled to (0, 0) by null records.
  for (QByteArray* file : {&d.files.shp, &d.files.shx}) PutMainHeader(*file, fileType_, extent_);
  d.dbf.reset();

  fs::PendingFileSet& set = *d.pending;
  std::vector<const QByteArray*> content{&d.files.shp, &d.files.shx, &d.files.dbf};
  content.insert(content.end(), d.adoptedFiles.begin(), d.adoptedFiles.end());
  size_t i = 0;
  for (const auto& member : set.Members()) {
    if (i >= content.size()) break;
    if (Error e = member->Write(*content[i++]); !e.ok()) return Fail(e.code, e.description, where);
  }
  if (Error e = set.Commit(); !e.ok()) return Fail(e.code, e.description, where);
  d.committed = true;
  // A code page or projection file of an earlier pair of that name would describe these files.
  for (const auto& [held, ext] : {std::pair{&d.cpg, ".cpg"}, std::pair{&d.prj, ".prj"}}) {
    if (!held->isEmpty()) continue;
    const QString stale = fs::ResolvePath(d.base + QLatin1String(ext));
    if (fs::FileExists(stale)) fs::RemoveFile(stale);
  }
  d.files.shp.clear();
  d.files.shx.clear();
  d.files.dbf.clear();
  return {};
}

}  // namespace qv::maps
