// The hidden popup menus of the windows: each subsystem owns the table of its popups (the
// containers, their entry arrays with names, captions and language keys, and the procedure each
// array's click reaches) and registers it at start-up. The main window builds every registered
// table as a hidden top menu of its menu bar, so the popups are localised with its menus, shows
// them when a window asks (IStepHost::ShowPopup) and routes their clicks by its routing rule to
// the owner registered under the window's name (ui/PopupOwners.h), which may be a modal dialog.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <utility>

namespace qv {

enum PopupEntryFlag : unsigned {
  kPopupHidden = 1,
  kPopupDisabled = 2,
  kPopupChecked = 4,
  kPopupCheckable = 8,
  kPopupSubmenu = 16,  // the entry opens a submenu; entries naming it in `within` sit there
};

struct PopupEntry {
  PopupEntry(QString array_, int index_, QString caption_, QString key_, unsigned flags_ = 0, QString within_ = {},
             int level_ = 0)
      : array(std::move(array_)),
        index(index_),
        caption(std::move(caption_)),
        key(std::move(key_)),
        flags(flags_),
        within(std::move(within_)),
        level(level_) {}

  QString array;    // the entry array ("mnu_popup_ind_avl_Options")
  int index = 0;    // its index in the array; arrays keep their gaps
  QString caption;  // the caption before the language texts reach it; "-" is a separator
  QString key;      // the language key of the caption; empty: the caption stays as it is
  unsigned flags = 0;
  QString within;  // the submenu entry ("array(index)") holding it; empty: the container itself
  int level = 0;   // handed to the array's click with the index (the area popup's level)
};

// Where a chosen entry goes. The main window implements it; it keeps the routing rule.
class IPopupRoute {
 public:
  virtual ~IPopupRoute() = default;
  // To the window that owns the available and selected list popups: the window named by the
  // popup owner marker, otherwise the window of the current step; none on the start page.
  virtual void ToListOwner(const QString& procedure, const QString& menu, int index) = 0;
  // To the window `window`.
  virtual void ToWindow(const QString& window, const QString& procedure, const QString& menu, int level, int index) = 0;
};

// The click of an entry of one array: `level` and `index` are the entry's.
using PopupClick = std::function<void(IPopupRoute& route, int level, int index)>;

struct PopupTable {
  QString container;          // the hidden top menu ("mnu_popup_Ind_Avl")
  QString caption;            // its caption
  QList<PopupEntry> entries;  // in screen order; a submenu entry comes before the entries within it
  // The clicks by entry array; an array without one has no command.
  QMap<QString, PopupClick> clicks;
};

// Registers a table; a later table of the same container replaces the earlier one in its place.
// The main window builds the tables registered before it is made. A registry rather than a
// binding: the tables are many entries of several subsystems, and their order is the order of
// the main window's menus.
void RegisterPopupTable(PopupTable table);
const QList<PopupTable>& PopupTables();
// Drops every table (test isolation).
void ClearPopupTables();

}  // namespace qv
