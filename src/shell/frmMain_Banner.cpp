// The step banner, its four step buttons and the Go button: hover pictures, the step change
// and opening the database named in the address box.
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "core/Navigation.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "shell/ShellSettings.h"
#include "ui/PopupOwners.h"
#include "platform/fs/Fs.h"
#include "shell/frmMain.h"
#include "ui/KeyboardAccess.h"

namespace qv {

void frmMain::picBanner_MouseMove() {
  const AppState& a = App();
  if (a.bLanguageInDatabase) {
    const QString child = ActiveChildName().toUpper();
    if (child == QLatin1String("FRMINDICATORS") || child == QLatin1String("FRMDATA"))
      if (IStepWindow* step = LoadedStep(ActiveChildName())) step->RestoreOptionColours();
  }
  RestoreGoButtonImage();
  if (iHoverStep != -1 && iHoverStep != NavigationStateRef().iCurrentStep) {
    qv::SetStepButtonNormal(iHoverStep);
    iHoverStep = -1;
  }
}

void frmMain::picBannerButtons_MouseMove(int Index) {
  RestoreGoButtonImage();
  const QString child = ActiveChildName().toUpper();
  if (child == QLatin1String("FRMINDICATORS") || child == QLatin1String("FRMDATA"))
    if (IStepWindow* step = LoadedStep(ActiveChildName())) step->RestoreOptionColours();
  if (iHoverStep == Index) return;
  if (iHoverStep != -1 && iHoverStep != NavigationStateRef().iCurrentStep) qv::SetStepButtonNormal(iHoverStep);
  SetStepButtonHover(Index);
  iHoverStep = Index;
}

void frmMain::picBannerButtons_MouseDown(int Index, Qt::MouseButton Button) {
  AppState& a = App();
  PopupOwnerStateRef().sCurrentPresentation.clear();
  if (Button != Qt::LeftButton || Index == NavigationStateRef().iCurrentStep) return;
  if (IStepWindow* data = LoadedStep(QStringLiteral("frmData"))) data->StopWork();
  sbStatusBar->SetPanelText(1, QString());
  if (!a.bLanguageInDatabase) return;
  GoToStep(Index);
  // The keyboard goes on into the step the button opened (or the one a message sent the user
  // to): its first list or grid, so that Tab runs through the step rather than on to the status bar.
  if (const QWidget* focus = focusWidget(); focus && picBanner1->isAncestorOf(focus))
    if (QWidget* step = LoadedChild(ActiveChildName())) ui::FocusFirstView(step);
}

void frmMain::picGo_MouseDown(Qt::MouseButton Button) {
  if (Button != Qt::LeftButton) return;
  SetGoPicture(QStringLiteral("MAIN_go_d.gif"));
  if (bFillingAddressBar || addressBar_->Filling()) return;
  // A name of the data folder opens through its entry of the box, which gives the language
  // notice itself; it is not given a second time for the same opening.
  const int notices = languageNotices_;
  SelectDataBase();
  if (languageNotices_ != notices) return;
  const AppState& a = App();
  const bool fileThere = fs::FileExists(a.sDatabasePath);
  if (a.bDatabaseReady) {
    if (!a.bLanguageInDatabase &&
        cmbAddress->currentText().toUpper() != ShellSettingsRef().sDefaultDatabase.toUpper() && fileThere)
      ShowLanguageWindow();
  } else if (!a.bLanguageInDatabase && fileThere) {
    ShowLanguageWindow();
  }
}

void frmMain::picGo_MouseMove() {
  if (bGoHover) return;
  SetGoPicture(QStringLiteral("MAIN_go_h.gif"));
  bGoHover = true;
}

void frmMain::picGo_MouseUp() { SetGoPicture(QStringLiteral("MAIN_go_h.gif")); }

}  // namespace qv
