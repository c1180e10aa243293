// The binding of the main window's link (see MainWindowLink.h).
#include "core/MainWindowLink.h"

namespace qv {

namespace {

// The main window's own handle, set and taken away by it.
IMainWindowLink*& BoundLink() {
  static IMainWindowLink* link = nullptr;
  return link;
}

}  // namespace

void BindMainWindowLink(IMainWindowLink* link) { BoundLink() = link; }

IMainWindowLink* MainWindowLinkRef() { return BoundLink(); }

}  // namespace qv
