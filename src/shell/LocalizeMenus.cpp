// Menu captions by key: see LocalizeMenus.h.
#include "shell/LocalizeMenus.h"

#include <QAction>

#include "core/Captions.h"
#include "shell/frmMain.h"

namespace qv {

// Entries that carry no menu item are skipped, so their captions are not looked up.
void LocalizeMenus(frmMain& w, const MenuTextLookup& GetText) {
  for (const MenuCaptionKey& entry : w.MenuCaptionKeys()) {
    if (entry.item) entry.item->setText(GetText(entry.key));
  }
}

void LocalizeMenus() {
  // Does nothing while there is no main window instance.
  if (frmMain* w = frmMain::Instance()) LocalizeMenus(*w, [](const QString& key) { return SetCaption(key); });
}

}  // namespace qv
