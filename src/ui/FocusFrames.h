// The keyboard focus drawn as a dotted frame, on every push button and on the controls the
// program draws itself (page tabs, status bar panels).
//
// The desktop's style draws a window's default button and a button with the focus alike (a
// highlighted outline), so Tab onto the default button (OK, Next, Finish) shows nothing. The
// program's style draws a dotted frame inside a push button that has the focus, once the keyboard
// has moved it, as the desktop does for its other controls.
#pragma once

class QColor;
class QPainter;
class QRect;

namespace qv::ui {

// Makes the application's style draw the focus on push buttons. Call once a QApplication exists.
void UseFocusFrames();

// Draws the focus frame: the outline of `rect` dotted in `colour`. The painter is left as it was.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& colour);

}  // namespace qv::ui
