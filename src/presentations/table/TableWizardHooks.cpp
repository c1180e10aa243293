#include "presentations/table/TableWizardHooks.h"

namespace qv::table {

namespace {

// Wiring, bound once at start-up like the wizards' openers.
TableWizardHooks& Hooks() {
  static TableWizardHooks hooks;
  return hooks;
}

}  // namespace

void BindTableWizardHooks(TableWizardHooks hooks) { Hooks() = std::move(hooks); }

const TableWizardHooks& TableWizardHooksRef() { return Hooks(); }

}  // namespace qv::table
