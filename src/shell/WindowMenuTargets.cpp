#include "shell/WindowMenuTargets.h"

#include <QToolBar>

#include "core/Database.h"
#include "core/Startup.h"
#include "core/State.h"
#include "shell/frmMain.h"

namespace qv {

QString WindowMenuTargets::ActiveChildName() const { return window_.ActiveChildName(); }
QComboBox* WindowMenuTargets::AddressBox() { return window_.cmbAddress; }
bool WindowMenuTargets::InValidFile(const QString& path) { return qv::InValidFile(path); }
QString WindowMenuTargets::GetSpecialFolderPath() { return qv::GetSpecialFolderPath(); }
void WindowMenuTargets::SetToolbarVisible(bool visible) { window_.picToolBar->setVisible(visible); }
void WindowMenuTargets::SetAddressBarVisible(bool visible) { window_.frmAddressBar->setVisible(visible); }
void WindowMenuTargets::SetStatusBarVisible(bool visible) { window_.sbStatusBar->setVisible(visible); }

}  // namespace qv
