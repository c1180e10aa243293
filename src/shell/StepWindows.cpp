// The binding of the step windows' makers (see StepWindows.h).
#include "shell/StepWindows.h"

#include <QWidget>
#include <utility>

#include "ui/PopupOwners.h"
#include "ui/StepWindow.h"

namespace qv {

namespace {

// Wiring, bound once at start-up like the windows' makers.
StepWindows& Bound() {
  // It is created on the first call with its four makers empty, so a lookup made before any
  // binding finds nothing to run.
  static StepWindows windows;
  return windows;
}

}  // namespace

StepWindowMaker* StepWindows::Of(const QString& name) {
  if (name == QLatin1String("frmIndicators")) return &indicators;
  if (name == QLatin1String("frmTime")) return &time;
  if (name == QLatin1String("frmAreas")) return &areas;
  if (name == QLatin1String("frmData")) return &data;
  return nullptr;
}

// The cast is harmless because the other overload only hands back a member's address and changes
// nothing.
const StepWindowMaker* StepWindows::Of(const QString& name) const { return const_cast<StepWindows*>(this)->Of(name); }

void BindStepWindows(StepWindows windows) { Bound() = std::move(windows); }

const StepWindows& StepWindowsRef() { return Bound(); }

StepWindowMaker StepWindowMakerFor(const QString& name) {
  const StepWindowMaker* bound = Bound().Of(name);
  // An unknown name gives a null pointer and an unbound step an empty function; both come back as
  // an empty maker the caller can test.
  if (!bound || !*bound) return {};
  // The maker is captured by copy, so binding others later does not change one already handed out.
  return [name, make = *bound](QWidget* parent) -> QWidget* {
    QWidget* w = make(parent);
    if (IStepWindow* step = AsStepWindow(w))
      RegisterPopupOwner(name, w, [step](const QString& menu, int level, int& index) { step->PopupCommand(menu, level, index); });
    return w;
  };
}

}  // namespace qv
