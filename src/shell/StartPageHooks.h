// What the start page reaches of the main window beyond the core's navigation. Both live in the
// shell: the first main window fills these hooks while it lives and empties them at its end, and
// ResetApp empties them too. A hook that is empty is done without.
#pragma once

#include <QString>
#include <functional>

namespace qv {

struct StartPageHooks {
  std::function<QString()> addressText;      // the text of the main window's address box
  std::function<void()> showLanguageWindow;  // frmLanguage, modally
  std::function<void()> showGallery;         // frmGALMain, modally
  std::function<void(int)> galleryOption;    // the Gallery menu's option of that index
  std::function<void()> closeStartPage;      // hide and unload the start page
  std::function<void()> clearStatusText;     // the first panel of the status bar
  std::function<void(const QString&)> search;  // the search box of that kind ("IND", "AREA"), once the page is gone
};

// Binds the hooks (the first main window, while it lives); empty hooks unbind them.
void BindStartPageHooks(StartPageHooks hooks);
// The hooks bound now.
const StartPageHooks& StartPageHooksRef();

}  // namespace qv
