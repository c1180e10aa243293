// The preferences dialog and the metadata sheets browser wired to the main window: the host
// through which applied preferences reach the main window, the start page and the step windows,
// and the openers of the File, Tools and language-notice commands.
#include <QPointer>

#include "app/Wiring.h"
#include "components/menu/clsCustomMenu.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "preferences/PreferencesWindows.h"
#include "preferences/PropertiesHost.h"
#include "preferences/frmInformationSheets.h"
#include "preferences/frmProperties.h"
#include "shell/ShellSettings.h"
#include "shell/frmLanguage.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "ui/Captions.h"
#include "ui/LocalizeMenus.h"
#include "ui/StepWindow.h"

namespace qv {

namespace {

class MainWindowPropertiesHost : public CorePropertiesHost {
 public:
  MainWindowPropertiesHost(frmProperties& dialog, frmMain* main) : CorePropertiesHost(dialog), main_(main) {}

  void LocalizeMenus() override {
    frmMain* w = main_;
    if (!w) return;
    qv::LocalizeMenus(*w, [](const QString& key) { return GetString(key); });
    w->CaptionToolbar();  // the toolbar beside the menu bar speaks its language when the box shows
  }
  void RebuildCustomMenu() override {
    if (frmMain* w = main_) {
      w->UninstallCustomMenu();
      w->InstallCustomMenu();
    }
  }
  void SetMenuFontSize() override {
    if (frmMain* w = main_; w && w->oCustomMenu())
      w->oCustomMenu()->FontSize(w, static_cast<int>(PrefsRef().iFontSize));
  }
  void MainWindowFontsAndCaptions() override {
    frmMain* w = main_;
    if (!w) return;
    w->TranslateQtTexts();
    w->SetFormFont();
    w->CaptionAddressBar();
    w->SetToolTipParam();
    for (int step = 0; step < 4; ++step) SetStepButtonNormal(step);
    if (NavigationStateRef().iCurrentStep >= 0 && NavigationStateRef().iCurrentStep <= 3)
      SetStepButtonDown(NavigationStateRef().iCurrentStep);
  }
  void StartPageFontsAndCaptions() override {
    frmMain* w = main_;
    auto* page = w ? qobject_cast<frmSplash*>(w->LoadedChild(QStringLiteral("frmSplash"))) : nullptr;
    if (!page) return;
    setTheFont(page, frmSplash::kLargestFontSize);
    page->SetFormCaptions();
  }
  void ShowLanguageMismatch() override {
    frmMain* w = main_;
    const NormalPointer asking;
    if (w) w->ShowLanguageWindow();
  }
  void ReopenDatabase(const QString& path) override {
    frmMain* w = main_;
    if (!w) return CorePropertiesHost::ReopenDatabase(path);
    w->SetAddressText(path);
    w->SelectDataBase();
    // The box shows the database again as it is listed (a data-folder file by its address).
    w->Address()->ShowOpenDatabase();
  }
  void ShowDefaultOption() override {
    if (IStepWindow* step = Step(QStringLiteral("frmIndicators"))) step->ShowDefaultOption();
  }
  void RefreshStep(const QString& name, bool selectByChanged) override {
    if (IStepWindow* step = Step(name)) step->ApplySettings(selectByChanged);
  }
  void ShowDefaultDatabaseAddress() override {
    if (frmMain* w = main_) w->SetAddressText(ShellSettingsRef().sDefaultDatabase);
  }
  void ShowSoundState(bool muted) override {
    CorePropertiesHost::ShowSoundState(muted);
    if (frmMain* w = main_) w->ShowSoundPanel(muted);
  }

 private:
  IStepWindow* Step(const QString& name) const {
    frmMain* w = main_;
    return w ? w->LoadedStep(name) : nullptr;
  }

  // The main window the preferences reach; none in a program without one, or once it is gone.
  QPointer<frmMain> main_;
};

}  // namespace

void InstallPreferences(frmMain* main) {
  PreferencesWindows hooks;
  hooks.makeHost = [window = QPointer<frmMain>(main)](frmProperties& dialog) -> std::unique_ptr<IPropertiesHost> {
    return std::make_unique<MainWindowPropertiesHost>(dialog, window.data());
  };
  hooks.showProperties = [](QWidget* parent, int tab) { frmProperties::ShowModal(parent, tab); };
  hooks.blankInformationSheet = [] { frmInformationSheets::Instance().BlankSheet(); };
  hooks.setTheListForThisOption = [](int option) { frmInformationSheets::Instance().SetTheListForThisOption(option); };
  hooks.showInformationSheets = [](QWidget*) { frmInformationSheets::Instance().ShowModal(); };
  BindPreferencesWindows(std::move(hooks));
}

}  // namespace qv
