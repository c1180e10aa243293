// The wizards' workbook preview (see WizardPreview.h).
#include "ui/WizardPreview.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "ui/SheetViewTexts.h"

namespace qv::ui {

WizardPreview::WizardPreview(QWidget* page, const QString& name, const QString& viewName) : QFrame(page) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new sheet::SheetView(this);
  view_->setObjectName(viewName);
  view_->SetFormulaBarVisible(false);
  view_->SetStatusBarVisible(false);
  // Booleans in the user's language, as the spreadsheet shows them; a language without the
  // words keeps TRUE and FALSE.
  sheet::BooleanWords words;
  if (const QString yes = GetString(QStringLiteral("SHEET TRUE")); !yes.isEmpty()) words.yes = yes;
  if (const QString no = GetString(QStringLiteral("SHEET FALSE")); !no.isEmpty()) words.no = no;
  view_->SetBooleanWords(words);
  GiveSheetViewTexts(view_);
  layout->addWidget(view_);
  connect(view_, &sheet::SheetView::PrintRequested, this, &WizardPreview::Print);
}

void WizardPreview::ShowToolbars(bool maximised) {
  view_->SetPrintCommand(maximised, GetString(QStringLiteral("PRINT BUTTON")).remove(QLatin1Char('&')));
}

void WizardPreview::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, window());
  if (responder::Exec(QStringLiteral("PreviewPrint"), &dialog) != QDialog::Accepted) return;
  // Told in words, as the print window tells its own pages that could not be printed.
  if (!view_->Print(&printer))
    ReportFailure({Error(kErrApplication, QStringLiteral("The sheet could not be printed.")),
                   QStringLiteral("PreviewPrint"), QStringLiteral("PRINT FAILED")});
}

}  // namespace qv::ui
