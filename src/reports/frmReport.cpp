#include "reports/frmReport.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "platform/error/Error.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "ui/Messages.h"
#include "ui/SheetViewTexts.h"
#include "ui/SaveFileNames.h"

namespace qv {

frmReport::frmReport(std::unique_ptr<sheet::Workbook> workbook, QWidget* parent)
    : QDialog(parent, Qt::Window), wb_(std::move(workbook)) {
  setObjectName(QStringLiteral("frmReport"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(GetString(QStringLiteral("DbSumRep")));
  view_ = new sheet::SheetView(this);
  view_->setObjectName(QStringLiteral("sheetView"));
  ui::GiveSheetViewTexts(view_);
  view_->SetWorkbook(wb_.get());
  view_->SetCurrentSheet(0);
  // The buttons' captions carry their access keys; the save dialog's title has none.
  cmdPrint = new QPushButton(GetString(QStringLiteral("REPORT BUTTON PRINT")), this);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  cmdSaveAs = new QPushButton(GetString(QStringLiteral("REPORT BUTTON SAVE AS")), this);
  cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
  cmdClose = new QPushButton(GetString(QStringLiteral("REPORT BUTTON CLOSE")), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  // Return in the sheet is the sheet's own, never a press of a button.
  for (QPushButton* b : {cmdPrint, cmdSaveAs, cmdClose}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdPrint);
  buttons->addWidget(cmdSaveAs);
  buttons->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
  // The window is modal: the main window's printer is out of reach while it is open.
  connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this, [this] { Print(); });
  connect(cmdSaveAs, &QPushButton::clicked, this, [this] { SaveAs(); });
  connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
  // Ctrl+Page Down and Ctrl+Page Up go through the sheets, as in a spreadsheet program.
  const auto turn = [this](int by) {
    const int count = wb_ ? wb_->SheetCount() : 0;
    if (count > 0) view_->SetCurrentSheet((view_->CurrentSheet() + by + count) % count);
  };
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this), &QShortcut::activated, this,
          [turn] { turn(1); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this), &QShortcut::activated, this,
          [turn] { turn(-1); });
  // In the middle of the screen's free area, as large as it allows.
  const QRect avail = screen()->availableGeometry();
  QRect frame(QPoint(), QSize(900, 600).boundedTo(avail.size() - QSize(16, 40)));
  resize(frame.size());
  frame.moveCenter(avail.center());
  move(frame.topLeft());
}

frmReport::~frmReport() { view_->SetWorkbook(nullptr); }

bool frmReport::SaveAs() {
  const QString path =
      AskSaveFileName(QStringLiteral("frmReport.SaveAs"), this, GetString(QStringLiteral("REPORT SAVE AS")),
                      wb_->Path().isEmpty() ? QDir::homePath() : wb_->Path(), QStringLiteral("*.xlsx"),
                      QStringLiteral(".xlsx"));
  if (path.isEmpty()) return false;
  if (const Error e = wb_->SaveAs(path); !e.ok()) {
    ReportFailure({e, QStringLiteral("SaveAs"), QStringLiteral("012"), msg::kInformation});
    return false;
  }
  wb_->SetModified(false);
  return true;
}

bool frmReport::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (responder::Exec(QStringLiteral("frmReport.Print"), &dialog) != QDialog::Accepted) return false;
  if (!view_->Print(&printer)) {
    ReportFailure({Error(kErrApplication, QStringLiteral("The sheet could not be printed.")), QStringLiteral("Print"),
                   QStringLiteral("PRINT FAILED")});
    return false;
  }
  return true;
}

void frmReport::closeEvent(QCloseEvent* e) {
  if (wb_ && wb_->Modified()) {
    const msg::Answer answer = ShowMessage(QStringLiteral("REPORT SAVE CHANGES"), msg::kYesNoCancel, msg::kQuestion);
    if (answer == msg::kYes ? !SaveAs() : answer != msg::kNo) {
      e->ignore();
      return;
    }
  }
  // Not the dialog's own closing, which rejects, and rejecting closes again.
  e->accept();
}

}  // namespace qv
