// The application settings (QV.ini) read by the graph wizard: the one place of this library that
// reads the settings core holds, so what it takes from the file is listed here. Each member refers
// to the setting itself: a change of core's settings (a test's fixture) is seen at once; none is
// written.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct GraphSettings {
  const QString& sCommonGraphicsFolder;       // the pictures' folder under the application folder
  const QString& sDefaultFont;                // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;       // its size in points; 0 for none
  const bool& bUseDefaultFontSize;            // whether that size applies
  const QString& sEnglishColumn;              // the English language's code, e.g. "English [en]"
  const QStringList& vSelectedListBackColor;  // background of the lists of chosen items
  const QString& sDataSortAscIcon;            // picture of an ascending sort of the data
  const QString& sDataSortDesIcon;            // picture of a descending sort of the data
};

inline GraphSettings GraphSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sCommonGraphicsFolder = s.sCommonGraphicsFolder,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn,
          .vSelectedListBackColor = s.vSelectedListBackColor,
          .sDataSortAscIcon = s.sDataSortAscIcon,
          .sDataSortDesIcon = s.sDataSortDesIcon};
}

}  // namespace qv
