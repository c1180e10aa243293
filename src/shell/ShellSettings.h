// The application settings (QV.ini) read by the main window, its start page and its dialogs: the
// one place of this library that reads the settings core holds, so what it takes from the file is
// listed here. Each member refers to the setting itself: a change of core's settings (a test's
// fixture) is seen at once; none is written.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct ShellSettings {
  const QString& sProductName;               // the product's name
  const QString& sProductVersion;            // its version
  const QString& sProductImage;              // the start page's product picture
  const QString& sProductImageBottom;        // its picture below
  const QString& sProductImageBottom2;       // its second picture below
  const bool& bShowProductImageBottom2Link;  // whether that picture opens its page
  const QString& sProductBannerImage;        // the step banner's picture
  const QString& sDataFolder;                // the indicator databases' folder under the application folder
  const QString& sCommonGraphicsFolder;      // the pictures' folder under the application folder
  const QString& sFavoriteFolder;            // the favourites' folder
  const QString& sProductInfoFolder;         // the product's page: folder and file
  const QString& sProductInfoFile;
  const QString& sOrganizationInfoFolder;  // the organisation's page: folder and file
  const QString& sOrganizationInfoFile;
  const QString& sHomeBottomInfoFolder;  // the page of the start page's second picture: folder and file
  const QString& sHomeBottomInfoFile;
  const QString& sCustomToolTip;          // the languages that keep the plain tooltips, menus and boxes
  const QString& sAppIcon;                // the program's icon, in the pictures' folder
  const QString& sDefaultDatabase;        // the address box's text while no database is open
  const QString& sDefaultDatabaseName;    // the sample database's file name in the databases' folder
  const QString& sDefaultFont;            // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;   // its size in points; 0 for none
  const bool& bUseDefaultFontSize;        // whether that size applies
  const QString& sEnglishColumn;          // the English language's code, e.g. "English [en]"
  const QString& sLocalAddressCaption;    // the scheme of the addresses the address box shows
  const QStringList& vHeaderLabelColor;   // colour of the start page's headers
  const QStringList& vOptionsLabelColor;  // colour of its options
  const QStringList& vSplashTopColor;     // colours of its three bands
  const QStringList& vSplashMiddleColor;
  const QStringList& vSplashBottomColor;
  const QString& sSplashSwfImage;    // the start page's middle picture
  const bool& bShowOnStartupOption;  // whether the start page offers "show on start-up"
  const QString& sSplashIndicator1;  // the start page's captions of the four steps
  const QString& sSplashIndicator2;
  const QString& sSplashIndicator3;
  const QString& sSplashIndicator4;
};

inline ShellSettings ShellSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sProductName = s.sProductName,
          .sProductVersion = s.sProductVersion,
          .sProductImage = s.sProductImage,
          .sProductImageBottom = s.sProductImageBottom,
          .sProductImageBottom2 = s.sProductImageBottom2,
          .bShowProductImageBottom2Link = s.bShowProductImageBottom2Link,
          .sProductBannerImage = s.sProductBannerImage,
          .sDataFolder = s.sDataFolder,
          .sCommonGraphicsFolder = s.sCommonGraphicsFolder,
          .sFavoriteFolder = s.sFavoriteFolder,
          .sProductInfoFolder = s.sProductInfoFolder,
          .sProductInfoFile = s.sProductInfoFile,
          .sOrganizationInfoFolder = s.sOrganizationInfoFolder,
          .sOrganizationInfoFile = s.sOrganizationInfoFile,
          .sHomeBottomInfoFolder = s.sHomeBottomInfoFolder,
          .sHomeBottomInfoFile = s.sHomeBottomInfoFile,
          .sCustomToolTip = s.sCustomToolTip,
          .sAppIcon = s.sAppIcon,
          .sDefaultDatabase = s.sDefaultDatabase,
          .sDefaultDatabaseName = s.sDefaultDatabaseName,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn,
          .sLocalAddressCaption = s.sLocalAddressCaption,
          .vHeaderLabelColor = s.vHeaderLabelColor,
          .vOptionsLabelColor = s.vOptionsLabelColor,
          .vSplashTopColor = s.vSplashTopColor,
          .vSplashMiddleColor = s.vSplashMiddleColor,
          .vSplashBottomColor = s.vSplashBottomColor,
          .sSplashSwfImage = s.sSplashSwfImage,
          .bShowOnStartupOption = s.bShowOnStartupOption,
          .sSplashIndicator1 = s.sSplashIndicator1,
          .sSplashIndicator2 = s.sSplashIndicator2,
          .sSplashIndicator3 = s.sSplashIndicator3,
          .sSplashIndicator4 = s.sSplashIndicator4};
}

}  // namespace qv
