/*
 * Holds the one bound gallery dialog in a function-local static, built empty on first use.
 */
#include "ui/GalleryDialog.h"

#include <utility>

namespace qv {

namespace {

GalleryDialog& Dialog() {
  static GalleryDialog dialog;
  return dialog;
}

}  // namespace

void BindGalleryDialog(GalleryDialog dialog) { Dialog() = std::move(dialog); }

const GalleryDialog& GalleryDialogRef() { return Dialog(); }

}  // namespace qv
