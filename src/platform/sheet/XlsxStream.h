// A workbook of one worksheet written row by row, for results too large to hold as a model.
//
// The rows go through libxlsxwriter's constant-memory mode: each row is written to the
// library's temporary file once the next one starts, so memory holds one row whatever the
// number of rows. Cells come in reading order (rows never go back; within a row, columns only
// forward), a row's height before its first cell; column widths and the page may be set at any
// time before Finish. Texts are written inline (the file has no table of shared strings).
//
// Formats are the model's styles (fonts, fills, borders, alignment, wrap, number format), their
// palette colours resolved through the default palette, as WriteXlsx writes them; every cell
// has an explicit format, as in WriteXlsx.
//
// The file is written to a pending file beside the target and renamed into place by Finish
// only when whole: an error, or the object's end before Finish, leaves the target as it was
// and no file beside it. Finish assembles it in a memory file of the stream's own (as large as
// the finished file, for as long as Finish lasts) before it copies it there, so that a stop
// can cut the assembly off without touching any other file of the process.
#pragma once

#include "platform/error/Error.h"
#include "platform/sheet/Workbook.h"

#include <QString>

#include <functional>
#include <memory>

namespace qv::sheet {

class XlsxStream {
 public:
  XlsxStream();
  ~XlsxStream();
  XlsxStream(const XlsxStream&) = delete;
  XlsxStream& operator=(const XlsxStream&) = delete;

  // Starts the file for `path` with one worksheet named `sheetName`. Errors as WriteXlsx's
  // (kErrPathNotFound for a missing folder, the pending file's refusals, kErrApplication for a
  // name the library refuses).
  qv::Error Open(const QString& path, const QString& sheetName);

  // The number of a cell format made from `style`; the same style gives the same number.
  int Format(const Style& style);

  // The height in points of `row`, given before its first cell.
  qv::Error SetRowHeight(int row, double points);
  // One cell, after every cell before it in reading order. An empty value writes a blank cell
  // that keeps its format (nothing for format 0 of the default style).
  qv::Error Write(int row, int col, const Value& value, int format);
  // A text already in UTF-8 (no conversion); empty as for an empty value.
  qv::Error WriteUtf8(int row, int col, const char* text, int format);

  void SetColumnWidth(int col, double width);  // characters, as Sheet::SetColumnWidth
  PageSetup& Page() { return page_; }

  // The last row written (0 before any).
  int LastRow() const { return lastRow_; }

  // Assembles and zips the file, then puts it in the target's place. The assembly (seconds for
  // a million rows) runs on a thread of its own; the calling thread calls `waiting` about every
  // twentieth of a second until it is done (a window paints itself there), with the part of the
  // assembly done, from 0 to 1, or a negative number where the system does not tell how far the
  // assembly has read. The calling thread also asks `stopped` there (and once before): once it
  // answers true the assembly is given up, the target stays as it was with nothing beside it,
  // and the error is sql::ErrorCode::Cancelled. The stream is closed after, whatever the outcome.
  qv::Error Finish(const std::function<void(double part)>& waiting = {}, const std::function<bool()>& stopped = {});

  // Run on the thread that finishes a file, just before it assembles the file (false) and just
  // after (true): tests hold the finishing there to see what the caller shows meanwhile. None
  // by default; set it while no file is being finished.
  static void SetFinishingHold(std::function<void(bool assembled)> hold);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  PageSetup page_;
  int lastRow_ = 0;
};

}  // namespace qv::sheet
