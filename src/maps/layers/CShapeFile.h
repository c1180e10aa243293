// One shapefile: the main file (".shp"), its index (".shx") and its table (".dbf"). Point (1),
// line (3) and polygon (5) files; the geometry comes from and goes to the classes of Geometry.h
// (a line record is a CPolygon whose parts are its lines). The main file and the index are
// read and written here, record by record, the table through shapelib.
//
// Reading keeps the three files open and reads a record (and a table row) when it is asked for,
// through a small buffer of each file's own: a pair is never held whole, and a record's points
// go from the file straight into its parts' arrays, so a caller holding every record of a pair
// holds about the 16 bytes a point the main file gives it. The record count comes from the index header, as far as the index file holds
// records: a header that declares more (200,000,000 for 5) counts the 5, so a caller walking
// the records never asks for records that are not there. A record whose index entry lies past
// the index (by its header or by the file itself) is absent: a point file answers no shape, a
// line or polygon file fails with 518. Files past the limits below are refused with 7 when the
// pair opens (a file larger than kMaxFileBytes, more than kMaxRecords records, records that
// declare more than kMaxPoints points together), and a record that declares more than
// kMaxPoints points fails with 7 before its points are read. A record that does not fit the
// main file fails with 62, a record number other than the one asked with 517, a shape type
// other than the file's (and not null) with 526, parts that do not lie within the record's
// points with 321, a file code other than 9994 with 519 (index first), a table with a bad
// header with 321. Nothing in a damaged file makes the reader read outside what it holds.
//
// Writing builds the three files in memory and puts them in place together on Commit, through a
// pending file set: until then an existing pair of that name stays exactly as it was, and an
// object released without Commit leaves nothing behind. The files are standard shapefiles byte
// for byte (one polygon of one part and 37 points gives a 748-byte ".shp" and a 108-byte
// ".shx"). The header box is that of the shapes written, through IShape: the first shape that is
// not null sets it, so null records written first never pull it to (0, 0). A table without
// declared fields gets one numeric field "ID" holding the record number, so the three files
// always agree.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

#include "maps/layers/Geometry.h"
#include "platform/error/Error.h"

namespace qv::maps {

enum FileStatus { OPENIT = 0, CREATEIT = 1 };

inline constexpr int kNullShape = 0, kPointFile = 1, kLineFile = 3, kPolygonFile = 5;

// What a pair read by CShapeFile may hold: far more than the layers the buffer command reads,
// well below what would take the machine's memory.
inline constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;  // each of the three files
inline constexpr qint64 kMaxRecords = 4'000'000;
inline constexpr qint64 kMaxPoints = 4'000'000;  // in one record, and in all records together

struct ShapeField {
  QString name;     // at most 10 characters are kept
  // The dBase type letter: C text, N or F number, L flag, D date (text YYYYMMDD). A number is
  // written as its digits, right-aligned: whole numbers exactly however wide the field (N(18,0)
  // holds values far above 2^31), others with the field's decimals; a value that does not fit
  // the field's width is refused rather than cut.
  char type = 'C';
  int width = 10;
  int decimals = 0;
};

class CShapeFile {
 public:
  CShapeFile();
  ~CShapeFile();  // a pair being created and not committed is discarded
  CShapeFile(const CShapeFile&) = delete;
  CShapeFile& operator=(const CShapeFile&) = delete;

  double Left() const { return extent_.Left(); }
  double Right() const { return extent_.Right(); }
  double Top() const { return extent_.Top(); }
  double Bottom() const { return extent_.Bottom(); }
  int Count() const { return count_; }
  int FileType() const { return fileType_; }

  // Opens the pair of `path` (the ".shp" path; the extension may be absent or in any case) for
  // reading with OPENIT, or starts a new pair of that name with any other status. A new pair
  // takes `shapeType` 1, 3 or 5 (anything else gives 5). Once per object.
  Error SetFileSpec(const QString& path, int status, int shapeType = kPolygonFile);
  // Reading from bytes in memory, as SetFileSpec with OPENIT does after reading the files; an
  // empty `dbf` means no table.
  Error OpenBytes(const QByteArray& shp, const QByteArray& shx, const QByteArray& dbf);

  // The shape of record `n` (from 1): a CPoint for a point file, a CPolygon for a line or
  // polygon file, marked null for a null record; null (no shape) for an absent record of a
  // point file and for a file of any other type.
  Result<std::shared_ptr<IShape>> Item(int n) const;

  // The table's fields, and the value of field `field` (from 0) of record `n` (from 1): text,
  // a whole or real number, a flag; an empty value for a null cell or a record the table lacks.
  const std::vector<ShapeField>& Fields() const { return fields_; }
  QVariant Attribute(int n, int field) const;

  // Creating: declares a field of the table (before the first Add), then appends one record: a
  // null record for a shape marked null, otherwise a shape of the file's type (a CPoint for a
  // point file, a CPolygon for the others; 13 for any other), with its attributes in field order
  // (missing ones null).
  Error AddField(const ShapeField& field);
  // Creating, before the first Add: the table is `dbf` as it stands (a copy of another layer's
  // table, row i beside record i) and its code page file `cpg` (none when empty); no field is
  // declared and Add takes no attributes.
  Error AdoptTable(const QByteArray& dbf, const QByteArray& cpg);
  // A new pair takes the projection file `prj` (".prj") written beside it; before Commit.
  Error AdoptProjection(const QByteArray& prj);
  Error Add(const IShape& shape, const QVariantList& attributes = {});
  // Puts the three files (and the ".cpg", "UTF-8" for a table written here, and an adopted
  // ".prj") in place together; a ".cpg" or
  // ".prj" left from an earlier pair of that name goes, so it never describes other files.
  // After it the object takes no more records.
  Error Commit();

 private:
  struct Impl;
  Error Fail(long code, const QString& text, const QString& where) const;
  Error OpenPair();
  Error OpenTable();
  Error CreateTable();
  Error CheckAttributes(const QVariantList& attributes) const;
  Error WriteAttributes(int record, const QVariantList& attributes);
  void GrowExtent(const IShape& shape);

  std::unique_ptr<Impl> d_;
  CRect extent_;
  bool extentSet_ = false;
  int count_ = 0;
  int fileType_ = 0;
  std::vector<ShapeField> fields_;
};

}  // namespace qv::maps
