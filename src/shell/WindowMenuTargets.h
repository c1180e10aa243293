// The menu targets of the running program: what the main window answers itself (its active
// child, its address box, its bars), the core routines and the windows that exist; targets
// of windows not built yet are still recorded.
#pragma once

#include "shell/Targets.h"

namespace qv {

class frmMain;

class WindowMenuTargets : public RecordingMenuTargets {
 public:
  explicit WindowMenuTargets(frmMain& window) : window_(window) {}

  QString ActiveChildName() const override;
  QComboBox* AddressBox() override;
  void AddressEntryChosen() override;
  bool InValidFile(const QString& path) override;
  QString GetSpecialFolderPath() override;
  void ShowHelpFileLinks(int index) override;
  void SetToolbarVisible(bool visible) override;
  void SetAddressBarVisible(bool visible) override;
  void SetStatusBarVisible(bool visible) override;
  void OpenFolder(const QString& path) override;
  void ShowAbout() override;
  void ShowFavourites() override;

 private:
  frmMain& window_;
};

}  // namespace qv
