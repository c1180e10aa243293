// Pref.ini reader and writer.
#include "core/Preferences.h"

#include <array>

#include "core/ErrorReport.h"
#include "core/SettingsFile.h"
#include "core/State.h"
#include "core/VbConvert.h"
#include "core/modCrypt.h"
#include "platform/fs/Fs.h"
#include "platform/ini/Ini.h"

namespace qv {

namespace {

const QString kSection = QStringLiteral("USER PREFERENCES");
// The position here is the row in sIndicatorTabPrefs for both reading and writing, so the order
// must stay; row 1, the goals tab, is also used by number below.
const std::array<const char*, 7> kTabKeys = {"INDICATOR_SECTOR", "INDICATOR_GOALS",   "INDICATOR_CF",
                                             "INDICATOR_THEMES", "INDICATOR_SOURCES", "INDICATOR_INSTITUTIONS",
                                             "INDICATOR_RIGHTS"};

QString PrefPath() { return fs::ResolvePath(App().sCachePath + QStringLiteral("/Pref.ini")); }

// Reads single values of the preferences section; the type of the target field picks the
// conversion. It holds the profile by reference, so the profile must outlive it.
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
  template <typename T>
  void Convert(const char* key, const std::optional<T>& v, T& out) const {
    // Text that does not convert leaves the field with its earlier value. The report names the key
    // and the text found, and reading goes on with the next key.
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

// Fills the preference fields of the application state. The application path and the sound and
// gallery folder names must be set before this runs, because the fallbacks below are built from
// them.
void ReadPrefINIFile() {
  AppState& a = App();
  if (a.sCachePath.isEmpty()) return;
  const QString path = PrefPath();
  SettingsFile file = LoadSettingsFile(path, QStringLiteral("ReadPrefINIFile"));
  // A missing file leaves every field as it was, including those set below without being read.
  if (file.state == SettingsFileState::Missing) return;
  if (file.state == SettingsFileState::Damaged) {
    // The product's own defaults stand in for the damaged file until the next write replaces it.
    const SettingsFile tmpl =
        LoadSettingsFile(a.sAppPath + QStringLiteral("/Bin/Template/Pref.ini"), QStringLiteral("ReadPrefINIFile"));
    // Only the profile is replaced. The state stays Damaged, so the conversion at the end does not
    // touch the damaged file. If the template is unusable too, the profile from the first load is
    // used.
    if (tmpl.state == SettingsFileState::Plain || tmpl.state == SettingsFileState::Scrambled)
      file.profile = tmpl.profile;
  }
  const Reader r(file.profile);

  r.Read("COLLAPSE TREE SELECTIONS", a.sCollapseTreeSelections);
  r.Read("SHOW AUTO SELECT FORM", a.bShowAutoSelectForm);
  r.Read("VIEW GRID LINES", a.bViewGridLines);
  r.Read("SYS NUM FORMAT", a.iSysNumFormat);
  r.Read("SHOW FOOTNOTES", a.bShowFootnotes);
  r.Read("SHOW GLOBAL COLOR", a.bShowGlobalColor);
  r.Read("DEFAULT LANGUAGE", a.sDefaultLanguage);
  r.Read("LANGUAGE", a.sLanguageCode);
  a.bUseCustomControls = true;

  r.Read("PRODUCT FONT", a.sFontName);
  r.Read("PRODUCT FONT_SIZE", a.iFontSize);
  r.Read("PRODUCT FONT_STYLE", a.iFontStyle);
  r.Read("RIGHT TO LEFT", a.bRightToLeft);
  r.ReadPath("SOUND FILE", a.sSoundFile);
  // "DEFAULT" in any case stands for the product's own sound and is replaced by its full path. The
  // next write then stores that path instead of the word.
  if (a.sSoundFile.toUpper() == QLatin1String("DEFAULT"))
    a.sSoundFile = a.sAppPath + QLatin1Char('/') + a.sSoundFolder + QLatin1Char('/') + a.sAppSoundFile;
  r.Read("MUTE", a.bMute);

  // Column 0 takes the value as plain text and column 1 the key it came from, which
  // WritePrefINIFile uses to put it back.
  for (std::size_t i = 0; i < kTabKeys.size(); ++i) {
    a.sIndicatorTabPrefs[i][0] = r.Text(kTabKeys[i]);
    a.sIndicatorTabPrefs[i][1] = QLatin1String(kTabKeys[i]);
  }
  r.Read("INDICATOR_OPEN_WITH", a.sIndicatorOpenWith);
  // With no opening tab stored, "1" is chosen if the goals tab is switched on. A goals value that
  // does not convert counts as off here and is not reported.
  if (a.sIndicatorOpenWith.trimmed().isEmpty() && ToVbBool(a.sIndicatorTabPrefs[1][0]).value_or(false))
    a.sIndicatorOpenWith = QStringLiteral("1");

  r.Read("INDICATOR_SELECT_BY", a.lIndicatorSelectBy);
  r.Read("DATA_EXISTS", a.lDataExistsMode);
  // Yes/No columns may hold 1 or -1 for yes, so the filter tests against 0.
  switch (a.lDataExistsMode) {
    case 0: a.sDataExistsFilter = QStringLiteral("DataExists <> 0 "); break;
    case 1: a.sDataExistsFilter.clear(); break;
    case 2: a.sDataExistsFilter = QStringLiteral("DataExists = 0 "); break;
    // Any other number leaves the filter text as it was.
    default: break;
  }
  a.lAreaLevelMode = 2;
  // The top bit is set, so the signed 32-bit field holds -2147483630.
  a.lButtonTextColor = static_cast<std::int32_t>(0x80000012u);  // the system colour of button text

  r.Read("GLOBAL COLOR", a.lGlobalColor);

  r.ReadPath("GALLARY_CUSTOM_FOLDER", a.sGalleryCustomFolder);
  // A blank entry or a folder that no longer exists falls back to the Presentations folder of the
  // product's gallery.
  if (a.sGalleryCustomFolder.trimmed().isEmpty() || !fs::Exists(a.sGalleryCustomFolder))
    a.sGalleryCustomFolder = a.sAppPath + QLatin1Char('/') + a.sGalleryFolder + QStringLiteral("/Presentations");

  r.Read("SKIP THE SPLASH", a.bSkipSplash);

  r.ReadPath("LAST MDB FILE USED", a.sDatabasePath);
  // A remembered database that is gone is forgotten, so later code sees an empty path instead of a
  // dead one.
  if (!a.sDatabasePath.trimmed().isEmpty() && !fs::FileExists(a.sDatabasePath)) a.sDatabasePath.clear();

  // Done last, after the values have been taken from the loaded profile. Only a plain file is
  // converted; a scrambled one already has its stored form.
  if (file.state == SettingsFileState::Plain) EncryptDecryptFile(path, QStringLiteral("E"));
}

Error WritePrefINIFile() {
  const AppState& a = App();
  // Reports the failure and also hands the same error back, so the caller can react to it.
  auto fail = [](const QString& text) {
    const Error error(kErrPathFileAccess, text);
    ReportError(error, QStringLiteral("WritePrefINIFile"));
    return error;
  };
  if (a.sCachePath.isEmpty())
    return fail(QStringLiteral("The cache folder is not set up; the preferences are not saved."));
  const QString path = PrefPath();
  // Starting from the existing profile keeps entries that are not set below. A missing or damaged
  // file gives a new profile instead.
  const SettingsFile file = LoadSettingsFile(path, QStringLiteral("WritePrefINIFile"));
  ini::Profile p = (file.state == SettingsFileState::Plain || file.state == SettingsFileState::Scrambled)
                       ? file.profile
                       : NewSettingsProfile();

  // This changes the profile in memory only; the file is written by the single StoreSettingsFile
  // call at the end.
  auto put = [&p](const QString& key, const QString& value) { p.SetValue(kSection, key, value); };
  auto num = [](std::int32_t n) { return QString::number(n); };
  put(QStringLiteral("COLLAPSE TREE SELECTIONS"), a.sCollapseTreeSelections);
  put(QStringLiteral("SHOW AUTO SELECT FORM"), VbBoolText(a.bShowAutoSelectForm));
  put(QStringLiteral("VIEW GRID LINES"), VbBoolText(a.bViewGridLines));
  put(QStringLiteral("SYS NUM FORMAT"), VbBoolText(a.iSysNumFormat));
  put(QStringLiteral("SHOW FOOTNOTES"), VbBoolText(a.bShowFootnotes));
  put(QStringLiteral("SHOW GLOBAL COLOR"), VbBoolText(a.bShowGlobalColor));
  put(QStringLiteral("GLOBAL COLOR"), num(a.lGlobalColor));
  put(QStringLiteral("DEFAULT LANGUAGE"), QStringLiteral("[en]"));
  put(QStringLiteral("LANGUAGE"), a.sLanguageCode);
  put(QStringLiteral("PRODUCT FONT"), a.sFontName);
  put(QStringLiteral("PRODUCT FONT_SIZE"), num(a.iFontSize));
  put(QStringLiteral("PRODUCT FONT_STYLE"), num(a.iFontStyle));
  put(QStringLiteral("RIGHT TO LEFT"), VbBoolText(a.bRightToLeft));
  put(QStringLiteral("SOUND FILE"), a.sSoundFile);
  put(QStringLiteral("MUTE"), VbBoolText(a.bMute));
  for (std::size_t i = 0; i < kTabKeys.size(); ++i) {
    // The key is empty when no preferences have been read, for instance on a run without Pref.ini;
    // the fixed key of the same row is used then.
    const QString& held = a.sIndicatorTabPrefs[i][1];
    const QString key = held.isEmpty() ? QLatin1String(kTabKeys[i]) : held;
    // Written as chosen, sector included: a sector tab switched off stays off at the next run.
    put(key, a.sIndicatorTabPrefs[i][0]);
  }
  put(QStringLiteral("INDICATOR_OPEN_WITH"), a.sIndicatorOpenWith);
  put(QStringLiteral("INDICATOR_SELECT_BY"), num(a.lIndicatorSelectBy));
  put(QStringLiteral("DATA_EXISTS"), num(a.lDataExistsMode));
  put(QStringLiteral("GALLARY_CUSTOM_FOLDER"), a.sGalleryCustomFolder);
  put(QStringLiteral("SKIP THE SPLASH"), VbBoolText(a.bSkipSplash));
  put(QStringLiteral("LAST MDB FILE USED"), a.sDatabasePath);

  // The reason from the store is put into the text, while the error code becomes the path and file
  // access code set in `fail`.
  if (const Error e = StoreSettingsFile(path, p); !e.ok())
    return fail(QStringLiteral("%1 cannot be written: %2").arg(path, e.description));
  return {};
}

}  // namespace qv
