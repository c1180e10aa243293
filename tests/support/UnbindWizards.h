// Takes away the wizards the data view opens and the gallery's save dialog that ends each
// presentation wizard: the program's wiring (InstallSubsystemWindows) binds them for the run, so
// a test that installed it, or bound its own, unbinds them before and after itself.
#pragma once

#include "dataview/DataViewWizards.h"
#include "ui/GalleryDialog.h"

namespace qv::test {

inline void UnbindWizards() {
  BindDataViewWizards({});
  BindGalleryDialog({});
}

}  // namespace qv::test
