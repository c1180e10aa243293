// The application settings (QV.ini) read by the area step: the one place of this library that reads
// the settings core holds, so what it takes from the file is listed here. Each member refers to the
// setting itself: a change of core's settings (a test's fixture) is seen at once; none is written.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "core/State.h"

namespace qv {

struct AreaSettings {
  const QStringList& vAppBackColor;           // background of the options, "r,g,b" in parts
  const QStringList& vAppSelBackColor;        // background of the option chosen
  const QStringList& vAppMouseMoveBackColor;  // background of the option under the mouse
  const QString& sDefaultFont;                // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;       // its size in points; 0 for none
  const QString& sSelectWithData;             // picture of the "with data" filter
  const QString& sSortAscIcon;                // picture of an ascending sort
  const QString& sSortDesIcon;                // picture of a descending sort
  const QStringList& vSelectedListBackColor;  // background of the lists of chosen items
  const QString& sTreeClosedIcon;             // picture of a closed tree node
  const QString& sTreeOpenIcon;               // picture of an open tree node
  const std::array<bool, 2>& sAreaTabs;       // whether the list of names and the map are offered
  const QString& sAreaAvlIcon;                // picture of an area
  const bool& bEncryptMapFiles;               // whether map files are kept scrambled (and not exported)
};

inline AreaSettings AreaSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.vAppBackColor = s.vAppBackColor,
          .vAppSelBackColor = s.vAppSelBackColor,
          .vAppMouseMoveBackColor = s.vAppMouseMoveBackColor,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .sSelectWithData = s.sSelectWithData,
          .sSortAscIcon = s.sSortAscIcon,
          .sSortDesIcon = s.sSortDesIcon,
          .vSelectedListBackColor = s.vSelectedListBackColor,
          .sTreeClosedIcon = s.sTreeClosedIcon,
          .sTreeOpenIcon = s.sTreeOpenIcon,
          .sAreaTabs = s.sAreaTabs,
          .sAreaAvlIcon = s.sAreaAvlIcon,
          .bEncryptMapFiles = s.bEncryptMapFiles};
}

}  // namespace qv
