// The application settings (QV.ini) read by the saved layouts: the one place of this library that
// reads the settings core holds, so what it takes from the file is listed here. Each member refers
// to the setting itself: a change of core's settings (a test's fixture) is seen at once; none is
// written.
#pragma once

#include <QString>

#include "core/State.h"

namespace qv {

struct LayoutSettings {
  const QString& sAppDataFolder;  // the folder of the program's own data under the application folder
};

inline LayoutSettings LayoutSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sAppDataFolder = s.sAppDataFolder};
}

}  // namespace qv
