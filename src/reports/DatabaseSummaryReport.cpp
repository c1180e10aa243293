#include "reports/DatabaseSummaryReport.h"

#include <utility>

namespace qv {

namespace {

// Wiring, bound once at start-up like the wizards' openers.
DatabaseSummaryReport& Report() {
  static DatabaseSummaryReport report;
  return report;
}

}  // namespace

void BindDatabaseSummaryReport(DatabaseSummaryReport report) { Report() = std::move(report); }

bool ShowDatabaseSummaryReport(const QString& databasePath) {
  const DatabaseSummaryReport& report = Report();
  if (!report) return false;
  report(databasePath);
  return true;
}

}  // namespace qv
