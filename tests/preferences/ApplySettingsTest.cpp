// The apply table: what changed since the dialog opened, and what applying refreshes, re-opens
// or leaves alone.
#include <gtest/gtest.h>

#include <functional>

#include "core/Navigation.h"
#include "core/State.h"
#include "preferences/ApplySettings.h"

// Readable lists in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

using namespace qv;

namespace {

// Records what applying asks of the windows, in order.
class RecordingTargets : public IApplyTargets {
 public:
  // The tests compare this list as a whole, so a missing call, an extra call or a changed order
  // fails alike.
  QStringList calls;
  bool fileThere = true;
  bool hasLanguage = true;

  void ReloadTexts() override { calls << "ReloadTexts"; }
  void LocalizeMenus() override { calls << "LocalizeMenus"; }
  void RebuildCustomMenu() override { calls << "RebuildCustomMenu"; }
  void SetMenuFontSize() override { calls << "SetMenuFontSize"; }
  void ShowLanguageChanged() override { calls << "048"; }
  void ClearDialogToolTips() override { calls << "ClearDialogToolTips"; }
  void SetHelpFile() override { calls << "SetHelpFile"; }
  void DialogFontsAndCaptions() override { calls << "DialogFontsAndCaptions"; }
  void MainWindowFontsAndCaptions() override { calls << "MainWindowFontsAndCaptions"; }
  void OpenSoundFile() override { calls << "OpenSoundFile"; }
  void StartPageFontsAndCaptions() override { calls << "StartPage"; }
  // Answers without leaving an entry. A missing file therefore shows in the list through the calls
  // that do not follow.
  bool DatabaseFileExists(const QString&) override { return fileThere; }
  bool DatabaseHasLanguage(const QString&) override {
    // Logged whatever the answer, so the expected lists also tell whether the check was made at
    // all.
    calls << "CheckLanguage";
    return hasLanguage;
  }
  void ShowLanguageMismatch() override { calls << "frmLanguage"; }
  void ReopenDatabase(const QString& path) override { calls << "Reopen " + path; }
  void ShowDefaultOption() override { calls << "ShowDefaultOption"; }
  void RefreshStep(const QString& name, bool selectByChanged) override {
    // The flag becomes part of the entry: "frmIndicators emptied" when the list mode changed,
    // plain "frmIndicators" otherwise.
    calls << name + (selectByChanged ? " emptied" : "");
  }
  void ShowDefaultDatabaseAddress() override { calls << "DefaultAddress"; }
};

// The state the dialog applies to, set up afresh.
void Open() {
  // The cases edit shared state through App() and PrefsRef(), so each one has to start from a
  // reset or it would inherit the changes of the case before.
  ResetApp();
  AppState& a = App();
  a.sLanguageCode = "English [en]";
  // Equal to the language in force, so the starting point is English and the expected lists begin
  // with ClearDialogToolTips unless a case changes the language.
  SettingsRef().sEnglishColumn = "English [en]";
  PrefsRef().iFontSize = 9;
  PrefsRef().sSoundFile = "/app/Sounds/a.wav";
  a.sDatabasePath = "/data/Sample.mdb";
  a.bDatabaseReady = true;
  a.bLanguageInDatabase = true;
  // The visited steps decide which windows are refreshed, and in what order.
  NavigationStateRef().sNavigationHistory = {"frmIndicators", "frmTime"};
}

// What every Apply does, whatever changed, after the language work; in English the dialog's
// plain tips are cleared first.
const QStringList kAlways = {"SetHelpFile", "DialogFontsAndCaptions", "MainWindowFontsAndCaptions"};
// Must stay below kAlways: constants of one file are initialised in the order they are defined,
// and this one is built from the other.
const QStringList kEnglish = QStringList{"ClearDialogToolTips"} + kAlways;

// One row of the apply table. The change runs after the snapshot is taken, so what it edits counts
// as changed since the dialog opened; it may also set the answers the recording windows give.
struct ApplyCase {
  const char* name;
  std::function<void(AppState&, RecordingTargets&)> change;
  QStringList expected;
};

}  // namespace

TEST(ApplyTheSettings, WhatChangedDecidesWhatIsRedone) {
  // The two usual endings. Both check the language first; a re-open comes before the default
  // option and the refresh of the visited windows.
  const QStringList refresh = {"CheckLanguage", "frmIndicators", "frmTime"};
  const QStringList reopen = {"CheckLanguage", "Reopen /data/Sample.mdb", "ShowDefaultOption", "frmIndicators",
                              "frmTime"};
  const ApplyCase cases[] = {
      {"nothing changed: fonts and captions again, no re-open, no message", [](AppState&, RecordingTargets&) {},
       kEnglish + refresh},
      {"a new language: texts, menus, 048, re-open",
       [](AppState& a, RecordingTargets&) { a.sLanguageCode = "French [fr]"; },
       QStringList{"ReloadTexts", "LocalizeMenus", "RebuildCustomMenu", "048"} + kAlways + reopen},
      {"back to English also clears the dialog's plain tips",
       [](AppState& a, RecordingTargets&) { SettingsRef().sEnglishColumn = a.sLanguageCode = "Spanish [es]"; },
       QStringList{"ReloadTexts", "LocalizeMenus", "RebuildCustomMenu", "048", "ClearDialogToolTips"} + kAlways +
           reopen},
      {"the data-content mode alone re-opens", [](AppState&, RecordingTargets&) { PrefsRef().lDataExistsMode = 2; },
       kEnglish + reopen},
      {"the global colour alone re-opens", [](AppState&, RecordingTargets&) { PrefsRef().lGlobalColor = 0xFF; },
       kEnglish + reopen},
      {"the global colour switch alone re-opens",
       [](AppState&, RecordingTargets&) { PrefsRef().bShowGlobalColor = true; }, kEnglish + reopen},
      {"the font size alone: the menus' size, no re-open",
       [](AppState&, RecordingTargets&) { PrefsRef().iFontSize = 14; },
       QStringList{"SetMenuFontSize"} + kEnglish + refresh},
      {"a new sound is opened", [](AppState&, RecordingTargets&) { PrefsRef().sSoundFile = "/app/Sounds/b.wav"; },
       kEnglish + QStringList{"OpenSoundFile"} + refresh},
      {"the start page, once shown, follows", [](AppState& a, RecordingTargets&) { a.bStartPageShown = true; },
       kEnglish + QStringList{"StartPage"} + refresh},
      {"a new list mode empties the indicator selection",
       [](AppState&, RecordingTargets&) { PrefsRef().lIndicatorSelectBy = 1; },
       kEnglish + QStringList{"CheckLanguage", "frmIndicators emptied", "frmTime"}},
      {"a database without the language: the notice, and no window refreshed",
       [](AppState&, RecordingTargets& t) { t.hasLanguage = false; },
       kEnglish + QStringList{"CheckLanguage", "frmLanguage", "DefaultAddress"}},
      {"a new language the database lacks: re-opened, no default option, no refresh",
       [](AppState& a, RecordingTargets& t) {
         // The changed language still asks for a re-open, even though the database lacks it. The
         // default address then takes the place of the default option and the window refresh.
         a.sLanguageCode = "French [fr]";
         t.hasLanguage = false;
       },
       QStringList{"ReloadTexts", "LocalizeMenus", "RebuildCustomMenu", "048"} + kAlways +
           QStringList{"CheckLanguage", "frmLanguage", "Reopen /data/Sample.mdb", "DefaultAddress"}},
      {"no database file: nothing checked, nothing re-opened",
       [](AppState&, RecordingTargets& t) {
         // This mode would cause a re-open on its own, so the absence of one shows that the
         // missing file prevents it. The visited windows are still refreshed: refresh.mid(1) drops
         // just "CheckLanguage".
         PrefsRef().lDataExistsMode = 2;
         t.fileThere = false;
       },
       kEnglish + refresh.mid(1)},
      {"a window visited twice is refreshed twice; unknown names are not",
       [](AppState&, RecordingTargets&) {
         // Names are matched without regard to case and passed on as the history spells them, so
         // "FRMDATA" and "frmData" give two entries, while "frmOther" gives none.
         NavigationStateRef().sNavigationHistory = {"FRMDATA", "frmAreas", "frmData", "frmOther"};
       },
       kEnglish + QStringList{"CheckLanguage", "FRMDATA", "frmAreas", "frmData"}},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    AppState& a = App();
    // Taken before the change. A snapshot taken after it would hold the new values and nothing
    // would count as changed.
    SettingsSnapshot old = SaveCurrentSettings(a);
    RecordingTargets t;
    c.change(a, t);
    ApplyTheSettings(a, old, t);
    EXPECT_EQ(t.calls, c.expected) << qPrintable(t.calls.join(" | "));
  }
}

// A change once applied is not applied again by a later Apply of the same dialog: in
// particular the selection made after a change of list mode survives a later font change.
TEST(ApplyTheSettings, ALaterApplyRedoesNothingAlreadyApplied) {
  struct Step {
    const char* name;
    std::function<void(AppState&)> change;
  };
  const Step steps[] = {
      {"language", [](AppState& a) { a.sLanguageCode = "French [fr]"; }},
      {"list mode", [](AppState&) { PrefsRef().lIndicatorSelectBy = 1; }},
      {"data mode", [](AppState&) { PrefsRef().lDataExistsMode = 0; }},
      {"global colour", [](AppState&) { PrefsRef().lGlobalColor = 0x00FF00; }},
      {"font size", [](AppState&) { PrefsRef().iFontSize = 12; }},
      {"sound", [](AppState&) { PrefsRef().sSoundFile = "/app/Sounds/c.wav"; }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Open();
    AppState& a = App();
    // Set before the snapshot, so that the data mode step, which goes to 0, is a real change from
    // 1.
    PrefsRef().lDataExistsMode = 1;
    SettingsSnapshot old = SaveCurrentSettings(a);
    s.change(a);
    RecordingTargets first;
    ApplyTheSettings(a, old, first);
    RecordingTargets second;
    // Both calls share one snapshot, so what the first applied must be on record when it returns.
    // Otherwise this call would find the same difference and, for the list mode, empty the
    // selection again.
    ApplyTheSettings(a, old, second);
    // The language step leaves French in force, where the plain tips are not cleared; the other
    // steps stay in English.
    const QStringList always = a.sLanguageCode == SettingsRef().sEnglishColumn ? kEnglish : kAlways;
    EXPECT_EQ(second.calls, (always + QStringList{"CheckLanguage", "frmIndicators", "frmTime"}))
        << qPrintable(second.calls.join(" | "));
  }
}

// A change of list mode made while the indicator step was never visited is applied when it is.
TEST(ApplyTheSettings, AListModeChangeWaitsForTheIndicatorStep) {
  Open();
  AppState& a = App();
  // The indicator step is left out of the history, so the first Apply has no window that could
  // take up the new list mode.
  NavigationStateRef().sNavigationHistory = {"frmTime"};
  SettingsSnapshot old = SaveCurrentSettings(a);
  PrefsRef().lIndicatorSelectBy = 1;
  RecordingTargets first;
  ApplyTheSettings(a, old, first);
  EXPECT_FALSE(first.calls.contains("frmIndicators emptied"));
  NavigationStateRef().sNavigationHistory = {"frmTime", "frmIndicators"};
  RecordingTargets second;
  // Same snapshot as before: the list mode has to be still pending in it, unlike a change that was
  // really applied. If the first Apply had marked it as done, the indicator step would keep a
  // selection made under the old mode.
  ApplyTheSettings(a, old, second);
  EXPECT_TRUE(second.calls.contains("frmIndicators emptied")) << qPrintable(second.calls.join(" | "));
}

TEST(ApplyTheSettings, TheDataFilterFollowsTheMode) {
  Open();
  AppState& a = App();
  SettingsSnapshot old = SaveCurrentSettings(a);
  PrefsRef().lDataExistsMode = 2;
  RecordingTargets t;
  ApplyTheSettings(a, old, t);
  // Applying also derives the filter text from the mode, and the trailing space is part of the
  // value.
  EXPECT_EQ(PrefsRef().sDataExistsFilter, "DataExists = 0 ");
}
