// Captions from keys and the interface font of a window.
//
// SetCaption puts the text of a key (or a literal) on a control, or returns it ready for one;
// setTheFont gives every control of a window the interface font of the preferences. On Windows,
// text for other scripts passed through the system code page; Qt holds Unicode throughout, so the conversions give the
// same characters and keep only their visible effects (for a non-Western language: NUL characters removed and blanks
// trimmed at both ends).
#pragma once

#include <QString>

#include <functional>

#include "core/TextHelpers.h"

class QFont;
class QObject;
class QWidget;

namespace qv {

// Dynamic property that marks a QPushButton as a 3D command button: setTheFont gives those the
// interface font, while plain command buttons keep their own.
inline constexpr char kThreeDButtonProperty[] = "threeDButton";

// The text of `key` (or `key` itself with literal true). With a control, its caption is set:
// the text of a button, label or action, the title of a group box or menu, the title of a
// window; a control without a caption is left alone. Without a control the text is returned
// ready for one.
QString SetCaption(const QString& key, QObject* control = nullptr, bool literal = false);

// SetCaption's conversion of a literal text without a control, with the interface's setting
// read now: the function returned reads no setting, so a job on the read worker may use it.
std::function<QString(const QString&)> LiteralCaptionNow();

// The accessible name of an up-down button: the text of `key` (or the key) with the caption of
// the box it steps put where the text has "%1", or in front of it.
QString StepButtonName(const QString& key, const QString& boxCaption);

// The reverse of SetCaption without a control: the text as the language's real characters.
QString GetUnicodeText(const QString& text);

// True where window text is Unicode throughout, as on the Windows NT family (always here).
bool IsWindowsNT();

// Applies the interface font (sFontName, iFontSize, iFontStyle) to every control of `window`,
// except the toolbar named "Toolbar1", plain command buttons, splitters and picture boxes
// (QLabel with a picture, or an object name starting with "pic"), menus and their bars. Frames
// (group boxes) end up bold. In the tree "TV_SOURCES" the nodes take the default font while the
// language is not English. Skipped controls keep the font they had. A `largestSize` above 0
// caps the size (the start page's layout holds no larger text); the preference stays as it is.
void setTheFont(QWidget* window, int largestSize = 0);

// The preference PRODUCT FONT_STYLE on a font: 0 regular, 1 italic, 2 bold, 3 bold italic; any
// other value leaves bold and italic as they are.
void ApplyFontStyle(QFont& font, int style);

// The face of the settings DEFAULT FONT and DEFAULT FONT SIZE on a font, each where it is set:
// what command buttons and number labels of the small windows show in.
void UseDefaultFontFace(QFont& font);

}  // namespace qv
