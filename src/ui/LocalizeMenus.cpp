// Menu captions by key: see LocalizeMenus.h.
#include "ui/LocalizeMenus.h"

#include <QAction>

#include "ui/Captions.h"

namespace qv {

namespace {
IMenuCaptions* g_window = nullptr;
}  // namespace

// Only the pointer is kept, without ownership, so the window has to be cleared with null before it
// is destroyed.
void SetMenuCaptionWindow(IMenuCaptions* window) { g_window = window; }
IMenuCaptions* MenuCaptionWindow() { return g_window; }

void LocalizeMenus(const IMenuCaptions& w, const MenuTextLookup& GetText) {
  for (const MenuCaptionKey& entry : w.MenuCaptionKeys()) {
    // Entries without an action are skipped; the others are set again in full, so repeated calls
    // are harmless.
    if (entry.item) entry.item->setText(GetText(entry.key));
  }
}

void LocalizeMenus() {
  if (g_window) LocalizeMenus(*g_window, [](const QString& key) { return SetCaption(key); });
}

}  // namespace qv
