// The application settings (QV.ini) read by the map display: the one place of this library that
// reads the settings core holds, so what it takes from the file is listed here. Each member refers
// to the setting itself: a change of core's settings (a test's fixture) is seen at once; none is
// written.
#pragma once

#include <QString>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct MapDisplaySettings {
  const QString& sDefaultFont;           // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;  // its size in points; 0 for none
  const bool& bUseDefaultFontSize;       // whether that size applies
  const QString& sEnglishColumn;         // the English language's code, e.g. "English [en]"
  const QString& sMapHeader;             // the map's page header
  const QString& sMapFooter;             // the map's page footer
  const QString& sMapFont;               // font of the map's page header and footer
  const QString& sMapFontSize;           // its size, as text
};

inline MapDisplaySettings MapDisplaySettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn,
          .sMapHeader = s.sMapHeader,
          .sMapFooter = s.sMapFooter,
          .sMapFont = s.sMapFont,
          .sMapFontSize = s.sMapFontSize};
}

}  // namespace qv
