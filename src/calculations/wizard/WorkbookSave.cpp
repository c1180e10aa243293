/*
 * Writes a workbook on a worker thread: Start prepares and launches the write, Settle joins it and
 * records the outcome, and a non-null thread_ marks a write not yet settled.
 */
#include "calculations/wizard/WorkbookSave.h"

#include <QThread>

#include <future>
#include <memory>
#include <utility>

#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"

namespace qv::calc {

WorkbookSave::WorkbookSave(QObject* parent) : QObject(parent) {}

WorkbookSave::~WorkbookSave() { (void)Settle(); }

void WorkbookSave::Start(sheet::Workbook& book, const QString& path, sheet::SheetView* view,
                         std::function<void(const qv::Error&)> failed) {
  (void)Settle();
  book_ = &book;
  path_ = path;
  view_ = view;
  failed_ = std::move(failed);
  // Read after the earlier write has settled; otherwise the same view would still be read-only
  // here and Settle would never make it editable again.
  wasEditable_ = view && view->Editable();
  if (view) view->SetEditable(false);
  std::function<qv::Error()> write = book.PrepareSave(path);
  auto ended = std::make_shared<std::promise<qv::Error>>();
  written_ = ended->get_future().share();
  thread_.reset(QThread::create([this, write, ended] {
    // No lock guards result_: Settle reads it only after wait() has returned.
    result_ = write();
    ended->set_value(result_);
  }));
  connect(thread_.get(), &QThread::finished, this, [this] {
    if (!thread_) return;  // settled meanwhile
    if (const qv::Error e = Settle(); !e.ok() && failed_) failed_(e);
  });
  thread_->start();
}

qv::Error WorkbookSave::Settle() {
  if (!thread_) return {};
  thread_->wait();
  thread_.reset();
  if (result_.ok())
    book_->Saved(path_);
  else
    book_->SetPath(path_);
  if (view_ && wasEditable_) view_->SetEditable(true);
  book_ = nullptr;
  // Copied before the exchange empties result_, so LastError keeps an error that Settle returns
  // only once.
  last_ = result_;
  return std::exchange(result_, qv::Error());
}

}  // namespace qv::calc
