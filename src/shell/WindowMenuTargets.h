// The menu targets of the running program: what the main window answers itself (its active
// child, its address box, its bars) and the core routines; targets of windows not
// built yet are still recorded.
#pragma once

#include "shell/Targets.h"

namespace qv {

class frmMain;

class WindowMenuTargets : public RecordingMenuTargets {
 public:
  explicit WindowMenuTargets(frmMain& window) : window_(window) {}

  QString ActiveChildName() const override;
  QComboBox* AddressBox() override;
  bool InValidFile(const QString& path) override;
  QString GetSpecialFolderPath() override;
  void SetToolbarVisible(bool visible) override;
  void SetAddressBarVisible(bool visible) override;
  void SetStatusBarVisible(bool visible) override;

 private:
  frmMain& window_;
};

}  // namespace qv
