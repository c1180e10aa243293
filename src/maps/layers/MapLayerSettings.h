// The application settings (QV.ini) read by the map layers: the one place of this library that
// reads the settings core holds, so what it takes from the file is listed here. Each member refers
// to the setting itself: a change of core's settings (a test's fixture) is seen at once; none is
// written.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct MapLayerSettings {
  const QString& sDefaultFont;                // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;       // its size in points; 0 for none
  const bool& bUseDefaultFontSize;            // whether that size applies
  const QStringList& vSelectedListBackColor;  // background of the lists of chosen items
  const bool& bEncryptMapFiles;               // whether map files are kept scrambled (and not exported)
  const std::int16_t& iMapLabelFontSize;      // size of the map labels' font; 0 for none
};

inline MapLayerSettings MapLayerSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .vSelectedListBackColor = s.vSelectedListBackColor,
          .bEncryptMapFiles = s.bEncryptMapFiles,
          .iMapLabelFontSize = s.iMapLabelFontSize};
}

}  // namespace qv
