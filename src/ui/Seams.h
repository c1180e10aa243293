// The registries the shell and the subsystems meet in: the step windows' makers and the popup
// tables, which src/app (the only
// place that knows every subsystem) fills at start-up through the Register* functions and which
// stay until a test clears them (ClearStepWindows, ClearPopupTables); and the main
// window as the step windows' host, which the main window sets and takes away itself. A seam that
// is empty is done without: the command that needs it does nothing or says it is not available.
// The popup tables are a registry because they are many entries that make the menus, in order;
// the step windows are a seam not yet in the binding form.
//
// Nothing else goes here. What one subsystem reaches of another is a struct of functions in a
// header of the subsystem that owns it, bound with its Bind function (see the README, "How the
// subsystems are wired").
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/PopupTable.h"
#include "ui/StepWindow.h"

class QWidget;

namespace qv {

struct UiSeams {
  // ---- the wiring ----
  // Step windows by name ("frmIndicators", "frmTime", "frmAreas", "frmData").
  QMap<QString, StepWindowMaker> stepWindows;
  // The windows' popup tables, in the order of registration.
  QList<PopupTable> popups;

  // The main window, from its making to its end.
  IStepHost* stepHost = nullptr;
};

// The one set of seams of the process.
UiSeams& UiSeamsRef();

}  // namespace qv
