// The main window. It owns the program's only menu bar and, as hidden top menus, every popup
// menu that the step windows and wizards show; their clicks come back here and are passed on.
// The menu tree lives in frmMain_Menus.cpp, the menu commands in frmMain_MenuCommands.cpp,
// the popup routing in frmMain_Popups.cpp and the favourites menu in frmMain_Favorites.cpp.
//
// Menu entries are QActions named as the menu controls: a parent's submenu is action->menu();
// a control array is a MenuArray whose slot i holds entry i, null where no entry is loaded
// (gaps are kept: mnu_Help has no 1). A separator entry is a Qt separator action.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace qv {

class IMenuTargets;
class clsCustomMenu;

using MenuArray = std::vector<QAction*>;

// An entry whose caption comes from a language key.
struct MenuCaptionKey {
  QAction* item;
  QString key;
};

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // The process-wide main window; null while there is none.
  static frmMain* Instance();

  // What a menu command reaches; the window keeps a recording stand-in until one is set.
  IMenuTargets& Targets() const;
  void SetTargets(IMenuTargets* targets);

  // ---- menu bar ----
  QAction* mnuFile = nullptr;
  QAction* mnuFileNew = nullptr;
  QAction* mnuFileOpen = nullptr;
  QAction* mnuFileSave = nullptr;
  QAction* mnuFileSaveAs = nullptr;
  QAction* mnuFileBar0 = nullptr;
  QAction* mnuFilePrint = nullptr;
  QAction* mnuFileBar1 = nullptr;
  QAction* mnuFilemnu_ImportExport = nullptr;
  QAction* mnuFileBar2 = nullptr;
  QAction* mnuFilemnu_Properties = nullptr;
  QAction* mnuFileExit = nullptr;
  QAction* mnuEdit = nullptr;
  QAction* mnuEditCut = nullptr;
  QAction* mnuEditCopy = nullptr;
  QAction* mnuEditPaste = nullptr;
  QAction* mnuEditBar0 = nullptr;
  QAction* mnuEditmnu_SelectAll = nullptr;
  QAction* mnuEditBar1 = nullptr;
  QAction* mnuEditmnu_find = nullptr;
  QAction* mnuView = nullptr;
  QAction* mnuViewToolbar = nullptr;
  MenuArray mnu_ToolBars_Buttons;
  QAction* mnuViewStatusBar = nullptr;
  QAction* mnumnu_Favorites = nullptr;
  QAction* mnumnu_Favoritesmnu_AddFavorites = nullptr;
  MenuArray mnuCustomFavorites;
  QAction* mnuTools = nullptr;
  QAction* mnuToolsGallery = nullptr;
  MenuArray mnu_Gallery_Options;
  QAction* mnuToolsSep1 = nullptr;
  QAction* mnuDBSummReport = nullptr;
  QAction* mnuToolsSep2 = nullptr;
  QAction* mnuInformation = nullptr;
  MenuArray mnuInfoSheets;
  QAction* mnuHelp = nullptr;
  MenuArray mnu_Help;

  // ---- hidden popup containers ----
  QAction* mnu_PUPM_IND = nullptr;
  MenuArray mnu_PUP_IND_SelectAll;
  QAction* mnu_popup_Ind_Avl = nullptr;
  MenuArray mnu_popup_ind_avl_Options;
  QAction* mnu_pop_ind_selected = nullptr;
  MenuArray mnu_popup_ind_sel_Options;
  QAction* mnu_Data_View_Options = nullptr;
  MenuArray mnu_popup_Data_View_Options;
  MenuArray mnu_popup_Data_View_MRD_Options;
  QAction* mnu_Data_Sources_Options = nullptr;
  MenuArray mnu_popup_Data_Sources_Avl_Options;
  QAction* mnu_Data_Sort_Options = nullptr;
  MenuArray mnu_Data_Sort_PopupMenu_Sel_Options;
  QAction* mnu_POPUP_AREA_OPTIONS = nullptr;
  MenuArray mnu_popup_Area_sel_Options;
  MenuArray mnu_popup_Area_Regions_Options;
  MenuArray mnu_popup_Area_Countries_Options;
  MenuArray mnu_popup_Area_1SubNat_Options;
  MenuArray mnu_popup_Area_2SubNat_Options;
  MenuArray mnu_popup_Area_3SubNat_Options;
  MenuArray mnu_popup_Area_4SubNat_Options;
  MenuArray mnu_popup_Area_5SubNat_Options;
  MenuArray mnu_popup_Area_6SubNat_Options;
  MenuArray mnu_popup_Area_7SubNat_Options;
  MenuArray mnu_popup_Area_8SubNat_Options;

  // The item array of area level 0 (regions) to 9 (8th subnational level).
  MenuArray& AreaLevelOptions(int level);

  // Every keyed entry with its key, in the order of the menu tables (bar, then popups).
  const std::vector<MenuCaptionKey>& MenuCaptionKeys() const { return captionKeys_; }

  // Shows a hidden popup container at a point (the pointer by default) and returns when it
  // has closed; a chosen entry has run its command by then.
  void PopupMenu(QAction* container, const QPoint& at);
  void PopupMenu(QAction* container);

  // The Tag of an entry (favourites keep their database path there).
  static QString Tag(const QAction* item);
  static void SetTag(QAction* item, const QString& tag);

  // The custom menus: a new menu object, installed on this window afresh and given the
  // interface font and the language's character set. Run after the captions are set.
  void InstallCustomMenu();
  // Takes the custom menus off this window and drops the object (shut-down).
  void UninstallCustomMenu();
  clsCustomMenu* oCustomMenu() const { return customMenu_.get(); }

  // ---- menu commands ----
  void mnuFileOpen_Click();
  void mnuFileSaveAs_Click();
  void PrintCurrentStep();
  void mnuFilemnu_Properties_Click();
  void mnuFileExit_Click();
  void mnu_ToolBars_Buttons_Click(int Index);
  void mnuViewStatusBar_Click();
  void mnu_Gallery_Options_Click(int Index);
  void mnuDBSummReport_Click();
  void mnuInfoSheets_Click(int Index);
  void mnu_Help_Click(int Index);

  // ---- popup routing ----
  void mnu_popup_ind_avl_Options_Click(int Index);
  void mnu_popup_ind_sel_Options_Click(int Index);
  void mnu_PUP_IND_SelectAll_Click(int Index);
  void mnu_popup_Area_Options_Click(int Level, int Index);
  void mnu_popup_Data_View_Options_Click(int Index);
  void mnu_popup_Data_Sources_Avl_Options_Click(int Index);
  void mnu_Data_Sort_PopupMenu_Sel_Options_Click(int Index);

  // ---- favourites menu ----
  void LoadFavoritesMenu();
  void mnuCustomFavorites_Click(int Index);
  void mnumnu_Favoritesmnu_AddFavorites_Click();
  // Adds a favourite entry after the highest loaded index and shows the separator; returns
  // its index. Removing finds the entry by its path, so no other favourite's entry moves.
  int AddFavoriteEntry(const QString& name, const QString& path);
  bool RemoveFavoriteEntry(const QString& path);

 private:
  void CreateMenus();
  void ConnectMenuCommands();
  // Loads entry `index` of a menu array into `menu` (or returns the loaded one).
  QAction* LoadArrayItem(MenuArray& array, int index, QMenu* menu, const QString& caption);
  void SelectAddressEntry(const QString& entry, bool ignoreCase, bool addWhenMissing);

  std::vector<MenuCaptionKey> captionKeys_;
  std::unique_ptr<clsCustomMenu> customMenu_;
  IMenuTargets* targets_ = nullptr;
  class RecordingMenuTargets* recorder_ = nullptr;
};

}  // namespace qv
