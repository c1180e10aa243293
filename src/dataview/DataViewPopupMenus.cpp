// The data view's popup tables; every click reaches the data view.
#include "dataview/DataViewPopupMenus.h"

#include "ui/PopupTable.h"

namespace qv {

namespace {

// Declares three popup tables and sends the clicks on them to one window. Each table pairs its
// entries with a click function through the name of the entries' array, and that function hands
// the click on through the route it is given, adding the window's name, the procedure to reach
// there, the array's name and the entry's index. Nothing is decided here about what an entry does:
// the receiving window has only the array and index to tell entries apart.
const QString kData = QStringLiteral("frmData");

// Of its two numbers only the second, the index, is passed on; the first is ignored and a fixed 0
// goes in its place.
void mnu_popup_Data_View_Options_Click(IPopupRoute& route, int, int Index) {
  route.ToWindow(kData, QStringLiteral("View_Grid_PopUpMenuOptions"), QStringLiteral("mnu_popup_Data_View_Options"), 0,
                 Index);
}

// The array's name is written out here and again where the table is registered; the two texts must
// stay the same, or the window is told of an array that no table holds.
void mnu_popup_Data_Sources_Avl_Options_Click(IPopupRoute& route, int, int Index) {
  route.ToWindow(kData, QStringLiteral("Lst_AVL_PopUpDataSourceOptions"),
                 QStringLiteral("mnu_popup_Data_Sources_Avl_Options"), 0, Index);
}

void mnu_Data_Sort_PopupMenu_Sel_Options_Click(IPopupRoute& route, int, int Index) {
  route.ToWindow(kData, QStringLiteral("Lst_SEL_PopUpDataSortOptions"),
                 QStringLiteral("mnu_Data_Sort_PopupMenu_Sel_Options"), 0, Index);
}

}  // namespace

// The click functions are only stored here, by address; none runs during registration.
void RegisterDataViewPopups() {
  // The grid's popup; "Most Recent data" opens a submenu whose entries have no command.
  const QString dv = QStringLiteral("mnu_popup_Data_View_Options"),
                mrd = QStringLiteral("mnu_popup_Data_View_MRD_Options");
  // The submenu's entries name their parent by this text, array name and index in brackets, so it
  // must follow the parent entry if that is ever renumbered from 11.
  const QString recent = dv + QStringLiteral("(11)");
  // The separator at 10 is hidden like entries 11 and 12 below it, so no line is left at the
  // menu's end. Only the first array is given a click function.
  RegisterPopupTable(
      {QStringLiteral("mnu_Data_View_Options"),
       QStringLiteral("Data View Menu Options"),
       {{dv, 0, QStringLiteral("&Delete"), QStringLiteral("mnu_DataView_Delete")},
        {dv, 1, QStringLiteral("&Undelete All"), QStringLiteral("mnu_DataView_UndeleteAll")},
        {dv, 2, QStringLiteral("-"), {}},
        {dv, 3, QStringLiteral("&Count"), QStringLiteral("Count")},
        {dv, 4, QStringLiteral("-"), {}},
        {dv, 5, QStringLiteral("View Details"), QStringLiteral("mnu_DataView_ViewDetails"), kPopupHidden},
        {dv, 6, QStringLiteral("&Print"), QStringLiteral("PRINT BUTTON")},
        {dv, 7, QStringLiteral("-"), {}},
        {dv, 8, QStringLiteral("Indicator Information"), QStringLiteral("mnu_DataView_Indicator")},
        {dv, 9, QStringLiteral("Source Information"), QStringLiteral("mnu_DataView_Source")},
        {dv, 10, QStringLiteral("-"), {}, kPopupHidden},
        {dv, 11, QStringLiteral("Most Recent data"), QStringLiteral("mnu_DataView_MostRecent"),
         kPopupHidden | kPopupSubmenu},
        {mrd, 0, QStringLiteral("Units"), QStringLiteral("mnu_DataView_MRD_Units"), kPopupChecked, recent},
        {mrd, 1, QStringLiteral("Subpops"), QStringLiteral("mnu_DataView_MRD_Subpops"), kPopupChecked, recent},
        {mrd, 2, QStringLiteral("Sources"), QStringLiteral("mnu_DataView_MRD_Sources"), kPopupCheckable, recent},
        {dv, 12, QStringLiteral("Decimals"), QStringLiteral("mnu_DataView_Decimals"), kPopupHidden | kPopupDisabled}},
       {{dv, &mnu_popup_Data_View_Options_Click}}});

  // One name serves both the entries and the click pairing, which keeps the two in step.
  const QString ds = QStringLiteral("mnu_popup_Data_Sources_Avl_Options");
  RegisterPopupTable(
      {QStringLiteral("mnu_Data_Sources_Options"),
       QStringLiteral("Data Sources PopupMenu options"),
       {{ds, 0, QStringLiteral("Select All"), QStringLiteral("mnu_Edit_SelectAll")},
        {ds, 1, QStringLiteral("Select Highlighted"), QStringLiteral("mnu_popIndicatorsAvl_SelectHighlighted")},
        {ds, 2, QStringLiteral("Select Recommended"), QStringLiteral("mnu_popDataSources_SelectRecommended")},
        {ds, 3, QStringLiteral("-"), {}},
        {ds, 4, QStringLiteral("Count"), QStringLiteral("Count")},
        {ds, 5, QStringLiteral("-"), {}},
        {ds, 6, QStringLiteral("Information"), QStringLiteral("Information")}},
       {{ds, &mnu_popup_Data_Sources_Avl_Options_Click}}});

  // The sort list's popup; its array has no entry 8.
  const QString so = QStringLiteral("mnu_Data_Sort_PopupMenu_Sel_Options");
  // Indexes are given explicitly, not taken from the position: Print is the ninth entry listed yet
  // carries 9, not 8. Closing the gap would change the number given for it.
  RegisterPopupTable({QStringLiteral("mnu_Data_Sort_Options"),
                      QStringLiteral("Data Sort Popup menu options"),
                      {{so, 0, QStringLiteral("Ascending"), QStringLiteral("mnu_popDataSort_Ascending")},
                       {so, 1, QStringLiteral("Descending"), QStringLiteral("mnu_popDataSort_Descending")},
                       {so, 2, QStringLiteral("-"), {}},
                       {so, 3, QStringLiteral("Clear All"), QStringLiteral("mnu_popDataSort_ClearAll")},
                       {so, 4, QStringLiteral("Clear Highlighted"), QStringLiteral("mnu_popDataSort_ClearHighlighted")},
                       {so, 5, QStringLiteral("-"), {}},
                       {so, 6, QStringLiteral("Count"), QStringLiteral("Count")},
                       {so, 7, QStringLiteral("-"), {}, kPopupHidden},
                       {so, 9, QStringLiteral("Print"), QStringLiteral("PRINT BUTTON"), kPopupHidden}},
                      {{so, &mnu_Data_Sort_PopupMenu_Sel_Options_Click}}});
}

}  // namespace qv
