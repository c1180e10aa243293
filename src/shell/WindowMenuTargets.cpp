#include "shell/WindowMenuTargets.h"

#include <QToolBar>

#include "core/Database.h"
#include "core/HelpFiles.h"
#include "core/Startup.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "shell/frmAbout.h"
#include "shell/frmFavourites.h"
#include "shell/frmMain.h"
#include "ui/Messages.h"

namespace qv {

void ShowNotYetAvailable() { ShowMessage(QStringLiteral("NOT YET AVAILABLE"), msg::kOK, msg::kInformation); }

QString WindowMenuTargets::ActiveChildName() const { return window_.ActiveChildName(); }
QComboBox* WindowMenuTargets::AddressBox() { return window_.cmbAddress; }
// The menu has made an entry current; choosing it opens that database, as a click would.
void WindowMenuTargets::AddressEntryChosen() { window_.Address()->OnAddressClick(); }
bool WindowMenuTargets::InValidFile(const QString& path) { return qv::InValidFile(path); }
QString WindowMenuTargets::GetSpecialFolderPath() { return qv::GetSpecialFolderPath(); }
void WindowMenuTargets::ShowHelpFileLinks(int index) { qv::ShowHelpFileLinks(index); }
int WindowMenuTargets::SelectedCount(int) { return 0; }
void WindowMenuTargets::PrintSummaryView(const QString&, int) { ShowNotYetAvailable(); }
void WindowMenuTargets::SetToolbarVisible(bool visible) { window_.picToolBar->setVisible(visible); }
void WindowMenuTargets::SetAddressBarVisible(bool visible) { window_.frmAddressBar->setVisible(visible); }
void WindowMenuTargets::SetStatusBarVisible(bool visible) { window_.sbStatusBar->setVisible(visible); }
void WindowMenuTargets::ShowProperties() { ShowNotYetAvailable(); }
void WindowMenuTargets::ShowGallery() { ShowNotYetAvailable(); }

void WindowMenuTargets::OpenFolder(const QString& path) {
  if (fs::DirExists(path))
    OpenDocument(fs::ResolvePath(path));
  else
    ShowNotYetAvailable();
}

void WindowMenuTargets::ValidationReportXLS(const QString&) { ShowNotYetAvailable(); }
// The browser's list and editor come with its window; until then the window's showing says so.
void WindowMenuTargets::BlankInformationSheet() {}
void WindowMenuTargets::SetTheListForThisOption(int) {}
void WindowMenuTargets::ShowInformationSheets() { ShowNotYetAvailable(); }
void WindowMenuTargets::ShowAbout() { frmAbout::ShowModal(&window_); }
// The data view's removed rows join the favourite once the data view exists; until then none.
void WindowMenuTargets::ShowFavourites() { frmFavourites::ShowModal(window_, {}); }
void WindowMenuTargets::PrintDataViewInHTML(const QString&) { ShowNotYetAvailable(); }
void WindowMenuTargets::PrintDataViewInExcel(const QString&) { ShowNotYetAvailable(); }
void WindowMenuTargets::PrintDataViewInTEXT(const QString&) { ShowNotYetAvailable(); }
void WindowMenuTargets::RefreshDataGrid() { ShowNotYetAvailable(); }
void WindowMenuTargets::View_Grid_PopUpMenuOptions(int&) { ShowNotYetAvailable(); }
void WindowMenuTargets::Lst_AVL_PopUpDataSourceOptions(int&) { ShowNotYetAvailable(); }
void WindowMenuTargets::Lst_SEL_PopUpDataSortOptions(int&) { ShowNotYetAvailable(); }
void WindowMenuTargets::Lst_AVL_PopUpMenuOptions(PopupOwner, int&) { ShowNotYetAvailable(); }
void WindowMenuTargets::Lst_SEL_PopUpMenuOptions(PopupOwner, int&) { ShowNotYetAvailable(); }
void WindowMenuTargets::SelectAll() { ShowNotYetAvailable(); }
void WindowMenuTargets::InformationOFIndicatorOptions() { ShowNotYetAvailable(); }
void WindowMenuTargets::LST_Area_PopupMenuOptions(int, int&) { ShowNotYetAvailable(); }

}  // namespace qv
