// The application settings (QV.ini) read by the windows' common layer: the one place of this
// library that reads the settings core holds, so what it takes from the file is listed here. Each
// member refers to the setting itself: a change of core's settings (a test's fixture) is seen at
// once; none is written.
#pragma once

#include <QString>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct WindowSettings {
  const QString& sProductName;           // the product's name
  const QString& sMapsImageFolder;       // the map pictures' folder under the application folder
  const QString& sDefaultFont;           // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;  // its size in points; 0 for none
  const QString& sEnglishColumn;         // the English language's code, e.g. "English [en]"
};

inline WindowSettings WindowSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sProductName = s.sProductName,
          .sMapsImageFolder = s.sMapsImageFolder,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn};
}

}  // namespace qv
