// The checks the calculation wizard makes before it leaves a step forward (the formula test
// lives with the formula editor). What each check decides is worked out apart from the window
// (KindSteps.h, StepChecks.h); a failed check shows its message and puts the focus on the
// control to correct, and the wizard stays on its step.
#include <QComboBox>
#include <QLineEdit>

#include "calculations/wizard/SecondStepEditors.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/KindSteps.h"
#include "calculations/ground/StepChecks.h"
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
      // The formula's test reads every area's data: it runs on the read worker as the wizard
      // goes on to the Save-As step (StartSaveAs), and its verdict decides whether it does.
      if (steps_.formula) iFormulaTestState = 1;
      return true;
    case 1: {
      const CalcInput input = Input();
      const StepCheck check = CheckSecondStep(steps_, input);
      // The row the check stopped at becomes current; the focus goes to what to mend once the
      // user has read why.
      second_->Point({QString(), StepCheck::Focus::None, check.row});
      if (!check.message.isEmpty()) {
        Tell(check.message);
        second_->Point({QString(), check.focus, -1});
        return false;
      }
      return second_->Accepts(input);
    }
    case 2: {
      const SaveAsCheck check = CheckSaveAs(steps_, SaveAsShown());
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
