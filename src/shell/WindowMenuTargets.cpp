#include "shell/WindowMenuTargets.h"

#include <QAbstractScrollArea>
#include <QToolBar>

#include "core/Database.h"
#include "core/HelpFiles.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/SelectionData.h"
#include "core/Startup.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "reports/DatabaseSummaryReport.h"
#include "shell/frmAbout.h"
#include "shell/frmFavourites.h"
#include "shell/frmMain.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/PopupOwners.h"

namespace qv {

void ShowNotYetAvailable() { ShowMessage(QStringLiteral("NOT YET AVAILABLE"), msg::kOK, msg::kInformation); }

namespace {

// Hands a popup entry to the live window `owner`, whatever kind of window it is (a step, a modal
// dialog). A window never made says it is not available; one that has closed gets nothing.
void ToOwner(const QString& owner, const QString& menu, int level, int& index) {
  if (DeliverPopupCommand(owner, menu, level, index) == PopupDelivery::Unknown) ShowNotYetAvailable();
}

}  // namespace

QString WindowMenuTargets::ActiveChildName() const { return window_.ActiveChildName(); }
QComboBox* WindowMenuTargets::AddressBox() { return window_.Address()->combo(); }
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
  ToOwner(StepWindowName(step), QStringLiteral("mnu_popup_ind_sel_Options"), 0, index);
}
void WindowMenuTargets::SetToolbarVisible(bool visible) { window_.SetToolbarVisible(visible); }
void WindowMenuTargets::SetAddressBarVisible(bool visible) { window_.SetAddressBarVisible(visible); }
void WindowMenuTargets::SetStatusBarVisible(bool visible) { window_.SetStatusBarVisible(visible); }

void WindowMenuTargets::OpenFolder(const QString& path) {
  if (fs::DirExists(path))
    OpenDocument(fs::ResolvePath(path));
  else  // the pictures ship with the program: a missing folder was removed since
    ShowMessage(QStringLiteral("PICTURES FOLDER MISSING"), msg::kOK, msg::kInformation);
}

// The report's own window takes over once it is built; meanwhile the status bar says so.
void WindowMenuTargets::ValidationReportXLS(const QString& databasePath) {
  if (App().bDatabaseReady) window_.SetStatusText(GetString(QStringLiteral("Comm_Processing")));
  if (!ShowDatabaseSummaryReport(databasePath)) ShowNotYetAvailable();
  window_.SetStatusText(QString());
}
void WindowMenuTargets::ShowAbout() { frmAbout::ShowModal(&window_); }
// The favourite keeps the rows the data view shows: without the rows the user removed, and
// only the latest ones while the most-recent filter is on.
void WindowMenuTargets::ShowFavourites() {
  frmFavourites::Sources sources;
  sources.filter = [] { return CurrentDataFilter(); };
  frmFavourites::ShowModal(window_, std::move(sources));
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
// After the favourites dialog the grid is only drawn again: reading it anew would bring back
// the rows the user took out of it and drop its order and filters.
void WindowMenuTargets::RefreshDataGrid() {
  QWidget* data = window_.LoadedChild(QStringLiteral("frmData"));
  auto* grid = data ? data->findChild<QAbstractScrollArea*>(QStringLiteral("DataGrid")) : nullptr;
  if (grid) grid->viewport()->update();
}
// Step windows and dialogs (the calculation wizard, the map label dialog) alike: the entry
// reaches the owner registered under its name while that window lives.
void WindowMenuTargets::PopupCommand(const QString& owner, const QString&, const QString& menu, int level, int& Index) {
  ToOwner(owner, menu, level, Index);
}

}  // namespace qv
