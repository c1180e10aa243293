// What the preferences dialog commits: the state of its controls, and how that state becomes
// the preference values of the process-wide state.
//
// The dialog reads its controls into one PropertiesChoices and StoreTheSettings copies it into
// the preferences; nothing else of the dialog writes a preference. A cleared text field keeps
// the preference it would set, and a choice with nothing selected keeps its preference too.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace qv {

struct AppState;

// The controls of the preferences dialog, as the user left them.
struct PropertiesChoices {
  // View page.
  bool collapseTreeSelections = false;
  bool autoSelectFilter = false;
  bool viewGridLines = false;
  bool sysNumFormat = false;
  bool footnotes = false;
  bool showGlobalColor = false;
  std::int32_t globalColor = 0;  // the colour the swatch shows, as the preference stores it
  int contentOption = -1;        // 0 with data, 1 all, 2 without data; -1 none selected
  // Language page.
  QString language;    // text of the language list
  QString fontName;    // text of the font list
  QString fontSize;    // text of the size box
  int fontStyle = -1;  // selected style position (0 regular .. 3 bold italic); -1 none
  // Sound page.
  QString sound;  // file name of the sound list, without folder
  bool mute = false;
  // Indicator page: per classification whether its box is shown and checked, the selected
  // default (-1 none), and whether indicator-unit-subgroup rows are listed.
  std::array<bool, 7> tabShown{};
  std::array<bool, 7> tabChecked{};
  int defaultOption = -1;
  bool unitSubpop = false;
};

// The preferences as the dialog shows them when it opens: the inverse of StoreTheSettings for
// the values a control holds whole (the lists' selections are the dialog's business).
PropertiesChoices ChoicesFromPreferences(const AppState& a);

// Copies the choices into the preference members of `a`.
void StoreTheSettings(const PropertiesChoices& c, AppState& a);

// The condition the lists add to their queries for a data-content mode; any other mode keeps
// `current`.
QString DataExistsFilterFor(std::int32_t mode, const QString& current);

// The first of the names the dialog stores (language, font, sound file) that cannot be one line
// of the preferences file, since it holds a line break; empty when every one can.
QString UnwritablePreference(const AppState& a);

// A typed font size: a whole number from 1 to 32767, else nothing.
bool ParseFontSize(const QString& text, std::int16_t* size);

}  // namespace qv
