// The toolbar of the wizards' workbook previews. The embedded spreadsheet showed its Standard
// and Formatting toolbars only while the wizard was maximised; the preview's one toolbar command
// is printing, shown on the same rule and printed through the print dialog.
#pragma once

class QWidget;

namespace qv::sheet {
class SheetView;
}

namespace qv::layouts {

// Shows the preview's toolbar when `maximised`, hides it otherwise; its tip in the user's
// language.
void ShowPreviewToolbars(sheet::SheetView* preview, bool maximised);

// Prints the preview's sheet when its print command is used: the print dialog (through the
// responder under "PreviewPrint"), then the sheet; a print that fails says so.
void ConnectPreviewPrint(QWidget* window, sheet::SheetView* preview);

}  // namespace qv::layouts
