// The keyboard focus drawn on every push button.
//
// The desktop's style draws a window's default button and a button with the focus alike (a
// highlighted outline), so Tab onto the default button (OK, Next, Finish) shows nothing. The
// program's style draws a dotted frame inside a push button that has the focus, once the keyboard
// has moved it, as the desktop does for its other controls.
#pragma once

namespace qv::ui {

// Makes the application's style draw the focus on push buttons. Call once a QApplication exists.
void UseFocusFrames();

}  // namespace qv::ui
