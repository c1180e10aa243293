// The process-wide state: what the windows share for a run, in three plain structs.
//
// AppState (qv::App()) holds only what is truly process-wide: the folders set at start-up, the
// open database and the session, and the language in force. ProductSettings (SettingsRef()) is
// the application settings file QV.ini, read once per run; UserPreferences (PrefsRef()) the
// user's preferences, Pref.ini, which only the preferences subsystem changes. The owners of a
// value set it (the start-up, the settings readers, the step windows, the preferences). Outside
// core, each library reads the settings through one reader of its own (listed in
// cmake/CheckLayers.cmake), which names what it takes from the file; the databases' password is
// not among them (core/DatabasePassword.h).
// Text starts empty, flags false, numbers 0. Folder values use "/" separators and carry no
// trailing "/".
//
// Adding to them: only values that several subsystems and the core share belong here; put a new
// member into its group, with a one-line comment saying what it holds and who sets it; keep
// members plain values (no behaviour here). State of one subsystem lives in that subsystem
// (OwnedState below): the navigation's in core/Navigation.h, the popup owner mark with the popups
// in ui/PopupOwners.h, the code list and the background sound in core/TextHelpers.h, the crosstab
// work tables' flag in core/CrosstabKeys.h.
// Tests start from a clean state with ResetApp(), which puts back all three and every piece of
// process-wide state that has registered with RegisterStateReset.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include <QList>

#include <array>
#include <cstdint>
#include <memory>

namespace qv {

struct LanguageTexts;  // core/Language.h

// A two-column row of a settings table: column 0 a value or flag text, column 1 a name.
using PairRow = std::array<QString, 2>;

struct AppState {
  // --- Folders, set once at start-up -------------------------------------------------------
  QString sAppPath;         // application folder, from the "/a" switch
  QString sCachePath;       // cache root + product name + " " + version (LocalizeApp)
  QString sTempPath;        // sCachePath + "/Temp"
  QString sCacheDataPath;   // sCachePath + "/Data"
  QString sMapFilesFolder;  // sTempPath + "/MData_/MFiles_/" (main window initialisation)

  // --- Database and session ----------------------------------------------------------------
  QString sDatabasePath;             // the open indicator database; DEFAULT DATABASE while none is open
  bool bDatabaseReady = false;       // a usable indicator database is open
  bool bDatabaseOpened = false;      // the start-up reopened a recorded database
  bool bLanguageInDatabase = false;  // the open database has the tables of the current language
  bool bStartPageShown = false;
  bool bIsWindowsNT = false;          // window text is Unicode throughout (IsWindowsNT, set at start-up)
  bool bSuppressErrors = false;       // errors are shown only when forced
  bool bUseCustomControls = false;    // custom menu, message box and tooltips (true once preferences are read)

  // --- Language and fonts --------------------------------------------------------------------
  QString sLanguageCode;          // preference LANGUAGE, e.g. "English [en]"
  QString sLanguageSuffix;        // "_" + the language code: suffix of the language tables
  int iFontCharset = 0;           // of the current language (language database)
  int lLocaleID = 0;              // of the current language (language database)
  QString sLanguageColumn;        // LangID of the current language: its column in Strings (ReadTranslateFile)
  QList<PairRow> vLanguageFiles;  // language databases: file name, code (FillLanguageArray)
  std::shared_ptr<const LanguageTexts> recStrings;  // texts of the current language; null when none loaded
};

// The application settings file (QV.ini), read once per run at start-up (ReadQuorINIFile).
struct ProductSettings {
  // [Product]
  QString sProductName, sProductVersion, sProductImage, sProductImageBottom, sProductImageBottom2;
  bool bShowProductImageBottom2Link = false;
  QString sProductBannerImage;
  bool bSecureDatabase = false;
  // [Folder Location]
  QString sDataFolder, sMapsImageFolder, sCommonGraphicsFolder, sGalleryFolder, sFavoriteFolder, sSoundFolder,
      sAppDataFolder, sSpreadsheetsFolder, sTourFolder, sTourFileName, sHelpFolder, sHelpFileName, sHelpdeskLink,
      sProductInfoFolder, sProductInfoFile, sOrganizationInfoFolder, sOrganizationInfoFile, sPresentationImagesFolder,
      sHomeBottomInfoFolder, sHomeBottomInfoFile;
  // [Tool Tip]
  QString sCustomToolTip;
  // [Application Variables]; colours are texts "r,g,b" split into their parts
  QStringList vAppBackColor;
  QString sAppIcon, sAppAboutIcon;
  QStringList vAppSelBackColor, vAppMouseMoveBackColor;
  QString sDefaultDatabase, sDefaultDatabaseName, sDefaultFont;
  std::int16_t iDefaultFontSize = 0;
  bool bUseDefaultFontSize = false;
  QString sEnglishColumn, sLocalAddressCaption, sSelectWithData, sAppSoundFile, sMsgTitle;
  // [COMMON APPLICATION VARIABLES]
  QString sSortAscIcon, sSortDesIcon;
  QStringList vSortButtonBackColor, vSelectedListBackColor;
  QString sTreeClosedIcon, sTreeOpenIcon;
  std::int16_t iTreeImgHeight = 0, iTreeImgWidth = 0, iListImgHeight = 0, iListImgWidth = 0;
  // [HOME TAB]
  QStringList vHeaderLabelColor, vOptionsLabelColor, vSplashTopColor, vSplashMiddleColor, vSplashBottomColor;
  QString sSplashSwfImage;
  bool bShowOnStartupOption = false;
  QString sSplashIndicator1, sSplashIndicator2, sSplashIndicator3, sSplashIndicator4;
  // [Indicator Tab]: rows INDICATOR_SECTOR..INDICATOR_RIGHTS, column 0 "TRUE" when offered, 1 caption
  std::array<PairRow, 7> sIndicatorTabs;
  QString sIndAvlIcon, sIndSelIcon, sIndRecAvlIcon, sIndRecSelIcon;
  // [Time Tab]
  QString sTimeAvlIcon, sTimeSelIcon;
  // [Area Tab]: element 0 AREA_NAME, 1 AREA_MAP
  std::array<bool, 2> sAreaTabs{};
  QString sAreaAvlIcon, sAreaSelIcon;
  // [Data Tab]: rows DATA_VIEW, DATA_STATS, DATA_SOURCES, DATA_UNITS, DATA_SUBPOPS, DATA_SORT,
  // DATA_CALC, DATA_PRESENT, DATA_RECENTDATA
  std::array<PairRow, 9> sDataTabs;
  // [View Options] [Sources Options] [Units Options] [Subpop Options] [Sort Options]
  QString sViewSortAscIcon, sViewSortDesIcon, sViewSortHeightIcon, sViewSortWidthIcon;
  QString sSrcAvlIcon, sSrcSelIcon, sSrcRecAvlIcon, sSrcRecSelIcon;
  QString sUnitAvlIcon, sUnitSelIcon;
  QString sSubpopAvlIcon, sSubpopSelIcon;
  QString sDataSortAscIcon, sDataSortDesIcon, sDataSortSelAscIcon, sDataSortSelDesIcon;
  // [Calculate Options] [Presentations]
  QString sCalcTimeStamp;
  QStringList vLabelMiddleColor;
  // [Maps]
  bool bEncryptMapFiles = false;
  QString sMapTemplate, sMapHeader, sMapFooter, sMapFont, sMapFontSize;
  std::int16_t iMapLabelFontSize = 0;
  // [Graphs] [Table] [Gallery] [Udr]
  QString sGraphTemplate;
  QString sTableTemplate;
  QStringList vGridEditBackColor, vTableColor1, vTableColor2, vTableColor3;
  QString sGalleryFile;
  QString sReports;
};

// The user's preferences (Pref.ini): read at start-up, changed and written back by the
// preferences subsystem alone (preferences/PrefFile.h, the dialog, and
// preferences/PreferenceChanges.h for what other windows change); the rest of the program reads.
struct UserPreferences {
  QString sCollapseTreeSelections;  // "TRUE" or "FALSE"
  bool bShowAutoSelectForm = false;
  bool bViewGridLines = false;
  bool iSysNumFormat = false;  // format data values with grouping and their own decimals
  bool bShowFootnotes = false;
  bool bShowGlobalColor = false;
  QString sDefaultLanguage;  // read and not used; written as "[en]"
  QString sFontName;
  std::int16_t iFontSize = 0;
  std::int16_t iFontStyle = 0;  // 0 regular, 1 italic, 2 bold, 3 bold italic
  bool bRightToLeft = false;
  QString sSoundFile;  // full path once read ("DEFAULT" becomes the product's sound)
  bool bMute = false;
  std::array<PairRow, 7> sIndicatorTabPrefs;  // column 0 value, column 1 the key name
  QString sIndicatorOpenWith;                 // tab number as text
  std::int32_t lIndicatorSelectBy = 0;
  std::int32_t lDataExistsMode = 0;  // 0 with data, 1 all, 2 without data
  std::int32_t lGlobalColor = 0;
  QString sGalleryCustomFolder;
  bool bSkipSplash = false;
  // Derived when the preferences are read.
  QString sDataExistsFilter;  // condition the lists add to their queries, with a trailing blank
  std::int32_t lAreaLevelMode = 0;
  std::int32_t lButtonTextColor = 0;
};

AppState& App();
ProductSettings& SettingsRef();
UserPreferences& PrefsRef();
// Puts back all process-wide state: this object, and every hook table and registry of state that
// registered its reset (each does so when it is first reached). Wiring installed at start-up
// (the message routine, the windows' makers) is no state and stays.
void ResetApp();
// Registers how a piece of process-wide state is put back by ResetApp.
void RegisterStateReset(std::function<void()> reset);

// State that belongs to one subsystem (the data view's filter, and the map and calculation state
// to come) lives in that subsystem, not in AppState: a plain struct of its own, reached through
// one accessor the subsystem defines in its own library as `return OwnedState<T>();`. The object
// is made on first use and ResetApp puts it back to T{}.
template <class T>
T& OwnedState() {
  static T state;
  [[maybe_unused]] static const bool registered = (RegisterStateReset([] { state = T{}; }), true);
  return state;
}

}  // namespace qv
