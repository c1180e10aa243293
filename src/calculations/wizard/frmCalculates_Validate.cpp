// The checks the calculation wizard makes before it leaves a step forward (the formula test
// lives with the formula editor). Each failed check shows one message and puts the focus on
// the control to correct; the wizard then stays on its step.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>

#include "calculations/wizard/CalcKind.h"
#include "calculations/wizard/CalcState.h"
#include "calculations/wizard/KindSteps.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Recordset.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

namespace qv::calc {

namespace {

void Tell(const char* key) { ShowMessage(QLatin1String(key), msg::kOK, msg::kInformation); }

// The platform's numeric test: the user's locale, or "." as the decimal separator.
bool IsNumeric(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  QLocale().toDouble(t, &ok);
  if (!ok) QLocale::c().toDouble(t, &ok);
  return ok;
}

}  // namespace

bool frmCalculates::ValidateSaveAsField(const QString& kind, const QString& text, int maxLength) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    static const QHash<QString, const char*> keys{
        {QStringLiteral("SECTOR"), "014"}, {QStringLiteral("CLASS"), "015"}, {QStringLiteral("IND"), "016"},
        {QStringLiteral("UNIT"), "017"},   {QStringLiteral("SUBPOP"), "020"}};
    Tell(keys.value(kind, "016"));
    return true;
  }
  if (t.size() > maxLength) {
    Tell("047");
    return true;
  }
  return false;
}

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
        Tell(check.message.toLatin1().constData());
        if (check.focus == StepCheck::Focus::Weights) grdW->setFocus();
        if (check.focus == StepCheck::Focus::TargetUnit) rtbTUnit->setFocus();
        return false;
      }
      // The subtotal's preview sets the area-code length of the levels it rolls up to.
      if (StepsOf(iCalcType).second == SecondStep::Levels) Calc().iCalcOption = 0;
      return true;
    }
    case 2: {
      if (!StepsOf(iCalcType).saveAs) return true;
      struct Field {
        const char* kind;
        QWidget* box;
        QString text;
        int maxLength;
        bool inUse;
      };
      const Field fields[] = {{"SECTOR", cmbSector, cmbSector->currentText(), 48, true},
                              {"CLASS", cmbClass, cmbClass->currentText(), 48, true},
                              {"IND", cmbIndicator, cmbIndicator->currentText(), 200, true},
                              {"UNIT", txtUnit, txtUnit->text(), 128, bUnitInUse},
                              {"SUBPOP", cmbSubpop, cmbSubpop->currentText(), 64, bSubpopInUse}};
      for (const Field& f : fields) {
        if (!f.inUse) continue;
        if (ValidateSaveAsField(QLatin1String(f.kind), f.text, f.maxLength)) {
          f.box->setFocus();
          return false;
        }
      }
      QList<QLineEdit*> numbers{txtDecimals};
      if (StepsOf(iCalcType).scale) numbers << txtScaleMin << txtScaleMax;
      for (QLineEdit* box : numbers) {
        if (!IsNumeric(box->text())) {
          Tell("018");
          box->setFocus();
          return false;
        }
      }
      if (StepsOf(iCalcType).scale && sql::vb::Val(txtScaleMin->text()) > sql::vb::Val(txtScaleMax->text())) {
        Tell("105");
        txtScaleMax->setFocus();
        return false;
      }
      return true;
    }
    default:
      return true;
  }
}

}  // namespace qv::calc
