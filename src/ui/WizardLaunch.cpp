#include "ui/WizardLaunch.h"

#include "ui/GalleryDialog.h"
#include "ui/Seams.h"

namespace qv {

void RegisterWizard(const QString& kind, WizardOpener opener) { UiSeamsRef().wizards.insert(kind, std::move(opener)); }

WizardOpener WizardOpenerFor(const QString& kind) { return UiSeamsRef().wizards.value(kind); }

void RegisterGalleryWindow(GalleryWindow window) { UiSeamsRef().galleryWindow = std::move(window); }

GalleryWindow GalleryWindowFor() { return UiSeamsRef().galleryWindow; }

void ClearWizards() {
  UiSeamsRef().wizards.clear();
  BindGalleryDialog({});
  UiSeamsRef().galleryWindow = nullptr;
}

}  // namespace qv
