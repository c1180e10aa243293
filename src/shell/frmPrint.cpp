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
#include <QCloseEvent>
#include <QFrame>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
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
  view_ = new sheet::SheetView(fraExcel);
  inner->addWidget(view_);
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
  // A workbook that cannot be read leaves the frame empty; the reporter records why.
  if (!opened.ok()) ReportError(1004, opened.error().description, QStringLiteral("OpenWorkbookInFrame"));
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
  fraExcel->setGeometry(TwipsToPx(90), TwipsToPx(600), TwipsToPx(std::max(0, fraW - 180)),
                        TwipsToPx(std::max(0, fraH - 1200)));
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
