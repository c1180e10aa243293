// The checks the calculation wizard makes before it leaves a step forward (the formula test
// lives with the formula editor). What each check decides is worked out apart from the window
// (KindSteps.h, StepChecks.h); a failed check shows its message and puts the focus on the
// control to correct, and the wizard stays on its step.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include "calculations/work/CalcKind.h"
#include "calculations/work/CalcState.h"
#include "calculations/work/CalcKinds.h"
#include "calculations/work/KindSteps.h"
#include "calculations/work/StepChecks.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

namespace qv::calc {

namespace {

void Tell(const QString& key) { ShowMessage(key, msg::kOK, msg::kInformation); }

}  // namespace

bool frmCalculates::ValidateThisStep() {
  switch (iStep) {
    case 0:
      if (StepsOf(iCalcType).formula) {
        iFormulaTestState = 1;
        // The answer is the test's, however its message was closed.
        if (!FormulaTest(true)) return false;
      }
      return true;
    case 1: {
      const StepCheck check = CheckSecondStep(iCalcType, Input());
      if (check.row >= 0) grdW->setCurrentCell(check.row, 1);
      if (!check.message.isEmpty()) {
        Tell(check.message);
        if (check.focus == StepCheck::Focus::Weights) grdW->setFocus();
        if (check.focus == StepCheck::Focus::TargetUnit) rtbTUnit->setFocus();
        return false;
      }
      // The subtotal's preview sets the area-code length of the levels it rolls up to.
      if (StepsOf(iCalcType).second == SecondStep::Levels) Calc().iCalcOption = 0;
      return true;
    }
    case 2: {
      const SaveAsCheck check = CheckSaveAs(iCalcType, SaveAsShown());
      if (check.message.isEmpty()) return true;
      Tell(check.message);
      QWidget* box = nullptr;
      switch (check.field) {
        case SaveAsField::None: break;
        case SaveAsField::Sector: box = cmbSector; break;
        case SaveAsField::ClassName: box = cmbClass; break;
        case SaveAsField::Indicator: box = cmbIndicator; break;
        case SaveAsField::Unit: box = txtUnit; break;
        case SaveAsField::Subgroup: box = cmbSubpop; break;
        case SaveAsField::Decimals: box = txtDecimals; break;
        case SaveAsField::ScaleMin: box = txtScaleMin; break;
        case SaveAsField::ScaleMax: box = txtScaleMax; break;
      }
      if (box) box->setFocus();
      return false;
    }
    default:
      return true;
  }
}

}  // namespace qv::calc
