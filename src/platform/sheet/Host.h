// The shared spreadsheet host: the workbooks open for showing and editing, and the active one.
//
// What the program asked of the one spreadsheet application instance (open, count, the active
// workbook, save, close with or without saving, close all) without a process: a list of
// in-memory workbooks. Starting a host cannot fail, and closing an empty host is harmless.
#pragma once

#include "platform/sheet/Workbook.h"

#include <memory>
#include <vector>

namespace qv::sheet {

class Host {
 public:
  // Reads the file and makes it the active workbook; the error of ReadXlsx when it cannot be read.
  qv::Result<Workbook*> Open(const QString& path);
  // A new workbook with one empty sheet, active, without a file name.
  Workbook* Add();
  // Takes a workbook built elsewhere; it becomes active.
  Workbook* Adopt(std::unique_ptr<Workbook> wb);
  int Count() const { return int(books_.size()); }
  Workbook* At(int index) const;
  Workbook* ActiveWorkbook() const { return active_; }
  void Activate(Workbook* wb);
  // Saves (when `save`) and closes one workbook. A failed save keeps it open and returns its error.
  qv::Error Close(Workbook* wb, bool save);
  // Closes every workbook, saving each that has a file name when `save`. Every workbook is
  // closed even when a save fails; the first save's error is returned.
  qv::Error CloseAll(bool save);

 private:
  std::vector<std::unique_ptr<Workbook>> books_;
  Workbook* active_ = nullptr;
};

}  // namespace qv::sheet
