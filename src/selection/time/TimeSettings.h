// The application settings (QV.ini) read by the time period step: the one place of this library
// that reads the settings core holds, so what it takes from the file is listed here. Each member
// refers to the setting itself: a change of core's settings (a test's fixture) is seen at once;
// none is written.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct TimeSettings {
  const QStringList& vAppBackColor;           // background of the options, "r,g,b" in parts
  const QString& sDefaultFont;                // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;       // its size in points; 0 for none
  const bool& bUseDefaultFontSize;            // whether that size applies
  const QString& sEnglishColumn;              // the English language's code, e.g. "English [en]"
  const QString& sSelectWithData;             // picture of the "with data" filter
  const QString& sSortAscIcon;                // picture of an ascending sort
  const QString& sSortDesIcon;                // picture of a descending sort
  const QStringList& vSelectedListBackColor;  // background of the lists of chosen items
  const std::int16_t& iListImgHeight;         // height of the lists' pictures; 0 for 16
  const std::int16_t& iListImgWidth;          // their width; 0 for 16
  const QString& sTimeAvlIcon;                // picture of an available period
  const QString& sTimeSelIcon;                // picture of a chosen period
};

inline TimeSettings TimeSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.vAppBackColor = s.vAppBackColor,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn,
          .sSelectWithData = s.sSelectWithData,
          .sSortAscIcon = s.sSortAscIcon,
          .sSortDesIcon = s.sSortDesIcon,
          .vSelectedListBackColor = s.vSelectedListBackColor,
          .iListImgHeight = s.iListImgHeight,
          .iListImgWidth = s.iListImgWidth,
          .sTimeAvlIcon = s.sTimeAvlIcon,
          .sTimeSelIcon = s.sTimeSelIcon};
}

}  // namespace qv
