// The application settings (QV.ini) read by the calculation wizard: the one place of this library
// that reads the settings core holds, so what it takes from the file is listed here. Each member
// refers to the setting itself: a change of core's settings (a test's fixture) is seen at once;
// none is written.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/State.h"

namespace qv {

struct CalcWizardSettings {
  const QString& sSpreadsheetsFolder;         // the workbooks' folder under the application folder
  const QString& sSortAscIcon;                // picture of an ascending sort
  const QString& sSortDesIcon;                // picture of a descending sort
  const QStringList& vSelectedListBackColor;  // background of the lists of chosen items
  const std::int16_t& iListImgHeight;         // height of the lists' pictures; 0 for 16
  const std::int16_t& iListImgWidth;          // their width; 0 for 16
  const QString& sIndAvlIcon;                 // picture of an indicator
  const QString& sSubpopAvlIcon;              // picture of a subgroup
  const QString& sCalcTimeStamp;              // the format of the calculation's time stamp
};

inline CalcWizardSettings CalcWizardSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sSpreadsheetsFolder = s.sSpreadsheetsFolder,
          .sSortAscIcon = s.sSortAscIcon,
          .sSortDesIcon = s.sSortDesIcon,
          .vSelectedListBackColor = s.vSelectedListBackColor,
          .iListImgHeight = s.iListImgHeight,
          .iListImgWidth = s.iListImgWidth,
          .sIndAvlIcon = s.sIndAvlIcon,
          .sSubpopAvlIcon = s.sSubpopAvlIcon,
          .sCalcTimeStamp = s.sCalcTimeStamp};
}

}  // namespace qv
