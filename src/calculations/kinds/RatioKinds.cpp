// The three kinds: the preview here; the data entry rows read back from the saved log.
#include "calculations/kinds/RatioKinds.h"

#include "calculations/ground/LogReaders.h"
#include "calculations/kinds/KindMakers.h"

namespace qv::calc {

namespace {

// Where a kind's log holds its results: `rows` result rows, `lastColumn` the last column of its
// result sheet.
using BlockOf = LogBlock (*)(const CalcInput& input, int rows, int lastColumn);

class RatioKind : public ICalculationKind {
 public:
  RatioKind(CalcRun (*preview)(const CalcInput&, CalcFeedback&), BlockOf block)
      : preview_(preview), block_(block) {}

  CalcRun Preview(const CalcInput& input, CalcFeedback& feedback) override {
    CalcRun run = preview_(input, feedback);
    lastColumn_ = run.log && run.log->SheetAt(0) ? run.log->SheetAt(0)->LastUsedColumn() : 0;
    return run;
  }
  qv::Error DataEntryRows(const CalcInput& input, const sheet::Workbook* log, std::vector<CalcLogRow>& rows,
                          QString* decimals) override {
    if (log) ReadLogValues(*log, block_(input, int(rows.size()), lastColumn_), rows, decimals);
    return {};
  }

 private:
  CalcRun (*preview_)(const CalcInput&, CalcFeedback&);
  BlockOf block_;
  int lastColumn_ = 0;
};

}  // namespace

std::unique_ptr<ICalculationKind> MakePercentKind() {
  return std::make_unique<RatioKind>(&FillStep4ForLOG_PERCENT, [](const CalcInput& in, int rows, int) {
    return PercentLogBlock(int(in.elements.size()), int(in.Own<DenominatorsInput>().denominators.size()), rows);
  });
}

std::unique_ptr<ICalculationKind> MakeHMinusKind() {
  return std::make_unique<RatioKind>(&FillStep4ForHMINUS,
                                     [](const CalcInput&, int rows, int) { return HMinusLogBlock(rows); });
}

std::unique_ptr<ICalculationKind> MakeFormulaKind() {
  // The formula's result column is the last one of its result sheet.
  return std::make_unique<RatioKind>(&FillStep4ForFORMULA, [](const CalcInput&, int rows, int lastColumn) {
    return FormulaLogBlock(rows, lastColumn);
  });
}

}  // namespace qv::calc
