// ApplyTheSettings; see ApplySettings.h.
#include "preferences/ApplySettings.h"

#include "core/Navigation.h"
#include "core/State.h"
#include "preferences/PreferenceStore.h"
#include "preferences/PreferencesSettings.h"

namespace qv {

SettingsSnapshot SaveCurrentSettings(const AppState& a) {
  SettingsSnapshot s;
  s.sOldLanguageCode = a.sLanguageCode;
  s.sOldFontName = PrefsRef().sFontName;
  s.sOldFontSize = QString::number(PrefsRef().iFontSize);
  s.sOldSoundFile = PrefsRef().sSoundFile;
  s.lOldIndicatorSelectBy = PrefsRef().lIndicatorSelectBy;
  s.lOldGlobalColor = PrefsRef().lGlobalColor;
  s.bOldShowGlobalColor = PrefsRef().bShowGlobalColor;
  s.lOldDataExistsMode = PrefsRef().lDataExistsMode;
  return s;
}

void ApplyTheSettings(AppState& a, SettingsSnapshot& old, IApplyTargets& t) {
  a.bUseCustomControls = true;

  // Language: new texts, menus re-captioned and the custom menus made afresh.
  const bool languageChanged = a.sLanguageCode != old.sOldLanguageCode;
  bool reload = false;
  if (languageChanged) {
    reload = true;
    t.ReloadTexts();
    t.LocalizeMenus();
    t.RebuildCustomMenu();
  } else if (old.sOldFontSize.toInt() != PrefsRef().iFontSize) {
    t.SetMenuFontSize();
  }

  // The lists draw global elements and leave out elements by data content: either change
  // needs the database opened again.
  if (PrefsRef().lDataExistsMode != old.lOldDataExistsMode || PrefsRef().lGlobalColor != old.lOldGlobalColor ||
      PrefsRef().bShowGlobalColor != old.bOldShowGlobalColor) {
    reload = true;
    old.lOldDataExistsMode = PrefsRef().lDataExistsMode;
    old.lOldGlobalColor = PrefsRef().lGlobalColor;
    old.bOldShowGlobalColor = PrefsRef().bShowGlobalColor;
  }

  if (languageChanged) {
    t.ShowLanguageChanged();
  }
  old.sOldLanguageCode = a.sLanguageCode;
  if (a.sLanguageCode == PreferencesSettingsRef().sEnglishColumn) t.ClearDialogToolTips();
  t.SetHelpFile();
  t.DialogFontsAndCaptions();
  PrefsRef().sDataExistsFilter = DataExistsFilterFor(PrefsRef().lDataExistsMode, PrefsRef().sDataExistsFilter);
  t.MainWindowFontsAndCaptions();
  old.sOldFontName = PrefsRef().sFontName;
  old.sOldFontSize = QString::number(PrefsRef().iFontSize);

  if (PrefsRef().sSoundFile != old.sOldSoundFile) {
    t.OpenSoundFile();
    old.sOldSoundFile = PrefsRef().sSoundFile;
  }
  if (a.bStartPageShown) t.StartPageFontsAndCaptions();

  // Does the open database hold the language now in force?
  const bool databaseThere = t.DatabaseFileExists(a.sDatabasePath);
  if (databaseThere) {
    if (t.DatabaseHasLanguage(a.sDatabasePath)) {
      a.bLanguageInDatabase = true;
    } else {
      a.bLanguageInDatabase = false;
      t.ShowLanguageMismatch();
    }
  }

  if (reload && databaseThere) {
    t.ReopenDatabase(a.sDatabasePath);
    if (a.bLanguageInDatabase) t.ShowDefaultOption();
  }

  // The visited windows take the new settings; a change of list mode is applied once.
  // The change of list mode counts as done once the indicator step has emptied its selection.
  const bool selectByChanged = PrefsRef().lIndicatorSelectBy != old.lOldIndicatorSelectBy;
  if (a.bLanguageInDatabase && a.bDatabaseReady) {
    const QStringList history = NavigationStateRef().sNavigationHistory;
    for (const QString& name : history) {
      const QString upper = name.toUpper();
      const bool indicators = upper == QLatin1String("FRMINDICATORS");
      if (indicators || upper == QLatin1String("FRMTIME") || upper == QLatin1String("FRMAREAS") ||
          upper == QLatin1String("FRMDATA")) {
        t.RefreshStep(name, selectByChanged && indicators);
        if (indicators) old.lOldIndicatorSelectBy = PrefsRef().lIndicatorSelectBy;
      }
    }
  } else {
    t.ShowDefaultDatabaseAddress();
  }
}

}  // namespace qv
