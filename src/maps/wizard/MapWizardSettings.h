// The application settings (QV.ini) read by the map wizard: the one place of this library that
// reads the settings core holds, so what it takes from the file is listed here. Each member refers
// to the setting itself: a change of core's settings (a test's fixture) is seen at once; none is
// written.
#pragma once

#include <QString>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct MapWizardSettings {
  const QString& sAppDataFolder;         // the folder of the program's own data under the application folder
  const QString& sDefaultFont;           // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;  // its size in points; 0 for none
  const bool& bUseDefaultFontSize;       // whether that size applies
  const QString& sEnglishColumn;         // the English language's code, e.g. "English [en]"
  const bool& bEncryptMapFiles;          // whether map files are kept scrambled (and not exported)
};

inline MapWizardSettings MapWizardSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sAppDataFolder = s.sAppDataFolder,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn,
          .bEncryptMapFiles = s.bEncryptMapFiles};
}

}  // namespace qv
