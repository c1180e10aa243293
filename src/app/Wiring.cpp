#include "app/Wiring.h"

#include "preferences/frmInformationSheet.h"

namespace qv {

void InstallSubsystemWindows() {
  // The metadata page of the core shows its documents in the metadata sheet window.
  frmInformationSheet::Install();
}

}  // namespace qv
