// The tooltip object of a window, set up the way every window of the program shows its tips:
// the product font, tips at most 240 pixels wide, each shown for 20 s.
#pragma once

#include <QList>
#include <QString>

#include "platform/error/Error.h"

class QWidget;

namespace qv {

class clsToolTip;

struct DialogTip {
  QWidget* control;
  QString text;
};

// True when the interface language is English: LANGUAGE contains "[en]" or equals ENG_LNG.
bool InterfaceIsEnglish();

// Marks `window` as a window of its own although it sits inside another window (a child
// window of the main window's client area): ClearToolTips on the outer window leaves it alone.
void MarkAsOwnWindow(QWidget* window);

// Empties the plain tooltip of every control of the window: its own controls, not those of
// the dialogs it owns nor of the child windows marked with MarkAsOwnWindow.
void ClearToolTips(QWidget* window);

// Makes `tip`'s tip window for `window`, sets the font, width and show time, and registers the
// controls with their texts in order. Answers the failure (91 without a window) for the
// caller's handler to report; what was set up before it stays.
Error SetUpWindowTips(clsToolTip& tip, QWidget* window, const QList<DialogTip>& tips);

}  // namespace qv
