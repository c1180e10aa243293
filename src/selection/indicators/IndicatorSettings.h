// The application settings (QV.ini) read by the indicator step: the one place of this library that
// reads the settings core holds, so what it takes from the file is listed here. Each member refers
// to the setting itself: a change of core's settings (a test's fixture) is seen at once; none is
// written.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "core/State.h"

namespace qv {

struct IndicatorSettings {
  const QStringList& vAppBackColor;              // background of the options, "r,g,b" in parts
  const QStringList& vAppSelBackColor;           // background of the option chosen
  const QStringList& vAppMouseMoveBackColor;     // background of the option under the mouse
  const QString& sSelectWithData;                // picture of the "with data" filter
  const QString& sSortAscIcon;                   // picture of an ascending sort
  const QString& sSortDesIcon;                   // picture of a descending sort
  const QStringList& vSelectedListBackColor;     // background of the lists of chosen items
  const QString& sTreeClosedIcon;                // picture of a closed tree node
  const QString& sTreeOpenIcon;                  // picture of an open tree node
  const std::int16_t& iTreeImgHeight;            // height of the tree's pictures; 0 for 16
  const std::int16_t& iTreeImgWidth;             // their width; 0 for 16
  const std::int16_t& iListImgHeight;            // height of the lists' pictures; 0 for 16
  const std::int16_t& iListImgWidth;             // their width; 0 for 16
  const std::array<PairRow, 7>& sIndicatorTabs;  // per classification: "TRUE" when offered, and its caption
  const QString& sIndAvlIcon;                    // picture of an indicator
  const QString& sUnitAvlIcon;                   // picture of a unit
  const QString& sSubpopAvlIcon;                 // picture of a subgroup
};

inline IndicatorSettings IndicatorSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.vAppBackColor = s.vAppBackColor,
          .vAppSelBackColor = s.vAppSelBackColor,
          .vAppMouseMoveBackColor = s.vAppMouseMoveBackColor,
          .sSelectWithData = s.sSelectWithData,
          .sSortAscIcon = s.sSortAscIcon,
          .sSortDesIcon = s.sSortDesIcon,
          .vSelectedListBackColor = s.vSelectedListBackColor,
          .sTreeClosedIcon = s.sTreeClosedIcon,
          .sTreeOpenIcon = s.sTreeOpenIcon,
          .iTreeImgHeight = s.iTreeImgHeight,
          .iTreeImgWidth = s.iTreeImgWidth,
          .iListImgHeight = s.iListImgHeight,
          .iListImgWidth = s.iListImgWidth,
          .sIndicatorTabs = s.sIndicatorTabs,
          .sIndAvlIcon = s.sIndAvlIcon,
          .sUnitAvlIcon = s.sUnitAvlIcon,
          .sSubpopAvlIcon = s.sSubpopAvlIcon};
}

}  // namespace qv
