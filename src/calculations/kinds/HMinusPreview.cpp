// The 100 minus preview: every value of the chosen indicator in _Data becomes one result row
// (no latest-value rule), 100 minus the value, rounded to the decimals of B7 by a formula.
//
// Result sheet: row 9 the headers A to H; from row 11 one row per value: A area code (text),
// B area name, C the value, D = ROUND(100-C<r>,$B$7), E subgroup, F time period, G unit,
// H source. A row whose value is empty has no result. Inputs sheet: from row 11 one block per
// area in area-code order: C indicator, D subgroup, E period, F value, G unit, H source, I the
// result as text.
#include "calculations/ground/CalcData.h"
#include "calculations/ground/CalcNumbers.h"
#include "calculations/ground/CalcProgress.h"
#include "calculations/ground/LogWorkbook.h"
#include "calculations/kinds/PreviewSupport.h"
#include "calculations/kinds/RatioKinds.h"

#include "calculations/ground/CalcKind.h"
#include "core/Language.h"
#include "platform/sheet/Formula.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

#include <QHash>

#include <cmath>

namespace qv::calc {

namespace {

// Where the preview's parts end on its bar, as their times came out at a million values: the
// indicator's rows read, the result rows written, the result sheet fitted; the inputs sheet
// takes the rest.
constexpr int kHMinusReadEnd = 60, kHMinusRowsEnd = 77, kHMinusFittedEnd = 80;

}  // namespace

CalcRun FillStep4ForHMINUS(const CalcInput& input, CalcFeedback& feedback) {
  const QString procedure = QStringLiteral("FillStep4ForHMINUS");
  CalcRun run;
  run.procedure = procedure;
  const QString indicator = input.elements.isEmpty() ? QString() : input.elements.first().indicator;
  const QString decimals = input.decimals;
  // Each value makes a result under its own source: two of one point from sources of one name
  // stay two, each row naming its source's identifier.
  // The indicator's rows read, the result rows, the input blocks written, each part ending on
  // the bar where its share of the time at a million values ends.
  CalcStages stages(feedback);
  const CreepTicker creeping(stages);
  stages.Stage(kHMinusReadEnd);
  const QHash<qint64, QString> namesakes = NamesakeSourceIds(*input.working);
  LogWorkbook log(QStringLiteral("HMINUS"), QStringLiteral("100 Minus"), PlaceOf(input));
  sheet::Sheet& res = log.Result();
  if (feedback.Cancelled()) return {};

  log.WriteLogHeader(res, false);
  log.WriteDecimalsRow(decimals);
  const QStringList headers{GetString(QStringLiteral("Comm_Area Id")), GetString(QStringLiteral("Comm_Area Name")),
                            indicator, GetString(QStringLiteral("HMINUS")), GetString(QStringLiteral("Subpop")),
                            GetString(QStringLiteral("Comm_Time")), GetString(QStringLiteral("Comm_Unit")),
                            GetString(QStringLiteral("Comm_Source"))};
  LogWorkbook::WriteRow(res, 9, 1, headers);
  res.SetHAlign({9, 1, 9, 8}, sheet::HAlign::Left);
  res.SetHAlign({9, 3, 9, 4}, sheet::HAlign::Right);
  LogWorkbook::InterfaceFont(res, {6, 1, 10, 8});
  if (feedback.Cancelled()) return {};

  sql::Connection& cn = *input.working;
  const sql::Recordset rs = cn.Query(
      QStringLiteral("SELECT AreaId, AreaName, DataValue, Subpop, TimePeriod, [Unit], [Source], SourceNId FROM _Data "
                     "WHERE [Indicator] = ? ORDER BY AreaId"),
      {indicator});
  if (!rs.IsOpen()) return PreviewFailed(cn.LastError(), procedure);
  stages.Stage(kHMinusRowsEnd);
  if (feedback.Cancelled()) return {};

  const int n = rs.RecordCount();
  const int first = kHMinusFirstRow;
  // The results as the log's ROUND gives them (a binary value just below a half, such as
  // 100 - 91.3435, rounds up there as the decimal it stands for); without a number of decimals in
  // its cell, as the value formats.
  const sheet::Value digitsCell = res.GetValue(kDecimalRow, kDecimalCol);
  const bool roundAsLog = digitsCell.IsEmpty() || (digitsCell.IsNumber() && std::fabs(digitsCell.number) < 1000);
  const int digits = digitsCell.IsNumber() && roundAsLog ? int(std::trunc(digitsCell.number)) : 0;
  if (n > 0) res.SetNumberFormat({first, 1, first + n - 1, 1}, QStringLiteral("@"));
  QList<AreaBlock> blocks;
  sql::Recordset walk = rs;
  int r = first;
  for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext(), ++r) {
    stages.Set(r - first, n);
    if (feedback.Cancelled()) return {};
    const QString area = walk.Value(0).toString(), name = walk.Value(1).toString();
    const QVariant value = walk.Value(2);
    res.SetValue(r, 1, area);
    res.SetValue(r, 2, name);
    QString result;
    if (!value.isNull()) {
      res.SetValue(r, 3, value.toDouble());
      // The formula computes the result; the log's rows hand it on as the new indicator stores it.
      (void)res.SetFormula(r, 4, QStringLiteral("= ROUND(100-%1,%2)").arg(sheet::Address(r, 3, false),
                                                                          sheet::Address(kDecimalRow, kDecimalCol)));
      const double minus = 100 - value.toDouble();
      result = FormatToDecimals(QVariant(roundAsLog ? sheet::SheetRound(minus, digits) : minus), decimals);
    }
    for (int c = 3; c < 7; ++c)
      if (!walk.Value(c).isNull()) res.SetRawValue(r, c + 2, sheet::Value::Str(walk.Value(c).toString()));
    run.rows.push_back({walk.Value(4).toString(), area, name, result, walk.Value(3).toString(),
                        walk.Value(6).toString(), namesakes.value(walk.Value(7).toLongLong())});
    if (blocks.isEmpty() || blocks.last().areaId != area) blocks.append({area, name, {}});
    blocks.last().rows.append({indicator, walk.Value(3), walk.Value(4), value, walk.Value(5), walk.Value(6),
                               result.isEmpty() ? QVariant() : QVariant(result)});
  }
  if (n > 0) {
    LogWorkbook::InterfaceFont(res, {first, 1, first + n - 1, 8});
    for (const sheet::Range& range : {sheet::Range{first, 1, first + n - 1, 1}, sheet::Range{first, 3, first + n - 1, 4},
                                      sheet::Range{first, 6, first + n - 1, 6}, sheet::Range{first, 8, first + n - 1, 8}})
      LogWorkbook::FallbackFont(res, range);
    res.SetHAlign({first, 6, first + n - 1, 6}, sheet::HAlign::Left);
  }
  stages.Stage(kHMinusFittedEnd);
  res.AutoFitColumns({7, 1, first + qMax(n, 1) + 2, 8});
  stages.Stage(100);
  if (feedback.Cancelled()) return {};

  sheet::Sheet& in = log.Inputs();
  log.WriteLogHeader(in, true);
  LogWorkbook::WriteRow(in, 9, 1,
                        {GetString(QStringLiteral("Comm_Area Id")), GetString(QStringLiteral("Comm_Area Name")),
                         GetString(QStringLiteral("Comm_Indicator")), GetString(QStringLiteral("Subpop")),
                         GetString(QStringLiteral("Comm_Time")), GetString(QStringLiteral("Comm_Datavalue")),
                         GetString(QStringLiteral("Comm_Unit")), GetString(QStringLiteral("Comm_Source")),
                         GetString(QStringLiteral("HMINUS"))});
  in.SetHAlign(sheet::Range::Cell(9, 9), sheet::HAlign::Right);
  LogWorkbook::InterfaceFont(in, {6, 1, 10, 10});
  StageFeedback writing(stages);
  const int last =
      WriteAreaBlocks(in, blocks, {.leftColumn = 5, .rightColumn = 9, .fallbackColumns = {1, 5, 6, 8}}, &writing);
  in.AutoFitColumns({7, 1, last + 2, 11});
  if (feedback.Cancelled()) return {};
  stages.EndStage();

  // Shown at once; the file is written meanwhile, before anything reads it.
  return LogRun(std::move(run), std::move(log), QStringLiteral("HMINUS"), QStringLiteral("100 Minus"), true);
}

}  // namespace qv::calc
