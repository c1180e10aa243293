// Shapelib's file hooks over bytes held elsewhere, so that tables are read from a file through a
// buffer of our own (or from bytes already in memory) and written into bytes that are put in
// place together afterwards; and FileBytes, the reading by position they and the shapefile
// class share.
//
// Shapelib opens files by name and its hooks carry no context, so the name carries it: Base()
// is "qvmem:" followed by the address of the buffer set in hexadecimal, and shapelib adds the
// extension. Names of any other form are never opened. A buffer opened for writing is emptied;
// reads past its end stop short, as a file's do. The set must outlive every handle that
// shapelib holds on it.
#pragma once

#include <QByteArray>
#include <QString>

#include <shapefil.h>

#include <memory>

#include "platform/error/Error.h"

class QFile;

namespace qv::maps {

// The bytes of one file, read by position: from bytes in memory, or from an open file a piece
// at a time through a buffer of its own (64 KB), so the file is never held whole. A read that
// runs past what the file held when it was opened fails; the file may be replaced or removed
// meanwhile.
class FileBytes {
 public:
  static constexpr qint64 kBufferSize = 64 * 1024;

  FileBytes();
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  void Hold(const QByteArray& bytes);
  Error Open(const QString& path);  // 53 for a missing file, 75 for one that cannot be opened
  qint64 Size() const { return size_; }

  // Copies `n` bytes at `at` into `to`; false when they are not all there.
  bool Read(qint64 at, void* to, qint64 n);

 private:
  qint64 ReadAt(qint64 at, char* to, qint64 n);

  QByteArray bytes_;
  std::unique_ptr<QFile> file_;
  qint64 size_ = 0;
  std::unique_ptr<char[]> buffer_;
  qint64 start_ = 0, length_ = 0;
};

class MemoryFiles {
 public:
  MemoryFiles();
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  QByteArray shp, shx, dbf;   // written, or read where no source is given
  FileBytes* dbfSource = nullptr;  // reading: the table, read where it lies
  bool hasDbf = false;         // reading: whether a table was given

  QByteArray Base() const;  // the name to hand shapelib, without extension
  SAHooks* Hooks() { return &hooks_; }

 private:
  SAHooks hooks_;
};

}  // namespace qv::maps
