// The application settings (QV.ini) read by the preferences: the one place of this library that
// reads the settings core holds, so what it takes from the file is listed here. Each member refers
// to the setting itself: a change of core's settings (a test's fixture) is seen at once; none is
// written.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "core/State.h"

namespace qv {

struct PreferencesSettings {
  const QString& sProductName;                   // the product's name
  const QString& sGalleryFolder;                 // the gallery's folder under the application folder
  const QString& sSoundFolder;                   // the sounds' folder under the application folder
  const QString& sDefaultFont;                   // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;          // its size in points; 0 for none
  const bool& bUseDefaultFontSize;               // whether that size applies
  const QString& sEnglishColumn;                 // the English language's code, e.g. "English [en]"
  const QString& sAppSoundFile;                  // the product's sound, in the sounds' folder
  const std::array<PairRow, 7>& sIndicatorTabs;  // per classification: "TRUE" when offered, and its caption
};

inline PreferencesSettings PreferencesSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sProductName = s.sProductName,
          .sGalleryFolder = s.sGalleryFolder,
          .sSoundFolder = s.sSoundFolder,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn,
          .sAppSoundFile = s.sAppSoundFile,
          .sIndicatorTabs = s.sIndicatorTabs};
}

}  // namespace qv
