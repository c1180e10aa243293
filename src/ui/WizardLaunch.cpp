/*
 * Openers live in the shared UI state, keyed by kind.
 */
#include "ui/WizardLaunch.h"

#include "ui/GalleryDialog.h"
#include "ui/Seams.h"

namespace qv {

void RegisterWizard(const QString& kind, WizardOpener opener) { UiSeamsRef().wizards.insert(kind, std::move(opener)); }

// Test the result before calling: an empty std::function throws std::bad_function_call.
WizardOpener WizardOpenerFor(const QString& kind) { return UiSeamsRef().wizards.value(kind); }

void ClearWizards() {
  UiSeamsRef().wizards.clear();
  BindGalleryDialog({});
}

}  // namespace qv
