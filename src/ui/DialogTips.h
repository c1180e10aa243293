// Tooltips of the small dialogs (favourites, search, about): each button keeps its tip text in
// its "Tag" property; the tips are shown through the tooltip library only while the interface
// language is not English, with the product font, tips at most 240 pixels wide, shown for 20 s.
#pragma once

#include <memory>

#include "ui/WindowTips.h"

namespace qv {

// Stores each text in its control's Tag. For a non-English interface, clears the window's plain
// tooltips and registers the controls, in order, with a new tooltip object that the window
// keeps; without the custom components the texts become plain tooltips instead. Null when no
// tooltip object was made. A failure of the tooltip library ends the attaching; it is handed to
// the error reporter (not forced) under `reportAs` when that is given, silently otherwise.
std::unique_ptr<clsToolTip> AttachDialogTips(QWidget* window, const QList<DialogTip>& tips,
                                             const QString& reportAs = QString());

}  // namespace qv
