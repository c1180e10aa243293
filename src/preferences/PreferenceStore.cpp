// The dialog's choices in and out of the preferences.
#include "preferences/PreferenceStore.h"

#include "core/State.h"

namespace qv {

namespace {
bool IsTrue(const QString& text) { return text.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0; }
}  // namespace

PropertiesChoices ChoicesFromPreferences(const AppState& a) {
  PropertiesChoices c;
  c.collapseTreeSelections = a.sCollapseTreeSelections.toUpper() == QLatin1String("TRUE");
  c.autoSelectFilter = a.bShowAutoSelectForm;
  c.viewGridLines = a.bViewGridLines;
  c.sysNumFormat = a.iSysNumFormat;
  c.footnotes = a.bShowFootnotes;
  c.showGlobalColor = a.bShowGlobalColor;
  c.globalColor = a.lGlobalColor;
  c.contentOption = a.lDataExistsMode >= 0 && a.lDataExistsMode <= 2 ? static_cast<int>(a.lDataExistsMode) : -1;
  c.language = a.sLanguageCode;
  c.fontName = a.sFontName;
  c.fontSize = QString::number(a.iFontSize);
  c.fontStyle = a.iFontStyle >= 0 && a.iFontStyle <= 3 ? a.iFontStyle : -1;
  c.sound = a.sSoundFile.section(QLatin1Char('/'), -1);
  c.mute = a.bMute;
  const int openWith = a.sIndicatorOpenWith.trimmed().toInt();
  for (int i = 0; i < 7; ++i) {
    c.tabShown[i] = IsTrue(a.sIndicatorTabs[i][0]);
    c.tabChecked[i] = c.tabShown[i] && IsTrue(a.sIndicatorTabPrefs[i][0]);
    if (c.tabShown[i] && openWith == i && !a.sIndicatorOpenWith.trimmed().isEmpty()) c.defaultOption = i;
  }
  c.unitSubpop = a.lIndicatorSelectBy != 0;
  return c;
}

QString UnwritablePreference(const AppState& a) {
  for (const QString* name : {&a.sLanguageCode, &a.sFontName, &a.sSoundFile})
    if (name->contains(QLatin1Char('\n')) || name->contains(QLatin1Char('\r'))) return *name;
  return QString();
}

bool ParseFontSize(const QString& text, std::int16_t* size) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < 1 || n > 32767) return false;
  *size = static_cast<std::int16_t>(n);
  return true;
}

QString DataExistsFilterFor(std::int32_t mode, const QString& current) {
  // Yes/No columns may hold 1 or -1 for yes, so the filter tests against 0.
  switch (mode) {
    case 0: return QStringLiteral("DataExists <> 0 ");
    case 1: return QString();
    case 2: return QStringLiteral("DataExists = 0 ");
    default: return current;
  }
}

void StoreTheSettings(const PropertiesChoices& c, AppState& a) {
  a.sCollapseTreeSelections = c.collapseTreeSelections ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  a.bShowAutoSelectForm = c.autoSelectFilter;
  a.bViewGridLines = c.viewGridLines;
  a.iSysNumFormat = c.sysNumFormat;
  a.bShowFootnotes = c.footnotes;
  a.bShowGlobalColor = c.showGlobalColor;
  a.lGlobalColor = c.globalColor;
  if (!c.language.trimmed().isEmpty()) a.sLanguageCode = c.language;
  if (!c.fontName.trimmed().isEmpty()) a.sFontName = c.fontName;
  // A size that is no whole number keeps the size in force.
  if (!c.fontSize.trimmed().isEmpty()) ParseFontSize(c.fontSize, &a.iFontSize);
  if (c.fontStyle >= 0 && c.fontStyle <= 3) a.iFontStyle = static_cast<std::int16_t>(c.fontStyle);
  if (!c.sound.trimmed().isEmpty())
    a.sSoundFile = a.sAppPath + QLatin1Char('/') + a.sSoundFolder + QLatin1Char('/') + c.sound;
  a.bMute = c.mute;
  for (int i = 0; i < 7; ++i)
    a.sIndicatorTabPrefs[i][0] = c.tabShown[i] && c.tabChecked[i] ? QStringLiteral("True") : QStringLiteral("False");
  if (c.defaultOption >= 0 && c.defaultOption <= 6) a.sIndicatorOpenWith = QString::number(c.defaultOption);
  a.lIndicatorSelectBy = c.unitSubpop ? 1 : 0;
  if (c.contentOption >= 0 && c.contentOption <= 2) a.lDataExistsMode = c.contentOption;
  // An empty language falls back on the product's English, whose code the language files carry
  // in brackets.
  if (a.sLanguageCode.trimmed().isEmpty())
    a.sLanguageCode = a.sEnglishColumn.trimmed().isEmpty() ? QStringLiteral("English [en]") : a.sEnglishColumn;
  if (a.sFontName.trimmed().isEmpty()) a.sFontName = a.sDefaultFont;
}

}  // namespace qv
