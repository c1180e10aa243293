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
  // Reads the file and makes it the active workbook; null and *error when it cannot be read.
  Workbook* Open(const QString& path, QString* error = nullptr);
  // A new workbook with one empty sheet, active, without a file name.
  Workbook* Add();
  // Takes a workbook built elsewhere; it becomes active.
  Workbook* Adopt(std::unique_ptr<Workbook> wb);
  int Count() const { return int(books_.size()); }
  Workbook* At(int index) const;
  Workbook* ActiveWorkbook() const { return active_; }
  void Activate(Workbook* wb);
  // Saves (when `save`) and closes one workbook. A failed save keeps it open and returns false.
  bool Close(Workbook* wb, bool save, QString* error = nullptr);
  // Closes every workbook, saving each that has a file name when `save`. Every workbook is
  // closed even when a save fails; the first error is returned.
  bool CloseAll(bool save, QString* error = nullptr);

 private:
  std::vector<std::unique_ptr<Workbook>> books_;
  Workbook* active_ = nullptr;
};

}  // namespace qv::sheet
