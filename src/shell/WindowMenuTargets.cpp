#include "shell/WindowMenuTargets.h"

#include <QToolBar>

#include "core/Database.h"
#include "core/HelpFiles.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/Startup.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "shell/frmAbout.h"
#include "shell/frmFavourites.h"
#include "shell/frmMain.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/WizardLaunch.h"
#include "ui/Seams.h"

namespace qv {

void ShowNotYetAvailable() { ShowMessage(QStringLiteral("NOT YET AVAILABLE"), msg::kOK, msg::kInformation); }

namespace {

// Hands a popup entry to the loaded window `owner`; a window that is not built (or not loaded)
// says so.
void ToStep(const frmMain& window, const QString& owner, const QString& menu, int level, int& index) {
  if (IStepWindow* step = window.LoadedStep(owner))
    step->PopupCommand(menu, level, index);
  else
    ShowNotYetAvailable();
}

}  // namespace

QString WindowMenuTargets::ActiveChildName() const { return window_.ActiveChildName(); }
QComboBox* WindowMenuTargets::AddressBox() { return window_.cmbAddress; }
// The menu has made an entry current; choosing it opens that database, as a click would.
void WindowMenuTargets::AddressEntryChosen() { window_.Address()->OnAddressClick(); }
bool WindowMenuTargets::InValidFile(const QString& path) { return qv::InValidFile(path); }
QString WindowMenuTargets::GetSpecialFolderPath() { return qv::GetSpecialFolderPath(); }
void WindowMenuTargets::ShowHelpFileLinks(int index) { qv::ShowHelpFileLinks(index); }
int WindowMenuTargets::SelectedCount(int step) { return window_.SelectedCount(step); }
// File > Print on a selection step prints its selected list through the selection summary,
// as the Print entry (6) of that list's popup does.
void WindowMenuTargets::PrintSummaryView(const QString&, int step) {
  int index = 6;
  ToStep(window_, StepWindowName(step), "mnu_popup_ind_sel_Options", 0, index);
}
void WindowMenuTargets::SetToolbarVisible(bool visible) { window_.picToolBar->setVisible(visible); }
void WindowMenuTargets::SetAddressBarVisible(bool visible) { window_.frmAddressBar->setVisible(visible); }
void WindowMenuTargets::SetStatusBarVisible(bool visible) { window_.sbStatusBar->setVisible(visible); }

void WindowMenuTargets::OpenFolder(const QString& path) {
  if (fs::DirExists(path))
    OpenDocument(fs::ResolvePath(path));
  else
    ShowNotYetAvailable();
}

// The report's own window takes over once it is built; meanwhile the status bar says so.
void WindowMenuTargets::ValidationReportXLS(const QString& databasePath) {
  if (App().bDatabaseReady) window_.sbStatusBar->SetPanelText(1, GetString(QStringLiteral("Comm_Processing")));
  if (const auto& report = UiSeamsRef().databaseSummaryReport)
    report(databasePath);
  else
    ShowNotYetAvailable();
  window_.sbStatusBar->SetPanelText(1, QString());
}
void WindowMenuTargets::ShowAbout() { frmAbout::ShowModal(&window_); }
// The rows the user removed from the data view stay out of the favourite too.
void WindowMenuTargets::ShowFavourites() {
  frmFavourites::ShowModal(window_, {.removedRows = [] { return App().sRemovedDataRows; }});
}
namespace {
// The data view writes its own files; without a loaded data view the command says so.
void ToDataView(const frmMain& window, const char* procedure, const QString& fileName) {
  IStepWindow* data = window.LoadedStep(QStringLiteral("frmData"));
  if (!data || !data->PrintView(QString::fromLatin1(procedure), fileName)) ShowNotYetAvailable();
}
}  // namespace
void WindowMenuTargets::PrintDataViewInHTML(const QString& fileName) {
  ToDataView(window_, "PrintDataViewInHTML", fileName);
}
void WindowMenuTargets::PrintDataViewInExcel(const QString& fileName) {
  ToDataView(window_, "PrintDataViewInExcel", fileName);
}
void WindowMenuTargets::PrintDataViewInTEXT(const QString& fileName) {
  ToDataView(window_, "PrintDataViewInTEXT", fileName);
}
void WindowMenuTargets::RefreshDataGrid() {
  if (IStepWindow* data = window_.LoadedStep(QStringLiteral("frmData")))
    data->RefreshStep();
  else
    ShowNotYetAvailable();
}
// The calculation and map label dialogs are no step windows of this one: until they are built
// they are not loaded, and the entry says so.
void WindowMenuTargets::PopupCommand(const QString& owner, const QString&, const QString& menu, int level, int& Index) {
  ToStep(window_, owner, menu, level, Index);
}

}  // namespace qv
