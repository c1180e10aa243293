// The menu tree of the main window: the menu bar and the hidden popup containers, in screen
// order, with their initial captions, states, shortcuts and caption keys. Control arrays keep
// their gaps (mnu_Help has no 1, the sort popup has no 8). Separators are Qt separators.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "shell/frmMain.h"

namespace qv {

namespace {

enum : unsigned { kHidden = 1, kDisabled = 2, kChecked = 4, kCheckable = 8 };

const QString kSeparator = QStringLiteral("-");

void ApplyState(QAction* a, unsigned flags, const QKeySequence& shortcut) {
  if (flags & kHidden) a->setVisible(false);
  if (flags & kDisabled) a->setEnabled(false);
  if (flags & (kChecked | kCheckable)) {
    a->setCheckable(true);
    a->setChecked(flags & kChecked);
  }
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
}

}  // namespace

void frmMain::CreateMenus() {
  QMenuBar* bar = menuBar();
  captionKeys_.clear();

  auto keyed = [this](QAction* a, const char* key) {
    if (key) captionKeys_.push_back({a, QString::fromUtf8(key)});
  };
  // A top-level menu (on the bar, or a hidden popup container).
  auto top = [&](QAction*& member, const char* name, const char* caption, const char* key, unsigned flags = 0) {
    auto* menu = new QMenu(QString::fromUtf8(caption), this);
    menu->setObjectName(QString::fromUtf8(name));
    member = bar->addMenu(menu);
    member->setObjectName(QString::fromUtf8(name));
    ApplyState(member, flags, {});
    keyed(member, key);
    return menu;
  };
  // A plain entry, a separator (caption "-") or, with `sub`, an entry that opens a submenu.
  auto item = [&](QMenu* parent, QAction*& member, const char* name, const char* caption, const char* key,
                  unsigned flags = 0, const QKeySequence& shortcut = {}, bool sub = false) -> QMenu* {
    const QString text = QString::fromUtf8(caption);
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
    member->setObjectName(QString::fromUtf8(name));
    ApplyState(member, flags, shortcut);
    keyed(member, key);
    return submenu;
  };
  auto arr = [&](QMenu* parent, MenuArray& array, const char* name, int index, const char* caption, const char* key,
                 unsigned flags = 0, bool sub = false) -> QMenu* {
    if (static_cast<size_t>(index) >= array.size()) array.resize(static_cast<size_t>(index) + 1, nullptr);
    QAction*& slot = array[static_cast<size_t>(index)];
    QMenu* submenu = item(parent, slot, name, caption, key, flags, {}, sub);
    slot->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index));
    return submenu;
  };

  // ---- File ----
  QMenu* m = top(mnuFile, "mnuFile", "File", "mnu_File");
  item(m, mnuFileNew, "mnuFileNew", "New", "mnu_File_New", kDisabled, QKeySequence(Qt::CTRL | Qt::Key_N));
  item(m, mnuFileOpen, "mnuFileOpen", "Open...", "mnu_File_Open", 0, QKeySequence(Qt::CTRL | Qt::Key_O));
  item(m, mnuFileSave, "mnuFileSave", "Save", "Comm_Save", kDisabled);
  item(m, mnuFileSaveAs, "mnuFileSaveAs", "Save As...", "mnu_File_SaveAs", kDisabled);
  item(m, mnuFileBar0, "mnuFileBar0", "-", nullptr);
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
  arr(s, mnu_Gallery_Options, "mnu_Gallery_Options", 1, "Reports", "FP_LBL_GALL_OPTION2_CAPTION", kHidden | kDisabled);
  arr(s, mnu_Gallery_Options, "mnu_Gallery_Options", 2, "Images", "FP_LBL_GALL_OPTION3_CAPTION");
  item(m, mnuToolsSep1, "mnuToolsSep1", "-", nullptr);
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
  arr(m, mnu_Help, "mnu_Help", 5, "About", "mnu_Help_About");

  // ---- hidden popup containers ----
  m = top(mnu_PUPM_IND, "mnu_PUPM_IND", "PopupMenuForIndicators", nullptr, kHidden);
  arr(m, mnu_PUP_IND_SelectAll, "mnu_PUP_IND_SelectAll", 0, "Select All", "mnu_Edit_SelectAll");
  arr(m, mnu_PUP_IND_SelectAll, "mnu_PUP_IND_SelectAll", 1, "Information", "Information");

  m = top(mnu_popup_Ind_Avl, "mnu_popup_Ind_Avl", "PopupMenuForIndicators_Avl", nullptr, kHidden);
  arr(m, mnu_popup_ind_avl_Options, "mnu_popup_ind_avl_Options", 0, "&Select All", "mnu_Edit_SelectAll");
  arr(m, mnu_popup_ind_avl_Options, "mnu_popup_ind_avl_Options", 1, "Select &Highlighted",
      "mnu_popIndicatorsAvl_SelectHighlighted");
  arr(m, mnu_popup_ind_avl_Options, "mnu_popup_ind_avl_Options", 2, "-", nullptr);
  arr(m, mnu_popup_ind_avl_Options, "mnu_popup_ind_avl_Options", 3, "&Count", "Count");
  arr(m, mnu_popup_ind_avl_Options, "mnu_popup_ind_avl_Options", 4, "-", nullptr);
  arr(m, mnu_popup_ind_avl_Options, "mnu_popup_ind_avl_Options", 5, "&Information", "Information");

  m = top(mnu_pop_ind_selected, "mnu_pop_ind_selected", "PopupMenuForIndicators_Sel", nullptr, kHidden);
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 0, "&Clear All", "mnu_popDataSort_ClearAll");
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 1, "Clear &Highlighted",
      "mnu_popDataSort_ClearHighlighted");
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 2, "-", nullptr);
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 3, "C&ount", "Count");
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 4, "-", nullptr);
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 5, "View Details", "mnu_DataView_ViewDetails");
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 6, "Print", "PRINT BUTTON");
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 7, "Export", "COMM_EXCEL_FILE", kHidden);
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 8, "-", nullptr);
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 9, "&Information", "Information");
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 10, "-", nullptr);
  arr(m, mnu_popup_ind_sel_Options, "mnu_popup_ind_sel_Options", 11, "Sort by Sectors", "mnu_popIndicatorsSel_Sort");

  m = top(mnu_Data_View_Options, "mnu_Data_View_Options", "Data View Menu Options", nullptr, kHidden);
  const char* dv = "mnu_popup_Data_View_Options";
  arr(m, mnu_popup_Data_View_Options, dv, 0, "&Delete", "mnu_DataView_Delete");
  arr(m, mnu_popup_Data_View_Options, dv, 1, "&Undelete All", "mnu_DataView_UndeleteAll");
  arr(m, mnu_popup_Data_View_Options, dv, 2, "-", nullptr);
  arr(m, mnu_popup_Data_View_Options, dv, 3, "&Count", "Count");
  arr(m, mnu_popup_Data_View_Options, dv, 4, "-", nullptr);
  arr(m, mnu_popup_Data_View_Options, dv, 5, "View Details", "mnu_DataView_ViewDetails", kHidden);
  arr(m, mnu_popup_Data_View_Options, dv, 6, "&Print", "PRINT BUTTON");
  arr(m, mnu_popup_Data_View_Options, dv, 7, "-", nullptr);
  arr(m, mnu_popup_Data_View_Options, dv, 8, "Indicator Information", "mnu_DataView_Indicator");
  arr(m, mnu_popup_Data_View_Options, dv, 9, "Source Information", "mnu_DataView_Source");
  arr(m, mnu_popup_Data_View_Options, dv, 10, "-", nullptr, kHidden);
  s = arr(m, mnu_popup_Data_View_Options, dv, 11, "Most Recent data", nullptr, kHidden, true);
  const char* mrd = "mnu_popup_Data_View_MRD_Options";
  arr(s, mnu_popup_Data_View_MRD_Options, mrd, 0, "Units", nullptr, kChecked);
  arr(s, mnu_popup_Data_View_MRD_Options, mrd, 1, "Subpops", nullptr, kChecked);
  arr(s, mnu_popup_Data_View_MRD_Options, mrd, 2, "Sources", nullptr, kCheckable);
  arr(m, mnu_popup_Data_View_Options, dv, 12, "Decimals", nullptr, kHidden | kDisabled);

  m = top(mnu_Data_Sources_Options, "mnu_Data_Sources_Options", "Data Sources PopupMenu options", nullptr, kHidden);
  const char* ds = "mnu_popup_Data_Sources_Avl_Options";
  arr(m, mnu_popup_Data_Sources_Avl_Options, ds, 0, "Select All", "mnu_Edit_SelectAll");
  arr(m, mnu_popup_Data_Sources_Avl_Options, ds, 1, "Select Highlighted", "mnu_popIndicatorsAvl_SelectHighlighted");
  arr(m, mnu_popup_Data_Sources_Avl_Options, ds, 2, "Select Recommended", "mnu_popDataSources_SelectRecommended");
  arr(m, mnu_popup_Data_Sources_Avl_Options, ds, 3, "-", nullptr);
  arr(m, mnu_popup_Data_Sources_Avl_Options, ds, 4, "Count", "Count");
  arr(m, mnu_popup_Data_Sources_Avl_Options, ds, 5, "-", nullptr);
  arr(m, mnu_popup_Data_Sources_Avl_Options, ds, 6, "Information", "Information");

  m = top(mnu_Data_Sort_Options, "mnu_Data_Sort_Options", "Data Sort Popup menu options", nullptr, kHidden);
  const char* so = "mnu_Data_Sort_PopupMenu_Sel_Options";
  arr(m, mnu_Data_Sort_PopupMenu_Sel_Options, so, 0, "Ascending", "mnu_popDataSort_Ascending");
  arr(m, mnu_Data_Sort_PopupMenu_Sel_Options, so, 1, "Descending", "mnu_popDataSort_Descending");
  arr(m, mnu_Data_Sort_PopupMenu_Sel_Options, so, 2, "-", nullptr);
  arr(m, mnu_Data_Sort_PopupMenu_Sel_Options, so, 3, "Clear All", "mnu_popDataSort_ClearAll");
  arr(m, mnu_Data_Sort_PopupMenu_Sel_Options, so, 4, "Clear Highlighted", "mnu_popDataSort_ClearHighlighted");
  arr(m, mnu_Data_Sort_PopupMenu_Sel_Options, so, 5, "-", nullptr);
  arr(m, mnu_Data_Sort_PopupMenu_Sel_Options, so, 6, "Count", "Count");
  arr(m, mnu_Data_Sort_PopupMenu_Sel_Options, so, 7, "-", nullptr, kHidden);
  arr(m, mnu_Data_Sort_PopupMenu_Sel_Options, so, 9, "Print", "PRINT BUTTON", kHidden);

  // The area popup: one submenu per area level, each with "all areas" (0) and "with data" (1).
  struct Level {
    const char* word;
    const char* caption;
    bool visible;
    const char* arrayName;
    const char* all;
    const char* data;
  };
  static const Level levels[10] = {
      {"Regions", "Select Regions", true, "mnu_popup_Area_Regions_Options", "Select All Regions",
       "Select Regions Where Data Exist"},
      {"Countries", "Select Countries", false, "mnu_popup_Area_Countries_Options", "Select All Countries",
       "Select Countries Where Data Exist"},
      {"Subnational1", "Select 1st Subnational Areas", false, "mnu_popup_Area_1SubNat_Options",
       "Select all 1st Subnational Areas", "Select 1st Subnational Areas Where Data Exist"},
      {"Subnational2", "Select 2nd subnational Areas", false, "mnu_popup_Area_2SubNat_Options",
       "Select all 2nd Subnational Areas", "Select 2nd Subnational Areas Where Data Exist"},
      {"Subnational3", "Select 3rd subnational Areas", true, "mnu_popup_Area_3SubNat_Options",
       "Select all 3rd Subnational Areas", "Select 3rd Subnational Areas Where Data Exist"},
      {"Subnational4", "Select 4th subnational Areas", false, "mnu_popup_Area_4SubNat_Options",
       "Select all 4th Subnational Areas", "Select 4th Subnational Areas Where Data Exist"},
      {"Subnational5", "Select 5th subnational Areas", false, "mnu_popup_Area_5SubNat_Options",
       "Select all 5th Subnational Areas", "Select 5th Subnational Areas Where Data Exist"},
      {"Subnational6", "Select 6th subnational Areas", false, "mnu_popup_Area_6SubNat_Options",
       "Select all 6th Subnational Areas", "Select 6th Subnational Areas Where Data Exist"},
      {"Subnational7", "Select 7th subnational Areas", false, "mnu_popup_Area_7SubNat_Options",
       "Select all 7th Subnational Areas", "Select 7th Subnational Areas Where Data Exist"},
      {"Subnational8", "Select 8th subnational Areas", false, "mnu_popup_Area_8SubNat_Options",
       "Select all 8th Subnational Areas", "Select 8th Subnational Areas Where Data Exist"},
  };
  m = top(mnu_POPUP_AREA_OPTIONS, "mnu_POPUP_AREA_OPTIONS", "Area PopUp Options", nullptr, kHidden);
  for (int level = 0; level < 10; ++level) {
    const Level& l = levels[level];
    const QByteArray key = QByteArray("mnu_popArea_") + l.word;
    const QByteArray all = key + "_All", data = key + "_Data";
    s = arr(m, mnu_popup_Area_sel_Options, "mnu_popup_Area_sel_Options", level, l.caption, key.constData(),
            l.visible ? 0u : unsigned(kHidden), true);
    arr(s, AreaLevelOptions(level), l.arrayName, 0, l.all, all.constData());
    arr(s, AreaLevelOptions(level), l.arrayName, 1, l.data, data.constData());
  }
}

}  // namespace qv
