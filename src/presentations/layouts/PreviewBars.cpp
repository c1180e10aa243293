// The wizards' preview toolbar (see PreviewBars.h).
#include "presentations/layouts/PreviewBars.h"

#include <QPrintDialog>
#include <QPrinter>

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"

namespace qv::layouts {

// The print caption is also a button text, so its mnemonic mark is removed before it is shown
// here.
void ShowPreviewToolbars(sheet::SheetView* preview, bool maximised) {
  if (!preview) return;
  preview->SetPrintCommand(maximised, GetString(QStringLiteral("PRINT BUTTON")).remove(QLatin1Char('&')));
}

// Call this once for each preview: a second call would connect a second handler and open the
// dialog twice. With `window` as context, the connection ends when either object is destroyed.
void ConnectPreviewPrint(QWidget* window, sheet::SheetView* preview) {
  QObject::connect(preview, &sheet::SheetView::PrintRequested, window, [window, preview] {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, window);
    // A cancelled dialog ends here without an error.
    if (responder::Exec(QStringLiteral("PreviewPrint"), &dialog) != QDialog::Accepted) return;
    if (!preview->Print(&printer))
      ReportError(kErrApplication, QStringLiteral("The sheet could not be printed."), QStringLiteral("PreviewPrint"),
                  true);
  });
}

}  // namespace qv::layouts
