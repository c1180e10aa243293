// The dialog's choices in and out of the preferences.
#include "preferences/PreferenceStore.h"

#include "core/State.h"
#include "preferences/PreferencesSettings.h"

namespace qv {

namespace {
// Accepts "True" or " true " but not "1" or "-1", which count as false here.
bool IsTrue(const QString& text) { return text.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0; }
}  // namespace

PropertiesChoices ChoicesFromPreferences(const AppState& a) {
  PropertiesChoices c;
  c.collapseTreeSelections = PrefsRef().sCollapseTreeSelections.toUpper() == QLatin1String("TRUE");
  c.autoSelectFilter = PrefsRef().bShowAutoSelectForm;
  c.viewGridLines = PrefsRef().bViewGridLines;
  c.sysNumFormat = PrefsRef().iSysNumFormat;
  c.footnotes = PrefsRef().bShowFootnotes;
  c.showGlobalColor = PrefsRef().bShowGlobalColor;
  c.globalColor = PrefsRef().lGlobalColor;
  // A mode outside 0 to 2 becomes -1, nothing selected. StoreTheSettings skips -1, so an unknown
  // mode survives opening and committing the dialog; the font style below works the same way.
  c.contentOption = PrefsRef().lDataExistsMode >= 0 && PrefsRef().lDataExistsMode <= 2
                        ? static_cast<int>(PrefsRef().lDataExistsMode)
                        : -1;
  c.language = a.sLanguageCode;
  c.fontName = PrefsRef().sFontName;
  c.fontSize = QString::number(PrefsRef().iFontSize);
  c.fontStyle = PrefsRef().iFontStyle >= 0 && PrefsRef().iFontStyle <= 3 ? PrefsRef().iFontStyle : -1;
  // Only the part after the last "/" is kept: "C:/App/Sounds/ding.wav" gives "ding.wav".
  // StoreTheSettings puts the folder back in front.
  c.sound = PrefsRef().sSoundFile.section(QLatin1Char('/'), -1);
  c.mute = PrefsRef().bMute;
  // A blank text converts to 0, which is also the first tab, so the loop tests for blank
  // separately before it takes a match.
  const int openWith = PrefsRef().sIndicatorOpenWith.trimmed().toInt();
  for (int i = 0; i < 7; ++i) {
    c.tabShown[i] = IsTrue(PreferencesSettingsRef().sIndicatorTabs[i][0]);
    c.tabChecked[i] = c.tabShown[i] && IsTrue(PrefsRef().sIndicatorTabPrefs[i][0]);
    // A default that points to a tab not offered leaves defaultOption at -1, and the stored number
    // is then kept on commit.
    if (c.tabShown[i] && openWith == i && !PrefsRef().sIndicatorOpenWith.trimmed().isEmpty()) c.defaultOption = i;
  }
  c.unitSubpop = PrefsRef().lIndicatorSelectBy != 0;
  return c;
}

// The stored values are tested, not the choices, so StoreTheSettings has to run first for new
// choices to be covered. A line break would split an entry in two when the file is read again.
QString UnwritablePreference(const AppState& a) {
  const UserPreferences& p = PrefsRef();
  for (const QString* name : {&a.sLanguageCode, &p.sFontName, &p.sSoundFile})
    if (name->contains(QLatin1Char('\n')) || name->contains(QLatin1Char('\r'))) return *name;
  return QString();
}

// The upper limit is the largest 16-bit value: 32768 is refused, where the cast would turn it into
// -32768. " 12 " gives 12, "10.5" is refused, and *size is left alone on refusal.
bool ParseFontSize(const QString& text, std::int16_t* size) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < 1 || n > 32767) return false;
  *size = static_cast<std::int16_t>(n);
  return true;
}

// StoreTheSettings sets lDataExistsMode without touching sDataExistsFilter, so this result has to
// be assigned separately.
QString DataExistsFilterFor(std::int32_t mode, const QString& current) {
  // Yes/No columns may hold 1 or -1 for yes, so the filter tests against 0.
  switch (mode) {
    case 0: return QStringLiteral("DataExists <> 0 ");
    case 1: return QString();
    case 2: return QStringLiteral("DataExists = 0 ");
    default: return current;
  }
}

// Changes memory only; WritePrefINIFile saves it. The fallbacks for language and font come last
// because they must see the values after the choices were applied.
void StoreTheSettings(const PropertiesChoices& c, AppState& a) {
  PrefsRef().sCollapseTreeSelections = c.collapseTreeSelections ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  PrefsRef().bShowAutoSelectForm = c.autoSelectFilter;
  PrefsRef().bViewGridLines = c.viewGridLines;
  PrefsRef().iSysNumFormat = c.sysNumFormat;
  PrefsRef().bShowFootnotes = c.footnotes;
  PrefsRef().bShowGlobalColor = c.showGlobalColor;
  PrefsRef().lGlobalColor = c.globalColor;
  if (!c.language.trimmed().isEmpty()) a.sLanguageCode = c.language;
  if (!c.fontName.trimmed().isEmpty()) PrefsRef().sFontName = c.fontName;
  // A size that is no whole number keeps the size in force.
  if (!c.fontSize.trimmed().isEmpty()) ParseFontSize(c.fontSize, &PrefsRef().iFontSize);
  if (c.fontStyle >= 0 && c.fontStyle <= 3) PrefsRef().iFontStyle = static_cast<std::int16_t>(c.fontStyle);
  if (!c.sound.trimmed().isEmpty())
    PrefsRef().sSoundFile =
        a.sAppPath + QLatin1Char('/') + PreferencesSettingsRef().sSoundFolder + QLatin1Char('/') + c.sound;
  PrefsRef().bMute = c.mute;
  // A tab that is not offered is stored as "False" whatever its box holds.
  for (int i = 0; i < 7; ++i)
    PrefsRef().sIndicatorTabPrefs[i][0] =
        c.tabShown[i] && c.tabChecked[i] ? QStringLiteral("True") : QStringLiteral("False");
  if (c.defaultOption >= 0 && c.defaultOption <= 6) PrefsRef().sIndicatorOpenWith = QString::number(c.defaultOption);
  PrefsRef().lIndicatorSelectBy = c.unitSubpop ? 1 : 0;
  if (c.contentOption >= 0 && c.contentOption <= 2) PrefsRef().lDataExistsMode = c.contentOption;
  // An empty language falls back on the product's English, whose code the language files carry
  // in brackets.
  if (a.sLanguageCode.trimmed().isEmpty())
    a.sLanguageCode = PreferencesSettingsRef().sEnglishColumn.trimmed().isEmpty()
                          ? QStringLiteral("English [en]")
                          : PreferencesSettingsRef().sEnglishColumn;
  if (PrefsRef().sFontName.trimmed().isEmpty()) PrefsRef().sFontName = PreferencesSettingsRef().sDefaultFont;
}

}  // namespace qv
