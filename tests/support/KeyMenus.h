// Menus opened from the keyboard (the Menu key, Shift+F10) inside the real main window: which
// menu opened and where it hangs, seen while it is open.
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QRect>
#include <QString>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

#include "shell/frmMain.h"
#include "support/MainWindowControls.h"

namespace qv::test {

// What a menu opened by a key looked like while open: none, or whether it was the container's
// menu, and its place on the screen.
struct Opened {
  bool any = false;
  bool container = false;
  QRect geometry;
};

// Presses `key` where the focus is and reports the menu it opened; `act`, when given, runs on the
// open menu before it is closed.
inline Opened PressForMenu(frmMain& w, const QString& container, Qt::Key key, Qt::KeyboardModifiers modifiers,
                           std::function<void()> act = nullptr) {
  auto seen = std::make_shared<Opened>();
  QMenu* expected = Menu(w, container)->menu();
  QTimer::singleShot(0, [seen, expected, act] {
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!open) return;
    seen->any = true;
    seen->container = open == expected;
    seen->geometry = open->geometry();
    if (act) act();
    open->close();
  });
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  QCoreApplication::processEvents();
  // The offscreen platform leaves the closed menu's window active, where a desktop gives the
  // activation back to the main window and its focused control.
  QApplication::setActiveWindow(&w);
  return *seen;
}

// The current item's cell of `view` on the screen.
inline QRect CurrentCell(QAbstractItemView* view) {
  const QRect r = view->visualRect(view->currentIndex());
  return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
}

// The container's menu opened and hangs from the cell: its top on the cell's bottom edge, its
// left inside the cell.
inline bool HangsFrom(const Opened& o, const QRect& cell) {
  return o.any && o.container && std::abs(o.geometry.top() - cell.bottom()) <= 2 &&
         o.geometry.left() >= cell.left() && o.geometry.left() <= cell.right();
}

inline QString Describe(const Opened& o, const QRect& cell) {
  return QString("opened %1, container %2, menu at %3,%4, cell %5,%6 %7x%8")
      .arg(o.any)
      .arg(o.container)
      .arg(o.geometry.left())
      .arg(o.geometry.top())
      .arg(cell.left())
      .arg(cell.top())
      .arg(cell.width())
      .arg(cell.height());
}

}  // namespace qv::test
