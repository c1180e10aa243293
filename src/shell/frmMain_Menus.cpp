// The menu tree of the main window: the menu bar and the hidden popup containers, in screen
// order, with their initial captions, states, shortcuts and caption keys; the popup containers
// come from the windows' popup tables. Control arrays keep
// their gaps (mnu_Help has no 1, the sort popup has no 8). Separators are Qt separators.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "shell/frmMain.h"

namespace qv {

namespace {

// The entry states the popup tables use too.
constexpr unsigned kHidden = kPopupHidden, kDisabled = kPopupDisabled, kChecked = kPopupChecked,
                   kCheckable = kPopupCheckable;

// item() compares the whole caption with this, so a text such as "- x" still makes an ordinary
// entry.
const QString kSeparator = QStringLiteral("-");

// A flag only moves an entry away from Qt's defaults: with flags 0 it stays visible, enabled and
// not checkable.
void ApplyState(QAction* a, unsigned flags, const QKeySequence& shortcut) {
  if (flags & kHidden) a->setVisible(false);
  if (flags & kDisabled) a->setEnabled(false);
  if (flags & (kChecked | kCheckable)) {
    a->setCheckable(true);
    // kChecked alone also makes the entry checkable; kCheckable alone gives one that starts
    // without its tick.
    a->setChecked(flags & kChecked);
  }
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
}

}  // namespace

// Each menu and entry is appended as it is made, so the order of the calls below is the order on
// screen. The actions land in the window's own members and arrays, and their caption keys in
// captionKeys_.
void frmMain::CreateMenus() {
  QMenuBar* bar = menuBar();
  captionKeys_.clear();

  auto keyed = [this](QAction* a, const char* key) {
    // A null key leaves the action out of the list, as with separators and popup containers.
    // QString::fromUtf8 copies the bytes, so the caller's buffer may go away afterwards.
    if (key) captionKeys_.push_back({a, QString::fromUtf8(key)});
  };
  // A top-level menu (on the bar, or a hidden popup container).
  auto top = [&](QAction*& member, const char* name, const char* caption, const char* key, unsigned flags = 0) {
    // The window is the parent and deletes the menu; QMenuBar::addMenu takes no ownership of a
    // menu it is given.
    auto* menu = new QMenu(QString::fromUtf8(caption), this);
    menu->setObjectName(QString::fromUtf8(name));
    member = bar->addMenu(menu);
    member->setObjectName(QString::fromUtf8(name));
    // For a popup container kHidden takes the title off the bar, while the QMenu itself can still
    // be popped up elsewhere.
    ApplyState(member, flags, {});
    keyed(member, key);
    return menu;
  };
  // A plain entry, a separator (caption "-") or, with `sub`, an entry that opens a submenu.
  auto item = [&](QMenu* parent, QAction*& member, const char* name, const char* caption, const char* key,
                  unsigned flags = 0, const QKeySequence& shortcut = {}, bool sub = false) -> QMenu* {
    const QString text = QString::fromUtf8(caption);
    // Stays null for plain entries and separators, so the result also tells the caller whether a
    // submenu was made.
    QMenu* submenu = nullptr;
    if (sub) {
      submenu = new QMenu(text, parent);
      submenu->setObjectName(QString::fromUtf8(name));
      member = parent->addMenu(submenu);
    } else if (text == kSeparator) {
      member = parent->addSeparator();
    } else {
      member = parent->addAction(text);
    }
    // A submenu and the action that opens it share one name here; arr() later renames the action
    // only.
    member->setObjectName(QString::fromUtf8(name));
    ApplyState(member, flags, shortcut);
    keyed(member, key);
    return submenu;
  };
  auto arr = [&](QMenu* parent, MenuArray& array, const char* name, int index, const char* caption, const char* key,
                 unsigned flags = 0, bool sub = false) -> QMenu* {
    // Growing fills the skipped slots with null. For mnu_Help, index 0 gives size 1, then index 2
    // resizes to 3 and slot 1 stays null, so code that walks an array must test each slot. The
    // index must be 0 or more.
    if (static_cast<size_t>(index) >= array.size()) array.resize(static_cast<size_t>(index) + 1, nullptr);
    // This reference points into the array's storage, so it is taken after the resize, which may
    // move that storage.
    QAction*& slot = array[static_cast<size_t>(index)];
    QMenu* submenu = item(parent, slot, name, caption, key, flags, {}, sub);
    // item() has just set the bare name; the index makes it unique within the array, for example
    // "mnu_Help(2)".
    slot->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index));
    return submenu;
  };

  // ---- File ----
  QMenu* m = top(mnuFile, "mnuFile", "File", "mnu_File");
  // Qt ignores the shortcut of a disabled action, so Ctrl+N does nothing until the entry is
  // enabled.
  item(m, mnuFileNew, "mnuFileNew", "New", "mnu_File_New", kDisabled, QKeySequence(Qt::CTRL | Qt::Key_N));
  item(m, mnuFileOpen, "mnuFileOpen", "Open...", "mnu_File_Open", 0, QKeySequence(Qt::CTRL | Qt::Key_O));
  item(m, mnuFileSave, "mnuFileSave", "Save", "Comm_Save", kDisabled);
  item(m, mnuFileSaveAs, "mnuFileSaveAs", "Save As...", "mnu_File_SaveAs", kDisabled);
  item(m, mnuFileBar0, "mnuFileBar0", "-", nullptr);
  // The toolbar's print button takes its tip from the same key, so a changed text shows in both
  // places.
  item(m, mnuFilePrint, "mnuFilePrint", "Print...", "PRINT BUTTON", kDisabled, QKeySequence(Qt::CTRL | Qt::Key_P));
  item(m, mnuFileBar1, "mnuFileBar1", "-", nullptr, kHidden);
  item(m, mnuFilemnu_ImportExport, "mnuFilemnu_ImportExport", "Import and Export", "mnu_File_ImportExport", kDisabled);
  item(m, mnuFileBar2, "mnuFileBar2", "-", nullptr);
  item(m, mnuFilemnu_Properties, "mnuFilemnu_Properties", "Properties...", "mnu_File_Properties");
  item(m, mnuFileExit, "mnuFileExit", "Exit", "mnu_File_Exit");

  // ---- Edit ----
  m = top(mnuEdit, "mnuEdit", "Edit", "TLB_EDIT");
  item(m, mnuEditCut, "mnuEditCut", "Cu&t", "mnu_Edit_Cut", kDisabled, QKeySequence(Qt::CTRL | Qt::Key_X));
  item(m, mnuEditCopy, "mnuEditCopy", "&Copy", "mnu_Edit_Copy", kDisabled, QKeySequence(Qt::CTRL | Qt::Key_C));
  item(m, mnuEditPaste, "mnuEditPaste", "&Paste", "mnu_Edit_Paste", kDisabled, QKeySequence(Qt::CTRL | Qt::Key_V));
  item(m, mnuEditBar0, "mnuEditBar0", "-", nullptr);
  item(m, mnuEditmnu_SelectAll, "mnuEditmnu_SelectAll", "Select &All", "mnu_Edit_SelectAll", kDisabled);
  item(m, mnuEditBar1, "mnuEditBar1", "-", nullptr);
  item(m, mnuEditmnu_find, "mnuEditmnu_find", "&Find", "mnu_Edit_Find", kDisabled);

  // ---- View ----
  m = top(mnuView, "mnuView", "View", "View");
  QMenu* s = item(m, mnuViewToolbar, "mnuViewToolbar", "Toolbars", "mnu_View_ToolBars", 0, {}, true);
  // The index passed here is the slot number, not the position in the menu.
  arr(s, mnu_ToolBars_Buttons, "mnu_ToolBars_Buttons", 0, "Standard Buttons", "mnu_View_ToolBars_StandardBtn",
      kChecked);
  arr(s, mnu_ToolBars_Buttons, "mnu_ToolBars_Buttons", 1, "Address Bar", "mnu_View_ToolBars_AddressBar", kChecked);
  item(m, mnuViewStatusBar, "mnuViewStatusBar", "Status Bar", "mnu_View_StatusBar", kChecked);

  // ---- Favorites ----
  m = top(mnumnu_Favorites, "mnumnu_Favorites", "Favorites", "TLB_FAVORITES");
  item(m, mnumnu_Favoritesmnu_AddFavorites, "mnumnu_Favoritesmnu_AddFavorites", "Add to Favorites...",
       "mnu_Favorites_Add", kDisabled);
  arr(m, mnuCustomFavorites, "mnuCustomFavorites", 0, "-", nullptr, kHidden);

  // ---- Tools ----
  m = top(mnuTools, "mnuTools", "Tools", "mnu_Tools");
  s = item(m, mnuToolsGallery, "mnuToolsGallery", "Gallery", "FP_LBL_GALL_CAPTION", 0, {}, true);
  arr(s, mnu_Gallery_Options, "mnu_Gallery_Options", 0, "Presentations", "mnu_Presentations");
  // Although hidden, this entry keeps slot 1, so Images stays at index 2.
  arr(s, mnu_Gallery_Options, "mnu_Gallery_Options", 1, "Reports", "FP_LBL_GALL_OPTION2_CAPTION", kHidden | kDisabled);
  arr(s, mnu_Gallery_Options, "mnu_Gallery_Options", 2, "Images", "FP_LBL_GALL_OPTION3_CAPTION");
  item(m, mnuToolsSep1, "mnuToolsSep1", "-", nullptr);
  // fromUtf8 in item() reads the ellipsis correctly only if the build encodes narrow strings as
  // UTF-8.
  item(m, mnuDBSummReport, "mnuDBSummReport", "Database Summary Report\u2026", "mnuDBSummReport");
  item(m, mnuToolsSep2, "mnuToolsSep2", "-", nullptr);
  s = item(m, mnuInformation, "mnuInformation", "Information", "Home Information", 0, {}, true);
  arr(s, mnuInfoSheets, "mnuInfoSheets", 0, "Indicator", "Comm_Indicator");
  arr(s, mnuInfoSheets, "mnuInfoSheets", 1, "Goal Label 3", "Goal");
  arr(s, mnuInfoSheets, "mnuInfoSheets", 2, "Conceptual Framework", "CF");
  arr(s, mnuInfoSheets, "mnuInfoSheets", 3, "Theme", "Theme");
  arr(s, mnuInfoSheets, "mnuInfoSheets", 4, "Source", "Comm_Source");
  arr(s, mnuInfoSheets, "mnuInfoSheets", 5, "Convention Label 3", "Right");

  // ---- Help ----
  m = top(mnuHelp, "mnuHelp", "Help", "FP_LBL_HELP_CAPTION");
  arr(m, mnu_Help, "mnu_Help", 0, "Contents and Index", "mnu_Help_Content");
  arr(m, mnu_Help, "mnu_Help", 2, "Tour", "mnu_Help_Tour");
  arr(m, mnu_Help, "mnu_Help", 3, "Helpdesk", "mnu_Help_Helpdesk");
  arr(m, mnu_Help, "mnu_Help", 4, "-", nullptr);
  // Initialize() puts the product name into the caption of slot 5, so About has to keep this
  // index.
  arr(m, mnu_Help, "mnu_Help", 5, "About", "mnu_Help_About");

  // ---- hidden popup containers: the windows' registered popup tables, in their order ----
  popupContainers_.clear();
  // Entries are reached through this map by array name, as popup arrays have no members of their
  // own.
  popupArrays_.clear();
  for (const PopupTable& table : PopupTables()) {
    QAction* container = nullptr;
    // The byte arrays need names of their own: constData() points into them and is used in the
    // call below.
    const QByteArray name = table.container.toUtf8(), caption = table.caption.toUtf8();
    m = top(container, name.constData(), caption.constData(), nullptr, kHidden);
    popupContainers_.insert(table.container, container);
    // Made anew for each table, so an entry can only be placed in a submenu of its own container.
    QMap<QString, QMenu*> submenus;
    for (const PopupEntry& e : table.entries) {
      // Submenus are looked up among those already made, so a submenu's row must come before the
      // rows within it. A name not found puts the entry directly in the container.
      QMenu* parent = e.within.isEmpty() ? m : submenus.value(e.within, m);
      const QByteArray array = e.array.toUtf8(), text = e.caption.toUtf8(), key = e.key.toUtf8();
      // operator[] makes an empty array at the first use of a name, and tables that use the same
      // name share it. If two entries have the same name and index, both appear in their menus but
      // the slot keeps the later one. The submenu bit travels as the last argument instead of as a
      // state.
      QMenu* sub = arr(parent, popupArrays_[e.array], array.constData(), e.index, text.constData(),
                       e.key.isEmpty() ? nullptr : key.constData(), e.flags & ~unsigned(kPopupSubmenu),
                       (e.flags & kPopupSubmenu) != 0);
      // The key has the form of the object name arr() gives, array name and index, and "within"
      // must be written the same way to match.
      if (sub) submenus.insert(QStringLiteral("%1(%2)").arg(e.array).arg(e.index), sub);
    }
  }
}

}  // namespace qv
