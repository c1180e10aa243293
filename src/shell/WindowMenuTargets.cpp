#include "shell/WindowMenuTargets.h"

#include <QToolBar>

#include "core/Database.h"
#include "core/HelpFiles.h"
#include "core/Startup.h"
#include "core/State.h"
#include "shell/frmAbout.h"
#include "shell/frmFavourites.h"
#include "shell/frmMain.h"

namespace qv {

QString WindowMenuTargets::ActiveChildName() const { return window_.ActiveChildName(); }
QComboBox* WindowMenuTargets::AddressBox() { return window_.cmbAddress; }
// The menu has made an entry current; choosing it opens that database, as a click would.
void WindowMenuTargets::AddressEntryChosen() { window_.Address()->OnAddressClick(); }
bool WindowMenuTargets::InValidFile(const QString& path) { return qv::InValidFile(path); }
QString WindowMenuTargets::GetSpecialFolderPath() { return qv::GetSpecialFolderPath(); }
void WindowMenuTargets::ShowHelpFileLinks(int index) { qv::ShowHelpFileLinks(index); }
void WindowMenuTargets::SetToolbarVisible(bool visible) { window_.picToolBar->setVisible(visible); }
void WindowMenuTargets::SetAddressBarVisible(bool visible) { window_.frmAddressBar->setVisible(visible); }
void WindowMenuTargets::SetStatusBarVisible(bool visible) { window_.sbStatusBar->setVisible(visible); }
void WindowMenuTargets::OpenFolder(const QString& path) { OpenDocument(path); }
void WindowMenuTargets::ShowAbout() { frmAbout::ShowModal(&window_); }
// The data view's removed rows join the favourite once the data view exists; until then none.
void WindowMenuTargets::ShowFavourites() { frmFavourites::ShowModal(window_, {}); }

}  // namespace qv
