// What the table wizard reaches beyond its own windows: the program's wiring binds the Apply
// Color panel, tests bind workbook makers that fail in chosen ways. Bound hooks last for the run
// (a reset keeps them, like the rest of the wiring); empty hooks unbind them.
#pragma once

#include <functional>

class QWidget;

namespace qv::table {

struct TableBuildRequest;
struct TableBuildResult;

struct TableWizardHooks {
  // Builds the table workbook; while empty the wizard builds it itself (MakeTableWorkbook).
  std::function<bool(const TableBuildRequest&, TableBuildResult&)> makeWorkbook;
  // The Apply Color panel laid over the wizard's options page by its "Set Color..." button; the
  // button is disabled while this is empty.
  std::function<void(QWidget* wizard)> openColorPanel;
};

void BindTableWizardHooks(TableWizardHooks hooks);
// The hooks bound now.
const TableWizardHooks& TableWizardHooksRef();

}  // namespace qv::table
