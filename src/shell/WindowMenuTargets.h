// The menu targets of the running program: what the main window answers itself (its active
// child, its address box, its bars), the core routines and the windows that exist. A command
// whose window or routine is not built yet tells the user so with the message
// "NOT YET AVAILABLE"; no command of the program is silently swallowed.
#pragma once

#include "shell/Targets.h"

namespace qv {

class frmMain;

class WindowMenuTargets : public IMenuTargets {
 public:
  explicit WindowMenuTargets(frmMain& window) : window_(window) {}

  QString ActiveChildName() const override;
  QComboBox* AddressBox() override;
  void AddressEntryChosen() override;
  bool InValidFile(const QString& path) override;
  QString GetSpecialFolderPath() override;
  void ShowHelpFileLinks(int index) override;
  // The step windows and the data view are not built yet, so nothing is ever selected there.
  int SelectedCount(int step) override;
  void PrintSummaryView(const QString& kind, int step) override;
  void SetToolbarVisible(bool visible) override;
  void SetAddressBarVisible(bool visible) override;
  void SetStatusBarVisible(bool visible) override;
  // A folder that is not there (the gallery's pictures are not shipped yet) is not available.
  void OpenFolder(const QString& path) override;
  void ValidationReportXLS(const QString& databasePath) override;
  void ShowAbout() override;
  void ShowFavourites() override;
  void PrintDataViewInHTML(const QString& fileName) override;
  void PrintDataViewInExcel(const QString& fileName) override;
  void PrintDataViewInTEXT(const QString& fileName) override;
  void RefreshDataGrid() override;
  void PopupCommand(const QString& owner, const QString& procedure, const QString& menu, int level,
                    int& Index) override;

 private:
  frmMain& window_;
};

// Tells the user that the command's window is not available yet (message "NOT YET AVAILABLE").
void ShowNotYetAvailable();

}  // namespace qv
