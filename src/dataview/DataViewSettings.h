// The application settings (QV.ini) read by the data view: the one place of this library that reads
// the settings core holds, so what it takes from the file is listed here. Each member refers to the
// setting itself: a change of core's settings (a test's fixture) is seen at once; none is written.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

#include "core/State.h"

namespace qv {

struct DataViewSettings {
  const QString& sCommonGraphicsFolder;       // the pictures' folder under the application folder
  const QString& sCustomToolTip;              // the languages that keep the plain tooltips, menus and boxes
  const QStringList& vAppBackColor;           // background of the options, "r,g,b" in parts
  const QStringList& vAppSelBackColor;        // background of the option chosen
  const QStringList& vAppMouseMoveBackColor;  // background of the option under the mouse
  const QString& sDefaultFont;                // font of the texts of a language other than English
  const std::int16_t& iDefaultFontSize;       // its size in points; 0 for none
  const bool& bUseDefaultFontSize;            // whether that size applies
  const QString& sEnglishColumn;              // the English language's code, e.g. "English [en]"
  const QStringList& vSelectedListBackColor;  // background of the lists of chosen items
  const QString& sIndAvlIcon;                 // picture of an indicator
  const std::array<PairRow, 9>& sDataTabs;    // per page of the data view: "TRUE" when offered, and its caption
  const QString& sViewSortAscIcon;            // picture of a column sorted ascending
  const QString& sViewSortDesIcon;            // picture of a column sorted descending
  const QString& sSrcAvlIcon;                 // picture of a source
  const QString& sSrcRecAvlIcon;              // picture of a recent source
  const QString& sUnitAvlIcon;                // picture of a unit
  const QString& sSubpopAvlIcon;              // picture of a subgroup
  const QString& sDataSortAscIcon;            // picture of an ascending sort of the data
  const QString& sDataSortDesIcon;            // picture of a descending sort of the data
  const QString& sDataSortSelAscIcon;         // picture of the ascending sort chosen
  const QString& sDataSortSelDesIcon;         // picture of the descending sort chosen
  const QStringList& vLabelMiddleColor;       // colour of the captions between the panels
};

inline DataViewSettings DataViewSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sCommonGraphicsFolder = s.sCommonGraphicsFolder,
          .sCustomToolTip = s.sCustomToolTip,
          .vAppBackColor = s.vAppBackColor,
          .vAppSelBackColor = s.vAppSelBackColor,
          .vAppMouseMoveBackColor = s.vAppMouseMoveBackColor,
          .sDefaultFont = s.sDefaultFont,
          .iDefaultFontSize = s.iDefaultFontSize,
          .bUseDefaultFontSize = s.bUseDefaultFontSize,
          .sEnglishColumn = s.sEnglishColumn,
          .vSelectedListBackColor = s.vSelectedListBackColor,
          .sIndAvlIcon = s.sIndAvlIcon,
          .sDataTabs = s.sDataTabs,
          .sViewSortAscIcon = s.sViewSortAscIcon,
          .sViewSortDesIcon = s.sViewSortDesIcon,
          .sSrcAvlIcon = s.sSrcAvlIcon,
          .sSrcRecAvlIcon = s.sSrcRecAvlIcon,
          .sUnitAvlIcon = s.sUnitAvlIcon,
          .sSubpopAvlIcon = s.sSubpopAvlIcon,
          .sDataSortAscIcon = s.sDataSortAscIcon,
          .sDataSortDesIcon = s.sDataSortDesIcon,
          .sDataSortSelAscIcon = s.sDataSortSelAscIcon,
          .sDataSortSelDesIcon = s.sDataSortSelDesIcon,
          .vLabelMiddleColor = s.vLabelMiddleColor};
}

}  // namespace qv
