// Whether a keyboard user can see where the keyboard is: each Tab stop of a window is drawn
// otherwise with the focus than without it.
#pragma once

#include <QApplication>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "support/FocusStart.h"
#include "support/KeyboardWalk.h"

namespace qv::test {

// The stops Tab reaches in the active `window`, in order, once round from the focus (or from the
// window's first stop), at most `limit` presses.
inline QList<QWidget*> TabStops(QWidget* window, int limit = 80) {
  QWidget* start = FocusOrFirstStop(window);
  QList<QWidget*> stops;
  if (!start) return stops;
  QWidget* current = start;
  for (int i = 0; i < limit && current && current->window() == window; ++i) {
    if (!stops.contains(current)) stops << current;
    QTest::keyClick(current, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    if (next == start || next == current) break;
    current = next;
  }
  return stops;
}

// A stop as a fault names it: its object name, or its class and its parent's name.
inline QString StopName(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName();
  QString name = QString::fromLatin1(w->metaObject()->className());
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (!p->objectName().isEmpty()) return name + QStringLiteral(" in ") + p->objectName();
  return name;
}

// The Tab stops of `window` that are drawn the same whether they have the keyboard focus or not,
// each named by StopName. The window is shown and made active first, as a user has it.
inline QStringList StopsWithoutDrawnFocus(QWidget* window, int limit = 80) {
  QStringList faults;
  if (!Activate(window)) return {StopName(window) + QStringLiteral(" cannot be made active")};
  const QList<QWidget*> stops = TabStops(window, limit);
  for (QWidget* stop : stops) {
    // Another stop takes the focus, away from this one and from anything inside it.
    QWidget* elsewhere = nullptr;
    for (QWidget* other : stops)
      if (other != stop && !stop->isAncestorOf(other) && !other->isAncestorOf(stop)) {
        elsewhere = other;
        break;
      }
    if (elsewhere) {
      elsewhere->setFocus(Qt::TabFocusReason);
    } else {
      stop->clearFocus();
    }
    const QImage without = stop->grab().toImage();
    stop->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != stop) continue;  // it hands the focus on: not a stop of its own
    if (stop->grab().toImage() == without) faults << StopName(stop);
  }
  return faults;
}

}  // namespace qv::test
