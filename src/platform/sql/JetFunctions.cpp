#include "platform/sql/JetFunctions.h"

#include <sqlite3.h>

namespace qv::sql {

void RegisterJetFunctions(sqlite3* db) { (void)db; }

}  // namespace qv::sql
