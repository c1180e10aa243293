// The save-to-gallery dialog that ends each presentation wizard, as the wizard frame asks for it.
// The dialog lives in the gallery, above the frame; the program's wiring binds it at start-up and
// the binding lasts for the run (a reset keeps it); tests bind their own the same way and unbind
// it with an empty one. While none is bound the wizard says it is not available.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qv {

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

// Binds the dialog; an empty one unbinds it.
void BindGalleryDialog(GalleryDialog dialog);
// The dialog bound now, empty while none is.
const GalleryDialog& GalleryDialogRef();

}  // namespace qv
