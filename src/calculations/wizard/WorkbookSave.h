// A workbook's file written on a thread of its own while the window goes on showing the
// workbook (the log at the preview step, the data entry spreadsheet as Finish starts).
//
// The write only reads the workbook (Workbook::PrepareSave), so until it has settled nothing may
// change it: the view that shows it is read-only meanwhile. Whatever reads the file, saves the
// workbook again or closes it settles the write first (Settle); so does the object as it goes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <future>
#include <memory>

#include "platform/error/Error.h"

class QThread;

namespace qv::sheet {
class SheetView;
class Workbook;
}  // namespace qv::sheet

namespace qv::calc {

class WorkbookSave : public QObject {
 public:
  explicit WorkbookSave(QObject* parent = nullptr);
  ~WorkbookSave() override;  // settles the write in progress
  WorkbookSave(const WorkbookSave&) = delete;
  WorkbookSave& operator=(const WorkbookSave&) = delete;

  // Starts writing `book` to `path` (its formulas recalculated first, here). `view`, when given,
  // shows the book: it is read-only until the write has settled. A write that ends before anyone
  // settles it is settled as it ends, and a failure is handed to `failed` then (the workbook
  // stays unsaved, so its next save tries again). A write still in progress is settled first.
  void Start(sheet::Workbook& book, const QString& path, sheet::SheetView* view,
             std::function<void(const qv::Error&)> failed);
  bool Running() const { return thread_ != nullptr; }
  // Waits for the write in progress and records its outcome (the workbook saved under the path,
  // or left unsaved with that path); the write's error when nobody was told of it yet.
  qv::Error Settle();
  // The last write's error, told or not; none when it succeeded or none was made.
  const qv::Error& LastError() const { return last_; }
  // The end of the last write started, for a thread that must wait for its file (invalid before
  // the first): its error, none when it succeeded. Settling stays this object's.
  std::shared_future<qv::Error> Written() const { return written_; }

 private:
  std::unique_ptr<QThread> thread_;
  sheet::Workbook* book_ = nullptr;
  QPointer<sheet::SheetView> view_;
  bool wasEditable_ = false;
  QString path_;
  qv::Error result_, last_;
  std::shared_future<qv::Error> written_;
  std::function<void(const qv::Error&)> failed_;
};

}  // namespace qv::calc
