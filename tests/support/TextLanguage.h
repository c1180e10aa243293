#pragma once

#include <QString>

#include "core/Language.h"
#include "core/State.h"

namespace qv::test {

// Loads the texts of `language` ("French [fr]") as the interface's; an empty name keeps the
// language the fixture started in.
inline void UseTextLanguage(const QString& language) {
  if (language.isEmpty()) return;
  App().sLanguageCode = language;
  FillLanguageArray();
  ReadTranslateFile();
}

}  // namespace qv::test
