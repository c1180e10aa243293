// The application settings (QV.ini) read by the gallery: the one place of this library that reads
// the settings core holds, so what it takes from the file is listed here. Each member refers to the
// setting itself: a change of core's settings (a test's fixture) is seen at once; none is written.
#pragma once

#include <QString>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct GallerySettings {
  const QString& sCommonGraphicsFolder;  // the pictures' folder under the application folder
  const QString& sGalleryFolder;         // the gallery's own folder under the application folder
  const QString& sAppIcon;               // the program's icon, in the pictures' folder
  const QString& sDefaultFont;           // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;  // its size in points; 0 for none
};

inline GallerySettings GallerySettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sCommonGraphicsFolder = s.sCommonGraphicsFolder,
          .sGalleryFolder = s.sGalleryFolder,
          .sAppIcon = s.sAppIcon,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize};
}

}  // namespace qv
