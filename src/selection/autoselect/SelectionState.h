// The selection's own state for the run: what the indicator, time period and area steps keep
// beyond their windows. It lives in the library the three steps share and ResetApp puts it back.
//
// Others reach it only through the core's interface (core/SelectionChanges.h), which the
// program's wiring binds to this object: the navigation takes the change flag when the data view
// shows, the main window raises it when a run starts.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace qv::selection {

struct SelectionState {
  // The selection changed since the data view built its query: raised by every change of a
  // selection table, taken by the navigation on entering the data view.
  bool bSelectionChanged = false;

  // The auto-select dialog's answers, which outlive an unload of the dialog: the mode it was
  // last prepared for (AutoFor), whether Cancel or the close box ended its last showing, and
  // whether the close box did.
  long autoSelectMode = 0;
  bool autoSelectCancelled = false;
  bool autoSelectClosedByBox = false;
  // What the auto-select dialog takes for the indicator step's selected count in place of the
  // main window's answer (tests put theirs here); empty for the main window's.
  std::function<int()> autoSelectIndicatorCount;

  // The step whose "database damaged" message the current user action has shown (null for work
  // of no step), while the action lasts: one box per step and action.
  bool damageTold = false;
  QPointer<QWidget> damageToldStep;
};

SelectionState& SelectionStateRef();

}  // namespace qv::selection
