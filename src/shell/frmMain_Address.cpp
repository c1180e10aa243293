// The main window's side of the address bar: what the address bar asks of the window
// (IAddressBarHost), and the bar's layout.
#include <QComboBox>
#include <QGuiApplication>
#include <QToolButton>

#include "core/Database.h"
#include "core/Messages.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "shell/AddressBar.h"
#include "shell/frmMain.h"

namespace qv {

void frmMain::FillAddressBar() {
  addressBar_->FillAtStartup();
}
void frmMain::SelectDataBase() { addressBar_->SelectDataBase(); }
void frmMain::RestoreBlanks() { addressBar_->RestoreBlanks(); }

bool frmMain::OpenDatabase(const QString& path) { return qv::OpenDatabase(path); }
void frmMain::SetStepButtonNormal(int step) { qv::SetStepButtonNormal(step); }

void frmMain::UnloadStepWindow(const QString& upperName) {
  for (int step = 0; step < 4; ++step) {
    const QString name = StepWindowName(step);
    if (name.toUpper() == upperName) UnloadChild(name);
  }
}

void frmMain::ClearSelectionTables() {
  sql::Connection& cn = cnQuorSel();
  for (const char* table : {"_SelIUSNId", "_SelTimePeriod", "_SelArea"})
    cn.Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
}

void frmMain::DisableBackForward() {
  SetToolbarEnabled(0, false);
  SetToolbarEnabled(1, false);
  SetToolbarPicture(0, QStringLiteral("tlb_xp_back_d.gif"));
  SetToolbarPicture(1, QStringLiteral("tlb_xp_forward_d.gif"));
}

void frmMain::GoToIndicatorsStep() { qv::GoToIndicatorsStep(); }
void frmMain::SetSaveAsEnabled(bool enabled) {
  if (mnuFileSaveAs) mnuFileSaveAs->setEnabled(enabled);
}
void frmMain::ShowLanguageWindow() {
  if (hooks_.showLanguageMismatch) hooks_.showLanguageMismatch();
}
void frmMain::ShowMessage(const QString& key) { qv::ShowMessage(key, msg::kOK, msg::kInformation); }
void frmMain::SetWaitCursor(bool wait) {
  if (wait)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

void frmMain::ResizeAddressBarControls() {
  // The bar's layout keeps the box after the label and the Go button beside the box, as tall
  // as the box.
  if (picGo && cmbAddress) picGo->setFixedHeight(cmbAddress->sizeHint().height());
}

}  // namespace qv
