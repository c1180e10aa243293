// Driving a window by the keyboard alone, as a user without a mouse does.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace qv::test {

// Makes `window` the active window, so its access keys and shortcuts work.
inline bool Activate(QWidget* window) {
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  return QTest::qWaitForWindowActive(window);
}

// Presses Tab in the active window until `target` has the focus; false when a whole round of
// the window's focus chain (at most `limit` presses) never reaches it.
inline bool TabTo(QWidget* target, int limit = 60) {
  for (int i = 0; i < limit; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == target) return true;
    QTest::keyClick(focus ? focus : target->window(), Qt::Key_Tab);
  }
  return QApplication::focusWidget() == target;
}

// Presses `key` with `modifiers` on the widget that has the focus.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  if (focus) QTest::keyClick(focus, key, modifiers);
}

}  // namespace qv::test
