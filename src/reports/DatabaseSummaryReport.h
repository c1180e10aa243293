// The database summary report, as the main window's Tools menu reaches it: the report on the
// database at a path, built and shown in its own window. The report publishes this interface;
// the program's wiring binds it to the report's maker at start-up, and tests bind it the same
// way. Bound functions last for the run; an empty one unbinds it.
#pragma once

#include <QString>
#include <functional>

namespace qv {

using DatabaseSummaryReport = std::function<void(const QString& databasePath)>;

void BindDatabaseSummaryReport(DatabaseSummaryReport report);

// Builds and shows the report through the bound function; false, doing nothing, while none is bound.
bool ShowDatabaseSummaryReport(const QString& databasePath);

}  // namespace qv
