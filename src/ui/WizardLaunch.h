// Where the data view meets the windows it opens modally: the presentation wizards (table,
// graph, map), the calculation wizard, and the gallery's save dialog that ends each
// presentation wizard.
//
// Each of those windows lives in its own library; the program's wiring registers them here at
// start-up, so the data view and the wizards never include each other's headers. A kind with no
// registered window is reported by the caller as not available in this build.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qv {

// Opens the wizard and returns when it has closed. `dataView` is the data view window that
// launched it (the wizards read its filter and selection through it, and the calculation wizard
// its chosen kind); App().sPresentationType has been set before a presentation wizard's call.
using WizardOpener = std::function<void(QWidget* dataView)>;

// `kind`: "T", "G" or "M" for the table, graph and map presentations; "C" for the calculation
// wizard. A later registration of the same kind replaces the earlier one.
void RegisterWizard(const QString& kind, WizardOpener opener);
// The registered opener, empty when none is.
WizardOpener WizardOpenerFor(const QString& kind);

// What a presentation wizard hands to the save-to-gallery dialog.
struct GalleryHandOff {
  QString presentationType;  // "T", "G" or "M"
  QString sourceFile;        // base name (no folder, no extension) of the workbook in the temporary folder
  QString fileTitle;         // kept by the dialog, not shown
  QString formCaption;       // the dialog's caption
  bool maximized = false;    // the wizard's window state, which the dialog takes on
};
// The dialog's answer: 0 when the user went Back to the wizard; 1 when the presentation was saved
// or the user confirmed leaving, so the wizard closes. `maximized` carries the dialog's window
// state back on Back.
using GalleryDialog = std::function<int(QWidget* wizard, GalleryHandOff& handOff)>;
void RegisterGalleryDialog(GalleryDialog dialog);
GalleryDialog GalleryDialogFor();

// The gallery window, opened modally by the main menu and the start page; until one is
// registered the command says it is not available.
using GalleryWindow = std::function<void(QWidget* owner)>;
void RegisterGalleryWindow(GalleryWindow window);
GalleryWindow GalleryWindowFor();

// Drops every registration (test isolation).
void ClearWizards();

}  // namespace qv
