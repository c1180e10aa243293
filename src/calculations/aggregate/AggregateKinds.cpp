/*
 * Runs the preview and data entry steps of three wizard calculations over the working database. A
 * preview reads the wizard's controls, computes into work tables, builds a log workbook from them
 * and passes it to ShowLog, which saves it before showing it. Output later saves the shown log
 * again, with the user's edits, and only then calls the kind's DataEntry, so a preview has to
 * succeed first. The steps share Calc(), whose vCalcLog each preview empties at its start, and the
 * index kind also remembers the size of its last log.
 */
#include "calculations/aggregate/AggregateKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QHash>
#include <QTableWidget>

#include "calculations/aggregate/AggregateLogs.h"
#include "calculations/aggregate/LatestValues.h"
#include "calculations/aggregate/SubtotalRollup.h"
#include "calculations/output/CalcOutput.h"
#include "calculations/ratio/LogWorkbook.h"
#include "calculations/wizard/CalcKind.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/Hourglass.h"
#include "ui/KeyedListModel.h"

namespace qv::calc {

namespace {

void Tell(const char* key) { ShowMessage(QLatin1String(key), msg::kOK, msg::kExclamation); }

// What the three kinds share: the log shown in the preview step, and the steps not built here.
class AggregateKind : public ICalculationKind {
 public:
  explicit AggregateKind(const AggregateLogKind& kind) : kind_(kind) {}
  // The data entry step reads the log as the user left it.
  bool Output(frmCalculates& w) override {
    // If the edited log cannot be saved, the step stops here, so data entry never works from a
    // file that lacks the edits on screen.
    const qv::Error saved = LogWorkbook::SaveShown(w);
    if (!saved.ok()) {
      ShowErrorMessage(saved.code, saved.description, QStringLiteral("FillStep5For") + QLatin1String(kind_.key), true);
      return false;
    }
    return DataEntry(w);
  }
  bool Finish(frmCalculates& w) override { return BuildDatabase(w); }
  // Only steps 3 and 4 have something to undo. Leaving step 3 saves the shown log before clearing
  // it, so edits reach the file; a failed save does not keep the user from going back.
  void Back(frmCalculates& w, int fromStep) override {
    if (fromStep == 4) DataEntryBack(w);
    if (fromStep != 3) return;
    (void)LogWorkbook::SaveShown(w);
    LogWorkbook::Clear(w);
  }

 protected:
  // Saves `wb` as this kind's log and shows it; false (the user told, nothing shown) when it
  // cannot be written.
  bool ShowLog(frmCalculates& w, std::unique_ptr<sheet::Workbook> wb) {
    // The log takes over the workbook here. It is shown only once it is on disk, and a failed save
    // clears the preview, so no log of an earlier run stays in view as if it were the new one.
    LogWorkbook log(QLatin1String(kind_.key), QLatin1String(kind_.word), std::move(wb));
    if (!log.Save().ok()) {
      LogWorkbook::Clear(w);
      Tell("CALC LOG FAILED");
      return false;
    }
    LogWorkbook::Show(w, std::move(log));
    return true;
  }
  virtual bool DataEntry(frmCalculates& w) = 0;

 private:
  AggregateLogKind kind_;
};

class TransformKind : public AggregateKind {
 public:
  TransformKind() : AggregateKind(kTransformLog) {}
  bool DataEntry(frmCalculates& w) override { return ShowDataEntry(w); }
  bool Preview(frmCalculates& w) override {
    // Emptied before anything can fail, so an early return leaves no rows of an earlier preview
    // for data entry.
    Calc().vCalcLog.clear();
    QList<QPair<QString, QString>> grid;
    for (int r = 0; r < w.grdUnit->rowCount(); ++r) {
      // A table cell that was never filled has no item, so a null pointer here counts as empty
      // text.
      const QTableWidgetItem* unit = w.grdUnit->item(r, 0);
      const QTableWidgetItem* factor = w.grdUnit->item(r, 1);
      grid.append({unit ? unit->text() : QString(), factor ? factor->text() : QString()});
    }
    int bad = -1;
    // The factors are checked before any database work, so one wrong entry ends the preview with
    // the work tables untouched.
    const std::optional<QList<UnitFactor>> factors = ReadFactors(grid, &bad);
    if (!factors) {
      Tell("CALC FACTOR NOT NUMBER");
      return false;
    }
    Hourglass wait;
    sql::Connection& cn = cnQuorSel();
    const QString indicator = w.SourceIndicator().trimmed();
    w.SetProgress(10);
    // This has to succeed before ReadTUnitWiz below, which reads the rows it builds.
    if (!BuildTUnitWiz(cn, indicator, *factors)) {
      Tell("CALC PREVIEW FAILED");
      return false;
    }
    TransformLog log;
    log.indicator = w.SourceIndicator();
    log.targetUnit = w.rtbTUnit->text();
    log.decimals = w.txtDecimals->text();
    log.rows = ReadTUnitWiz(cn);
    // Ordering by trimmed code brings each area's rows together, as the inputs sheet needs for its
    // blocks; rowid keeps the stored order within an area.
    log.inputs = ReadInputRows(cn,
                               QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, Unit, "
                                              "Source FROM _Data WHERE [Indicator] = ? ORDER BY TRIM(AreaId), rowid"),
                               {indicator});
    w.SetProgress(40);
    // Held locally until the log is saved and shown, so vCalcLog stays empty when ShowLog fails.
    std::vector<CalcLogRow> rows;
    std::unique_ptr<sheet::Workbook> wb = BuildTransformLog(log, &rows);
    w.SetProgress(80);
    if (!ShowLog(w, std::move(wb))) return false;
    Calc().vCalcLog = std::move(rows);
    return true;
  }
};

class SubtotalKind : public AggregateKind {
 public:
  SubtotalKind() : AggregateKind(kSubtotalLog) {}
  bool DataEntry(frmCalculates& w) override { return ShowSubtotalDataEntry(w); }
  bool Preview(frmCalculates& w) override {
    Calc().vCalcLog.clear();
    Hourglass wait;
    sql::Connection& cn = cnQuorSel();
    SubtotalRun run;
    run.indicator = w.SourceIndicator().trimmed();
    // Text that is not a number gives level 0.
    run.dataLevel = w.txtDLevel->text().trimmed().toInt();
    QList<bool> ticked, enabled;
    // Both lists follow the order of the boxes, so the same position in each refers to the same
    // level.
    for (QCheckBox* box : w.chkLevel) {
      ticked << box->isChecked();
      enabled << box->isEnabled();
    }
    run.topLevel = SubtotalTopLevel(ticked, run.dataLevel);
    Calc().iCalcOption = 3 * run.topLevel;

    QStringList subgroups;
    // Trimming inside DISTINCT merges names that differ only in outer spaces. The same sorted list
    // limits the latest values and gives the log its columns.
    sql::Recordset rs = cn.Query(
        QStringLiteral("SELECT DISTINCT TRIM(Subpop) FROM _Data WHERE [Indicator] = ? ORDER BY 1"), {run.indicator});
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) subgroups << rs.Value(0).toString();
    SubtotalOutcome outcome;
    w.SetProgress(10);
    // The sums are attempted only when the latest value tables were made; either failure leads to
    // the same message below.
    const bool ok = CreateLatestValueTables(cn, {run.indicator}, subgroups) && BuildSubWiz(cn, run, &outcome);
    w.SetProgress(55);
    SubtotalLog log;
    // All reading happens in this block because the temporary tables are dropped right after it.
    if (ok) {
      Calc().sCalcValue = outcome.unit;
      Calc().sCalcNote = outcome.source;
      log.indicator = w.SourceIndicator();
      log.subgroups = subgroups;
      log.rows = ReadSubtotalRows(cn, SubtotalLevelLengths(ticked, enabled));
      log.inputs = ReadInputRows(cn, QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, "
                                                    "Unit, Source FROM CalcTempNew2 ORDER BY TRIM(AreaId), rowid"));
    }
    // Dropped on success and failure alike, so a failed run leaves no half-made tables for the
    // next one.
    DropCalcTempTables(cn);
    if (!ok) {
      Tell("CALC PREVIEW FAILED");
      return false;
    }
    std::unique_ptr<sheet::Workbook> wb = BuildSubtotalLog(log);
    w.SetProgress(85);
    // vCalcLog stays empty for this kind, since its data entry works from SubWiz.
    return ShowLog(w, std::move(wb));
  }
};

class IndexKind : public AggregateKind {
 public:
  IndexKind() : AggregateKind(kIndexLog) {}
  // Each result row takes the index of the log row of its own area code (the column after the
  // index), so areas of the same name keep their own results.
  bool DataEntry(frmCalculates& w) override {
    // Describes the log of the last successful preview. With three index columns the grid gives 2
    // * 3 + 3 = 9, so the index is read from column 9 and the area code from column 10, which is
    // why the block reaches one column further.
    LogBlock block;
    block.firstRow = kIndexFirstRow;
    block.rows = areas_;
    block.lastCol = columns_ + 1;
    block.valueCol = columns_;
    block.keys = {{columns_ + 1, 1}};
    block.decimalsRow = 7;
    block.decimalsCol = 5;
    return ShowDataEntryFromLog(w, block);
  }
  bool Preview(frmCalculates& w) override {
    Calc().vCalcLog.clear();
    const ui::KeyedListModel& sel = w.lstSelected_Step1[0]->Items();
    // Without a second column there are no subgroups: the list stays empty and each input has an
    // empty subgroup.
    const bool two = sel.ColumnCount() >= 2;
    QStringList indicators, subgroups;
    QList<IndexInput> inputs;
    // The selection list counts from 1 and the weights grid from 0, so entry 1 takes its weight
    // from grid row 0. The two must be in the same order.
    for (int i = 1; i <= sel.Count(); ++i) {
      IndexInput in;
      in.indicator = sel.Text(i).trimmed();
      in.subgroup = two ? sel.Text(i, 1).trimmed() : QString();
      const QTableWidgetItem* weight = w.grdW->item(i - 1, 1);
      const QTableWidgetItem* high = w.grdW->item(i - 1, 3);
      in.weightText = weight ? weight->text() : QString();
      // Only the text "1" sets the flag; another text or a missing item leaves it false.
      in.high = high && high->text().trimmed() == QLatin1String("1");
      indicators << in.indicator;
      if (two) subgroups << in.subgroup;
      inputs << in;
    }
    Hourglass wait;
    sql::Connection& cn = cnQuorSel();
    CompositeLog log;
    log.decimals = w.txtDecimals->text();
    // Starts as a failure, so when the latest value tables cannot be made the run ends with the
    // general message without a check of its own.
    IndexGridStatus status = IndexGridStatus::DatabaseError;
    w.SetProgress(10);
    if (CreateLatestValueTables(cn, indicators, subgroups))
      status = ShowIndex(cn, inputs, two, w.txtScaleMin->text(), w.txtScaleMax->text(), &log.grid);
    if (status == IndexGridStatus::Ok)
      log.inputs = ReadInputRows(cn, QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, "
                                                    "Unit, Source FROM CalcTempNew2 ORDER BY TRIM(AreaId), rowid"));
    // The period and source of each area's first latest value go with its index.
    QHash<QString, QPair<QString, QString>> firstOf;
    sql::Recordset rs = cn.Query(QStringLiteral("SELECT TRIM(AreaId), TimePeriod, Source FROM CalcTempNew2 ORDER BY rowid"));
    // Rows come in rowid order and an area already present is skipped, so later rows of the same
    // area change nothing. Unless the index was computed, the loop does not run.
    for (; status == IndexGridStatus::Ok && rs.IsOpen() && !rs.Eof(); rs.MoveNext())
      if (!firstOf.contains(rs.Value(0).toString()))
        firstOf.insert(rs.Value(0).toString(), {rs.Value(1).toString(), rs.Value(2).toString()});
    // Comes after both reads of CalcTempNew2 and before the returns below, so the failing ways out
    // drop the tables too.
    DropCalcTempTables(cn);
    if (status == IndexGridStatus::ZeroWeights) {
      Tell("CALC WEIGHTS ZERO");
      return false;
    }
    if (status != IndexGridStatus::Ok) {
      Tell("CALC PREVIEW FAILED");
      return false;
    }
    w.SetProgress(35);
    std::unique_ptr<sheet::Workbook> wb = BuildIndexLog(log);
    w.SetProgress(85);
    if (!ShowLog(w, std::move(wb))) return false;
    // Each area's index as the log computes it, matched by the area's code.
    const sheet::Sheet& sh = *LogWorkbook::Shown(w)->SheetAt(0);
    const int c = IndexColumnCount(log.grid);
    std::vector<CalcLogRow> rows;
    for (int a = 0; a < log.grid.areas.size(); ++a) {
      const IndexArea& area = log.grid.areas[a];
      // An area without an entry gets an empty period and source.
      const QPair<QString, QString> first = firstOf.value(area.areaId);
      // The text is taken from the shown sheet, so it has the sheet's formatting. Rows follow the
      // grid's order: the third area, a = 2, is read from row 18.
      rows.push_back({first.first, area.areaId, area.areaName, sh.DisplayText(kIndexFirstRow + a, c),
                      w.cmbSubpop->currentText(), first.second});
    }
    Calc().vCalcLog = std::move(rows);
    // Kept for DataEntry, which runs later and has no grid to measure.
    areas_ = int(log.grid.areas.size());
    columns_ = c;
    return true;
  }

 private:
  // Both stay 0 until a preview succeeds.
  int areas_ = 0;
  int columns_ = 0;
};

}  // namespace

// Each call of a factory makes a new object. The index kind carries its log size from preview to
// data entry, so both steps must use the same object.
void RegisterAggregateKinds() {
  RegisterCalculationKind(QStringLiteral("TRANSFORM"), [] { return std::make_unique<TransformKind>(); });
  RegisterCalculationKind(QStringLiteral("SUBTOTAL"), [] { return std::make_unique<SubtotalKind>(); });
  RegisterCalculationKind(QStringLiteral("COMPOSITE INDEX"), [] { return std::make_unique<IndexKind>(); });
}

}  // namespace qv::calc
