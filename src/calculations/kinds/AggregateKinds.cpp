// The unit transformation, the subtotal and the composite index: each preview computes from _Data,
// writes its log workbook and leaves what the data entry step reads (the run's rows; SubWiz and the
// run's unit for the subtotal).
#include "calculations/kinds/KindMakers.h"

#include <QHash>

#include "calculations/kinds/AggregateLogs.h"
#include "calculations/ground/CalcProgress.h"
#include "calculations/ground/LatestValues.h"
#include "calculations/kinds/SubtotalRollup.h"
#include "calculations/ground/LogReaders.h"
#include "calculations/ground/LogWorkbook.h"
#include "calculations/kinds/PreviewSupport.h"
#include "calculations/ground/CalcKind.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::calc {

namespace {

// The share of the bar each kind's computing takes before its log is written, and where the
// parts of each computing end on its own bar, as their times came out at a million values.
constexpr int kTransformComputed = 62, kSubtotalComputed = 80, kIndexComputed = 75;
constexpr int kTransformMadeEnd = 44, kTransformInputsEnd = 85;
constexpr int kSubtotalCheckedEnd = 41, kSubtotalMadeEnd = 90, kSubtotalReadEnd = 95;
constexpr int kIndexLatestEnd = 13, kIndexGridEnd = 78, kIndexInputsEnd = 80, kIndexBuiltEnd = 99;

// A preview that failed, telling the user `key`.
CalcRun Failed(const char* key) {
  CalcRun run;
  run.failure.message = QLatin1String(key);
  run.failure.exclamation = true;
  return run;
}

// What the three kinds share: a log written whole before it shows.
class AggregateKind : public ICalculationKind {
 public:
  AggregateKind(const AggregateLogKind& kind, int computedShare) : kind_(kind), computedShare_(computedShare) {}
  int ComputedShare() const override { return computedShare_; }

 protected:
  // The run of this kind's log `wb`, with `rows`.
  CalcRun LogOf(std::unique_ptr<sheet::Workbook> wb, std::vector<CalcLogRow> rows = {}) const {
    CalcRun run;
    run.ok = true;
    run.log = std::move(wb);
    run.logKey = QLatin1String(kind_.key);
    run.logWord = QLatin1String(kind_.word);
    run.rows = std::move(rows);
    return run;
  }

 private:
  AggregateLogKind kind_;
  int computedShare_;
};

class TransformKind : public AggregateKind {
 public:
  TransformKind() : AggregateKind(kTransformLog, kTransformComputed) {}
  // The rows as the preview left them.
  bool ReadsLog() const override { return false; }
  qv::Error DataEntryRows(const CalcInput&, const sheet::Workbook*, std::vector<CalcLogRow>&, QString*) override {
    return {};
  }
  CalcRun Preview(const CalcInput& in, CalcFeedback& feedback) override {
    QList<QPair<QString, QString>> grid;
    const FactorsInput& typed = in.Own<FactorsInput>();
    for (const UnitFactorText& f : typed.factors) grid.append({f.unit, f.factor});
    int bad = -1;
    const std::optional<QList<UnitFactor>> factors = ReadFactors(grid, &bad);
    if (!factors) return Failed("CALC FACTOR NOT NUMBER");
    sql::Connection& cn = *in.working;
    const QString source = in.elements.isEmpty() ? QString() : in.elements.first().indicator;
    const QString indicator = source.trimmed();
    // The converted rows made and read, the input rows read, the log built: each part ends on
    // the bar where its share of the time at a million values ends.
    CalcStages stages(feedback);
    const CreepTicker creeping(stages);
    stages.Stage(kTransformMadeEnd);
    if (feedback.Cancelled()) return {};
    if (!BuildTUnitWiz(cn, indicator, *factors)) return Failed("CALC PREVIEW FAILED");
    TransformLog log;
    log.indicator = source;
    log.targetUnit = typed.targetUnit;
    log.decimals = in.decimals;
    log.rows = ReadTUnitWiz(cn);
    stages.Stage(kTransformInputsEnd);
    if (feedback.Cancelled()) return {};
    StageFeedback reading(stages);
    log.inputs = ReadInputRows(cn,
                               QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, Unit, "
                                              "Source FROM _Data WHERE [Indicator] = ? ORDER BY TRIM(AreaId), rowid"),
                               {indicator}, &reading);
    stages.Stage(100);
    if (feedback.Cancelled()) return {};
    std::vector<CalcLogRow> rows;
    StageFeedback building(stages);
    std::unique_ptr<sheet::Workbook> wb = BuildTransformLog(log, &rows, PlaceOf(in), &building);
    if (feedback.Cancelled()) return {};
    stages.EndStage();
    return LogOf(std::move(wb), std::move(rows));
  }
};

class SubtotalKind : public AggregateKind {
 public:
  SubtotalKind() : AggregateKind(kSubtotalLog, kSubtotalComputed) {}
  // The rows of SubWiz at the ticked levels, as stored.
  bool ReadsLog() const override { return false; }
  qv::Error DataEntryRows(const CalcInput& in, const sheet::Workbook*, std::vector<CalcLogRow>& rows,
                          QString*) override {
    QList<int> levels;
    const LevelsInput& typed = in.Own<LevelsInput>();
    for (int k = 0; k < typed.levelTicked.size() && k < typed.levelEnabled.size(); ++k) {
      if (!typed.levelEnabled[k]) break;
      if (typed.levelTicked[k]) levels << k + 1;
    }
    QString why;
    if (!SubtotalRows(*in.working, levels, &rows, &why)) return qv::Error(sql::ErrorCode::TableNotFound, why);
    return {};
  }
  // The subtotal keeps its source's sector, class and name, and the unit its rows have.
  DataEntryNames EntryNames(const CalcInput& in) const override {
    const CalcNames& source = in.Own<LevelsInput>().source;
    return {{source.sector, source.className, source.indicator, in.resultUnit, QString()},
            in.elements.isEmpty() ? source.indicator : in.elements.first().indicator,
            in.resultUnit};
  }
  CalcRun Preview(const CalcInput& in, CalcFeedback& feedback) override {
    sql::Connection& cn = *in.working;
    const QString source = in.elements.isEmpty() ? QString() : in.elements.first().indicator;
    SubtotalRun run;
    run.indicator = source.trimmed();
    const LevelsInput& typed = in.Own<LevelsInput>();
    run.dataLevel = typed.dataLevel;
    const QList<bool>& ticked = typed.levelTicked;
    const QList<bool>& enabled = typed.levelEnabled;
    run.topLevel = SubtotalTopLevel(ticked, run.dataLevel);

    // The subgroups and the namesake check, the sums made, their rows and inputs read, the log
    // built: each part ends on the bar where its share of the time at a million values ends.
    CalcStages stages(feedback);
    const CreepTicker creeping(stages);
    stages.Stage(kSubtotalCheckedEnd);
    QStringList subgroups;
    sql::Recordset rs = cn.Query(
        QStringLiteral("SELECT DISTINCT TRIM(Subpop) FROM _Data WHERE [Indicator] = ? ORDER BY 1"), {run.indicator});
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) subgroups << rs.Value(0).toString();
    // An area counted with its own value (one with no value below it, under a parent) whose
    // latest point has two values from sources of one name would add both into its parent.
    if (const QString namesake = NamesakeValues(
            cn, {{run.indicator, QString()}},
            QStringLiteral("length(d.AreaId) > 3 AND NOT EXISTS (SELECT 1 FROM _Data c WHERE c.[Indicator] = "
                           "d.[Indicator] AND c.Subpop = d.Subpop AND c.DataValue IS NOT NULL AND length(c.AreaId) > "
                           "length(d.AreaId) AND substr(c.AreaId, 1, length(d.AreaId)) = d.AreaId)"));
        !namesake.isEmpty())
      return PreviewRefused(namesake);
    SubtotalOutcome outcome;
    stages.Stage(kSubtotalMadeEnd);
    if (feedback.Cancelled()) return {};
    // A parent code missing from the area table passes its children's values on to the levels
    // above it, but has no row of its own: the new database could not hold it, so the preview
    // shows only what Finish writes.
    const bool ok = CreateLatestValueTables(cn, {run.indicator}, subgroups) && BuildSubWiz(cn, run, &outcome) &&
                    cn.Execute(QStringLiteral("DELETE FROM SubWiz WHERE NOT EXISTS (SELECT 1 FROM Area AS A WHERE "
                                              "A.AreaId = SubWiz.AreaId COLLATE NOCASE)"));
    stages.Stage(kSubtotalReadEnd);
    if (feedback.Cancelled()) {
      DropCalcTempTables(cn);
      return {};
    }
    SubtotalLog log;
    if (ok) {
      log.indicator = source;
      log.subgroups = subgroups;
      log.rows = ReadSubtotalRows(cn, SubtotalLevelLengths(ticked, enabled));
      StageFeedback reading(stages);
      log.inputs = ReadInputRows(cn, QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, "
                                                    "Unit, Source FROM CalcTempNew2 ORDER BY TRIM(AreaId), rowid"),
                                 {}, &reading);
    }
    DropCalcTempTables(cn);
    if (!ok) {
      CalcRun failed = Failed("CALC PREVIEW FAILED");
      failed.levelCodeLength = 3 * run.topLevel;
      return failed;
    }
    stages.Stage(100);
    StageFeedback building(stages);
    std::unique_ptr<sheet::Workbook> wb = BuildSubtotalLog(log, PlaceOf(in), &building);
    if (feedback.Cancelled()) return {};
    stages.EndStage();
    CalcRun done = LogOf(std::move(wb));
    done.resultUnit = outcome.unit;
    done.levelCodeLength = 3 * run.topLevel;
    return done;
  }
};

class IndexKind : public AggregateKind {
 public:
  IndexKind() : AggregateKind(kIndexLog, kIndexComputed) {}
  // Each result row takes the index of the log row of its own area code (the column after the
  // index), so areas of the same name keep their own results.
  qv::Error DataEntryRows(const CalcInput&, const sheet::Workbook* log, std::vector<CalcLogRow>& rows,
                          QString* decimals) override {
    LogBlock block;
    block.firstRow = kIndexFirstRow;
    block.rows = areas_;
    block.lastCol = columns_ + 1;
    block.valueCol = columns_;
    block.keys = {{columns_ + 1, 1}};
    block.decimalsRow = 7;
    block.decimalsCol = 5;
    if (log) ReadLogValues(*log, block, rows, decimals);
    return {};
  }
  CalcRun Preview(const CalcInput& input, CalcFeedback& feedback) override {
    const bool two = input.withSubgroups;
    const WeightsInput& typed = input.Own<WeightsInput>();
    const QList<IndexWeight>& weights = typed.weights;
    QStringList indicators, subgroups;
    QList<IndexInput> inputs;
    for (int i = 0; i < input.elements.size(); ++i) {
      IndexInput in;
      in.indicator = input.elements[i].indicator.trimmed();
      in.subgroup = two ? input.elements[i].subgroup.trimmed() : QString();
      // A row the weights grid does not hold has no weight and no direction.
      in.high = i < weights.size() && weights[i].high;
      if (i < weights.size()) in.weightText = weights[i].weight;
      indicators << in.indicator;
      if (two) subgroups << in.subgroup;
      inputs << in;
    }
    sql::Connection& cn = *input.working;
    CompositeLog log;
    log.decimals = input.decimals;
    IndexGridStatus status = IndexGridStatus::DatabaseError;
    // The latest values and the grid made, the input rows read, the log built, its results read:
    // each part ends on the bar where its share of the time at a million values ends.
    CalcStages stages(feedback);
    const CreepTicker creeping(stages);
    stages.Stage(kIndexLatestEnd);
    if (feedback.Cancelled()) return {};
    const bool latest = CreateLatestValueTables(cn, indicators, subgroups);
    stages.Stage(kIndexGridEnd);
    StageFeedback gridding(stages);
    if (latest && !feedback.Cancelled())
      status = ShowIndex(cn, inputs, two, typed.scaleMin, typed.scaleMax, &log.grid, nullptr, &gridding);
    stages.Stage(kIndexInputsEnd);
    StageFeedback reading(stages);
    if (status == IndexGridStatus::Ok && !feedback.Cancelled())
      log.inputs = ReadInputRows(cn, QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, "
                                                    "Unit, Source FROM CalcTempNew2 ORDER BY TRIM(AreaId), rowid"),
                                 {}, &reading);
    // Each area's index is filed under the latest period of its values, with that value's source.
    QHash<QString, QPair<QString, QString>> firstOf;
    sql::Recordset rs = cn.Query(QStringLiteral("SELECT TRIM(AreaId), TimePeriod, Source FROM CalcTempNew2 ORDER BY rowid"));
    for (; status == IndexGridStatus::Ok && rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      QPair<QString, QString>& filed = firstOf[rs.Value(0).toString()];
      TakeLatestPeriod(rs.Value(1).toString(), rs.Value(2).toString(), &filed.first, &filed.second);
    }
    DropCalcTempTables(cn);
    if (feedback.Cancelled()) return {};
    if (status == IndexGridStatus::ZeroWeights) return Failed("CALC WEIGHTS ZERO");
    if (status != IndexGridStatus::Ok) return Failed("CALC PREVIEW FAILED");
    stages.Stage(kIndexBuiltEnd);
    StageFeedback building(stages);
    std::unique_ptr<sheet::Workbook> wb = BuildIndexLog(log, PlaceOf(input), &building);
    stages.Stage(100);
    if (feedback.Cancelled()) return {};
    // Each area's index as the log computes it, matched by the area's code.
    wb->EnsureCalculated();
    const sheet::Sheet& sh = *wb->SheetAt(0);
    const int c = IndexColumnCount(log.grid);
    std::vector<CalcLogRow> rows;
    for (int a = 0; a < log.grid.areas.size(); ++a) {
      const IndexArea& area = log.grid.areas[a];
      const QPair<QString, QString> first = firstOf.value(area.areaId);
      rows.push_back({first.first, area.areaId, area.areaName, sh.DisplayText(kIndexFirstRow + a, c),
                      input.names.subgroup, first.second});
    }
    areas_ = int(log.grid.areas.size());
    columns_ = c;
    stages.EndStage();
    return LogOf(std::move(wb), std::move(rows));
  }

 private:
  int areas_ = 0;
  int columns_ = 0;
};

}  // namespace

std::unique_ptr<ICalculationKind> MakeTransformKind() { return std::make_unique<TransformKind>(); }

std::unique_ptr<ICalculationKind> MakeSubtotalKind() { return std::make_unique<SubtotalKind>(); }

std::unique_ptr<ICalculationKind> MakeIndexKind() { return std::make_unique<IndexKind>(); }

}  // namespace qv::calc
