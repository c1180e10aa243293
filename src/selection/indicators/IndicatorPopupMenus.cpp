// The indicator lists' popup tables. The available and selected list popups reach the window
// that owns the lists at the time (the main window's routing rule); the tree popup reaches the
// indicator step.
#include "selection/indicators/IndicatorPopupMenus.h"

#include "ui/PopupTable.h"

namespace qv {

namespace {

// Row 0 and row 1 go to the window named frmIndicators, each as a command of its own; another
// Index falls through and does nothing. The menu's name and Index travel along with the command.
void mnu_PUP_IND_SelectAll_Click(IPopupRoute& route, int, int Index) {
  const QString indicators = QStringLiteral("frmIndicators"), menu = QStringLiteral("mnu_PUP_IND_SelectAll");
  // These numbers are the row indexes given in RegisterIndicatorPopups, so renumbering a row there
  // needs the same change here.
  if (Index == 0)
    route.ToWindow(indicators, QStringLiteral("SelectAll"), menu, 0, Index);
  else if (Index == 1)
    route.ToWindow(indicators, QStringLiteral("InformationOFIndicatorOptions"), menu, 0, Index);
}

void mnu_popup_ind_avl_Options_Click(IPopupRoute& route, int, int Index) {
  // There is no branch on Index: every row reaches the same target name, and the number alone
  // tells the owner which was chosen. Count arrives as 3, Information as 5.
  route.ToListOwner(QStringLiteral("Lst_AVL_PopUpMenuOptions"), QStringLiteral("mnu_popup_ind_avl_Options"), Index);
}

void mnu_popup_ind_sel_Options_Click(IPopupRoute& route, int, int Index) {
  // Kept apart from the available list's target because the numbers differ in meaning: 0 is Clear
  // All here and Select All there, 5 is View Details here and Information there.
  route.ToListOwner(QStringLiteral("Lst_SEL_PopUpMenuOptions"), QStringLiteral("mnu_popup_ind_sel_Options"), Index);
}

}  // namespace

// Each table uses one name for its rows and its handler entry, while the handlers above spell that
// name out again; a rename has to reach both.
void RegisterIndicatorPopups() {
  const QString all = QStringLiteral("mnu_PUP_IND_SelectAll");
  RegisterPopupTable({QStringLiteral("mnu_PUPM_IND"),
                      QStringLiteral("PopupMenuForIndicators"),
                      {{all, 0, QStringLiteral("Select All"), QStringLiteral("mnu_Edit_SelectAll")},
                       {all, 1, QStringLiteral("Information"), QStringLiteral("Information")}},
                      {{all, &mnu_PUP_IND_SelectAll_Click}}});

  const QString avl = QStringLiteral("mnu_popup_ind_avl_Options");
  // The dash rows take indexes too, which is why Count is 3 and not 2.
  RegisterPopupTable(
      {QStringLiteral("mnu_popup_Ind_Avl"),
       QStringLiteral("PopupMenuForIndicators_Avl"),
       {{avl, 0, QStringLiteral("&Select All"), QStringLiteral("mnu_Edit_SelectAll")},
        {avl, 1, QStringLiteral("Select &Highlighted"), QStringLiteral("mnu_popIndicatorsAvl_SelectHighlighted")},
        {avl, 2, QStringLiteral("-"), {}},
        {avl, 3, QStringLiteral("&Count"), QStringLiteral("Count")},
        {avl, 4, QStringLiteral("-"), {}},
        {avl, 5, QStringLiteral("&Information"), QStringLiteral("Information")}},
       {{avl, &mnu_popup_ind_avl_Options_Click}}});

  const QString sel = QStringLiteral("mnu_popup_ind_sel_Options");
  // Export is registered with kPopupHidden but still holds index 7, so the rows after it keep 8 to
  // 11. Count's access key is O, since Clear All has C.
  RegisterPopupTable(
      {QStringLiteral("mnu_pop_ind_selected"),
       QStringLiteral("PopupMenuForIndicators_Sel"),
       {{sel, 0, QStringLiteral("&Clear All"), QStringLiteral("mnu_popDataSort_ClearAll")},
        {sel, 1, QStringLiteral("Clear &Highlighted"), QStringLiteral("mnu_popDataSort_ClearHighlighted")},
        {sel, 2, QStringLiteral("-"), {}},
        {sel, 3, QStringLiteral("C&ount"), QStringLiteral("Count")},
        {sel, 4, QStringLiteral("-"), {}},
        {sel, 5, QStringLiteral("View Details"), QStringLiteral("mnu_DataView_ViewDetails")},
        {sel, 6, QStringLiteral("Print"), QStringLiteral("PRINT BUTTON")},
        {sel, 7, QStringLiteral("Export"), QStringLiteral("COMM_EXCEL_FILE"), kPopupHidden},
        {sel, 8, QStringLiteral("-"), {}},
        {sel, 9, QStringLiteral("&Information"), QStringLiteral("Information")},
        {sel, 10, QStringLiteral("-"), {}},
        {sel, 11, QStringLiteral("Sort by Sectors"), QStringLiteral("mnu_popIndicatorsSel_Sort")}},
       {{sel, &mnu_popup_ind_sel_Options_Click}}});
}

}  // namespace qv
