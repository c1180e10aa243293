// The commands of the time period step that act on whole lists: the auto selection of every
// period with data for the chosen indicators and areas, and the two list popups.
#include <QAction>
#include <QKeySequence>
#include <QPoint>
#include <QPushButton>
#include <QShortcut>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/autoselect/StepErrors.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/time/TimeQueries.h"
#include "selection/time/frmTime.h"
#include "ui/Messages.h"
#include "ui/SelectionSummary.h"
#include "ui/StepWindow.h"

namespace qv {

namespace {

bool HasRows(const QString& sql) {
  sql::Recordset rs = cnQuorSel().Query(sql);
  if (!rs.IsOpen()) {
    ReportStepError(cnQuorSel().LastError(), QStringLiteral("cmdAllFilter_Click"), false);
    return false;
  }
  return !rs.Eof();
}

// The progress bar over the main window's status bar, hidden on every way out.
struct ProgressShown {
  ProgressShown() { CallShowProgressBar(100); }
  ~ProgressShown() { CallEndProgressBar(); }
};

void ShowCount(int count) { ShowMessage(QString::number(count), msg::kOK, msg::kInformation, QString(), false); }

QAction* Entry(const QList<QAction*>& entries, int index) {
  return index >= 0 && index < entries.size() ? entries[index] : nullptr;
}

void SetEntry(const QList<QAction*>& entries, int index, int visible, int enabled) {
  QAction* a = Entry(entries, index);
  if (!a) return;
  if (visible >= 0) a->setVisible(visible != 0);
  if (enabled >= 0) a->setEnabled(enabled != 0);
}

const QString kAvailableEntries = QStringLiteral("mnu_popup_ind_avl_Options");
const QString kSelectedEntries = QStringLiteral("mnu_popup_ind_sel_Options");

}  // namespace

void frmTime::cmdAllFilter_Click() {
  if (reading_) return;
  bool indicators = HasRows(timequeries::AnySelectedIndicator());
  if (!indicators) indicators = ListedIndicatorsCount();
  bool areas = HasRows(timequeries::AnySelectedArea());
  const AutoSelectChoice choice = AskAutoSelect(autoselect::kTime, indicators, areas);
  if (!choice.proceed) return;
  indicators = choice.first;
  areas = choice.second;

  lstAvailable->setFocus();
  // The periods are read on the worker, the window's thread free (the bar is painted as it
  // moves, the lists scroll); the commands that change the chosen periods wait meanwhile, so
  // nothing changes under the replacement. The bar goes with the delivery, whether it runs or
  // is dropped.
  auto progress = std::make_shared<ProgressShown>();
  const QString sql = timequeries::PeriodsWithData(indicators, areas, PrefsRef().sDataExistsFilter);
  CallSetProgressValue(20);
  using Periods = std::vector<std::pair<QVariant, QVariant>>;
  auto periods = std::make_shared<Periods>();
  auto read = [sql, periods](sql::Connection& cn, sql::ReadProgress&) -> Error {
    sql::Recordset rs = cn.Query(sql);
    if (!rs.IsOpen()) return cn.LastError();
    for (; !rs.Eof(); rs.MoveNext()) periods->emplace_back(rs.Value(0), rs.Value(1));
    return Error();
  };
  auto chosen = [this, periods, progress](const Error& failed) {
    CallSetProgressValue(80);
    if (!failed.ok()) {
      // The chosen periods stay as they were.
      ReportStepError(failed, QStringLiteral("cmdAllFilter_Click"), true, this);
      return;
    }
    sql::Connection& cn = cnQuorSel();
    {
      // A replacement, never a merge, and all of it or none of it.
      sql::Transaction changes(cn);
      bool ok = changes.IsOpen() && cn.Execute(timequeries::ClearSelectedPeriods());
      sql::Statement insert;
      if (ok) insert = cn.Prepare(timequeries::InsertSelectedPeriod());
      ok = ok && insert.IsValid();
      for (size_t i = 0; ok && i < periods->size(); ++i) {
        insert.Reset();
        ok = insert.BindAll(QVariantList{(*periods)[i].first, (*periods)[i].second}) && insert.Execute();
        if (!ok) cn.SetLastError(insert.LastError());
      }
      if (!ok || !changes.Commit()) {
        ReportStepError(cn.LastError(), QStringLiteral("cmdAllFilter_Click"), true, this);
        return;
      }
    }
    selection::SelectionStateRef().bSelectionChanged = true;
    ui::KeyedListModel& items = lstSelected->Items();
    items.BeginFill();
    items.Clear();
    for (const auto& [id, period] : *periods) items.Add(QStringLiteral("T") + id.toString(), period.toString(), 0, 2);
    items.EndFill();
  };
  SetReading(true);
  ReadBeside(++read_, read, chosen);
}

void frmTime::ReadBeside(quint64 read, sql::ReadWorker::Job job, std::function<void(const Error&)> done) {
  if (!reading_ || read != read_) return;  // stopped while it waited
  sql::ReadWorker& reads = QuorSelReads();
  readStarted_ = true;
  const bool started = reads.Run(this, job, [this, read, done](const sql::ReadWorker::Outcome& outcome) {
    if (read != read_) return;
    SetReading(false);
    // Stopped (by the user, or the working database was replaced meanwhile): the selection
    // stays as it was.
    if (!outcome.cancelled) done(outcome.error);
  });
  // Queued behind what the worker has, if anything: delivered once it has run.
  if (started) return;
  readStarted_ = false;
  // No worker to read on: the periods are read here.
  SetReading(false);
  sql::ReadProgress unused;
  done(job(cnQuorSel(), unused));
}

void frmTime::SetReading(bool on) {
  reading_ = on;
  if (!on) readStarted_ = false;
  cmdAllFilter->setEnabled(!on);
  if (!stopKey_) {
    // Esc stops the read wherever the keyboard is in the main window (the address box, a step
    // button), not only inside the step.
    stopKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stopKey_->setContext(Qt::WindowShortcut);
    connect(stopKey_, &QShortcut::activated, this, &frmTime::StopWork);
  }
  stopKey_->setEnabled(on);
}

void frmTime::StopWork() {
  if (!reading_) return;
  // Handed back at once: the read's end, when it comes (a read that had ended whole and waits
  // to be delivered too), is thrown away.
  if (readStarted_ && !QuorSelReads().Abandon(this)) QuorSelReads().Cancel(this);
  ++read_;
  SetReading(false);
}

void frmTime::lstAvailable_MouseDown(int button, const QPoint& at) {
  IStepHost* host = StepHost();
  if (!host) return;
  const QList<QAction*> entries = host->PopupEntries(kAvailableEntries);
  SetEntry(entries, 5, -1, 0);
  if (button != 2) return;
  const KeepPopupEntries kept(entries);
  WaitWhileReading(entries);
  host->ShowPopup(QStringLiteral("mnu_popup_Ind_Avl"), at);
}

void frmTime::lstSelected_MouseDown(int button, const QPoint& at) {
  IStepHost* host = StepHost();
  if (!host) return;
  const QList<QAction*> entries = host->PopupEntries(kSelectedEntries);
  for (int i : {4, 5, 6, 8, 9}) SetEntry(entries, i, 1, -1);
  SetEntry(entries, 7, 0, -1);
  SetEntry(entries, 5, -1, 0);
  SetEntry(entries, 9, -1, 0);
  if (button == 2) {
    EnableDisablePopupMenuOptions(lstSelected->Items().Count() > 0);
    {
      const KeepPopupEntries kept(entries);
      WaitWhileReading(entries);
      host->ShowPopup(QStringLiteral("mnu_pop_ind_selected"), at);
    }
    EnableDisablePopupMenuOptions(true);
  }
}

void frmTime::WaitWhileReading(const QList<QAction*>& entries) const {
  // The entries that choose or drop periods (all of them, the highlighted ones).
  if (reading_)
    for (int i : {0, 1}) SetEntry(entries, i, -1, 0);
}

void frmTime::EnableDisablePopupMenuOptions(bool enable) {
  IStepHost* host = StepHost();
  if (!host) return;
  const QList<QAction*> entries = host->PopupEntries(kSelectedEntries);
  for (int i : {0, 1, 2, 3, 4, 6, 8}) SetEntry(entries, i, -1, enable ? 1 : 0);
}

void frmTime::Lst_AVL_PopUpMenuOptions(int Index) {
  switch (Index) {
    case 0: MoveAvailableToSelected(false); break;
    case 1: MoveAvailableToSelected(true); break;
    case 3: ShowCount(lstAvailable->Items().Count()); break;
    default: break;
  }
}

void frmTime::Lst_SEL_PopUpMenuOptions(int Index) {
  switch (Index) {
    case 0: RemoveSelectedPeriods(false); break;
    case 1: RemoveSelectedPeriods(true); break;
    case 3: ShowCount(lstSelected->Items().Count()); break;
    case 6: {
      const ui::KeyedListModel& items = lstSelected->Items();
      if (items.Count() == 0) break;
      SummaryList list;
      list.ColumnHeaderCount = items.ColumnCount();
      for (int i = 1; i <= items.Count(); ++i) list.ListItems.append({items.Key(i), items.Text(i), items.Tag(i), {}});
      PrintSelectionSummary(QStringLiteral("TIME"), list, this, 0);
      break;
    }
    default: break;
  }
}

}  // namespace qv
