// Alt+D, from any step window or the start page, puts the cursor in the main window's address
// box with its whole text selected, as browsers do.
#pragma once

#include <QObject>

namespace qv {

// Shift states of a key event, as the step windows pass them on.
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// Acts on Alt alone with D (key code 68); true when it did. Any other key does nothing.
bool AddressBarShortcut(int keyCode, int shift);

// The shift state of Qt modifiers: 1 Shift, 2 Ctrl, 4 Alt, added together.
int ShiftState(Qt::KeyboardModifiers modifiers);

// Installed on a window (and so on its children's key events that reach it), passes every key
// press to AddressBarShortcut and swallows the ones it acted on.
class AddressShortcutFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qv
