/*
 * Holds the single window callback for the whole process in a function-local static, empty until
 * bound.
 */
#include "gallery/GalleryWindow.h"

#include <utility>

namespace qv {

namespace {

GalleryWindow& Window() {
  static GalleryWindow window;
  return window;
}

}  // namespace

void BindGalleryWindow(GalleryWindow window) { Window() = std::move(window); }

const GalleryWindow& GalleryWindowRef() { return Window(); }

}  // namespace qv
