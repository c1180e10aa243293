// Alt+D to the address box; see AddressShortcut.h.
#include "core/AddressShortcut.h"

#include <QEvent>
#include <QKeyEvent>

#include "core/MainWindowLink.h"

namespace qv {

int ShiftState(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? kShiftMask : 0) | (modifiers & Qt::ControlModifier ? kCtrlMask : 0) |
         (modifiers & Qt::AltModifier ? kAltMask : 0);
}

bool AddressBarShortcut(int keyCode, int shift) {
  if (shift != kAltMask || keyCode != 68) return false;
  if (IMainWindowLink* link = MainWindowLinkRef()) link->FocusAddressBox(true);
  return true;
}

bool AddressShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Qt's key code of D is its character code, 68, as the classic key code was.
    if (key->key() == Qt::Key_D && ShiftState(key->modifiers()) == kAltMask) {
      if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // keep menus' own Alt+D from taking it first
        return true;
      }
      return AddressBarShortcut(Qt::Key_D, kAltMask);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qv
