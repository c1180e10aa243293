// The four step windows the main window makes on first use, each as a child of its central area:
// frmIndicators, frmTime and frmAreas (the selection's libraries) and frmData (the data view).
//
// The shell asks for them and they live in libraries above it, so the shell publishes this
// binding and the program's wiring binds the makers at start-up (the binding lasts for the run: a
// reset keeps it); tests bind their own the same way. The main window reaches a window made only
// through IStepWindow (ui/StepWindow.h); a step without a maker shows an empty page of its name.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qv {

// Makes the step window as a child of `parent`; the widget made also implements IStepWindow.
using StepWindowMaker = std::function<QWidget*(QWidget* parent)>;

struct StepWindows {
  StepWindowMaker indicators;  // "frmIndicators"
  StepWindowMaker time;        // "frmTime"
  StepWindowMaker areas;       // "frmAreas"
  StepWindowMaker data;        // "frmData"

  // The maker of the step window named `name`; null for any other name.
  StepWindowMaker* Of(const QString& name);
  const StepWindowMaker* Of(const QString& name) const;
};

// Binds the makers; empty ones unbind them.
void BindStepWindows(StepWindows windows);
// The makers bound now.
const StepWindows& StepWindowsRef();

// The bound maker of the step window `name`, empty when none is. Each window it makes owns its
// popup entries under its name for as long as it lives (ui/PopupOwners.h).
StepWindowMaker StepWindowMakerFor(const QString& name);

}  // namespace qv
