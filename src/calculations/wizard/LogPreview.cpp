// The preview step's log: a frame over the shared spreadsheet view that owns the log's workbook
// and may be writing its file on a worker thread meanwhile.
#include "calculations/wizard/LogPreview.h"

#include "calculations/ground/LogWorkbook.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/WorkbookSave.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/ErrorReport.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "ui/Messages.h"
#include "ui/WizardPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>

#include <chrono>
#include <future>
#include <utility>

namespace qv::calc {

namespace {

// The frame that shows a log at the preview step and owns its workbook. Its file may still be
// being written on a worker thread: until that write has settled the view only reads the
// workbook (no editing), and whatever reads the file or changes the workbook settles it first.
class LogPreview : public ui::WizardPreview {
 public:
  LogPreview(QWidget* page, std::unique_ptr<sheet::Workbook> book)
      : ui::WizardPreview(page, QStringLiteral("LogPreview"), QStringLiteral("LogView")), book_(std::move(book)) {
    book_->SetActiveSheet(0);  // laid out once, on the result sheet
    View()->SetWorkbook(book_.get());
    View()->SetEditable(true);
  }
  ~LogPreview() override { (void)Settle(); }
  sheet::Workbook* Book() const { return book_.get(); }
  // The workbook, once its write has settled; the view lets go of it first.
  std::unique_ptr<sheet::Workbook> TakeBook() {
    (void)Settle();
    if (View()) View()->SetWorkbook(nullptr);
    return std::move(book_);
  }

  // Starts writing the workbook to `path` on a worker thread. A failure is told to the user as
  // soon as it is known; the workbook then stays unsaved, so the next save tries again.
  void SaveInBackground(const QString& path) {
    save_.Start(*book_, path, View(), [](const qv::Error& e) {
      ReportFailure({e, QStringLiteral("LogWorkbook"), QStringLiteral("CALC LOG FAILED")});
    });
  }

  // Waits for a write in progress and records its outcome; the write's error, once.
  qv::Error Settle() { return save_.Settle(); }

  // The file as the log stands: the end of the write in progress (which tells its own failure),
  // or of one started now when the user changed the log (whose failure the caller tells).
  LogWrite WriteChanges() {
    if (save_.Running() && save_.Written().wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return {save_.Written(), true};
    // A write that has ended is settled here: one that failed leaves the log unsaved, and the
    // write below tries again and is told of.
    (void)save_.Settle();
    if (!book_->Modified()) return {};
    if (book_->Path().isEmpty()) {
      // No file to write beside the window: the save's refusal, at once.
      std::promise<qv::Error> refused;
      refused.set_value(book_->Save());
      return {refused.get_future().share(), false};
    }
    save_.Start(*book_, book_->Path(), View(), nullptr);
    return {save_.Written(), false};
  }

 private:
  std::unique_ptr<sheet::Workbook> book_;
  WorkbookSave save_;
};

// The log's place in the wizard's preview step.
QWidget* LogContainer(const frmCalculates& wizard) {
  return wizard.findChild<QWidget*>(QStringLiteral("picXLS_LOG_Container"));
}

LogPreview* FindPreview(const frmCalculates& wizard) {
  QWidget* box = LogContainer(wizard);
  return box ? box->findChild<LogPreview*>() : nullptr;
}

}  // namespace

namespace {

LogPreview* ShowPreview(frmCalculates& wizard, std::unique_ptr<sheet::Workbook> book) {
  ClearLog(wizard);
  QWidget* box = LogContainer(wizard);
  if (!box) return nullptr;
  auto* preview = new LogPreview(box, std::move(book));
  if (QLayout* l = box->layout()) l->addWidget(preview);
  preview->show();
  return preview;
}

}  // namespace

void ShowLog(frmCalculates& wizard, LogWorkbook&& log) {
  // Saved as it shows (its header labels fitted by the save): fitted again here, the log would
  // read as changed and be written a second time before the data entry step reads it.
  (void)ShowPreview(wizard, std::move(log).TakeBook());
}

qv::Error SaveAndShowLog(frmCalculates& wizard, LogWorkbook&& log) {
  const QString path = log.Path();
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return qv::Error(qv::kErrPathNotFound, QStringLiteral("The folder of %1 cannot be made.").arg(path));
  log.Book().SetActiveSheet(0);
  log.FitHeaderLabels();
  if (!wizard.picXLS_LOG_Container) {
    // No window to show it in: saved here and now.
    const qv::Error saved = log.Save();
    if (saved.ok()) Calc().sCalcLogFile = path;
    return saved;
  }
  LogPreview* preview = ShowPreview(wizard, std::move(log).TakeBook());
  Calc().sCalcLogFile = path;
  preview->SaveInBackground(path);
  return {};
}

LogWrite WriteShownLog(frmCalculates& wizard) {
  LogPreview* p = FindPreview(wizard);
  return p && p->Book() ? p->WriteChanges() : LogWrite();
}

sheet::Workbook* ShownLog(const frmCalculates& wizard) {
  LogPreview* p = FindPreview(wizard);
  return p ? p->Book() : nullptr;
}

qv::Error SaveShownLog(frmCalculates& wizard) {
  LogPreview* p = FindPreview(wizard);
  if (!p) return {};
  (void)p->Settle();  // a failure was told when it happened; the save below tries again
  sheet::Workbook* wb = p->Book();
  if (!wb || !wb->Modified()) return {};
  wb->Recalculate();
  return wb->Save();
}

void ClearLog(frmCalculates& wizard) {
  if (LogPreview* p = FindPreview(wizard)) {
    p->hide();
    p->setParent(nullptr);
    delete p;
  }
}

std::future<void> ClearLogInBackground(frmCalculates& wizard) {
  std::unique_ptr<sheet::Workbook> book;
  if (LogPreview* p = FindPreview(wizard)) {
    book = p->TakeBook();
    p->hide();
    p->setParent(nullptr);
    delete p;
  }
  if (!book) return {};
  return std::async(std::launch::async, [book = std::move(book)]() mutable { book.reset(); });
}

}  // namespace qv::calc
