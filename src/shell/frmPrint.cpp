// The print preview window.
#include "shell/frmPrint.h"

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "core/Language.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/PrintPages.h"
#include "platform/sheetview/SheetView.h"
#include "shell/PagePreview.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"
#include "ui/SheetViewTexts.h"

#include <QApplication>
#include <QPageLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace qv {

namespace {
// The window's client area at design, in twips.
constexpr int kDesignWidth = 9525, kDesignHeight = 6840;
}  // namespace

frmPrint::frmPrint(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPrint"));
  // Titled as the Print command, in the interface language.
  QString title = WithoutAccessKeys(GetString(QStringLiteral("PRINT BUTTON")));
  while (title.endsWith(QLatin1Char('.'))) title.chop(1);
  setWindowTitle(title.trimmed().isEmpty() ? QStringLiteral("Print") : title.trimmed());
  // The icon of the window it is shown over (the main window's, which every window stands
  // under); the program's own when it stands alone.
  setWindowIcon(parent ? parent->windowIcon() : QApplication::windowIcon());
  fraPRINT = new QFrame(this);
  fraPRINT->setObjectName(QStringLiteral("fraPRINT"));
  fraExcel = new QFrame(fraPRINT);
  fraExcel->setObjectName(QStringLiteral("fraExcel"));
  auto* inner = new QVBoxLayout(fraExcel);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(2);
  // Page view or sheet view, and Print, in a row over the frame.
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  const auto button = [this](const char* name, const char* key, const QString& fallback) {
    auto* b = new QToolButton(fraExcel);
    b->setObjectName(QLatin1String(name));
    const QString caption = SetCaption(QLatin1String(key));
    b->setText(WithoutAccessKeys(caption.trimmed().isEmpty() ? fallback : caption));
    b->setAccessibleName(b->text());
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
  };
  cmdPages = button("cmdPages", "PRINT PAGES VIEW", QStringLiteral("Pages"));
  cmdSheet = button("cmdSheet", "PRINT SHEET VIEW", QStringLiteral("Sheet"));
  cmdPrintPages = button("cmdPrintPages", "PRINT BUTTON", QStringLiteral("Print..."));
  auto* views = new QButtonGroup(this);
  for (QToolButton* b : {cmdPages, cmdSheet}) {
    b->setCheckable(true);
    b->setAutoRaise(true);
    views->addButton(b);
  }
  cmdPages->setChecked(true);
  bar->addWidget(cmdPages);
  bar->addWidget(cmdSheet);
  bar->addStretch();
  bar->addWidget(cmdPrintPages);
  inner->addLayout(bar);
  stack_ = new QStackedWidget(fraExcel);
  // The pages are drawn as printing draws them, one at a time as they come into view.
  pages_ = new PagePreview(stack_);
  pages_->setObjectName(QStringLiteral("Pages"));
  pages_->setAccessibleName(cmdPages->text());
  view_ = new sheet::SheetView(stack_);
  ui::GiveSheetViewTexts(view_);
  stack_->addWidget(pages_);
  stack_->addWidget(view_);
  inner->addWidget(stack_, 1);
  connect(pages_, &PagePreview::pageFailed, this, &frmPrint::ShowPrintFailure);
  // While printing: which page, how far, and Cancel.
  progressRow_ = new QWidget(fraExcel);
  progressRow_->setObjectName(QStringLiteral("fraPrintProgress"));
  auto* progress = new QHBoxLayout(progressRow_);
  progress->setContentsMargins(0, 0, 0, 0);
  progressText_ = new QLabel(progressRow_);
  progressText_->setObjectName(QStringLiteral("lblPrintProgress"));
  progressBar_ = new QProgressBar(progressRow_);
  progressBar_->setObjectName(QStringLiteral("barPrintProgress"));
  progressBar_->setTextVisible(false);
  cmdCancelPrint = new QPushButton(progressRow_);
  cmdCancelPrint->setObjectName(QStringLiteral("cmdCancelPrint"));
  const QString cancel = SetCaption(QStringLiteral("CANCEL BUTTON"));
  cmdCancelPrint->setText(cancel.trimmed().isEmpty() ? QStringLiteral("Cancel") : cancel);
  cmdCancelPrint->setAccessibleName(WithoutAccessKeys(cmdCancelPrint->text()));
  progress->addWidget(progressText_);
  progress->addWidget(progressBar_, 1);
  progress->addWidget(cmdCancelPrint);
  progressRow_->hide();
  inner->addWidget(progressRow_);
  connect(cmdCancelPrint, &QPushButton::clicked, this, &frmPrint::CancelPrint);
  connect(cmdPages, &QToolButton::clicked, this, [this] { ShowPages(true); });
  connect(cmdSheet, &QToolButton::clicked, this, [this] { ShowPages(false); });
  connect(cmdPrintPages, &QToolButton::clicked, this, &frmPrint::PrintSheet);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
  connect(view_, &sheet::SheetView::PrintRequested, this, &frmPrint::PrintSheet);

  // Fonts: the product font, then its style on every control; the OK button in the default font.
  setTheFont(this);
  if (PrefsRef().iFontStyle >= 0 && PrefsRef().iFontStyle <= 3) {
    for (QWidget* w : findChildren<QWidget*>()) {
      QFont f = w->font();
      ApplyFontStyle(f, PrefsRef().iFontStyle);
      w->setFont(f);
    }
  }
  QFont okFont = cmdOK->font();
  UseDefaultFontFace(okFont);
  cmdOK->setFont(okFont);
  const QString ok = SetCaption(QStringLiteral("OK BUTTON"));
  if (!ok.isEmpty()) cmdOK->setText(ok);
  cmdOK->setAccessibleName(WithoutAccessKeys(cmdOK->text()));
  resize(TwipsToPx(kDesignWidth), TwipsToPx(kDesignHeight));
  setSizeGripEnabled(false);
  SetToolTipParam();
}

void frmPrint::SetToolTipParam() {
  // Tips only for another language than English; a failure leaves the window without them.
  tips_ = AttachDialogTips(this, {{cmdOK, WithoutAccessKeys(cmdOK->text())}});
}

frmPrint::~frmPrint() {
  printout_.reset();  // a printout still going is aborted while its printer and pages live
  CloseWorkbook();
}

void frmPrint::SetFileName(const QString& path) { sFileName = path; }

void frmPrint::SetPages(std::shared_ptr<sheet::PageSource> pages) { given_ = std::move(pages); }

void frmPrint::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!opened_) {
    opened_ = true;
    if (given_) {
      // Pages without a workbook: nothing to type into.
      cmdSheet->hide();
      ShowPages(true);
    } else {
      OpenWorkbookInFrame(sFileName);
    }
  }
  Layout();
}

void frmPrint::OpenWorkbookInFrame(const QString& path) {
  // Its own host, not StartExcel: the previous reference is dropped.
  ExcelInstance& x = Excel();
  x.oExcelApp.reset(new sheet::Host);
  x.bExcelStatusBar = true;
  x.visible = true;
  const qv::Result<sheet::Workbook*> opened = x.oExcelApp->Open(path);
  x.vExcelWorkbook = opened.value();
  view_->SetStatusBarVisible(true);
  view_->SetFormulaBarVisible(false);
  view_->SetEditable(true);
  view_->SetPrintCommand(true, windowTitle());
  view_->SetWorkbook(x.vExcelWorkbook);
  ShowPages(cmdPages->isChecked());
  // A workbook that cannot be read leaves the frame empty; the reader's reason follows the message.
  if (!opened.ok()) {
    const Error& e = opened.error();
    ReportFailure({Error(e.code ? e.code : 1004, e.description), QStringLiteral("OpenWorkbookInFrame"),
                   QStringLiteral("PRINT NOT OPENED"), msg::kExclamation, e.description});
  }
}

void frmPrint::ShowPages(bool pages) {
  cmdPages->setChecked(pages);
  cmdSheet->setChecked(!pages);
  if (pages) {
    // What was typed into the sheet since shows on the pages.
    stack_->setCurrentWidget(pages_);
    const int page = pages_->currentPage();
    pages_->SetSource(ShownPages());
    if (page > 1) pages_->setCurrentPage(page);
  } else {
    stack_->setCurrentWidget(view_);
  }
}

std::shared_ptr<sheet::PageSource> frmPrint::ShownPages() const {
  if (given_) return given_;
  const sheet::Sheet* s = view_->Current();
  return s ? std::make_shared<sheet::SheetPages>(s, view_->GetBooleanWords()) : nullptr;
}

void frmPrint::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Layout();
}

void frmPrint::Layout() {
  // The design's rules, in twips of the window's size.
  const int W = PxToTwips(width()), H = PxToTwips(height());
  const int okW = 1230, okH = 345;
  const int fraH = std::max(0, H - okH - 570), fraW = std::max(0, W - 90);
  fraPRINT->setGeometry(0, TwipsToPx(-90), TwipsToPx(fraW), TwipsToPx(fraH));
  // The frame's content reaches down to the frame's edge: no empty band between it and OK.
  fraExcel->setGeometry(TwipsToPx(90), TwipsToPx(150), TwipsToPx(std::max(0, fraW - 180)),
                        TwipsToPx(std::max(0, fraH - 150 - 60)));
  cmdOK->setGeometry(TwipsToPx(W - okW - 150), TwipsToPx(-90 + fraH + 100), TwipsToPx(okW), TwipsToPx(okH));
}

void frmPrint::PrintSheet() {
  if (printing_) return;
  const std::shared_ptr<sheet::PageSource> shown = ShownPages();
  if (!shown) return;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // The dialog offers the range of the pages laid out on its printer's paper.
  QPageLayout layout = printer->pageLayout();
  shown->ApplyPageSetup(layout);
  printer->setPageLayout(layout);
  const int count = std::max(1, shown->Paginate(printer->pageLayout().paintRectPoints().size()));
  QPrintDialog dialog(printer.get(), this);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, count);
  dialog.setFromTo(1, count);
  if (responder::Exec(QStringLiteral("frmPrint.Print"), &dialog) != QDialog::Accepted) return;
  const bool range = printer->printRange() == QPrinter::PageRange;
  const int from = range ? printer->fromPage() : 0, to = range ? printer->toPage() : 0;
  PrintOn(std::move(printer), from, to);
}

bool frmPrint::PrintOn(std::unique_ptr<QPrinter> printer, int from, int to) {
  const std::shared_ptr<sheet::PageSource> shown = ShownPages();
  if (printing_ || !shown || !printer) return false;
  printer_ = std::move(printer);
  printed_ = shown;
  // The printer's own file name when it writes a PDF: the file is replaced only when whole.
  const QString pdf = printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName() : QString();
  printout_ = std::make_unique<sheet::PagePrinter>(*printed_, printer_.get(), from, to, pdf);
  ++printRun_;
  printing_ = true;
  cancelPrint_ = false;
  closeAfterPrint_ = false;
  // Only Cancel answers while the pages go out; the window is painted meanwhile.
  held_.clear();
  for (QWidget* w : {static_cast<QWidget*>(stack_), static_cast<QWidget*>(cmdPages), static_cast<QWidget*>(cmdSheet),
                     static_cast<QWidget*>(cmdPrintPages), static_cast<QWidget*>(cmdOK)})
    if (w->isEnabled()) {
      w->setEnabled(false);
      held_ << w;
    }
  if (const Error e = printout_->Start(); !e.ok()) {
    EndPrint(e);
    return false;
  }
  ShowPrintProgress(0, printout_->Total());
  progressRow_->show();
  NextPageSoon();
  return true;
}

void frmPrint::ShowPrintProgress(int done, int total) {
  const QString format = GetString(QStringLiteral("PRINT PROGRESS"));
  progressBar_->setRange(0, total);
  progressBar_->setValue(done);
  progressText_->setText((format.contains(QLatin1String("%2")) ? format : QStringLiteral("Printing page %1 of %2"))
                             .arg(std::min(done + 1, total))
                             .arg(total));
}

void frmPrint::PrintNextPage() {
  // Once the last page is drawn the printout is ending: a Cancel then comes too late.
  if (!printing_ || !printout_ || printout_->AtEnd()) return;
  // One page a turn: what the user did meanwhile (Cancel, a close) is seen before the next.
  if (cancelPrint_) {
    printout_->Abort();
    EndPrint(Error(sheet::kErrPrintCancelled, QStringLiteral("the printout was cancelled")));
    return;
  }
  // A page whose content is still being read is drawn once it is in; the window takes its
  // turns meanwhile.
  if (!printout_->NextReady(NextPageWhenReady())) return;
  if (const Error e = printout_->PrintNext(); !e.ok()) {
    EndPrint(e);
    return;
  }
  ShowPrintProgress(printout_->Done(), printout_->Total());
  if (printout_->AtEnd()) {
    // The printout ends here; its file is flushed and put in place beside the window's thread.
    if (const Error e = printout_->BeginFinish(); !e.ok()) {
      EndPrint(e);
      return;
    }
    AwaitFinish();
    return;
  }
  // The next page's content is read while this turn ends.
  if (printout_->NextReady(NextPageWhenReady())) NextPageSoon();
}

void frmPrint::NextPageSoon() {
  // On a turn of its own, and only for the printout that asked: a call left over from one that
  // was stopped draws nothing of the next.
  QTimer::singleShot(0, this, [this, run = printRun_] {
    if (run == printRun_) PrintNextPage();
  });
}

std::function<void()> frmPrint::NextPageWhenReady() {
  // Told from outside the turn that asked, or inside it for content read at once.
  return [window = QPointer<frmPrint>(this), run = printRun_] {
    if (window && window->printRun_ == run) window->NextPageSoon();
  };
}

void frmPrint::CancelPrint() {
  if (!printing_ || cancelPrint_) return;
  cancelPrint_ = true;
  // Seen on the next turn, also while a page's content is still being read.
  NextPageSoon();
}

void frmPrint::AwaitFinish() {
  if (!printing_ || !printout_) return;
  if (const std::optional<Error> outcome = printout_->Finished()) {
    EndPrint(*outcome);
    return;
  }
  QTimer::singleShot(5, this, &frmPrint::AwaitFinish);
}

void frmPrint::EndPrint(const Error& outcome) {
  printout_.reset();  // an unfinished printout is aborted, its pending file gone
  printer_.reset();
  printed_.reset();
  progressRow_->hide();
  for (const QPointer<QWidget>& w : held_)
    if (w) w->setEnabled(true);
  held_.clear();
  printing_ = false;
  // The pages were laid out on the printer's paper: the view lays them out on its own again.
  pages_->updatePreview();
  const bool printed = outcome.ok();
  if (!printed && outcome.code != sheet::kErrPrintCancelled) ShowPrintFailure(outcome);
  emit printEnded(printed);
  if (closeAfterPrint_) {
    closeAfterPrint_ = false;
    close();
  }
}

void frmPrint::ShowPrintFailure(const Error& error) {
  // The printer's or the page's own reason follows the message: the user may mend it.
  Failure failure(Error(error.code ? error.code : kErrApplication, error.description), QStringLiteral("frmPrint"),
                  QStringLiteral("PRINT FAILED"), msg::kExclamation, error.description);
  failure.fallback = QStringLiteral("The pages could not be printed.");
  ReportFailure(failure);
}

void frmPrint::CloseWorkbook() {
  if (closed_ || !opened_) return;
  closed_ = true;
  if (given_) return;  // no workbook was opened
  Hourglass wait;
  view_->SetWorkbook(nullptr);
  // Saves every open workbook without asking. A failed save is told in words, with the reason
  // (a folder that may not be written, a full disk) that the user may mend.
  if (const Error e = CloseExcel(); !e.ok()) {
    Failure failure(e, QStringLiteral("frmPrint"), QStringLiteral("PRINT CLOSE NOT SAVED"), msg::kExclamation,
                    e.description);
    failure.fallback = QStringLiteral("The changes made to the workbook could not be saved when the window closed.");
    ReportFailure(failure);
  }
}

void frmPrint::closeEvent(QCloseEvent* e) {
  if (printing_) {
    // Closing while the pages go out stops them; the window closes after.
    closeAfterPrint_ = true;
    CancelPrint();
    e->ignore();
    return;
  }
  CloseWorkbook();
  QDialog::closeEvent(e);
}

void frmPrint::done(int result) {
  if (printing_) {
    // Esc while the pages go out is the printout's Cancel.
    CancelPrint();
    return;
  }
  CloseWorkbook();
  QDialog::done(result);
}

}  // namespace qv
