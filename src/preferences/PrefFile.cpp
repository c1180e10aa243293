// Pref.ini reader and writer.
#include "preferences/PrefFile.h"

#include <array>

#include "core/ErrorReport.h"
#include "core/SettingsFile.h"
#include "core/State.h"
#include "core/VbConvert.h"
#include "core/modCrypt.h"
#include "platform/fs/Fs.h"
#include "platform/ini/Ini.h"
#include "preferences/PreferencesSettings.h"

namespace qv {

namespace {

const QString kSection = QStringLiteral("USER PREFERENCES");
// The position in this list is the row in sIndicatorTabPrefs and the number kept in
// INDICATOR_OPEN_WITH, so reordering it would change the meaning of stored preferences.
const std::array<const char*, 7> kTabKeys = {"INDICATOR_SECTOR", "INDICATOR_GOALS",   "INDICATOR_CF",
                                             "INDICATOR_THEMES", "INDICATOR_SOURCES", "INDICATOR_INSTITUTIONS",
                                             "INDICATOR_RIGHTS"};

// An empty sCachePath would give "/Pref.ini", outside the user's folder, so both callers test for
// it first.
QString PrefPath() { return fs::ResolvePath(App().sCachePath + QStringLiteral("/Pref.ini")); }

// The type of the member passed to Read picks the conversion, so a setting's format follows from
// its declaration. The profile is held by reference and must outlive the reader.
class Reader {
 public:
  explicit Reader(const ini::Profile& p) : p_(p) {}
  QString Text(const char* key) const { return ini::ReadINI(p_, kSection, QLatin1String(key)); }
  void Read(const char* key, QString& out) const { out = Text(key); }
  void Read(const char* key, bool& out) const { Convert(key, ToVbBool(Text(key)), out); }
  void Read(const char* key, std::int16_t& out) const { Convert(key, ToVbInteger(Text(key)), out); }
  void Read(const char* key, std::int32_t& out) const { Convert(key, ToVbLong(Text(key)), out); }
  // A path setting: stored with "/" separators, and read whole: paths here may be longer than
  // a profile value, and one cut short would name another file or none.
  void ReadPath(const char* key, QString& out) const {
    out = fs::NormalizePath(p_.Value(kSection, QLatin1String(key)));
  }

 private:
  // A text that the conversion refuses is reported with its key, and the member keeps the value it
  // had, so one bad entry does not stop the settings after it from being read.
  template <typename T>
  void Convert(const char* key, const std::optional<T>& v, T& out) const {
    if (v) {
      out = *v;
      return;
    }
    ReportError(kErrTypeMismatch, QStringLiteral("Type mismatch: %1 = \"%2\"").arg(QLatin1String(key), Text(key)),
                QStringLiteral("ReadPrefINIFile"));
  }
  const ini::Profile& p_;
};

}  // namespace

// The application folder and the product settings must be loaded before this call, since the
// fallbacks for the sound and the gallery are built from them. Values are assigned one by one to
// the live state, and some later lines test what earlier ones read.
void ReadPrefINIFile() {
  AppState& a = App();
  if (a.sCachePath.isEmpty()) return;
  const QString path = PrefPath();
  SettingsFile file = LoadSettingsFile(path, QStringLiteral("ReadPrefINIFile"));
  // Returning here also skips the values set without the file further down, such as lAreaLevelMode
  // and the button text colour.
  if (file.state == SettingsFileState::Missing) return;
  if (file.state == SettingsFileState::Damaged) {
    // The product's own defaults stand in for the damaged file until the next write replaces it.
    const SettingsFile tmpl =
        LoadSettingsFile(a.sAppPath + QStringLiteral("/Bin/Template/Pref.ini"), QStringLiteral("ReadPrefINIFile"));
    // Only the profile is taken over. file.state stays Damaged, so the scrambling at the end is
    // skipped and the damaged file is not touched by it.
    if (tmpl.state == SettingsFileState::Plain || tmpl.state == SettingsFileState::Scrambled)
      file.profile = tmpl.profile;
  }
  const Reader r(file.profile);

  r.Read("COLLAPSE TREE SELECTIONS", PrefsRef().sCollapseTreeSelections);
  r.Read("SHOW AUTO SELECT FORM", PrefsRef().bShowAutoSelectForm);
  r.Read("VIEW GRID LINES", PrefsRef().bViewGridLines);
  r.Read("SYS NUM FORMAT", PrefsRef().iSysNumFormat);
  r.Read("SHOW FOOTNOTES", PrefsRef().bShowFootnotes);
  r.Read("SHOW GLOBAL COLOR", PrefsRef().bShowGlobalColor);
  r.Read("DEFAULT LANGUAGE", PrefsRef().sDefaultLanguage);
  r.Read("LANGUAGE", a.sLanguageCode);
  a.bUseCustomControls = true;

  r.Read("PRODUCT FONT", PrefsRef().sFontName);
  r.Read("PRODUCT FONT_SIZE", PrefsRef().iFontSize);
  r.Read("PRODUCT FONT_STYLE", PrefsRef().iFontStyle);
  r.Read("RIGHT TO LEFT", PrefsRef().bRightToLeft);
  r.ReadPath("SOUND FILE", PrefsRef().sSoundFile);
  // The word is matched in any case and replaced by a full path. WritePrefINIFile stores the
  // member as it stands, so after the next write the file holds that path and no longer the word.
  if (PrefsRef().sSoundFile.toUpper() == QLatin1String("DEFAULT"))
    PrefsRef().sSoundFile = a.sAppPath + QLatin1Char('/') + PreferencesSettingsRef().sSoundFolder + QLatin1Char('/') +
                            PreferencesSettingsRef().sAppSoundFile;
  r.Read("MUTE", PrefsRef().bMute);

  // Column 0 keeps the text unconverted and column 1 the key it came from, which WritePrefINIFile
  // uses to write the row back.
  for (std::size_t i = 0; i < kTabKeys.size(); ++i) {
    PrefsRef().sIndicatorTabPrefs[i][0] = r.Text(kTabKeys[i]);
    PrefsRef().sIndicatorTabPrefs[i][1] = QLatin1String(kTabKeys[i]);
  }
  r.Read("INDICATOR_OPEN_WITH", PrefsRef().sIndicatorOpenWith);
  // Row 1 is INDICATOR_GOALS: with no tab chosen to open with and the goals switched on, the goals
  // open first. A text that is no boolean counts as switched off.
  if (PrefsRef().sIndicatorOpenWith.trimmed().isEmpty() &&
      ToVbBool(PrefsRef().sIndicatorTabPrefs[1][0]).value_or(false))
    PrefsRef().sIndicatorOpenWith = QStringLiteral("1");

  r.Read("INDICATOR_SELECT_BY", PrefsRef().lIndicatorSelectBy);
  // The mode has to be read before the filter is derived from it. A mode outside 0 to 2, say 5,
  // leaves the filter as it was.
  r.Read("DATA_EXISTS", PrefsRef().lDataExistsMode);
  // Yes/No columns may hold 1 or -1 for yes, so the filter tests against 0.
  switch (PrefsRef().lDataExistsMode) {
    case 0: PrefsRef().sDataExistsFilter = QStringLiteral("DataExists <> 0 "); break;
    case 1: PrefsRef().sDataExistsFilter.clear(); break;
    case 2: PrefsRef().sDataExistsFilter = QStringLiteral("DataExists = 0 "); break;
    default: break;
  }
  PrefsRef().lAreaLevelMode = 2;
  // The value lies above the largest signed 32-bit number, hence the cast; it is held as
  // -2147483630.
  PrefsRef().lButtonTextColor = static_cast<std::int32_t>(0x80000012u);  // the system colour of button text

  r.Read("GLOBAL COLOR", PrefsRef().lGlobalColor);

  r.ReadPath("GALLARY_CUSTOM_FOLDER", PrefsRef().sGalleryCustomFolder);
  // A folder that has since been removed or renamed is treated like an empty setting, and the
  // fallback is what the next write stores.
  if (PrefsRef().sGalleryCustomFolder.trimmed().isEmpty() || !fs::Exists(PrefsRef().sGalleryCustomFolder))
    PrefsRef().sGalleryCustomFolder =
        a.sAppPath + QLatin1Char('/') + PreferencesSettingsRef().sGalleryFolder + QStringLiteral("/Presentations");

  r.Read("SKIP THE SPLASH", PrefsRef().bSkipSplash);

  r.ReadPath("LAST MDB FILE USED", a.sDatabasePath);
  // A database that was moved or deleted is forgotten, so code that tests sDatabasePath for text
  // does not go on to open a missing file.
  if (!a.sDatabasePath.trimmed().isEmpty() && !fs::FileExists(a.sDatabasePath)) a.sDatabasePath.clear();

  // Only a plain file is scrambled; one that was already scrambled must not go through this again.
  // The values come from the profile in memory, so changing the file here does not affect them.
  if (file.state == SettingsFileState::Plain) EncryptDecryptFile(path, QStringLiteral("E"));
}

// The existing file is loaded first so that keys not set below survive. All changes are made to
// the profile in memory, and the file is written once, by StoreSettingsFile at the end.
Error WritePrefINIFile() {
  const AppState& a = App();
  auto fail = [](const QString& text) { return Error(kErrPathFileAccess, text, QStringLiteral("WritePrefINIFile")); };
  if (a.sCachePath.isEmpty())
    return fail(QStringLiteral("The cache folder is not set up; the preferences are not saved."));
  const QString path = PrefPath();
  const SettingsFile file = LoadSettingsFile(path, QStringLiteral("WritePrefINIFile"));
  // A missing or damaged file has no keys worth keeping, so writing starts from a new profile.
  ini::Profile p = (file.state == SettingsFileState::Plain || file.state == SettingsFileState::Scrambled)
                       ? file.profile
                       : NewSettingsProfile();

  auto put = [&p](const QString& key, const QString& value) { p.SetValue(kSection, key, value); };
  auto num = [](std::int32_t n) { return QString::number(n); };
  put(QStringLiteral("COLLAPSE TREE SELECTIONS"), PrefsRef().sCollapseTreeSelections);
  put(QStringLiteral("SHOW AUTO SELECT FORM"), VbBoolText(PrefsRef().bShowAutoSelectForm));
  put(QStringLiteral("VIEW GRID LINES"), VbBoolText(PrefsRef().bViewGridLines));
  put(QStringLiteral("SYS NUM FORMAT"), VbBoolText(PrefsRef().iSysNumFormat));
  put(QStringLiteral("SHOW FOOTNOTES"), VbBoolText(PrefsRef().bShowFootnotes));
  put(QStringLiteral("SHOW GLOBAL COLOR"), VbBoolText(PrefsRef().bShowGlobalColor));
  put(QStringLiteral("GLOBAL COLOR"), num(PrefsRef().lGlobalColor));
  put(QStringLiteral("DEFAULT LANGUAGE"), QStringLiteral("[en]"));
  put(QStringLiteral("LANGUAGE"), a.sLanguageCode);
  put(QStringLiteral("PRODUCT FONT"), PrefsRef().sFontName);
  put(QStringLiteral("PRODUCT FONT_SIZE"), num(PrefsRef().iFontSize));
  put(QStringLiteral("PRODUCT FONT_STYLE"), num(PrefsRef().iFontStyle));
  put(QStringLiteral("RIGHT TO LEFT"), VbBoolText(PrefsRef().bRightToLeft));
  put(QStringLiteral("SOUND FILE"), PrefsRef().sSoundFile);
  put(QStringLiteral("MUTE"), VbBoolText(PrefsRef().bMute));
  for (std::size_t i = 0; i < kTabKeys.size(); ++i) {
    // Column 1 is filled by ReadPrefINIFile, which returns early when there is no file. On such a
    // first run the key comes from kTabKeys, without which all seven rows would be written under
    // an empty key.
    const QString& held = PrefsRef().sIndicatorTabPrefs[i][1];
    const QString key = held.isEmpty() ? QLatin1String(kTabKeys[i]) : held;
    // Written as chosen, sector included: a sector tab switched off stays off at the next run.
    put(key, PrefsRef().sIndicatorTabPrefs[i][0]);
  }
  put(QStringLiteral("INDICATOR_OPEN_WITH"), PrefsRef().sIndicatorOpenWith);
  put(QStringLiteral("INDICATOR_SELECT_BY"), num(PrefsRef().lIndicatorSelectBy));
  put(QStringLiteral("DATA_EXISTS"), num(PrefsRef().lDataExistsMode));
  put(QStringLiteral("GALLARY_CUSTOM_FOLDER"), PrefsRef().sGalleryCustomFolder);
  put(QStringLiteral("SKIP THE SPLASH"), VbBoolText(PrefsRef().bSkipSplash));
  put(QStringLiteral("LAST MDB FILE USED"), a.sDatabasePath);

  // The cause is kept in the text, while the error code becomes the path and file access one that
  // callers expect.
  if (const Error e = StoreSettingsFile(path, p); !e.ok())
    return fail(QStringLiteral("%1 cannot be written: %2").arg(path, e.description));
  return {};
}

}  // namespace qv
