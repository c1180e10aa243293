// The area popup's table: one submenu per area level (Regions, Countries, 1st to 8th
// subnational), each with "all areas" (0) and "areas with data" (1); a click reaches the area
// step with the level and the index.
#include "selection/areas/AreaPopupMenus.h"

#include "ui/PopupTable.h"

namespace qv {

namespace {

// Serves all ten level arrays, so Level is what tells the submenus apart; Index is 0 or 1, as in
// the entries registered below.
void mnu_popup_Area_Options_Click(IPopupRoute& route, int Level, int Index) {
  route.ToWindow(QStringLiteral("frmAreas"), QStringLiteral("LST_Area_PopupMenuOptions"),
                 QStringLiteral("mnu_popup_Area_Options"), Level, Index);
}

}  // namespace

void RegisterAreaPopups() {
  struct Level {
    const char* word;
    const char* caption;
    // Only the state at registration. frmAreas::Form_Load later hides entries 1 to 9 and shows as
    // many as the database has levels: with a deepest level of 3, Regions, Countries and
    // Subnational1 appear.
    bool visible;
    // Differs for each level, because the indexes 0 and 1 repeat in every submenu and the click
    // handler is looked up under this name.
    const char* arrayName;
    const char* all;
    const char* data;
  };
  // A row's position is its level number, counted as in AreaQueries.h with 0 for the regions.
  // Subnational1 is thus level 2, whose codes have 9 characters; moving a row would change the
  // level its clicks report.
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
  // frmAreas::Form_Load asks for the level entries by this same name, so the two must change
  // together.
  const QString sel = QStringLiteral("mnu_popup_Area_sel_Options");
  PopupTable table{QStringLiteral("mnu_POPUP_AREA_OPTIONS"), QStringLiteral("Area PopUp Options"), {}, {}};
  for (int level = 0; level < 10; ++level) {
    const Level& l = levels[level];
    const QString key = QStringLiteral("mnu_popArea_") + QLatin1String(l.word);
    const QString array = QLatin1String(l.arrayName);
    // Names the submenu that holds the two choices, for example "mnu_popup_Area_sel_Options(2)"
    // for Subnational1.
    const QString within = QStringLiteral("%1(%2)").arg(sel).arg(level);
    // A hidden level is registered all the same, so that Form_Load has an entry to show later.
    table.entries.push_back(
        {sel, level, QLatin1String(l.caption), key, kPopupSubmenu | (l.visible ? 0u : unsigned(kPopupHidden))});
    table.entries.push_back({array, 0, QLatin1String(l.all), key + QStringLiteral("_All"), 0, within, level});
    table.entries.push_back({array, 1, QLatin1String(l.data), key + QStringLiteral("_Data"), 0, within, level});
    table.clicks.insert(array, &mnu_popup_Area_Options_Click);
  }
  RegisterPopupTable(std::move(table));
}

}  // namespace qv
