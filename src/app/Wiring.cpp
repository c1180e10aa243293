#include "app/Wiring.h"

#include "preferences/frmInformationSheet.h"
#include "selection/areas/frmAreas.h"
#include "selection/time/frmTime.h"
#include "ui/Messages.h"
#include "ui/StepWindow.h"

namespace qv {

void InstallSubsystemWindows() {
  // The core's messages and its fatal box show in the program's message box.
  InstallMessageBoxes();
  // The metadata page of the core shows its documents in the metadata sheet window.
  frmInformationSheet::Install();
  // The step windows the main window makes on first use.
  RegisterStepWindow(QStringLiteral("frmTime"), [](QWidget* parent) { return new frmTime(parent); });
  RegisterStepWindow(QStringLiteral("frmAreas"), [](QWidget* parent) { return new areas::frmAreas(parent); });
}

}  // namespace qv
