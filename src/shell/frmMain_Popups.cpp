// Popup routing: the hidden popup containers are shown by other windows, and the click of an
// entry comes back here; the entry's index goes on to a command procedure of the window that
// owns the list. For the available and selected lists that owner follows the popup owner
// marker, then the current step (ListPopupOwner).
#include "core/State.h"
#include "shell/Targets.h"
#include "shell/frmMain.h"

namespace qv {

void frmMain::mnu_popup_ind_avl_Options_Click(int Index) {
  const PopupOwner owner = ListPopupOwner(App().sCurrentPresentation, App().iCurrentStep);
  if (owner != PopupOwner::None) Targets().Lst_AVL_PopUpMenuOptions(owner, Index);
}

void frmMain::mnu_popup_ind_sel_Options_Click(int Index) {
  const PopupOwner owner = ListPopupOwner(App().sCurrentPresentation, App().iCurrentStep);
  if (owner != PopupOwner::None) Targets().Lst_SEL_PopUpMenuOptions(owner, Index);
}

void frmMain::mnu_PUP_IND_SelectAll_Click(int Index) {
  if (Index == 0)
    Targets().SelectAll();
  else if (Index == 1)
    Targets().InformationOFIndicatorOptions();
}

void frmMain::mnu_popup_Area_Options_Click(int Level, int Index) { Targets().LST_Area_PopupMenuOptions(Level, Index); }

void frmMain::mnu_popup_Data_View_Options_Click(int Index) { Targets().View_Grid_PopUpMenuOptions(Index); }

void frmMain::mnu_popup_Data_Sources_Avl_Options_Click(int Index) { Targets().Lst_AVL_PopUpDataSourceOptions(Index); }

void frmMain::mnu_Data_Sort_PopupMenu_Sel_Options_Click(int Index) { Targets().Lst_SEL_PopUpDataSortOptions(Index); }

}  // namespace qv
