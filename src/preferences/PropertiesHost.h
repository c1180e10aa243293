// The preferences dialog's host that reaches only the core: texts, help file, sound and the
// database's language. The main window's host (registered by the program) builds on it and
// adds the windows.
#pragma once

#include "preferences/frmProperties.h"

namespace qv {

// The normal pointer for the length of a scope, over an hourglass: while the user is asked.
class NormalPointer {
 public:
  NormalPointer();
  ~NormalPointer();
  NormalPointer(const NormalPointer&) = delete;
  NormalPointer& operator=(const NormalPointer&) = delete;
};

class CorePropertiesHost : public IPropertiesHost {
 public:
  explicit CorePropertiesHost(frmProperties& dialog) : dialog_(dialog) {}

  void ReloadTexts() override;
  void LocalizeMenus() override {}
  void RebuildCustomMenu() override {}
  void SetMenuFontSize() override {}
  void ShowLanguageChanged() override;
  void ClearDialogToolTips() override;
  void SetHelpFile() override;
  void DialogFontsAndCaptions() override { dialog_.setTheFontForProp(); }
  void MainWindowFontsAndCaptions() override {}
  void OpenSoundFile() override;
  void StartPageFontsAndCaptions() override {}
  bool DatabaseFileExists(const QString& path) override;
  bool DatabaseHasLanguage(const QString& path) override;
  void ShowLanguageMismatch() override {}
  void ReopenDatabase(const QString& path) override;
  void ShowDefaultOption() override {}
  void RefreshStep(const QString&, bool) override {}
  void ShowDefaultDatabaseAddress() override {}
  void ShowSoundState(bool muted) override;

 protected:
  frmProperties& dialog_;
};

}  // namespace qv
