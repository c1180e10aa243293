// The application settings (QV.ini) read by the calculations' ground (the log and the data entry
// sheet): the one place of this library that reads the settings core holds, so what it takes from
// the file is listed here. Each member refers to the setting itself: a change of core's settings (a
// test's fixture) is seen at once; none is written.
#pragma once

#include <QString>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct CalcGroundSettings {
  const QString& sCustomToolTip;         // the languages that keep the plain tooltips, menus and boxes
  const QString& sDefaultFont;           // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;  // its size in points; 0 for none
  const bool& bUseDefaultFontSize;       // whether that size applies
  const QString& sEnglishColumn;         // the English language's code, e.g. "English [en]"
};

inline CalcGroundSettings CalcGroundSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sCustomToolTip = s.sCustomToolTip,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn};
}

}  // namespace qv
