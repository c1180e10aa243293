// The application settings (QV.ini) read by the reports: the one place of this library that reads
// the settings core holds, so what it takes from the file is listed here. Each member refers to the
// setting itself: a change of core's settings (a test's fixture) is seen at once; none is written.
#pragma once

#include <QString>

#include "core/State.h"

namespace qv {

struct ReportSettings {
  const QString& sDefaultFont;  // font of the texts of a language other than English
};

inline ReportSettings ReportSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sDefaultFont = s.sDefaultFont};
}

}  // namespace qv
