// The log workbook frame: file name, the two sheets, the header block, the decimals row, fonts,
// saving, and its place in the wizard.
#include "calculations/ratio/LogWorkbook.h"

#include "calculations/wizard/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Language.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "ui/Messages.h"
#include "ui/WizardPreview.h"

#include <QDir>
#include <QLayout>
#include <QThread>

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
    path_ = path;
    View()->SetEditable(false);
    std::function<qv::Error()> write = book_->PrepareSave(path);
    worker_.reset(QThread::create([this, write] { result_ = write(); }));
    connect(worker_.get(), &QThread::finished, this, [this] {
      if (const qv::Error e = Settle(); !e.ok()) {
        ReportError(e, QStringLiteral("LogWorkbook"));
        ShowMessage(QStringLiteral("CALC LOG FAILED"), msg::kOK, msg::kExclamation);
      }
    });
    worker_->start();
  }

  // Waits for a write in progress and records its outcome; the write's error, once.
  qv::Error Settle() {
    if (!worker_) return {};
    worker_->wait();
    worker_.reset();
    if (result_.ok())
      book_->Saved(path_);
    else
      book_->SetPath(path_);
    if (View()) View()->SetEditable(true);
    return std::exchange(result_, qv::Error());
  }

 private:
  std::unique_ptr<sheet::Workbook> book_;
  std::unique_ptr<QThread> worker_;
  QString path_;
  qv::Error result_;
};

LogPreview* FindPreview(const frmCalculates& wizard) {
  return wizard.picXLS_LOG_Container ? wizard.picXLS_LOG_Container->findChild<LogPreview*>() : nullptr;
}

}  // namespace

LogWorkbook::LogWorkbook(const QString& kindKey, const QString& fileWord)
    : kindKey_(kindKey), fileWord_(fileWord), book_(std::make_unique<sheet::Workbook>()) {
  // The log template: two worksheets, the result sheet first.
  (void)book_->AddSheet(QStringLiteral("Sheet1"));
  (void)book_->AddSheet(QStringLiteral("Sheet2"));
  book_->SetActiveSheet(0);
}

LogWorkbook::LogWorkbook(const QString& kindKey, const QString& fileWord, std::unique_ptr<sheet::Workbook> book)
    : kindKey_(kindKey), fileWord_(fileWord), book_(std::move(book)) {}

std::unique_ptr<sheet::Workbook> LogWorkbook::TakeBook() && { return std::move(book_); }

LogWorkbook::LogWorkbook(LogWorkbook&&) noexcept = default;
LogWorkbook& LogWorkbook::operator=(LogWorkbook&&) noexcept = default;
LogWorkbook::~LogWorkbook() = default;

QString LogWorkbook::FileName(const QString& fileWord, const QString& stamp) {
  QString safe = stamp;
  for (QChar& c : safe)
    if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
  return QStringLiteral("Log_") + fileWord + QStringLiteral(" (") + safe + QStringLiteral(").xlsx");
}

QString LogWorkbook::Path() const {
  return QDir(Calc().sCalcOutputFolder).filePath(FileName(fileWord_, Calc().sCalcParameter));
}

sheet::Sheet& LogWorkbook::Result() const { return *book_->SheetAt(0); }
sheet::Sheet& LogWorkbook::Inputs() const { return *book_->SheetAt(1); }

void LogWorkbook::WriteLogHeader(sheet::Sheet& s, bool withLogWord) const {
  const QString title = GetString(kindKey_);
  s.SetValue(1, 1, withLogWord ? title + QStringLiteral(" ") + GetString(QStringLiteral("LOG_LOG")) : title);
  s.SetValue(3, 1, GetString(QStringLiteral("LOG_MODULE")));
  s.SetValue(3, 2, title);
  s.SetValue(4, 1, GetString(QStringLiteral("LOG_DATE_TIME")));
  s.SetNumberFormat(sheet::Range::Cell(4, 2), QStringLiteral("@"));
  s.SetValue(4, 2, Calc().sCalcParameter);
  s.SetValue(5, 1, GetString(QStringLiteral("LOG_LOG_FILENAME")));
  s.SetValue(5, 2, FileName(fileWord_, Calc().sCalcParameter));
  InterfaceFont(s, {1, 1, 5, 2});
  const AppState& a = App();
  if (!a.sLanguageCode.trimmed().isEmpty() && a.sCustomToolTip.contains(a.sLanguageCode.trimmed()) &&
      !a.sDefaultFont.isEmpty()) {
    s.SetFontName({4, 2, 5, 2}, a.sDefaultFont);
    if (a.iDefaultFontSize > 0) s.SetFontSize({4, 2, 5, 2}, a.iDefaultFontSize);
  }
  s.SetFontSize(sheet::Range::Cell(1, 1), 14);
  s.SetBold(sheet::Range::Cell(1, 1), true);
  s.SetItalic(sheet::Range::Cell(1, 1), true);
}

void LogWorkbook::WriteDecimalsRow(const QString& decimals, int row, int col) const {
  sheet::Sheet& s = Result();
  s.SetValue(row, 1, GetString(QStringLiteral("Comm_DECIMAL")));
  // A number, so ROUND over it works in any spreadsheet; an empty box leaves the cell empty.
  if (!decimals.trimmed().isEmpty()) (void)s.SetTyped(row, col, decimals.trimmed());
  InterfaceFont(s, {row, 1, row, col});
  FallbackFont(s, sheet::Range::Cell(row, col));
}

void LogWorkbook::WriteRow(sheet::Sheet& s, int row, int col, const QStringList& texts) {
  for (int i = 0; i < texts.size(); ++i)
    if (!texts[i].isEmpty()) s.SetValue(row, col + i, texts[i]);
}

void LogWorkbook::InterfaceFont(sheet::Sheet& s, const sheet::Range& range) {
  const AppState& a = App();
  if (!a.sFontName.isEmpty()) s.SetFontName(range, a.sFontName);
  if (a.iFontSize > 0) s.SetFontSize(range, a.iFontSize);
}

bool LogWorkbook::NonEnglish() {
  const AppState& a = App();
  return a.sLanguageCode.trimmed() != a.sEnglishColumn;
}

void LogWorkbook::FallbackFont(sheet::Sheet& s, const sheet::Range& range) {
  if (!NonEnglish()) return;
  const AppState& a = App();
  if (!a.sDefaultFont.isEmpty()) s.SetFontName(range, a.sDefaultFont);
  if (a.bUseDefaultFontSize && a.iDefaultFontSize > 0) s.SetFontSize(range, a.iDefaultFontSize);
}

qv::Error LogWorkbook::Save() {
  const QString path = Path();
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return qv::Error(qv::kErrPathNotFound, QStringLiteral("The folder of %1 cannot be made.").arg(path));
  book_->SetActiveSheet(0);
  const qv::Error e = book_->SaveAs(path);  // which recalculates first
  if (e.ok()) Calc().sCalcLogFile = path;
  return e;
}

namespace {

LogPreview* ShowPreview(frmCalculates& wizard, std::unique_ptr<sheet::Workbook> book) {
  LogWorkbook::Clear(wizard);
  if (!wizard.picXLS_LOG_Container) return nullptr;
  auto* preview = new LogPreview(wizard.picXLS_LOG_Container, std::move(book));
  if (QLayout* l = wizard.picXLS_LOG_Container->layout()) l->addWidget(preview);
  preview->show();
  return preview;
}

}  // namespace

void LogWorkbook::Show(frmCalculates& wizard, LogWorkbook&& log) { (void)ShowPreview(wizard, std::move(log.book_)); }

qv::Error LogWorkbook::SaveAndShow(frmCalculates& wizard, LogWorkbook&& log) {
  const QString path = log.Path();
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return qv::Error(qv::kErrPathNotFound, QStringLiteral("The folder of %1 cannot be made.").arg(path));
  log.book_->SetActiveSheet(0);
  if (!wizard.picXLS_LOG_Container) {
    return log.Save();  // no window to show it in: saved here and now
  }
  LogPreview* preview = ShowPreview(wizard, std::move(log.book_));
  Calc().sCalcLogFile = path;
  preview->SaveInBackground(path);
  return {};
}

sheet::Workbook* LogWorkbook::Shown(const frmCalculates& wizard) {
  LogPreview* p = FindPreview(wizard);
  return p ? p->Book() : nullptr;
}

qv::Error LogWorkbook::SaveShown(frmCalculates& wizard) {
  LogPreview* p = FindPreview(wizard);
  if (!p) return {};
  (void)p->Settle();  // a failure was told when it happened; the save below tries again
  sheet::Workbook* wb = p->Book();
  if (!wb || !wb->Modified()) return {};
  wb->Recalculate();
  return wb->Save();
}

void LogWorkbook::Clear(frmCalculates& wizard) {
  if (LogPreview* p = FindPreview(wizard)) {
    p->hide();
    p->setParent(nullptr);
    delete p;
  }
}

std::future<void> LogWorkbook::ClearInBackground(frmCalculates& wizard) {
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
