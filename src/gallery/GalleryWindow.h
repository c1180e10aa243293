// The gallery window, as the main menu, the start page and the data view's Gallery label open
// it: modally, over the window that asks. The gallery publishes this interface; the program's
// wiring binds it at start-up and the binding lasts for the run (a reset keeps it); tests bind
// their own the same way. While none is bound the command says it is not available.
#pragma once

#include <functional>

class QWidget;

namespace qv {

using GalleryWindow = std::function<void(QWidget* owner)>;

// Binds the window; an empty one unbinds it.
void BindGalleryWindow(GalleryWindow window);
// The window bound now, empty while none is.
const GalleryWindow& GalleryWindowRef();

}  // namespace qv
