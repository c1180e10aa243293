// The per cent preview: for each area, 100 times the sum of the latest values of the numerator
// elements over the sum of the latest values of the denominator elements.
//
// Result sheet (n numerator and d denominator elements, T = n + d + 5): row 8 the labels, rows
// 10 and 11 the element headers; from row 13 one row per area that has a value of a chosen
// element: A code (text), B name, the element values, the totals = C13 + D13 ..., and in T
// = IF(OR(COUNT(<numerator cells>)=0,den=0),"",ROUND((num * 100 / den),$B$7)): an area without
// any numerator value, or whose denominator is 0, has no value (a missing numerator is not 0 %);
// B8 counts those areas.
// Inputs sheet: from row 11 one block per area, its numerator rows, its denominator rows and a
// result row. Elements are matched by their whole indicator and subgroup names.
#include "calculations/ground/LatestValues.h"
#include "calculations/ground/CalcNumbers.h"
#include "calculations/ground/CalcProgress.h"
#include "calculations/ground/LogWorkbook.h"
#include "calculations/kinds/PercentInputs.h"
#include "calculations/kinds/PreviewSupport.h"
#include "calculations/kinds/RatioKinds.h"

#include "calculations/ground/CalcKind.h"
#include "core/Language.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Connection.h"

#include <algorithm>

namespace qv::calc {

namespace {

QString SumFormula(int row, int fromCol, int toCol) {
  QStringList cells;
  for (int c = fromCol; c <= toCol; ++c) cells << sheet::Address(row, c, false);
  return QStringLiteral("= ") + (cells.isEmpty() ? QStringLiteral("0") : cells.join(QStringLiteral(" + ")));
}

// Where the preview's parts end on its bar, as their times came out at a million values.
constexpr int kPercentCheckedEnd = 2, kPercentReadEnd = 66, kPercentResultsEnd = 72, kPercentBlocksEnd = 74,
              kPercentWrittenEnd = 84;

}  // namespace

CalcRun FillStep4ForLOG_PERCENT(const CalcInput& input, CalcFeedback& feedback) {
  const QString procedure = QStringLiteral("FillStep4ForLOG_PERCENT");
  CalcRun run;
  run.procedure = procedure;
  const QList<CalcElement>& num = input.elements;
  const QList<CalcElement>& den = input.Own<DenominatorsInput>().denominators;
  const int n = int(num.size()), d = int(den.size()), T = n + d + 5;
  const QString decimals = input.decimals;
  // The namesake check, the latest values read, the result rows, the input blocks and their
  // writing, the fit: each part ends on the bar where its share of the time at a million values
  // ends.
  CalcStages stages(feedback);
  const CreepTicker creeping(stages);
  LogWorkbook log(QStringLiteral("PERCENT"), QStringLiteral("Per cent"), PlaceOf(input));
  sheet::Sheet& res = log.Result();

  log.WriteLogHeader(res, false);
  log.WriteDecimalsRow(decimals);
  res.SetValue(8, 3, GetString(QStringLiteral("LOG_NUMERATOR")));
  res.SetValue(8, n + 4, GetString(QStringLiteral("LOG_DENOMNATOR")));
  res.SetValue(8, T, GetString(QStringLiteral("LOG_TARGET")));
  res.SetBold({8, 3, 8, T}, true);
  res.SetValue(11, 1, GetString(QStringLiteral("Comm_Area Id")));
  res.SetValue(11, 2, GetString(QStringLiteral("Comm_Area Name")));
  for (int i = 0; i < n; ++i) {
    res.SetValue(10, 3 + i, num[i].indicator);
    res.SetValue(11, 3 + i, num[i].subgroup);
  }
  res.SetValue(11, n + 3, GetString(QStringLiteral("LOG_TOTAL")));
  for (int j = 0; j < d; ++j) {
    res.SetValue(10, n + 4 + j, den[j].indicator);
    res.SetValue(11, n + 4 + j, den[j].subgroup);
  }
  res.SetValue(11, n + d + 4, GetString(QStringLiteral("LOG_TOTAL")));
  res.SetValue(10, T, input.names.indicator);
  res.SetValue(11, T, input.names.unit);
  res.SetHAlign({10, 3, 10, T}, sheet::HAlign::Right);
  LogWorkbook::InterfaceFont(res, {6, 1, 11, T});
  stages.Stage(kPercentCheckedEnd);
  if (feedback.Cancelled()) return {};

  sql::Connection& cn = *input.working;
  QList<CalcElement> all = num + den;
  if (all.isEmpty()) return PreviewFailed(qv::Error(qv::kErrInvalidArgument, QStringLiteral("no element")), procedure);
  if (const QString namesake = NamesakeValues(cn, all); !namesake.isEmpty()) return PreviewRefused(namesake);
  stages.Stage(kPercentReadEnd);
  if (feedback.Cancelled()) return {};

  // One sum per area and chosen element, the areas those the same filter keeps, and the rows
  // behind them for the inputs sheet: the latest values read straight from _Data (the work
  // tables made only where SQLite must group them).
  PercentInputs read;
  const QString percentText = GetString(QStringLiteral("PERCENT"));
  if (const qv::Error e = ReadLatestPercentInputs(cn, num, den, GetString(QStringLiteral("LOG_NUMERATOR")),
                                                  GetString(QStringLiteral("LOG_DENOMNATOR")), &read);
      !e.ok()) {
    if (read.tablesMade) DropCalcTempTables(cn);
    return PreviewFailed(e, procedure);
  }
  const QList<PercentAreaSums>& areas = read.areas;
  stages.Stage(kPercentResultsEnd);
  if (feedback.Cancelled()) {
    if (read.tablesMade) DropCalcTempTables(cn);
    return {};
  }

  const int first = kPercentFirstRow, A = int(areas.size());
  bool computed = true;  // every formula's result in place
  int withResult = 0;    // areas whose per cent is a number
  if (A > 0) res.SetNumberFormat({first, 1, first + A - 1, 1}, QStringLiteral("@"));
  for (int a = 0; a < A; ++a) {
    stages.Set(a, 2 * qint64(A));
    if (feedback.Cancelled()) break;
    const int r = first + a;
    res.SetValue(r, 1, areas[a].id);
    res.SetValue(r, 2, areas[a].name);
    for (int i = 0; i < n + d; ++i)
      if (!areas[a].values[i].isNull()) res.SetValue(r, i < n ? 3 + i : 4 + i, areas[a].values[i].toDouble());
  }
  if (A > 0) {
    // The formulas of the first row, copied down with their references moved: each row's own.
    (void)res.SetFormula(first, n + 3, SumFormula(first, 3, n + 2));
    (void)res.SetFormula(first, n + d + 4, SumFormula(first, n + 4, n + d + 3));
    (void)res.SetFormula(first, T, PercentFormula(first, n, d));
    for (const int col : {n + 3, n + d + 4, T})
      if (A > 1) res.FillDown(first, col, first + A - 1);
    // Each row's results as the evaluator gives them, so the log needs no recalculation.
    const sheet::Value decimalsCell = res.GetValue(kDecimalRow, kDecimalCol);
    PercentRowResults results;
    for (int a = 0; a < A && computed; ++a) {
      stages.Set(A + qint64(a), 2 * qint64(A));
      if (feedback.Cancelled()) break;
      computed = ComputePercentRow(areas[a].values, n, decimalsCell, &results);
      if (!computed) break;
      res.SetComputedResult(first + a, n + 3, results.numerator);
      res.SetComputedResult(first + a, n + d + 4, results.denominator);
      res.SetComputedResult(first + a, T, results.percent);
      if (results.percent.IsNumber()) ++withResult;
    }
    res.SetNumberFormat({first, n + 3, first + A - 1, n + 3}, QStringLiteral("0.00"));
    res.SetNumberFormat({first, n + d + 4, first + A - 1, n + d + 4}, QStringLiteral("0.00"));
    LogWorkbook::InterfaceFont(res, {first, 1, first + A - 1, T});
    LogWorkbook::FallbackFont(res, {first, 1, first + A - 1, 1});
    LogWorkbook::FallbackFont(res, {first, 3, first + A - 1, T});
  }
  // Below the decimals, how many areas are left without a result: the areas less those whose
  // per cent is a number.
  res.SetValue(kFormulaNoResultRow, 1, GetString(QStringLiteral("FORMULA NO RESULT")));
  if (A > 0) {
    (void)res.SetFormula(kFormulaNoResultRow, 2,
                         QStringLiteral("= %1-COUNT(%2:%3)")
                             .arg(QString::number(A), sheet::Address(first, T, false), sheet::Address(first + A - 1, T, false)));
    if (computed) res.SetComputedResult(kFormulaNoResultRow, 2, sheet::Value::Num(A - withResult));
  } else {
    res.SetValue(kFormulaNoResultRow, 2, 0.0);
  }
  LogWorkbook::InterfaceFont(res, {kFormulaNoResultRow, 1, kFormulaNoResultRow, 2});
  stages.Stage(kPercentBlocksEnd);
  if (feedback.Cancelled()) {
    if (read.tablesMade) DropCalcTempTables(cn);
    return {};
  }

  // The inputs: each area's chosen latest rows, numerator rows first, and its result.
  sheet::Sheet& in = log.Inputs();
  log.WriteLogHeader(in, true);
  LogWorkbook::WriteRow(in, 9, 1,
                        {GetString(QStringLiteral("Comm_Area Id")), GetString(QStringLiteral("Comm_Area Name")),
                         GetString(QStringLiteral("LOG_ELEMENT")), GetString(QStringLiteral("Comm_Indicator")),
                         GetString(QStringLiteral("Subpop")), GetString(QStringLiteral("Comm_Time")),
                         GetString(QStringLiteral("Comm_Datavalue")), GetString(QStringLiteral("Comm_Unit")),
                         GetString(QStringLiteral("Comm_Source"))});
  in.SetHAlign(sheet::Range::Cell(9, 7), sheet::HAlign::Right);
  LogWorkbook::InterfaceFont(in, {6, 1, 10, 10});

  // Each block closed by its result row.
  QList<AreaBlock>& blocks = read.blocks;
  const QString subgroupShown = input.names.subgroup;
  for (qsizetype k = 0; k < blocks.size(); ++k) {
    stages.Set(k, blocks.size());
    if (feedback.Cancelled()) break;
    AreaBlock& b = blocks[k];
    const QVariantList firstRow = b.rows.first();
    const PercentAreaSums& s = areas[read.blockAreas[size_t(k)]];
    const bool anyNumerator = std::any_of(s.values.cbegin(), s.values.cbegin() + std::min(n, int(s.values.size())),
                                          [](const QVariant& v) { return !v.isNull(); });
    const QString result = anyNumerator && s.denominator != 0
                               ? FormatToDecimals(QVariant(100 * s.numerator / s.denominator), decimals)
                               : QString();
    QString period, source;
    for (const QVariantList& row : b.rows) TakeLatestPeriod(row[3].toString(), row[6].toString(), &period, &source);
    b.rows.append({percentText, firstRow[1], firstRow[2], period, result.isEmpty() ? QVariant() : QVariant(result),
                   percentText, source});
    run.rows.push_back({period, b.areaId, b.areaName, result, subgroupShown, source});
  }
  stages.Stage(kPercentWrittenEnd);
  if (feedback.Cancelled()) {
    if (read.tablesMade) DropCalcTempTables(cn);
    return {};
  }
  StageFeedback writing(stages);
  const int last =
      WriteAreaBlocks(in, blocks, {.leftColumn = 6, .rightColumn = 7, .fallbackColumns = {1, 6, 7, 9}}, &writing);
  stages.Stage(100);
  if (computed) log.Book().SetCalculated();
  // Fitted once both sheets are written: a recalculation, when one is due, then serves the
  // widths and the save alike.
  res.AutoFitColumns({7, 1, first + qMax(A, 1), T});
  in.AutoFitColumns({7, 1, last + 2, 10});
  if (read.tablesMade) DropCalcTempTables(cn);
  if (feedback.Cancelled()) return {};
  stages.EndStage();

  // Shown at once; the file is written meanwhile, before anything reads it.
  return LogRun(std::move(run), std::move(log), QStringLiteral("PERCENT"), QStringLiteral("Per cent"), true);
}

}  // namespace qv::calc
