#include "app/Wiring.h"

#include "preferences/frmInformationSheet.h"
#include "ui/Messages.h"

namespace qv {

void InstallSubsystemWindows() {
  // The core's messages and its fatal box show in the program's message box.
  InstallMessageBoxes();
  // The metadata page of the core shows its documents in the metadata sheet window.
  frmInformationSheet::Install();
}

}  // namespace qv
