// The formula preview: the user's formula over the latest value of each of its operands in each
// area, computed by the sheet evaluator, never by the database.
//
// Result sheet (T operands, in the order of the available list): row 9 the operands'
// indicators from C, row 10 the area headers, their subgroups and the formula's text in T + 3;
// from row 12 one row per area: A code (text), B name, the operand values, and in T + 3
// = IF(COUNT(<the operand cells>)<T,"",IFERROR(ROUND(<the formula over the row's cells>,$B$7),"")),
// so an area without a value for an operand, or where the formula cannot be computed (a division
// by zero), has no value; B8 counts those areas. Inputs sheet: from row 11 one block per
// area with the operands' latest rows.
#include "calculations/ground/LatestValues.h"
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
#include <QMultiHash>

#include <vector>

namespace qv::calc {

namespace {

// Where the preview's parts end on its bar, as their times came out at a million values: the
// latest values made, the sums and rows read, the result rows written and fitted, the input
// blocks gathered; writing them takes the rest.
constexpr int kFormulaMadeEnd = 53, kFormulaReadEnd = 58, kFormulaResultsEnd = 71, kFormulaFittedEnd = 76,
              kFormulaBlocksEnd = 79;

}  // namespace

CalcRun FillStep4ForFORMULA(const CalcInput& input, CalcFeedback& feedback) {
  const QString procedure = QStringLiteral("FillStep4ForFORMULA");
  CalcRun run;
  run.procedure = procedure;
  const FormulaInput& typed = input.Own<FormulaInput>();
  const QString text = typed.formula.trimmed();
  const qv::Result<sheet::OperandFormula> parsed = sheet::OperandFormula::Parse(text);
  if (!parsed.ok()) return PreviewFailed(parsed.error(), procedure);
  const sheet::OperandFormula& formula = parsed.value();

  // The operands in the order of the available list; each must be one of its items.
  QList<CalcElement> used;
  QList<int> slot;  // for each used operand, its index in the formula
  std::vector<bool> taken(size_t(formula.Operands().size()), false);
  for (const CalcElement& offered : typed.available) {
    const int k = formula.IndexOf(offered.indicator, offered.subgroup);
    if (k >= 0 && !taken[size_t(k)]) {
      used.append({offered.indicator.trimmed(), offered.subgroup.trimmed()});
      slot.append(k);
      taken[size_t(k)] = true;
    }
  }
  if (used.size() != formula.Operands().size() || used.isEmpty())
    return PreviewFailed(qv::Error(qv::kErrInvalidArgument, QStringLiteral("the formula names an unknown indicator")),
                         procedure);
  const int T = int(used.size());
  const QString decimals = input.decimals;

  // The latest values made, the operands' sums and rows read, the result rows, the input blocks
  // written: each part ends on the bar where its share of the time at a million values ends.
  CalcStages stages(feedback);
  const CreepTicker creeping(stages);
  LogWorkbook log(QStringLiteral("FORMULA"), QStringLiteral("Formula"), PlaceOf(input));
  sheet::Sheet& res = log.Result();
  log.WriteLogHeader(res, false);
  log.WriteDecimalsRow(decimals);
  res.SetValue(10, 1, GetString(QStringLiteral("Comm_Area Id")));
  res.SetValue(10, 2, GetString(QStringLiteral("Comm_Area Name")));
  res.SetNumberFormat({10, 3, 10, T + 3}, QStringLiteral("@"));
  for (int i = 0; i < T; ++i) {
    res.SetValue(9, 3 + i, used[i].indicator);
    res.SetValue(10, 3 + i, used[i].subgroup);
  }
  res.SetValue(10, T + 3, text);
  res.SetHAlign({9, 3, 10, T + 3}, sheet::HAlign::Right);
  LogWorkbook::InterfaceFont(res, {6, 1, 10, T + 3});
  stages.Stage(kFormulaMadeEnd);
  if (feedback.Cancelled()) return {};

  sql::Connection& cn = *input.working;
  if (const QString namesake = NamesakeValues(cn, used); !namesake.isEmpty()) return PreviewRefused(namesake);
  const QString prefix = QStringLiteral("FormulaTemp");
  const qv::Error made = CreateDistinctTempTables(cn, used, prefix, QStringLiteral("Formula"));
  if (!made.ok()) {
    DropCalcTempTables(cn, prefix);
    return PreviewFailed(made, procedure);
  }
  stages.Stage(kFormulaReadEnd);
  if (feedback.Cancelled()) {
    DropCalcTempTables(cn, prefix);
    return {};
  }

  QVariantList params;
  const QString where = ElementCondition(QStringLiteral("FT"), used, &params);
  const sql::Recordset sums = cn.Query(
      QStringLiteral("SELECT FT.AreaId, FT.AreaName, FT.[Indicator], FT.Subpop, Sum(FT.DataValue) FROM FormulaTempNew2 FT "
                     "WHERE %1 GROUP BY FT.AreaId, FT.AreaName, FT.[Indicator], FT.Subpop ORDER BY FT.AreaId")
          .arg(where),
      params);
  const sql::Recordset rows = cn.Query(
      QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, [Unit], [Source] "
                     "FROM FormulaTempNew2 FT WHERE %1 ORDER BY AreaId")
          .arg(where),
      params);
  const qv::Error readError = cn.LastError();
  DropCalcTempTables(cn, prefix);
  if (!sums.IsOpen() || !rows.IsOpen()) return PreviewFailed(readError, procedure);
  stages.Stage(kFormulaResultsEnd);
  if (feedback.Cancelled()) return {};

  struct AreaValues {
    QString id, name;
    QVector<QVariant> values;  // per used operand
  };
  // The used operands by their names folded as the database compares them, so each sum finds
  // its operands in one lookup.
  QMultiHash<QString, int> usedByName;
  for (int i = 0; i < T; ++i)
    usedByName.insert(used[i].indicator.toCaseFolded() + QChar(0) + used[i].subgroup.toCaseFolded(), i);
  QList<AreaValues> areas;
  sql::Recordset walk = sums;
  for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
    const QString id = walk.Value(0).toString();
    if (areas.isEmpty() || areas.last().id != id) areas.append({id, walk.Value(1).toString(), QVector<QVariant>(T)});
    const QString name = walk.Value(2).toString().toCaseFolded() + QChar(0) + walk.Value(3).toString().toCaseFolded();
    for (auto it = usedByName.constFind(name); it != usedByName.cend() && it.key() == name; ++it)
      areas.last().values[it.value()] = walk.Value(4);
  }

  const int first = kFormulaFirstRow, R = int(areas.size());
  if (R > 0) res.SetNumberFormat({first, 1, first + R - 1, 1}, QStringLiteral("@"));
  QHash<QString, QString> results;  // area -> result text
  for (int a = 0; a < R; ++a) {
    stages.Set(a, R);
    if (feedback.Cancelled()) return {};
    const int r = first + a;
    res.SetValue(r, 1, areas[a].id);
    res.SetValue(r, 2, areas[a].name);
    QStringList refs(T);
    std::vector<double> values(size_t(T), 0.0);
    bool complete = true;
    for (int i = 0; i < T; ++i) {
      refs[slot[i]] = sheet::Address(r, 3 + i, false);
      if (!areas[a].values[i].isNull()) {
        res.SetValue(r, 3 + i, areas[a].values[i].toDouble());
        values[size_t(slot[i])] = areas[a].values[i].toDouble();
      } else {
        complete = false;
      }
    }
    // An operand without a value in the area is missing, not 0: the area gets no result, in the
    // sheet as here, and is counted with the areas the formula leaves without one.
    (void)res.SetFormula(r, T + 3, QStringLiteral("= IF(COUNT(%1:%2)<%3,\"\",IFERROR(ROUND(%4,%5),\"\"))")
                                       .arg(sheet::Address(r, 3, false), sheet::Address(r, T + 2, false),
                                            QString::number(T), formula.SheetFormula(refs),
                                            sheet::Address(kDecimalRow, kDecimalCol)));
    double value = 0;
    if (complete && formula.Evaluate(values, &value).ok())
      results.insert(areas[a].id, FormatToDecimals(QVariant(value), decimals));
  }
  // Below the decimals, how many areas the formula leaves without a result (a divisor of 0):
  // the areas less those whose result is a number.
  res.SetValue(kFormulaNoResultRow, 1, GetString(QStringLiteral("FORMULA NO RESULT")));
  if (R > 0)
    (void)res.SetFormula(kFormulaNoResultRow, 2,
                         QStringLiteral("= %1-COUNT(%2:%3)")
                             .arg(QString::number(R), sheet::Address(first, T + 3, false), sheet::Address(first + R - 1, T + 3, false)));
  else
    res.SetValue(kFormulaNoResultRow, 2, 0.0);
  LogWorkbook::InterfaceFont(res, {kFormulaNoResultRow, 1, kFormulaNoResultRow, 2});
  if (R > 0) {
    LogWorkbook::InterfaceFont(res, {first, 1, first + R - 1, T + 3});
    LogWorkbook::FallbackFont(res, {first, 1, first + R - 1, 1});
    LogWorkbook::FallbackFont(res, {first, 3, first + R - 1, T + 3});
  }
  stages.Stage(kFormulaFittedEnd);
  res.AutoFitColumns({7, 1, first + qMax(R, 1), T + 3});
  stages.Stage(kFormulaBlocksEnd);
  if (feedback.Cancelled()) return {};

  sheet::Sheet& in = log.Inputs();
  log.WriteLogHeader(in, true);
  LogWorkbook::WriteRow(in, 9, 1,
                        {GetString(QStringLiteral("Comm_Area Id")), GetString(QStringLiteral("Comm_Area Name")),
                         GetString(QStringLiteral("Comm_Indicator")), GetString(QStringLiteral("Subpop")),
                         GetString(QStringLiteral("Comm_Time")), GetString(QStringLiteral("Comm_Datavalue")),
                         GetString(QStringLiteral("Comm_Unit")), GetString(QStringLiteral("Comm_Source"))});
  in.SetHAlign(sheet::Range::Cell(9, 6), sheet::HAlign::Right);
  LogWorkbook::InterfaceFont(in, {6, 1, 10, 9});
  QList<AreaBlock> blocks;
  sql::Recordset r = rows;
  const int inputRows = r.RecordCount();
  int at = 0;
  for (r.MoveFirst(); !r.Eof(); r.MoveNext(), ++at) {
    stages.Set(at, inputRows);
    if (feedback.Cancelled()) return {};
    const QString id = r.Value(0).toString();
    if (blocks.isEmpty() || blocks.last().areaId != id) {
      blocks.append({id, r.Value(1).toString(), {}});
      run.rows.push_back({QString(), id, r.Value(1).toString(), results.value(id), input.names.subgroup, QString()});
    }
    TakeLatestPeriod(r.Value(4).toString(), r.Value(7).toString(), &run.rows.back().timePeriod, &run.rows.back().source);
    blocks.last().rows.append({r.Value(2), r.Value(3), r.Value(4), r.Value(5), r.Value(6), r.Value(7)});
  }
  stages.Stage(100);
  StageFeedback writing(stages);
  const int last = WriteAreaBlocks(in, blocks, {.leftColumn = 5, .fallbackColumns = {1, 5, 6, 8}}, &writing);
  in.AutoFitColumns({7, 1, last + 2, 9});
  if (feedback.Cancelled()) return {};
  stages.EndStage();

  // Shown at once; the file is written meanwhile, before anything reads it.
  return LogRun(std::move(run), std::move(log), QStringLiteral("FORMULA"), QStringLiteral("Formula"), true);
}

}  // namespace qv::calc
