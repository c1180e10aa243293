// The unit transformation's log: the converted rows on the result sheet, the indicator's input
// rows area by area on the inputs sheet.
#include "calculations/kinds/AggregateLogs.h"

#include "calculations/ground/CalcNumbers.h"
#include "calculations/ground/CalcProgress.h"
#include "calculations/ground/LogWorkbook.h"
#include "core/Language.h"

namespace qv::calc {

using sheet::HAlign;
using sheet::Range;

namespace {

// Where the result rows end on the bar of the log's building.
constexpr int kTransformLogRowsEnd = 62;

}  // namespace

std::unique_ptr<sheet::Workbook> BuildTransformLog(const TransformLog& log, std::vector<CalcLogRow>* calcLog,
                                                   const LogPlace& place, CalcFeedback* told) {
  CalcFeedback untold;
  CalcStages stages(told ? *told : untold);
  // The result rows (with their fit), then the inputs sheet, each ending where its share of the
  // time at a million values ends.
  stages.Stage(kTransformLogRowsEnd);
  LogWorkbook book = NewAggregateLog(kTransformLog, place);
  sheet::Sheet& res = book.Result();
  res.SetValue(9, 3, log.indicator);
  res.SetBold(Range::Cell(9, 3), true);
  res.SetHAlign(Range::Cell(9, 3), HAlign::Left);
  QVector<QVariant> headers;
  for (const char* k : {"Comm_Area Id", "Comm_Area Name", "Comm_Unit", "Comm_Datavalue", "TRANSFORM TARGET CONVERSION"})
    headers << GetString(QLatin1String(k));
  headers << log.targetUnit;
  for (const char* k : {"Subpop", "Comm_Time", "Comm_Source"}) headers << GetString(QLatin1String(k));
  res.SetBlock(10, 1, {headers});
  res.SetHAlign(Range{10, 4, 10, 6}, HAlign::Right);
  LogWorkbook::InterfaceFont(res, Range{1, 1, 11, 10});
  book.WriteLogHeader(res, false);

  const int n = int(log.rows.size());
  if (calcLog) calcLog->clear();
  if (n > 0) {
    const int last = 11 + n;
    res.SetNumberFormat(Range{12, 1, last, 1}, QStringLiteral("@"));
    res.SetNumberFormat(Range{12, 6, last, 6}, QStringLiteral("@"));
    res.SetHAlign(Range{12, 6, last, 6}, HAlign::Right);
    res.SetHAlign(Range{12, 8, last, 8}, HAlign::Left);
    QVector<QVector<QVariant>> cells;
    for (const TUnitRow& r : log.rows) {
      stages.Set(cells.size(), n);
      if (stages.Cancelled()) return std::move(book).TakeBook();
      const QString converted = r.target.isNull() ? QString() : FormatToDecimals(r.target, log.decimals);
      cells.append({r.areaId, r.areaName, r.unit, r.dataValue, r.factor, converted, r.subpop, r.timePeriod, r.source});
      if (calcLog) calcLog->push_back({r.timePeriod, r.areaId, r.areaName, converted, r.subpop, r.source, r.sourceId});
    }
    res.SetBlock(12, 1, cells);
    LogWorkbook::InterfaceFont(res, Range{12, 1, last, 8});
    for (const Range& cols : {Range{12, 1, last, 1}, Range{12, 9, last, 9}, Range{12, 4, last, 6}})
      LogWorkbook::FallbackFont(res, cols);
  }
  res.AutoFitColumns(Range{7, 1, n + 13, 10});

  stages.Stage(100);
  StageFeedback inputs(stages);
  WriteInputsSheet(book, log.inputs, 1, false, &inputs);
  stages.EndStage();
  return std::move(book).TakeBook();
}

}  // namespace qv::calc
