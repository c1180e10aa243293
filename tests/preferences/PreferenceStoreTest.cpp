// The store table: the dialog's control states in, the preference values out.
#include <gtest/gtest.h>

#include <functional>

#include "core/State.h"
#include "preferences/PreferenceStore.h"

using namespace qv;

namespace {

// Preferences in force before the dialog commits.
void Before() {
  // The cases change shared state, so it is reset before the known values go in.
  ResetApp();
  AppState& a = App();
  // Joined with the sound folder below, this gives the full path expected for a sound chosen by
  // its bare name: /opt/quorvel/Sounds/bell.wav.
  a.sAppPath = "/opt/quorvel";
  SettingsRef().sSoundFolder = "Sounds";
  SettingsRef().sDefaultFont = "Arial";
  SettingsRef().sEnglishColumn = "English [en]";
  // Differs from the English column on purpose, so that a kept language can be told from a
  // fallback on English. The font in force differs from the default font for the same reason.
  a.sLanguageCode = "French [fr]";
  PrefsRef().sFontName = "Times New Roman";
  PrefsRef().iFontSize = 9;
  PrefsRef().iFontStyle = 2;
  PrefsRef().sSoundFile = "/opt/quorvel/Sounds/old.wav";
  PrefsRef().sIndicatorOpenWith = "3";
  PrefsRef().lDataExistsMode = 1;
  PrefsRef().lGlobalColor = 255;
  // All seven classifications start switched on, in the settings and in the preferences, so a
  // "False" found later comes from the case itself.
  for (int i = 0; i < 7; ++i) {
    SettingsRef().sIndicatorTabs[i] = {"TRUE", ""};
    PrefsRef().sIndicatorTabPrefs[i] = {"True", ""};
  }
}

// One row of the store table. The edit touches just the controls the case is about, and the check
// reads the preferences that depend on them.
struct StoreCase {
  const char* name;
  std::function<void(PropertiesChoices&)> edit;  // what the user did to the controls
  std::function<void(const AppState&)> check;    // what the preferences hold afterwards
};

}  // namespace

TEST(StoreTheSettings, ControlStatesBecomePreferenceValues) {
  // A position of -1 means that nothing is selected in a group, and the old value stays: style 2,
  // content mode 1, classification "3". A size is taken only when it is a whole number that fits
  // 16 bits, so "12pt" and "70000" both leave 9.
  const StoreCase cases[] = {
      {"check boxes as texts, flags and -1/0",
       [](PropertiesChoices& c) {
         c.collapseTreeSelections = true;
         c.sysNumFormat = true;
         c.footnotes = false;
         c.showGlobalColor = true;
       },
       [](const AppState&) {
         // Stored as upper-case text, while the classification preferences further down are
         // spelled "True" and "False".
         EXPECT_EQ(PrefsRef().sCollapseTreeSelections, "TRUE");
         EXPECT_TRUE(PrefsRef().iSysNumFormat);
         EXPECT_FALSE(PrefsRef().bShowFootnotes);
         EXPECT_TRUE(PrefsRef().bShowGlobalColor);
       }},
      {"unchecked collapse box stores FALSE", [](PropertiesChoices& c) { c.collapseTreeSelections = false; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().sCollapseTreeSelections, "FALSE"); }},
      {"the swatch colour", [](PropertiesChoices& c) { c.globalColor = 0x00FF8000; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().lGlobalColor, 0x00FF8000); }},
      {"cleared language, font, size and sound keep their preferences",
       [](PropertiesChoices& c) {
         // Blanks count as cleared, just like an empty text; a cleared control never overwrites a
         // preference that holds a value.
         c.language = "  ";
         c.fontName = "";
         c.fontSize = " ";
         c.sound = "";
       },
       [](const AppState& a) {
         EXPECT_EQ(a.sLanguageCode, "French [fr]");
         EXPECT_EQ(PrefsRef().sFontName, "Times New Roman");
         EXPECT_EQ(PrefsRef().iFontSize, 9);
         EXPECT_EQ(PrefsRef().sSoundFile, "/opt/quorvel/Sounds/old.wav");
       }},
      {"a typed size that is no whole number keeps the size", [](PropertiesChoices& c) { c.fontSize = "12pt"; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().iFontSize, 9); }},
      {"a size beyond 16 bits keeps the size", [](PropertiesChoices& c) { c.fontSize = "70000"; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().iFontSize, 9); }},
      {"a new size", [](PropertiesChoices& c) { c.fontSize = "14"; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().iFontSize, 14); }},
      {"no style selected keeps the style", [](PropertiesChoices& c) { c.fontStyle = -1; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().iFontStyle, 2); }},
      {"the style position is the style code", [](PropertiesChoices& c) { c.fontStyle = 3; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().iFontStyle, 3); }},
      {"a sound by its name lies in the sound folder", [](PropertiesChoices& c) { c.sound = "bell.wav"; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().sSoundFile, "/opt/quorvel/Sounds/bell.wav"); }},
      {"the mute choice", [](PropertiesChoices& c) { c.mute = true; },
       [](const AppState&) { EXPECT_TRUE(PrefsRef().bMute); }},
      {"no content option selected keeps the mode", [](PropertiesChoices& c) { c.contentOption = -1; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().lDataExistsMode, 1); }},
      {"the selected content option", [](PropertiesChoices& c) { c.contentOption = 2; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().lDataExistsMode, 2); }},
      {"a hidden classification stores False even when checked",
       [](PropertiesChoices& c) {
         // Hidden wins over checked for number 4. Number 5 keeps its visibility and is unchecked,
         // which also gives "False", and number 0 is untouched and stays "True".
         c.tabShown[4] = false;
         c.tabChecked[4] = true;
         c.tabChecked[5] = false;
       },
       [](const AppState&) {
         EXPECT_EQ(PrefsRef().sIndicatorTabPrefs[4][0], "False");
         EXPECT_EQ(PrefsRef().sIndicatorTabPrefs[5][0], "False");
         EXPECT_EQ(PrefsRef().sIndicatorTabPrefs[0][0], "True");
       }},
      {"no default selected keeps the classification opened with", [](PropertiesChoices& c) { c.defaultOption = -1; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().sIndicatorOpenWith, "3"); }},
      {"the selected default", [](PropertiesChoices& c) { c.defaultOption = 6; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().sIndicatorOpenWith, "6"); }},
      {"unit and subgroup rows", [](PropertiesChoices& c) { c.unitSubpop = true; },
       [](const AppState&) { EXPECT_EQ(PrefsRef().lIndicatorSelectBy, 1); }},
  };
  for (const StoreCase& t : cases) {
    SCOPED_TRACE(t.name);
    Before();
    AppState& a = App();
    // The choices start as a reading of the preferences in force, as when the dialog opens, so
    // controls the case does not edit store back what was already there.
    PropertiesChoices c = ChoicesFromPreferences(a);
    t.edit(c);
    StoreTheSettings(c, a);
    t.check(a);
  }
}

// With no language and no font in force, and none chosen, the product's English and the default
// font are stored: the English code in the brackets the language files carry.
TEST(StoreTheSettings, EmptyLanguageAndFontFallBackOnEnglishAndTheDefaultFont) {
  Before();
  AppState& a = App();
  // The preference itself has to be emptied as well as the choice: with French in force a cleared
  // choice would keep French, and the fallback would not be reached.
  a.sLanguageCode.clear();
  // A single blank counts as no font in force.
  PrefsRef().sFontName = " ";
  PropertiesChoices c = ChoicesFromPreferences(a);
  // Cleared after the reading above, so that the outcome does not depend on what that reading put
  // into the two controls.
  c.language.clear();
  c.fontName.clear();
  StoreTheSettings(c, a);
  EXPECT_EQ(a.sLanguageCode, "English [en]");
  EXPECT_EQ(PrefsRef().sFontName, "Arial");
}

// Opening and committing at once changes nothing.
TEST(StoreTheSettings, TheDialogsOwnReadingStoresThePreferencesUnchanged) {
  Before();
  AppState& a = App();
  // Real copies, not references: a is the live state that the store writes to, and a reference
  // would compare it with itself.
  const AppState before = a;
  const UserPreferences beforeUserPreferences = PrefsRef();
  // The reading is complete before the store begins, since an argument is evaluated before the
  // call.
  StoreTheSettings(ChoicesFromPreferences(a), a);
  EXPECT_EQ(a.sLanguageCode, before.sLanguageCode);
  EXPECT_EQ(PrefsRef().sFontName, beforeUserPreferences.sFontName);
  EXPECT_EQ(PrefsRef().iFontSize, beforeUserPreferences.iFontSize);
  EXPECT_EQ(PrefsRef().iFontStyle, beforeUserPreferences.iFontStyle);
  EXPECT_EQ(PrefsRef().sSoundFile, beforeUserPreferences.sSoundFile);
  EXPECT_EQ(PrefsRef().sIndicatorOpenWith, beforeUserPreferences.sIndicatorOpenWith);
  EXPECT_EQ(PrefsRef().lDataExistsMode, beforeUserPreferences.lDataExistsMode);
  // Shown and checked must come back as exactly the "True" that Before put in, in the same
  // spelling.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(PrefsRef().sIndicatorTabPrefs[i][0], "True");
}

TEST(DataExistsFilterFor, ModesAndOthers) {
  // The second argument is the filter to fall back on. Modes 0, 1 and 2 ignore it, so "x" never
  // appears in their results.
  EXPECT_EQ(DataExistsFilterFor(0, "x"), "DataExists <> 0 ");
  EXPECT_EQ(DataExistsFilterFor(1, "x"), "");
  // The trailing space belongs to the filter text, so the comparison fails without it.
  EXPECT_EQ(DataExistsFilterFor(2, "x"), "DataExists = 0 ");
  // A mode outside 0 to 2 hands the given filter back unchanged, including its trailing space.
  EXPECT_EQ(DataExistsFilterFor(7, "kept "), "kept ");
}
