// The application settings (QV.ini) read by the wait window: the one place of this library that
// reads the settings core holds, so what it takes from the file is listed here. Each member refers
// to the setting itself: a change of core's settings (a test's fixture) is seen at once; none is
// written.
#pragma once

#include <QString>

#include "core/State.h"

namespace qv {

struct ProgressSettings {
  const QString& sProductName;     // the product's name
  const QString& sProductVersion;  // its version
};

inline ProgressSettings ProgressSettingsRef() {
  const ProductSettings& s = SettingsRef();
  return {.sProductName = s.sProductName, .sProductVersion = s.sProductVersion};
}

}  // namespace qv
