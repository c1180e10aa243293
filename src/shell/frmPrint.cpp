// The print preview window.
#include "shell/frmPrint.h"

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "shell/frmMain.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {
// The window's client area at design, in twips.
constexpr int kDesignWidth = 9525, kDesignHeight = 6840;
}  // namespace

frmPrint::frmPrint(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPrint"));
  setWindowTitle(QStringLiteral("Print"));  // not translated
  // The main window's icon; the program's own where there is no main window.
  if (const frmMain* main = frmMain::Instance())
    setWindowIcon(main->windowIcon());
  else
    setWindowIcon(QApplication::windowIcon());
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
  // The pages are drawn exactly as printing draws them, on a printer of the same kind.
  pagePrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  pages_ = new QPrintPreviewWidget(pagePrinter_.get(), stack_);
  pages_->setObjectName(QStringLiteral("Pages"));
  pages_->setAccessibleName(cmdPages->text());
  pages_->setZoomMode(QPrintPreviewWidget::FitToWidth);
  view_ = new sheet::SheetView(stack_);
  stack_->addWidget(pages_);
  stack_->addWidget(view_);
  inner->addWidget(stack_, 1);
  connect(pages_, &QPrintPreviewWidget::paintRequested, this, &frmPrint::PaintPages);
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
  const AppState& app = App();
  if (app.iFontStyle >= 0 && app.iFontStyle <= 3) {
    for (QWidget* w : findChildren<QWidget*>()) {
      QFont f = w->font();
      ApplyFontStyle(f, app.iFontStyle);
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

frmPrint::~frmPrint() { CloseWorkbook(); }

void frmPrint::SetFileName(const QString& path) { sFileName = path; }

void frmPrint::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!opened_) {
    opened_ = true;
    OpenWorkbookInFrame(sFileName);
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
  // A workbook that cannot be read leaves the frame empty; the reporter records why.
  if (!opened.ok()) ReportError(1004, opened.error().description, QStringLiteral("OpenWorkbookInFrame"));
}

void frmPrint::ShowPages(bool pages) {
  cmdPages->setChecked(pages);
  cmdSheet->setChecked(!pages);
  if (pages) {
    // What was typed into the sheet since shows on the pages.
    stack_->setCurrentWidget(pages_);
    pages_->updatePreview();
  } else {
    stack_->setCurrentWidget(view_);
  }
}

void frmPrint::PaintPages(QPrinter* printer) {
  if (const sheet::Sheet* s = view_->Current()) sheet::PrintSheet(*s, printer);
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
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (responder::Exec(QStringLiteral("frmPrint.Print"), &dialog) != QDialog::Accepted) return;
  if (!view_->Print(&printer)) ReportError(1004, QStringLiteral("printing failed"), QStringLiteral("frmPrint"));
}

void frmPrint::CloseWorkbook() {
  if (closed_ || !opened_) return;
  closed_ = true;
  Hourglass wait;
  view_->SetWorkbook(nullptr);
  // Saves every open workbook without asking. A failed save is reported, never hidden.
  if (const Error e = CloseExcel(); !e.ok()) ReportError(70, e.description, QStringLiteral("frmPrint"), true);
}

void frmPrint::closeEvent(QCloseEvent* e) {
  CloseWorkbook();
  QDialog::closeEvent(e);
}

void frmPrint::done(int result) {
  CloseWorkbook();
  QDialog::done(result);
}

}  // namespace qv
