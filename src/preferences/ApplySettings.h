// Applying stored preferences to the running program without a restart.
//
// The preferences dialog notes the settings in force when it opens (SaveCurrentSettings).
// After Apply has stored and written the preferences, ApplyTheSettings compares them with that
// snapshot and redoes what the difference requires: new texts and menus after a change of
// language, fonts and captions everywhere, the sound, the language check against the open
// database, a re-open of the database after a change of language, data-content mode or
// global colour, and a refresh of every step window the user has visited.
//
// Every snapshot value is brought up to date once its change has been applied, so a later
// Apply in the same dialog redoes nothing that was already done: in particular a change of the
// indicator list mode empties the selected indicators once, not at every later Apply.
//
// What it reaches of the windows goes through IApplyTargets, so the order of the work can be
// checked without the windows. The caller shows the hourglass for the whole run; the targets
// that ask the user show the normal pointer while they ask.
#pragma once

#include <QString>
#include <cstdint>

namespace qv {

struct AppState;

// The settings in force when the dialog opened or last applied.
struct SettingsSnapshot {
  QString sOldLanguageCode;
  QString sOldFontName;
  QString sOldFontSize;
  QString sOldSoundFile;
  std::int32_t lOldIndicatorSelectBy = 0;
  std::int32_t lOldGlobalColor = 0;
  bool bOldShowGlobalColor = false;
  std::int32_t lOldDataExistsMode = 0;
};

SettingsSnapshot SaveCurrentSettings(const AppState& a);

// What applying the preferences does to the program's windows.
class IApplyTargets {
 public:
  virtual ~IApplyTargets() = default;
  // After a change of language: the interface texts of the new language, the menus and
  // toolbar re-captioned, the custom menus made afresh in the product font.
  virtual void ReloadTexts() = 0;
  virtual void LocalizeMenus() = 0;
  virtual void RebuildCustomMenu() = 0;
  // The custom menus' font size alone.
  virtual void SetMenuFontSize() = 0;
  // Message "048": the new language is in force.
  virtual void ShowLanguageChanged() = 0;
  virtual void ClearDialogToolTips() = 0;
  virtual void SetHelpFile() = 0;
  // The dialog's own fonts and texts.
  virtual void DialogFontsAndCaptions() = 0;
  // The main window: its fonts, the address caption and bar, its tips, the step buttons.
  virtual void MainWindowFontsAndCaptions() = 0;
  virtual void OpenSoundFile() = 0;
  // The start page's fonts (at most 12 points) and captions.
  virtual void StartPageFontsAndCaptions() = 0;
  virtual bool DatabaseFileExists(const QString& path) = 0;
  // Whether the database at `path` holds the current language.
  virtual bool DatabaseHasLanguage(const QString& path) = 0;
  // The language notice, modally; its "Done" accepts the mismatch.
  virtual void ShowLanguageMismatch() = 0;
  // Opens the database at `path` again as the address bar does: the step windows unloaded,
  // the selections emptied, the indicator step shown.
  virtual void ReopenDatabase(const QString& path) = 0;
  // The indicator step shows the classification it opens with.
  virtual void ShowDefaultOption() = 0;
  // The step window `name` of the history, when it is loaded, takes the preferences.
  virtual void RefreshStep(const QString& name, bool selectByChanged) = 0;
  // The address box shows the default database.
  virtual void ShowDefaultDatabaseAddress() = 0;
};

// Applies the stored preferences of `a` against `old` and brings `old` up to date.
// The step windows visited are those of the navigation history (NavigationStateRef).
void ApplyTheSettings(AppState& a, SettingsSnapshot& old, IApplyTargets& targets);

}  // namespace qv
