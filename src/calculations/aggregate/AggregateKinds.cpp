#include "calculations/aggregate/AggregateKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QHash>
#include <QTableWidget>

#include "calculations/aggregate/AggregateLogs.h"
#include "calculations/aggregate/LatestValues.h"
#include "calculations/aggregate/SubtotalRollup.h"
#include "calculations/output/CalcOutput.h"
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
  ~AggregateKind() override { Drop(); }
  // The data entry step reads the log as the user left it.
  bool Output(frmCalculates& w) override {
    Save();
    return DataEntry(w);
  }
  bool Finish(frmCalculates& w) override { return BuildDatabase(w); }
  void Back(frmCalculates& w, int fromStep) override {
    if (fromStep == 3) Drop();
    if (fromStep == 4) DataEntryBack(w);
  }

 protected:
  // Saves `wb` as the log of `word`, reads it back and shows what was read; false (the user
  // told) when it cannot be written or read.
  bool ShowLog(frmCalculates& w, sheet::Workbook& wb, const QString& word) {
    Drop();
    Calc().sCalcLogFile = LogFilePath(word);
    QString why;
    shown_ = SaveAndReopen(wb, Calc().sCalcLogFile, &why);
    if (!shown_) {
      Tell("CALC LOG FAILED");
      return false;
    }
    container_ = w.picXLS_LOG_Container;
    ShowInContainer(container_, shown_.get());
    return true;
  }
  // The user's changes in the shown log are kept, as closing the spreadsheet kept them.
  void Save() {
    if (shown_ && shown_->Modified()) (void)shown_->Save();
  }
  void Drop() {
    Save();
    if (container_) ShowInContainer(container_, nullptr);
    shown_.reset();
  }
  virtual bool DataEntry(frmCalculates& w) = 0;

  std::unique_ptr<sheet::Workbook> shown_;
  QPointer<QWidget> container_;
};

class TransformKind : public AggregateKind {
 public:
  bool DataEntry(frmCalculates& w) override { return ShowDataEntry(w); }
  bool Preview(frmCalculates& w) override {
    Calc().vCalcLog.clear();
    QList<QPair<QString, QString>> grid;
    for (int r = 0; r < w.grdUnit->rowCount(); ++r) {
      const QTableWidgetItem* unit = w.grdUnit->item(r, 0);
      const QTableWidgetItem* factor = w.grdUnit->item(r, 1);
      grid.append({unit ? unit->text() : QString(), factor ? factor->text() : QString()});
    }
    int bad = -1;
    const std::optional<QList<UnitFactor>> factors = ReadFactors(grid, &bad);
    if (!factors) {
      Tell("CALC FACTOR NOT NUMBER");
      return false;
    }
    Hourglass wait;
    sql::Connection& cn = cnQuorSel();
    const QString indicator = w.SourceIndicator().trimmed();
    w.SetProgress(10);
    if (!BuildTUnitWiz(cn, indicator, *factors)) {
      Tell("CALC PREVIEW FAILED");
      return false;
    }
    TransformLog log;
    log.indicator = w.SourceIndicator();
    log.targetUnit = w.rtbTUnit->text();
    log.decimals = w.txtDecimals->text();
    log.rows = ReadTUnitWiz(cn);
    log.inputs = ReadInputRows(cn,
                               QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, Unit, "
                                              "Source FROM _Data WHERE [Indicator] = ? ORDER BY TRIM(AreaId), rowid"),
                               {indicator});
    w.SetProgress(40);
    std::vector<CalcLogRow> rows;
    std::unique_ptr<sheet::Workbook> wb = BuildTransformLog(log, &rows);
    w.SetProgress(80);
    if (!ShowLog(w, *wb, QStringLiteral("Transform unit"))) return false;
    Calc().vCalcLog = std::move(rows);
    return true;
  }
};

class SubtotalKind : public AggregateKind {
 public:
  bool DataEntry(frmCalculates& w) override { return ShowSubtotalDataEntry(w); }
  bool Preview(frmCalculates& w) override {
    Calc().vCalcLog.clear();
    Hourglass wait;
    sql::Connection& cn = cnQuorSel();
    SubtotalRun run;
    run.indicator = w.SourceIndicator().trimmed();
    run.dataLevel = w.txtDLevel->text().trimmed().toInt();
    QList<bool> ticked, enabled;
    for (QCheckBox* box : w.chkLevel) {
      ticked << box->isChecked();
      enabled << box->isEnabled();
    }
    run.topLevel = SubtotalTopLevel(ticked, run.dataLevel);
    Calc().iCalcOption = 3 * run.topLevel;

    QStringList subgroups;
    sql::Recordset rs = cn.Query(
        QStringLiteral("SELECT DISTINCT TRIM(Subpop) FROM _Data WHERE [Indicator] = ? ORDER BY 1"), {run.indicator});
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) subgroups << rs.Value(0).toString();
    SubtotalOutcome outcome;
    w.SetProgress(10);
    const bool ok = CreateLatestValueTables(cn, {run.indicator}, subgroups) && BuildSubWiz(cn, run, &outcome);
    w.SetProgress(55);
    SubtotalLog log;
    if (ok) {
      Calc().sCalcValue = outcome.unit;
      Calc().sCalcNote = outcome.source;
      log.indicator = w.SourceIndicator();
      log.subgroups = subgroups;
      log.rows = ReadSubtotalRows(cn, SubtotalLevelLengths(ticked, enabled));
      log.inputs = ReadInputRows(cn, QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, "
                                                    "Unit, Source FROM CalcTempNew2 ORDER BY TRIM(AreaId), rowid"));
    }
    DropCalcTempTables(cn);
    if (!ok) {
      Tell("CALC PREVIEW FAILED");
      return false;
    }
    std::unique_ptr<sheet::Workbook> wb = BuildSubtotalLog(log);
    w.SetProgress(85);
    return ShowLog(w, *wb, QStringLiteral("Sub total"));
  }
};

class IndexKind : public AggregateKind {
 public:
  // Each result row takes the index of the log row of its own area code (the column after the
  // index), so areas of the same name keep their own results.
  bool DataEntry(frmCalculates& w) override {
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
    const bool two = sel.ColumnCount() >= 2;
    QStringList indicators, subgroups;
    QList<IndexInput> inputs;
    for (int i = 1; i <= sel.Count(); ++i) {
      IndexInput in;
      in.indicator = sel.Text(i).trimmed();
      in.subgroup = two ? sel.Text(i, 1).trimmed() : QString();
      const QTableWidgetItem* weight = w.grdW->item(i - 1, 1);
      const QTableWidgetItem* high = w.grdW->item(i - 1, 3);
      in.weightText = weight ? weight->text() : QString();
      in.high = high && high->text().trimmed() == QLatin1String("1");
      indicators << in.indicator;
      if (two) subgroups << in.subgroup;
      inputs << in;
    }
    Hourglass wait;
    sql::Connection& cn = cnQuorSel();
    CompositeLog log;
    log.decimals = w.txtDecimals->text();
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
    for (; status == IndexGridStatus::Ok && rs.IsOpen() && !rs.Eof(); rs.MoveNext())
      if (!firstOf.contains(rs.Value(0).toString()))
        firstOf.insert(rs.Value(0).toString(), {rs.Value(1).toString(), rs.Value(2).toString()});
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
    if (!ShowLog(w, *wb, QStringLiteral("Composite Index"))) return false;
    // Each area's index as the log computes it, matched by the area's code.
    const sheet::Sheet& sh = *shown_->SheetAt(0);
    const int c = IndexColumnCount(log.grid);
    std::vector<CalcLogRow> rows;
    for (int a = 0; a < log.grid.areas.size(); ++a) {
      const IndexArea& area = log.grid.areas[a];
      const QPair<QString, QString> first = firstOf.value(area.areaId);
      rows.push_back({first.first, area.areaId, area.areaName, sh.DisplayText(kIndexFirstRow + a, c),
                      w.cmbSubpop->currentText(), first.second});
    }
    Calc().vCalcLog = std::move(rows);
    areas_ = int(log.grid.areas.size());
    columns_ = c;
    return true;
  }

 private:
  int areas_ = 0;
  int columns_ = 0;
};

}  // namespace

void RegisterAggregateKinds() {
  RegisterCalculationKind(QStringLiteral("TRANSFORM"), [] { return std::make_unique<TransformKind>(); });
  RegisterCalculationKind(QStringLiteral("SUBTOTAL"), [] { return std::make_unique<SubtotalKind>(); });
  RegisterCalculationKind(QStringLiteral("COMPOSITE INDEX"), [] { return std::make_unique<IndexKind>(); });
}

}  // namespace qv::calc
