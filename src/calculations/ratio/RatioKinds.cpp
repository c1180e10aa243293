// The three kinds as the wizard reaches them: the preview here; the data entry step, read from
// the saved log, and Finish from the calculation output.
#include "calculations/ratio/RatioKinds.h"

#include "calculations/output/CalcOutput.h"
#include "calculations/ratio/LogWorkbook.h"
#include "calculations/wizard/CalcKind.h"
#include "calculations/wizard/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "platform/sheet/Workbook.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

namespace qv::calc {

namespace {

class RatioKind : public ICalculationKind {
 public:
  RatioKind(QString name, bool (*preview)(frmCalculates&)) : name_(std::move(name)), preview_(preview) {}

  bool Preview(frmCalculates& wizard) override { return preview_(wizard); }
  bool Output(frmCalculates& wizard) override {
    // The data entry step reads the saved log: changes made in the shown one count.
    const qv::Error saved = LogWorkbook::SaveShown(wizard);
    if (!saved.ok()) {
      ShowErrorMessage(saved.code, saved.description, QStringLiteral("FillStep5For") + name_, true);
      return false;
    }
    const int rows = int(Calc().vCalcLog.size());
    if (name_ == QLatin1String("PERCENT"))
      return ShowDataEntryFromLog(wizard, PercentLogBlock(wizard.lstSelected_Step1[0]->Items().Count(),
                                                     wizard.lstSelected_Step1[1]->Items().Count(), rows));
    if (name_ == QLatin1String("HMINUS")) return ShowDataEntryFromLog(wizard, HMinusLogBlock(rows));
    // The formula's result column is the last one of its result sheet.
    const sheet::Workbook* log = LogWorkbook::Shown(wizard);
    const int valueCol = log && log->SheetAt(0) ? log->SheetAt(0)->LastUsedColumn() : 0;
    return ShowDataEntryFromLog(wizard, FormulaLogBlock(rows, valueCol));
  }
  bool Finish(frmCalculates& wizard) override { return BuildDatabase(wizard); }
  void Back(frmCalculates& wizard, int fromStep) override {
    if (fromStep == 4) DataEntryBack(wizard);
    if (fromStep != 3) return;
    (void)LogWorkbook::SaveShown(wizard);
    LogWorkbook::Clear(wizard);
  }

 private:
  QString name_;
  bool (*preview_)(frmCalculates&);
};

}  // namespace

void RegisterRatioKinds() {
  RegisterCalculationKind(QStringLiteral("PERCENT"),
                          [] { return std::make_unique<RatioKind>(QStringLiteral("PERCENT"), &FillStep4ForLOG_PERCENT); });
  RegisterCalculationKind(QStringLiteral("HMINUS"),
                          [] { return std::make_unique<RatioKind>(QStringLiteral("HMINUS"), &FillStep4ForHMINUS); });
  RegisterCalculationKind(QStringLiteral("FORMULA"),
                          [] { return std::make_unique<RatioKind>(QStringLiteral("FORMULA"), &FillStep4ForFORMULA); });
}

}  // namespace qv::calc
