// Shapelib's file hooks over buffers in memory, so that shapefiles are read from bytes already
// read and written into bytes that are put in place together afterwards.
//
// Shapelib opens files by name and its hooks carry no context, so the name carries it: Base()
// is "qvmem:" followed by the address of the buffer set in hexadecimal, and shapelib adds the
// extension. Names of any other form are never opened. A buffer opened for writing is emptied;
// reads past its end stop short, as a file's do. The set must outlive every handle that
// shapelib holds on it.
#pragma once

#include <QByteArray>

#include <shapefil.h>

namespace qv::maps {

class MemoryFiles {
 public:
  MemoryFiles();
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  QByteArray shp, shx, dbf;
  bool hasDbf = false;  // reading: whether a table was given

  QByteArray Base() const;  // the name to hand shapelib, without extension
  SAHooks* Hooks() { return &hooks_; }

 private:
  SAHooks hooks_;
};

}  // namespace qv::maps
