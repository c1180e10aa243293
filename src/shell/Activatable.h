// Pictures and labels that act as links or buttons (the start page's links and step pictures,
// the banner's step buttons): they take the keyboard focus with Tab, show it with a dotted
// frame, run their action on Enter or Space, and are offered to screen readers as a link or a
// button with a press action. The mouse keeps going through each owner's own handlers.
#pragma once

#include <QAccessible>
#include <functional>

class QWidget;

namespace qv {

// `press` runs for Enter, Space and the accessibility press action (the latter on the next turn
// of the event loop, so a box it opens never blocks the screen reader's call).
void MakeActivatable(QWidget* widget, QAccessible::Role role, std::function<void()> press);

// For a widget that takes its keys and draws its focus itself (a status-bar panel): only what a
// screen reader is told, the role and a press action running `press` on the next turn.
void OfferToScreenReaders(QWidget* widget, QAccessible::Role role, std::function<void()> press);

}  // namespace qv
