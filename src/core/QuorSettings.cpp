// QV.ini: the table of keys and the reader.
#include "core/QuorSettings.h"

#include <QFile>

#include "core/DatabasePassword.h"
#include "core/ErrorReport.h"
#include "core/FatalMessage.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "core/State.h"
#include "core/VbConvert.h"
#include "core/modCrypt.h"
#include "platform/fs/Fs.h"
#include "platform/ini/Ini.h"

namespace qv {

namespace {

const QString kProcedure = QStringLiteral("ReadQuorINIFile");

// The settings file as shipped, built into the program.
ini::Profile ShippedSettings() {
  // The ":/" path is a Qt resource, so it does not depend on the application folder. If it cannot
  // be opened, the result is an empty profile and no error is raised.
  QFile shipped(QStringLiteral(":/qv/defaults/QV.ini"));
  if (!shipped.open(QIODevice::ReadOnly)) return ini::Profile();
  return ini::Profile::FromBytes(shipped.readAll());
}

// Makes a table entry for a plain text setting. The entry keeps a pointer to the member and no
// object, so it can fill whichever ProductSettings it is given. Text is stored as it stands, empty
// text included, and the setting therefore never counts as failed.
SettingEntry T(const char* s, const char* k, QString ProductSettings::*m) {
  return {QString::fromLatin1(s), QString::fromLatin1(k), SettingKind::Text, [m](ProductSettings& a, const QString& v) {
            a.*m = v;
            return true;
          }};
}

// A folder or file name under the application folder: stored with "/" separators.
SettingEntry TP(const char* s, const char* k, QString ProductSettings::*m) {
  return {QString::fromLatin1(s), QString::fromLatin1(k), SettingKind::Text, [m](ProductSettings& a, const QString& v) {
            a.*m = fs::NormalizePath(v);
            return true;
          }};
}

// The databases' password goes to a store of its own, not into the settings every library reads.
SettingEntry Password(const char* s, const char* k) {
  // The settings object is ignored. The result must stay true: a false one would make ApplySetting
  // write the value, here the password, into its error report.
  return {QString::fromLatin1(s), QString::fromLatin1(k), SettingKind::Text, [](ProductSettings&, const QString& v) {
            SetDatabasePassword(v);
            return true;
          }};
}

// Makes an entry for a yes/no setting. Text that ToVbBool cannot convert leaves the field with its
// earlier value, and the false result makes ApplySetting report a type mismatch.
SettingEntry F(const char* s, const char* k, bool ProductSettings::*m) {
  return {QString::fromLatin1(s), QString::fromLatin1(k), SettingKind::Flag, [m](ProductSettings& a, const QString& v) {
            const auto b = ToVbBool(v);
            if (b) a.*m = *b;
            return b.has_value();
          }};
}

// A flag stored in one element of a small array.
SettingEntry FA(const char* s, const char* k, std::array<bool, 2> ProductSettings::*m, int i) {
  // `i` is the element of the two-element array and must be 0 or 1. As with F, a value that does
  // not convert leaves its element unchanged and is reported.
  return {QString::fromLatin1(s), QString::fromLatin1(k), SettingKind::Flag,
          [m, i](ProductSettings& a, const QString& v) {
            const auto b = ToVbBool(v);
            if (b) (a.*m)[i] = *b;
            return b.has_value();
          }};
}

// Makes an entry for a 16-bit number. The field changes only when the text converts; otherwise it
// keeps its value and the result is false.
SettingEntry N(const char* s, const char* k, std::int16_t ProductSettings::*m) {
  return {QString::fromLatin1(s), QString::fromLatin1(k), SettingKind::SmallNumber,
          [m](ProductSettings& a, const QString& v) {
            const auto n = ToVbInteger(v);
            if (n) a.*m = *n;
            return n.has_value();
          }};
}

// Makes an entry for a colour, kept as a list of texts without any check of the numbers:
// "255,128,0" becomes the three items "255", "128" and "0".
SettingEntry C(const char* s, const char* k, QStringList ProductSettings::*m) {
  return {QString::fromLatin1(s), QString::fromLatin1(k), SettingKind::Colour,
          [m](ProductSettings& a, const QString& v) {
            // Splitting an empty text would give a list with one empty item, so an empty value is
            // turned into an empty list by hand. Code that asks isEmpty() can then tell that no
            // colour is set.
            a.*m = v.isEmpty() ? QStringList() : v.split(QLatin1Char(','));
            return true;
          }};
}

// Makes an entry for one row of a two-column array; Rows lets it serve arrays of different
// lengths, such as the indicator tabs and the data tabs. `row` must be below Rows. "1|Goals"
// stores "1" and "Goals"; "1" alone changes only the first column; anything after a second "|" is
// dropped.
template <std::size_t Rows>
SettingEntry P(const char* s, const char* k, std::array<PairRow, Rows> ProductSettings::*m, int row) {
  return {QString::fromLatin1(s), QString::fromLatin1(k), SettingKind::Pair,
          [m, row](ProductSettings& a, const QString& v) {
            if (v.isEmpty()) return false;  // no part 0 to store
            const QStringList parts = v.split(QLatin1Char('|'));
            PairRow& r = (a.*m)[row];
            r[0] = parts[0];
            if (parts.size() > 1) r[1] = parts[1];
            return true;
          }};
}

// Lists every setting with its section, its key and the field that receives it. To add a setting,
// add one line with the helper that matches the field's type; reading and error reporting follow
// from the entry.
std::vector<SettingEntry> BuildTable() {
  using A = ProductSettings;
  const char* pr = "Product";
  const char* fl = "Folder Location";
  const char* av = "Application Variables";
  const char* cv = "COMMON APPLICATION VARIABLES";
  const char* ht = "HOME TAB";
  const char* it = "Indicator Tab";
  const char* dt = "Data Tab";
  // The product name and version must stay first, in this order, because ReadQuorINIFile applies
  // entries 0 and 1 by number ahead of the rest. The entries after them are simply applied from
  // top to bottom.
  return {
      T(pr, "PRODUCT NAME", &A::sProductName),
      T(pr, "PRODUCT VERSION", &A::sProductVersion),
      T(pr, "PRODUCT IMAGE", &A::sProductImage),
      T(pr, "Product Image Bottom", &A::sProductImageBottom),
      T(pr, "Product Image Bottom2", &A::sProductImageBottom2),
      F(pr, "Show Product Image Bottom2 Link", &A::bShowProductImageBottom2Link),
      T(pr, "Product Banner Image", &A::sProductBannerImage),
      F(pr, "Secure Database", &A::bSecureDatabase),
      Password(pr, "DATABASE PASSWORD"),

      TP(fl, "Data Folder", &A::sDataFolder),
      TP(fl, "Maps Image Folder", &A::sMapsImageFolder),
      TP(fl, "Common Graphics Folder", &A::sCommonGraphicsFolder),
      TP(fl, "Gallery Folder", &A::sGalleryFolder),
      TP(fl, "Favorite Folder", &A::sFavoriteFolder),
      TP(fl, "Sound Folder", &A::sSoundFolder),
      TP(fl, "App Data Folder", &A::sAppDataFolder),
      TP(fl, "Spreadsheets Folder", &A::sSpreadsheetsFolder),
      TP(fl, "Tour Folder", &A::sTourFolder),
      TP(fl, "Tour File Name", &A::sTourFileName),
      TP(fl, "Help Folder", &A::sHelpFolder),
      TP(fl, "Help File Name", &A::sHelpFileName),
      TP(fl, "Helpdesk Link", &A::sHelpdeskLink),
      TP(fl, "Product Info Folder", &A::sProductInfoFolder),
      TP(fl, "Product Info File", &A::sProductInfoFile),
      TP(fl, "Organization Info Folder", &A::sOrganizationInfoFolder),
      TP(fl, "Organization Info File", &A::sOrganizationInfoFile),
      TP(fl, "Presentation Images Folder", &A::sPresentationImagesFolder),
      TP(fl, "Home Page Bottom Info Folder", &A::sHomeBottomInfoFolder),
      TP(fl, "Home Page Bottom Info File", &A::sHomeBottomInfoFile),

      T("Tool Tip", "CustomToolTip", &A::sCustomToolTip),

      C(av, "APP BG COLOR", &A::vAppBackColor),
      T(av, "APP ICON", &A::sAppIcon),
      T(av, "APP ABOUT ICON", &A::sAppAboutIcon),
      C(av, "APP SEL BG COLOR", &A::vAppSelBackColor),
      C(av, "APP MOUSE MOVE BG COLOR", &A::vAppMouseMoveBackColor),
      T(av, "DEFAULT DATABASE", &A::sDefaultDatabase),
      T(av, "DEFAULT DATABASE NAME", &A::sDefaultDatabaseName),
      T(av, "DEFAULT FONT", &A::sDefaultFont),
      N(av, "DEFAULT FONT SIZE", &A::iDefaultFontSize),
      F(av, "USE DEFAULT FONT SIZE", &A::bUseDefaultFontSize),
      T(av, "ENG_LNG", &A::sEnglishColumn),
      T(av, "CAPTION FOR LOCAL ADDRESS", &A::sLocalAddressCaption),
      T(av, "SELECT_WITH_DATA", &A::sSelectWithData),
      T(av, "APP SOUND FILE", &A::sAppSoundFile),
      T(av, "MSG TITLE", &A::sMsgTitle),

      T(cv, "SORT BUTTON ASC ICON", &A::sSortAscIcon),
      T(cv, "SORT BUTTON DES ICON", &A::sSortDesIcon),
      C(cv, "SORT BUTTON BG COLOR", &A::vSortButtonBackColor),
      C(cv, "SELECTED LIST BG COLOR", &A::vSelectedListBackColor),
      T(cv, "TV_Img_Closed_Icon", &A::sTreeClosedIcon),
      T(cv, "TV_Img_Open_Icon", &A::sTreeOpenIcon),
      N(cv, "TV_Img_Height", &A::iTreeImgHeight),
      N(cv, "TV_Img_Width", &A::iTreeImgWidth),
      N(cv, "LV_Img_Height", &A::iListImgHeight),
      N(cv, "LV_Img_Width", &A::iListImgWidth),

      C(ht, "FP_LBL_HEADER_PROP_COLOR", &A::vHeaderLabelColor),
      C(ht, "FP_LBL_OPTIONS_PROP_COLOR", &A::vOptionsLabelColor),
      C(ht, "SPLASH TOP COLOR", &A::vSplashTopColor),
      C(ht, "SPLASH MIDDLE COLOR", &A::vSplashMiddleColor),
      C(ht, "SPLASH BOTTOM COLOR", &A::vSplashBottomColor),
      T(ht, "SPLASH SWF IMAGE", &A::sSplashSwfImage),
      F(ht, "SHOW ON STARTUP OPTION", &A::bShowOnStartupOption),
      T(ht, "SPLASH INDICATOR 1", &A::sSplashIndicator1),
      T(ht, "SPLASH INDICATOR 2", &A::sSplashIndicator2),
      T(ht, "SPLASH INDICATOR 3", &A::sSplashIndicator3),
      T(ht, "SPLASH INDICATOR 4", &A::sSplashIndicator4),

      P(it, "INDICATOR_SECTOR", &A::sIndicatorTabs, 0),
      P(it, "INDICATOR_GOALS", &A::sIndicatorTabs, 1),
      P(it, "INDICATOR_CF", &A::sIndicatorTabs, 2),
      P(it, "INDICATOR_THEMES", &A::sIndicatorTabs, 3),
      P(it, "INDICATOR_SOURCES", &A::sIndicatorTabs, 4),
      P(it, "INDICATOR_INSTITUTIONS", &A::sIndicatorTabs, 5),
      P(it, "INDICATOR_RIGHTS", &A::sIndicatorTabs, 6),
      T(it, "IND_IMG_AVL_ICON", &A::sIndAvlIcon),
      T(it, "IND_IMG_SEL_ICON", &A::sIndSelIcon),
      T(it, "IND_IMG_REC_AVL_ICON", &A::sIndRecAvlIcon),
      T(it, "IND_IMG_REC_SEL_ICON", &A::sIndRecSelIcon),

      T("Time Tab", "TIME_IMG_AVL_ICON", &A::sTimeAvlIcon),
      T("Time Tab", "TIME_IMG_SEL_ICON", &A::sTimeSelIcon),

      FA("Area Tab", "AREA_NAME", &A::sAreaTabs, 0),
      FA("Area Tab", "AREA_MAP", &A::sAreaTabs, 1),
      T("Area Tab", "AREA_IMG_AVL_ICON", &A::sAreaAvlIcon),
      T("Area Tab", "AREA_IMG_SEL_ICON", &A::sAreaSelIcon),

      P(dt, "DATA_VIEW", &A::sDataTabs, 0),
      P(dt, "DATA_STATS", &A::sDataTabs, 1),
      P(dt, "DATA_SOURCES", &A::sDataTabs, 2),
      P(dt, "DATA_UNITS", &A::sDataTabs, 3),
      P(dt, "DATA_SUBPOPS", &A::sDataTabs, 4),
      P(dt, "DATA_SORT", &A::sDataTabs, 5),
      P(dt, "DATA_CALC", &A::sDataTabs, 6),
      P(dt, "DATA_PRESENT", &A::sDataTabs, 7),
      P(dt, "DATA_RECENTDATA", &A::sDataTabs, 8),

      T("View Options", "DATA_VIEW_SORT_ASC_ICON", &A::sViewSortAscIcon),
      T("View Options", "DATA_VIEW_SORT_DES_ICON", &A::sViewSortDesIcon),
      T("View Options", "DATA_VIEW_SORT_HEIGHT_ICON", &A::sViewSortHeightIcon),
      T("View Options", "DATA_VIEW_SORT_WIDTH_ICON", &A::sViewSortWidthIcon),
      T("Sources Options", "DATA_SRC_AVL_ICON", &A::sSrcAvlIcon),
      T("Sources Options", "DATA_SRC_SEL_ICON", &A::sSrcSelIcon),
      T("Sources Options", "DATA_SRC_REC_AVL_ICON", &A::sSrcRecAvlIcon),
      T("Sources Options", "DATA_SRC_REC_SEL_ICON", &A::sSrcRecSelIcon),
      T("Units Options", "DATA_UNIT_AVL_ICON", &A::sUnitAvlIcon),
      T("Units Options", "DATA_UNIT_SEL_ICON", &A::sUnitSelIcon),
      T("Subpop Options", "DATA_SUBPOP_AVL_ICON", &A::sSubpopAvlIcon),
      T("Subpop Options", "DATA_SUBPOP_SEL_ICON", &A::sSubpopSelIcon),
      T("Sort Options", "DATA_SORT_ASC_ICON", &A::sDataSortAscIcon),
      T("Sort Options", "DATA_SORT_DES_ICON", &A::sDataSortDesIcon),
      T("Sort Options", "DATA_SORT_SEL_ASC_ICON", &A::sDataSortSelAscIcon),
      T("Sort Options", "DATA_SORT_SEL_DES_ICON", &A::sDataSortSelDesIcon),

      T("Calculate Options", "CALC_TIME_STAMP", &A::sCalcTimeStamp),
      C("Presentations", "LBL MIDDLE COLOR", &A::vLabelMiddleColor),

      F("Maps", "ENCRYPT_DECRYPT_FILES", &A::bEncryptMapFiles),
      T("Maps", "MAP", &A::sMapTemplate),
      T("Maps", "MAP_HEADER", &A::sMapHeader),
      T("Maps", "MAP_FOOTER", &A::sMapFooter),
      T("Maps", "MAP_FONT", &A::sMapFont),
      T("Maps", "MAP_FONT_SIZE", &A::sMapFontSize),
      N("Maps", "MAP_LABEL_FONT_SIZE", &A::iMapLabelFontSize),

      T("Graphs", "GRAPH", &A::sGraphTemplate),
      T("Table", "TABLE", &A::sTableTemplate),
      C("Table", "EDIT_BG_COLOR_GRID", &A::vGridEditBackColor),
      C("Table", "TABLE_COLOR_1", &A::vTableColor1),
      C("Table", "TABLE_COLOR_2", &A::vTableColor2),
      C("Table", "TABLE_COLOR_3", &A::vTableColor3),
      T("Gallery", "GALLERY", &A::sGalleryFile),
      T("Udr", "REPORTS", &A::sReports),
  };
}

}  // namespace

// The table is built at the first call and kept for the rest of the run; each later call returns
// the same one. Its entries hold no values, so reading the settings again does not change it.
const std::vector<SettingEntry>& QuorSettingsTable() {
  static const std::vector<SettingEntry> table = BuildTable();
  return table;
}

// Stores one value through its entry and reports a value the entry refuses. A refusal does not
// stop the caller, so one bad line in the file costs only its own setting.
void ApplySetting(const SettingEntry& entry, const QString& value, ProductSettings& state) {
  if (entry.apply(state, value)) return;
  const bool pair = entry.kind == SettingKind::Pair;
  // A pair is refused only when its text is empty and there is no first part to take, hence the
  // subscript error. Other refusals come from flags and numbers that do not convert. A flag could
  // give: Type mismatch: [Product] Secure Database = "maybe". All four texts go into one arg call,
  // which fills the markers in a single pass, so a value that itself contains "%1" is shown
  // unchanged.
  ReportError(pair ? kErrSubscript : kErrTypeMismatch,
              QStringLiteral("%1 [%2] %3 = \"%4\"")
                  .arg(pair ? QStringLiteral("Subscript out of range:") : QStringLiteral("Type mismatch:"),
                       entry.section, entry.key, value),
              kProcedure);
}

// Applies a profile already in memory to the shared settings, all entries in table order. Unlike
// ReadQuorINIFile it neither sets up the cache folder nor touches a file.
void ApplySettingsFile(const ini::Profile& profile) {
  for (const SettingEntry& entry : QuorSettingsTable())
    ApplySetting(entry, ini::ReadINI(profile, entry.section, entry.key), SettingsRef());
}

QString MissingSettingsText(const QString& path) {
  return QStringLiteral(
             "The application settings file was not found:\n%1\n\n"
             "Start Quorvel with /a followed by its application folder. Quorvel will now close.")
      .arg(path);
}

// Reads the product settings in two parts, with the set-up of the cache folder between them. A
// false result follows a fatal message and tells the caller not to go on; true means that every
// entry has been applied, though single values may have been refused and reported.
bool ReadQuorINIFile() {
  AppState& a = App();
  const QString path = fs::ResolvePath(a.sAppPath + QStringLiteral("/QV.ini"));
  // The application path is tested as well because an empty one would make the name "/QV.ini", a
  // file at the root of the drive. The message then shows the bare file name, as there is no
  // folder to show.
  if (a.sAppPath.isEmpty() || !fs::FileExists(path)) {
    ShowFatalMessageAndEnd(QStringLiteral("002"),
                           MissingSettingsText(a.sAppPath.isEmpty() ? QStringLiteral("QV.ini") : path));
    return false;
  }
  // Not const, because the profile of a damaged file is replaced below. The state is left alone,
  // and the last step depends on it.
  SettingsFile file = LoadSettingsFile(path, kProcedure);
  // The damage has been reported as "its defaults are used": so they are, from the copy of the
  // shipped file built into the program. The damaged file itself is left as it is.
  if (file.state == SettingsFileState::Damaged) file.profile = ShippedSettings();

  const auto& table = QuorSettingsTable();
  // The cache folder's name needs the product name and version, so they come first.
  ApplySetting(table[0], ini::ReadINI(file.profile, table[0].section, table[0].key), SettingsRef());
  // Both values must be in the shared settings before LocalizeApp runs. This is why the table is
  // not simply handed to ApplySettingsFile in one go.
  ApplySetting(table[1], ini::ReadINI(file.profile, table[1].section, table[1].key), SettingsRef());
  LocalizeApp();
  // Without a working folder the program would run half-built: no preferences, no texts, no
  // working database. It says which folder and ends.
  if (const QString folder = UnusableCacheFolder(); !folder.isEmpty()) {
    ShowFatalMessageAndEnd(QStringLiteral("CACHE"), UnusableCacheText(folder));
    return false;
  }
  // Starts at 2 because entries 0 and 1 are already in place. If another setting is ever needed
  // before LocalizeApp, it has to move to the front of the table and this start has to move with
  // it.
  for (std::size_t i = 2; i < table.size(); ++i)
    ApplySetting(table[i], ini::ReadINI(file.profile, table[i].section, table[i].key), SettingsRef());

  // A plain file is converted in place only after all its values have been applied. The early
  // returns above leave it plain, a scrambled file needs no change, and a damaged one keeps its
  // state and so is not rewritten.
  if (file.state == SettingsFileState::Plain) EncryptDecryptFile(path, QStringLiteral("E"));
  return true;
}

}  // namespace qv
