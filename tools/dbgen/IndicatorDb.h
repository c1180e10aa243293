// What every generated indicator database shares: its data languages, its tables (the schema of
// resources/sql/dbTemp.sql with each language table once per data language) and its DataExists
// flags, set from the data once the data is written.
#pragma once

#include <string>
#include <vector>

#include "ToolDb.h"

namespace qv::tools {

struct Language {
  const char* name;
  const char* code;
  bool isDefault;
};
inline constexpr Language kLanguages[] = {{"English [en]", "en", true}, {"French [fr]", "fr", false}};

// Creates every table and fills Language; the index statements are left in `deferredIndexes`,
// to be run after the data (which is much faster).
void CreateIndicatorTables(ToolDb& db, std::vector<std::string>* deferredIndexes);

// DataExists flags from the data: elements the data names, every area ancestor of those present
// in the table, classification entries linked to an indicator-unit-subgroup with data; with the
// Min_Value and Max_Value of each indicator-unit-subgroup.
void MarkDataExists(ToolDb& db);

}  // namespace qv::tools
