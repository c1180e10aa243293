// What the main window's menu commands and popup menus reach: its own panels, core routines,
// the data view and the windows' popup commands; the main window calls them only through this
// interface. The windows other subsystems build it reaches through their bound functions (the
// preferences and the metadata browser, preferences/PreferencesWindows.h; the gallery window,
// gallery/GalleryWindow.h). The running program's targets are
// WindowMenuTargets; tests put their own in its place.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace qv {

// The window that receives the index of a list popup's entry.
enum class PopupOwner { None, frmIndicators, frmTime, frmAreas, frmData, frmCalculates, frmMAPAdvLbl };
QString PopupOwnerName(PopupOwner owner);

// The owner of an available-list or selected-list popup: the window named by the popup owner
// marker ("CALC", "MAP_ADV_LABEL", compared exactly), otherwise the window of the current step
// (0 to 3); none on the start page. Other markers ("GALL", "SAVE_PRES", "") route by the step.
PopupOwner ListPopupOwner(const QString& sCurrentPresentation, int iCurrentStep);

class IMenuTargets {
 public:
  virtual ~IMenuTargets() = default;

  // Name of the window shown in the main window's central area ("frmData", "frmSplash", ...);
  // empty when there is none.
  virtual QString ActiveChildName() const = 0;
  // The address box; after a menu makes one of its entries current it reports the choice,
  // which opens that database.
  virtual QComboBox* AddressBox() = 0;
  virtual void AddressEntryChosen() = 0;

  // Core routines.
  virtual bool InValidFile(const QString& path) = 0;  // true when rejected (it has said so)
  virtual QString GetSpecialFolderPath() = 0;         // the user's documents folder
  virtual void ShowHelpFileLinks(int index) = 0;
  // Rows of a step's selected list (steps 0 to 2) or of the data grid (step 3).
  virtual int SelectedCount(int step) = 0;
  virtual void PrintSummaryView(const QString& kind, int step) = 0;

  // Main window panels (the toolbar strip, the address bar, the status bar).
  virtual void SetToolbarVisible(bool visible) = 0;
  virtual void SetAddressBarVisible(bool visible) = 0;
  virtual void SetStatusBarVisible(bool visible) = 0;

  // Windows and reports. The preferences dialog and the metadata browser are reached through
  // preferences/PreferencesWindows.h, the gallery window through gallery/GalleryWindow.h.
  virtual void OpenFolder(const QString& path) = 0;
  virtual void ValidationReportXLS(const QString& databasePath) = 0;
  virtual void ShowAbout() = 0;       // modal
  virtual void ShowFavourites() = 0;  // modal

  // Data view.
  virtual void PrintDataViewInHTML(const QString& fileName) = 0;
  virtual void PrintDataViewInExcel(const QString& fileName) = 0;
  virtual void PrintDataViewInTEXT(const QString& fileName) = 0;
  virtual void RefreshDataGrid() = 0;

  // A chosen popup entry for the command procedure `procedure` ("Lst_AVL_PopUpMenuOptions",
  // "LST_Area_PopupMenuOptions", ...) of the window `owner` (a step window, or one of the two
  // dialogs that show the list popups); `menu` and `level` are what that window's PopupCommand
  // gets. The index may be changed by the command.
  virtual void PopupCommand(const QString& owner, const QString& procedure, const QString& menu, int level,
                            int& Index) = 0;
};

}  // namespace qv
