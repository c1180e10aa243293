#include "ui/PrintWindow.h"

#include <utility>

namespace qv {

namespace {

// Wiring, bound once at start-up like the step windows' makers.
PrintWindowShower& Shower() {
  static PrintWindowShower shower;
  return shower;
}

}  // namespace

void BindPrintWindow(PrintWindowShower shower) { Shower() = std::move(shower); }

bool ShowPrintWindow(const QString& workbookPath, QWidget* parent) {
  const PrintWindowShower& show = Shower();
  if (!show) return false;
  show(workbookPath, parent);
  return true;
}

}  // namespace qv
