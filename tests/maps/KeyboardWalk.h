// The keyboard walk of the map dialogs' tests: Tab pressed as a user presses it, from whatever
// has the focus, until the focus comes back to where it started; and the controls of a window
// that the walk must reach (the visible, enabled buttons, boxes, lists and grids a user acts on).
// Activate, TabTo and Press come with the shared keyboard helpers.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>
#include <QtTest>

#include "support/KeyboardWalk.h"

namespace qv::test {

// The control a focused widget belongs to: a spin box or a combo box for the box inside it.
inline QWidget* ControlOf(QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) return p;
  return w;
}

// The controls of `window` a user acts on, with the focus or the mouse.
inline QList<QWidget*> KeyboardControls(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()) continue;
    if (ControlOf(w) != w || qobject_cast<QScrollBar*>(w)) continue;
    bool insideView = false;
    for (QWidget* p = w->parentWidget(); p && !insideView; p = p->parentWidget())
      insideView = qobject_cast<QAbstractItemView*>(p) != nullptr;
    if (insideView) continue;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w))
      out << w;
  }
  return out;
}

// Presses `key` (Tab by default) with `modifiers` on the focused control until the focus is back
// on the control it started from, or `limit` presses; the controls reached, in order, the last
// being the first when the walk came back round.
inline QList<QWidget*> TabWalk(Qt::Key key = Qt::Key_Tab, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                               int limit = 150) {
  QList<QWidget*> reached;
  QWidget* start = ControlOf(QApplication::focusWidget());
  for (int i = 0; i < limit && QApplication::focusWidget(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QWidget* now = ControlOf(QApplication::focusWidget());
    if (!now) break;
    reached << now;
    if (now == start) break;
  }
  return reached;
}

// The names of the controls of `window` that a Tab walk from its focused control does not reach,
// and a note when the walk does not come back round (empty when all is well).
inline QStringList UnreachedByTab(QWidget* window) {
  QWidget* start = ControlOf(QApplication::focusWidget());
  const QList<QWidget*> reached = TabWalk();
  QStringList missing;
  // A button of an exclusive group counts as reached with its group: Tab stops at the group's
  // chosen button and the arrow keys move between the others, as between radio buttons.
  auto groupReached = [&reached](QWidget* c) {
    auto* b = qobject_cast<QAbstractButton*>(c);
    if (!b || !b->group() || !b->group()->exclusive()) return false;
    for (QAbstractButton* other : b->group()->buttons())
      if (reached.contains(other)) return true;
    return false;
  };
  for (QWidget* c : KeyboardControls(window))
    if (!reached.contains(c) && !groupReached(c))
      missing << (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName());
  if (!start || reached.isEmpty() || reached.last() != start)
    missing << QStringLiteral("(the walk did not come back round)");
  return missing;
}

// Shows `dialog`, gives it the focus and walks it; what was not reached.
inline QStringList WalkDialog(QWidget* dialog) {
  dialog->show();
  dialog->activateWindow();
  // A dialog opened from a key press of another window is made the active one here, as the
  // window system does when it shows.
  QApplication::setActiveWindow(dialog);
  if (!QTest::qWaitForWindowActive(dialog)) return {QStringLiteral("(the window was not activated)")};
  if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != dialog) {
    const QList<QWidget*> controls = KeyboardControls(dialog);
    if (!controls.isEmpty()) controls.first()->setFocus(Qt::TabFocusReason);
  }
  if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != dialog)
    return {QStringLiteral("(the focus is not in the window: %1, active %2)")
                .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"),
                     QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"))};
  return UnreachedByTab(dialog);
}

}  // namespace qv::test
