// Where a walk through a window's Tab stops starts.
#pragma once

#include <QApplication>
#include <QWidget>

namespace qv::test {

// The control that has the focus in `window`; where the focus is elsewhere, the window's first
// visible, enabled Tab stop, given the focus as Tab gives it. Null when nothing in the window
// takes it.
inline QWidget* FocusOrFirstStop(QWidget* window) {
  QWidget* start = QApplication::focusWidget();
  if (start && start->window() == window) return start;
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
      w->setFocus(Qt::TabFocusReason);
      break;
    }
  start = QApplication::focusWidget();
  return start && start->window() == window ? start : nullptr;
}

}  // namespace qv::test
