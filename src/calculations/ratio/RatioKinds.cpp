// The three kinds: the preview here; the data entry rows read back from the saved log.
#include "calculations/ratio/RatioKinds.h"

#include "calculations/output/LogReaders.h"

namespace qv::calc {

namespace {

// One class serves the three kinds: the name picks the block of log cells to read back, and the
// function pointer does the computing. An object remembers the width of its last preview's result
// sheet, so the formula kind needs Preview to run before DataEntryRows on the same object.
class RatioKind : public ICalculationKind {
 public:
  RatioKind(QString name, CalcRun (*preview)(const CalcInput&, const ProgressSink&))
      : name_(std::move(name)), preview_(preview) {}

  CalcRun Preview(const CalcInput& input, const ProgressSink& progress) override {
    // A run without a log or first sheet resets the width to 0, so no width from an earlier
    // preview survives.
    CalcRun run = preview_(input, progress);
    // The formula's result column is the last one of its result sheet.
    lastColumn_ = run.log && run.log->SheetAt(0) ? run.log->SheetAt(0)->LastUsedColumn() : 0;
    return run;
  }
  qv::Error DataEntryRows(const CalcInput& input, const sheet::Workbook* log, std::vector<CalcLogRow>& rows,
                          QString* decimals) override {
    // The block's size follows the rows passed in, so their count must match the results the log
    // holds.
    const int n = int(rows.size());
    LogBlock block;
    if (name_ == QLatin1String("PERCENT"))
      block = PercentLogBlock(int(input.elements.size()), int(input.denominators.size()), n);
    else if (name_ == QLatin1String("HMINUS"))
      block = HMinusLogBlock(n);
    else
      block = FormulaLogBlock(n, lastColumn_);
    // Without a log, rows and decimals stay as the caller passed them and the call still succeeds.
    if (log) ReadLogValues(*log, block, rows, decimals);
    return {};
  }

 private:
  QString name_;
  CalcRun (*preview_)(const CalcInput&, const ProgressSink&);
  int lastColumn_ = 0;
};

}  // namespace

std::unique_ptr<ICalculationKind> MakePercentKind() {
  return std::make_unique<RatioKind>(QStringLiteral("PERCENT"), &FillStep4ForLOG_PERCENT);
}

std::unique_ptr<ICalculationKind> MakeHMinusKind() {
  return std::make_unique<RatioKind>(QStringLiteral("HMINUS"), &FillStep4ForHMINUS);
}

std::unique_ptr<ICalculationKind> MakeFormulaKind() {
  return std::make_unique<RatioKind>(QStringLiteral("FORMULA"), &FillStep4ForFORMULA);
}

}  // namespace qv::calc
