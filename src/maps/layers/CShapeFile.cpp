#include "maps/layers/CShapeFile.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <utility>

#include "maps/layers/ShapelibMemory.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFileSet.h"

namespace qv::maps {

namespace {

constexpr int kHeaderBytes = 100;
const QByteArray kFileCode("\x00\x00\x27\x0A", 4);

using ObjectPtr = std::unique_ptr<SHPObject, decltype(&SHPDestroyObject)>;

qint32 BigAt(const QByteArray& b, qint64 at) { return qFromBigEndian<qint32>(b.constData() + at); }
qint32 LittleAt(const QByteArray& b, qint64 at) { return qFromLittleEndian<qint32>(b.constData() + at); }
double DoubleAt(const QByteArray& b, qint64 at) { return qFromLittleEndian<double>(b.constData() + at); }

// Halves to the even neighbour, as the count of records is rounded.
qint64 RoundEven(double v) { return static_cast<qint64>(std::nearbyint(v)); }

QByteArray Latin1Of(const QString& text) {
  QByteArray out = text.toLatin1();  // characters outside Latin-1 become "?"
  return out;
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
  MemoryFiles files;
  std::unique_ptr<SHPInfo, decltype(&SHPClose)> shp{nullptr, &SHPClose};
  std::unique_ptr<DBFInfo, decltype(&DBFClose)> dbf{nullptr, &DBFClose};
  qint64 indexWords = 0;  // the index header's file length
  bool creating = false, committed = false;
  QString base;
  std::unique_ptr<fs::PendingFileSet> pending;
  bool adopted = false;  // the table is another's, copied as it stands
  QByteArray cpg;        // the adopted table's code page file
  QByteArray prj;        // the adopted projection file
  // The adopted files after the three, in the order of their pending members.
  std::vector<const QByteArray*> adoptedFiles;
};

CShapeFile::CShapeFile() : d_(std::make_unique<Impl>()) {}

CShapeFile::~CShapeFile() {
  // The handles write into buffers that go with the object; the pending files are discarded.
  d_->dbf.reset();
  d_->shp.reset();
}

Error CShapeFile::Fail(long code, const QString& text, const QString& where) const { return Error(code, text, where); }

Error CShapeFile::SetFileSpec(const QString& path, int status, int shapeType) {
  const QString where = QStringLiteral("C_ShapeFile::SetFileSpec");
  if (d_->shp || d_->creating) return Fail(kErrInvalidArgument, QStringLiteral("The pair is already open."), where);
  d_->base = BaseOf(path);
  if (status == OPENIT) {
    QByteArray bytes[3];
    const char* exts[3] = {".shx", ".shp", ".dbf"};  // the index first, as it is checked first
    for (int i = 0; i < 3; ++i) {
      const QString file = fs::ResolvePath(d_->base + QLatin1String(exts[i]));
      if (i == 2 && !fs::FileExists(file)) break;  // a pair without a table is read all the same
      // The files are read whole: one past the limit is refused before it is read.
      if (const qint64 size = QFileInfo(file).size(); size > kMaxFileBytes)
        return Fail(kErrOutOfMemory,
                    QStringLiteral("The %1 file is larger than %2 bytes, the limit for a shapefile.")
                        .arg(QLatin1String(exts[i] + 1), Thousands(kMaxFileBytes)),
                    where);
      Result<QByteArray> read = fs::ReadFile(file);
      if (!read.ok()) return Fail(read.error().code, read.error().description, where);
      bytes[i] = std::move(read).value();
    }
    return OpenBytes(bytes[1], bytes[0], bytes[2]);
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
  d_->shp.reset(SHPCreateLL(d_->files.Base().constData(), fileType_, d_->files.Hooks()));
  if (!d_->shp) {
    d_->pending.reset();
    return Fail(kErrPathFileAccess, QStringLiteral("The shapefile cannot be created."), where);
  }
  d_->creating = true;
  return {};
}

Error CShapeFile::OpenBytes(const QByteArray& shp, const QByteArray& shx, const QByteArray& dbf) {
  const QString where = QStringLiteral("C_ShapeFile::SetFileSpec");
  if (!shx.startsWith(kFileCode))
    return Fail(kErrBadFileCode, QStringLiteral("The shx file has an invalid shape code in the main header."), where);
  if (!shp.startsWith(kFileCode))
    return Fail(kErrBadFileCode, QStringLiteral("The shp file has an invalid shape code in the main header."), where);
  if (shx.size() < kHeaderBytes || shp.size() < kHeaderBytes)
    return Fail(kErrInputPastEnd, QStringLiteral("Input past end of file"), where);

  Impl& d = *d_;
  d.files.shp = shp;
  d.files.dbf = dbf;
  d.files.hasDbf = !dbf.isEmpty();
  d.indexWords = BigAt(shx, 24);
  // Count: the records the index header gives, as far as the index file holds them; a header
  // that declares more would have its caller read records that are not there, one by one.
  const qint64 declared = std::max<qint64>(RoundEven((d.indexWords - 50) / 4.0), 0);
  const qint64 whole = std::min<qint64>(declared, (shx.size() - kHeaderBytes) / 8);
  if (whole > kMaxRecords)
    return Fail(kErrOutOfMemory,
                QStringLiteral("The shx file holds more than %1 records, the limit for a shapefile.")
                    .arg(Thousands(kMaxRecords)),
                where);
  count_ = static_cast<int>(whole);
  fileType_ = LittleAt(shp, 32);
  // The points of all records together, as their headers declare them, within the limit: a
  // caller that reads every record holds them all.
  if (fileType_ == kLineFile || fileType_ == kPolygonFile) {
    qint64 points = 0;
    for (qint64 r = 0; r < whole; ++r) {
      const qint64 at = 2LL * static_cast<quint32>(BigAt(shx, kHeaderBytes + 8 * r));
      if (at < kHeaderBytes || at + 8 + 44 > shp.size() || LittleAt(shp, at + 8) != fileType_) continue;
      const qint32 recordPoints = LittleAt(shp, at + 8 + 40);
      if (recordPoints > kMaxPoints) continue;  // the record itself is refused when it is read
      points += std::max(recordPoints, 0);
      if (points > kMaxPoints)
        return Fail(kErrOutOfMemory,
                    QStringLiteral("The shp file holds more than %1 points, the limit for a shapefile.")
                        .arg(Thousands(kMaxPoints)),
                    where);
    }
  }
  extent_.MakeXY(DoubleAt(shp, 36), DoubleAt(shp, 60), DoubleAt(shp, 52), DoubleAt(shp, 44));

  // Shapelib refuses an index that is shorter than its header says: it is given the records the
  // file really holds.
  d.files.shx = shx.left(kHeaderBytes + whole * 8);
  qToBigEndian<qint32>(static_cast<qint32>(50 + whole * 4), d.files.shx.data() + 24);

  d.shp.reset(SHPOpenLL(d.files.Base().constData(), "rb", d.files.Hooks()));
  if (!d.shp) return Fail(kErrInvalidFileFormat, QStringLiteral("The shp file cannot be read."), where);
  SHPSetFastModeReadObject(d.shp.get(), 1);
  if (d.files.hasDbf) {
    d.dbf.reset(DBFOpenLL(d.files.Base().constData(), "rb", d.files.Hooks()));
    if (!d.dbf) {
      d.shp.reset();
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
  const QString text = QString::fromLatin1(raw);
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
  const Impl& d = *d_;
  if (!d.shp || d.creating) return Fail(kErrInvalidArgument, QStringLiteral("The pair is not open for reading."), where);
  const bool point = fileType_ == kPointFile;
  if (!point && fileType_ != kLineFile && fileType_ != kPolygonFile) return std::shared_ptr<IShape>();

  // The index record must end within the index, by its header and by the file.
  const qint64 indexEnd = kHeaderBytes + 8LL * n;
  if (n < 1 || indexEnd > 2 * d.indexWords || indexEnd > d.files.shx.size()) {
    if (point) return std::shared_ptr<IShape>();
    return Fail(kErrOffsetPastIndex, QStringLiteral("The offset read from index file is larger then the mainfile size"),
                where);
  }
  const qint64 at = 2LL * static_cast<quint32>(BigAt(d.files.shx, indexEnd - 8));
  const QByteArray& shp = d.files.shp;
  if (at + 12 > shp.size()) return Fail(kErrInputPastEnd, QStringLiteral("Input past end of file"), where);
  if (BigAt(shp, at) != n)
    return Fail(kErrRecordMismatch, QStringLiteral("Index Record does not match main file Record"), where);
  const int type = LittleAt(shp, at + 8);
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
  const qint64 content = 2LL * static_cast<quint32>(BigAt(shp, at + 4));
  if (at + 8 + content > shp.size()) return Fail(kErrInputPastEnd, QStringLiteral("Input past end of file"), where);
  // The points a line or polygon declares (after its type, box and count of parts), checked
  // before they are read.
  if (!point && content >= 44 && LittleAt(shp, at + 8 + 40) > kMaxPoints)
    return Fail(kErrOutOfMemory,
                QStringLiteral("The record has more than %1 points, the limit for a shapefile.").arg(Thousands(kMaxPoints)),
                where);

  // Fast mode: the object belongs to the handle; it is given back before the next read.
  const ObjectPtr object(SHPReadObject(d.shp.get(), n - 1), &SHPDestroyObject);
  const SHPObject* o = object.get();
  if (!o) return Fail(kErrInvalidFileFormat, QStringLiteral("The record cannot be read from the shp file."), where);
  if (point) {
    if (o->nVertices < 1)
      return Fail(kErrInvalidFileFormat, QStringLiteral("The record cannot be read from the shp file."), where);
    return std::shared_ptr<IShape>(std::make_shared<CPoint>(o->padfX[0], o->padfY[0]));
  }
  if (o->nParts < 1) return Fail(kErrSubscript, QStringLiteral("Subscript out of range"), where);
  auto polygon = std::make_shared<CPolygon>();
  polygon->SetBox(o->dfXMin, o->dfYMax, o->dfXMax, o->dfYMin);
  for (int p = 0; p < o->nParts; ++p) {
    const int start = o->panPartStart[p];
    const int end = p + 1 < o->nParts ? o->panPartStart[p + 1] : o->nVertices;
    if (start < 0 || end > o->nVertices || start > end)
      return Fail(kErrInvalidFileFormat, QStringLiteral("The record cannot be read from the shp file."), where);
    auto part = std::make_shared<CPart>();
    part->Reserve(end - start);
    // One block holds the part's points; each entry shares it.
    auto block = std::make_shared<std::vector<CPoint>>(static_cast<size_t>(end - start));
    for (int i = start; i < end; ++i) {
      CPoint& pt = (*block)[static_cast<size_t>(i - start)];
      pt.X = o->padfX[i];
      pt.Y = o->padfY[i];
      part->Add(std::shared_ptr<CPoint>(block, &pt));
    }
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
  d_->dbf.reset(DBFCreateLL(d_->files.Base().constData(), "LDID/87", d_->files.Hooks()));
  if (!d_->dbf) return Fail(kErrPathFileAccess, QStringLiteral("The dbf file cannot be created."), where);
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

  ObjectPtr object(nullptr, &SHPDestroyObject);
  const auto* polygon = dynamic_cast<const CPolygon*>(&shape);
  const auto* point = dynamic_cast<const CPoint*>(&shape);
  // A polygon without points is no shape: it is written as a null record.
  if (shape.IsNull() || (polygon && polygon->PointCount() == 0)) {
    object.reset(SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr));
  } else if (fileType_ == kPointFile) {
    if (!point) return Fail(kErrTypeMismatch, QStringLiteral("Type mismatch"), where);
    object.reset(SHPCreateSimpleObject(SHPT_POINT, 1, &point->X, &point->Y, nullptr));
  } else {
    if (!polygon) return Fail(kErrTypeMismatch, QStringLiteral("Type mismatch"), where);
    const int total = polygon->PointCount();
    std::vector<int> starts;
    std::vector<double> xs, ys;
    starts.reserve(static_cast<size_t>(polygon->Count()));
    xs.reserve(static_cast<size_t>(total));
    ys.reserve(static_cast<size_t>(total));
    for (const CPolygon::PartRef& part : *polygon) {
      starts.push_back(static_cast<int>(xs.size()));
      for (const CPart::PointRef& p : *part) {
        xs.push_back(p->X);
        ys.push_back(p->Y);
      }
    }
    object.reset(SHPCreateObject(fileType_, -1, static_cast<int>(starts.size()), starts.data(), nullptr, total,
                                 xs.data(), ys.data(), nullptr, nullptr));
    // The record's box is the polygon's own, as it reports it.
    if (object) {
      object->dfXMin = polygon->Left();
      object->dfYMin = polygon->Bottom();
      object->dfXMax = polygon->Right();
      object->dfYMax = polygon->Top();
    }
  }
  if (!object) return Fail(kErrOutOfMemory, QStringLiteral("Out of memory"), where);
  if (SHPWriteObject(d.shp.get(), -1, object.get()) < 0)
    return Fail(kErrPathFileAccess, QStringLiteral("The record cannot be written."), where);
  if (!d.adopted)
    if (Error e = WriteAttributes(count_, attributes); !e.ok()) return e;
  ++count_;
  if (object->nSHPType != SHPT_NULL) GrowExtent(shape);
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
      ok = DBFWriteStringAttribute(t, record, i, Latin1Of(v.toString()).constData());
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
  SHPInfo* h = d.shp.get();
  h->adBoundsMin[0] = extent_.Left();
  h->adBoundsMin[1] = extent_.Bottom();
  h->adBoundsMax[0] = extent_.Right();
  h->adBoundsMax[1] = extent_.Top();
  for (int i = 2; i < 4; ++i) h->adBoundsMin[i] = h->adBoundsMax[i] = 0;
  if (count_ > 0) SHPWriteHeader(h);
  d.shp.reset();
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
