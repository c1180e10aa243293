// Menu captions by key: every keyed entry of the main window's menus gets the text of its key
// in the current interface language; entries without a key, and every entry's states,
// shortcuts and tags, stay as they are.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QAction;

namespace qv {

// An entry whose caption comes from a language key.
struct MenuCaptionKey {
  QAction* item;
  QString key;
};

// A window whose menus carry keyed captions (the main window).
class IMenuCaptions {
 public:
  virtual ~IMenuCaptions() = default;
  virtual const std::vector<MenuCaptionKey>& MenuCaptionKeys() const = 0;
};

// The process-wide window LocalizeMenus() re-captions; null clears it.
void SetMenuCaptionWindow(IMenuCaptions* window);
IMenuCaptions* MenuCaptionWindow();

using MenuTextLookup = std::function<QString(const QString& key)>;

// Re-captions the menus of `w` with the texts `GetText` gives (a missing key gives "").
void LocalizeMenus(const IMenuCaptions& w, const MenuTextLookup& GetText);

// Re-captions the process-wide main window in the current interface language (the texts
// ReadTranslateFile loaded, through SetCaption). Nothing happens while there is no main window.
void LocalizeMenus();

}  // namespace qv
