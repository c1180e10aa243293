// The keyboard focus drawn as a dotted frame, on every push button and on the controls the
// program draws itself (page tabs); as a solid ring on the flat tool buttons, the status bar's
// switch and the lists, trees and grids, whose own focus marks are too faint to find.
//
// The desktop's style draws a window's default button and a button with the focus alike (a
// highlighted outline), so Tab onto the default button (OK, Next, Finish) shows nothing. The
// program's style draws a dotted frame inside a push button that has the focus, once the keyboard
// has moved it, as the desktop does for its other controls.
#pragma once

class QAbstractScrollArea;
class QColor;
class QPainter;
class QRect;

namespace qv::ui {

// Makes the application's style draw the focus on push buttons. Call once a QApplication exists.
void UseFocusFrames();

// Draws the focus frame: the outline of `rect` dotted in `colour`. The painter is left as it was.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& colour);

// Draws the focus ring: a solid outline two pixels wide just inside `rect`, in `colour`, as the
// main window's step buttons show the keyboard. The painter is left as it was.
void DrawFocusRing(QPainter& painter, const QRect& rect, const QColor& colour);

// Draws the focus ring round the visible area of a list, tree or grid that has the keyboard, in
// its text's colour, whether or not an item is current; nothing otherwise. Call at the end of
// the view's paintEvent; the view repaints its whole area when it scrolls with the keyboard in it
// (the ring must not move with the items).
void DrawViewFocusRing(QAbstractScrollArea& view);

}  // namespace qv::ui
