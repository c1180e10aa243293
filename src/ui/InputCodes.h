// The numbers the windows' key and mouse handlers test: key codes (46 Delete, 13 Enter, 65 A,
// 35 End ...), the shift state (1 Shift, 2 Ctrl, 4 Alt, added) and the button (1 left, 2 right,
// 4 middle), and positions in twips.
#pragma once

#include <QKeyEvent>
#include <QPointF>

namespace qv::ui {

int KeyCodeOf(const QKeyEvent& event);
int ShiftOf(Qt::KeyboardModifiers modifiers);
int ButtonOf(Qt::MouseButton button);
int ButtonsOf(Qt::MouseButtons buttons);
double ToTwips(double pixels);

}  // namespace qv::ui
