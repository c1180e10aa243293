// The application settings (QV.ini) read by the table wizard: the one place of this library that
// reads the settings core holds, so what it takes from the file is listed here. Each member refers
// to the setting itself: a change of core's settings (a test's fixture) is seen at once; none is
// written.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct TableSettings {
  const QString& sDefaultFont;                // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;       // its size in points; 0 for none
  const bool& bUseDefaultFontSize;            // whether that size applies
  const QString& sEnglishColumn;              // the English language's code, e.g. "English [en]"
  const QStringList& vSelectedListBackColor;  // background of the lists of chosen items
  const QString& sDataSortAscIcon;            // picture of an ascending sort of the data
  const QString& sDataSortDesIcon;            // picture of a descending sort of the data
  const QStringList& vGridEditBackColor;      // background of the cells that may be typed into
  const QStringList& vTableColor1;            // the first colour of the colour coding
  const QStringList& vTableColor2;            // the second
  const QStringList& vTableColor3;            // the third
};

inline TableSettings TableSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn,
          .vSelectedListBackColor = s.vSelectedListBackColor,
          .sDataSortAscIcon = s.sDataSortAscIcon,
          .sDataSortDesIcon = s.sDataSortDesIcon,
          .vGridEditBackColor = s.vGridEditBackColor,
          .vTableColor1 = s.vTableColor1,
          .vTableColor2 = s.vTableColor2,
          .vTableColor3 = s.vTableColor3};
}

}  // namespace qv
