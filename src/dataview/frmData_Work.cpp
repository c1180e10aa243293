// The data view's long reads on the worker (core/Database.h, QuorSelReads): one at a time, with
// the commands that would change the view disabled while it runs, its notice (the bar, then the
// wait window), and its stop (Esc, the toolbar's Stop, the wait window's button, leaving the
// step), after which the view is as it was and the status bar says so, at once.
#include <QApplication>
#include <QCheckBox>
#include <QMetaObject>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "core/Database.h"
#include "core/Language.h"
#include "dataview/frmData.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "ui/WorkNotice.h"

namespace qv {

bool frmData::RunRead(const QString& procedure, sql::ReadWorker::Job job,
                      std::function<void(const sql::ReadWorker::Outcome&)> done, bool noticeBar) {
  Q_UNUSED(procedure);
  sql::ReadWorker& reads = QuorSelReads();
  if (working_) return false;
  // Queued behind what the worker has (the grid's page reads go before it, a stopped statement
  // still ending goes first): this thread never waits for it.
  // The result is for the working database of now: one replaced meanwhile is no result here.
  const sql::ConnectionHandle working = QuorSelHandle();
  SetWorking(true);
  notice_ = std::make_unique<ui::WorkNotice>([&reads] { return reads.Percent(); }, height(), width(), noticeBar);
  // The notice goes with the read it stands for: it is not taken down from inside its own button.
  notice_->SetStop(GetString(QStringLiteral("DATA WORK CANCEL")),
                   [this] { QMetaObject::invokeMethod(this, &frmData::StopWork, Qt::QueuedConnection); });
  const bool started = reads.Run(this, std::move(job), [this, working, done = std::move(done)](const sql::ReadWorker::Outcome& outcome) {
    notice_.reset();
    SetWorking(false);
    sql::ReadWorker::Outcome told = outcome;
    if (!working.IsCurrent()) told.cancelled = true;
    if (told.cancelled) TellStopped();
    done(told);
    std::function<void()> after = std::move(afterRead_);
    afterRead_ = nullptr;
    if (after && told.Ok()) QMetaObject::invokeMethod(this, after, Qt::QueuedConnection);
    // Rows the grid could not read meanwhile are read now.
    DataGrid->viewport()->update();
    if (queryAfterStop_) {
      queryAfterStop_ = false;
      QMetaObject::invokeMethod(this, [this] { MakeQryForTheGrid(); }, Qt::QueuedConnection);
    }
  });
  if (!started) {
    notice_.reset();
    SetWorking(false);
  }
  return started;
}

bool frmData::WaitBehindStoppedWork(const QString& procedure, std::function<void()> command) {
  if (working_ || !QuorSelReads().Abandoned()) return false;
  // A read that reads nothing, queued behind the stopped statement: delivered once it has
  // ended, it lets the command run.
  const bool started = RunRead(
      procedure, [](sql::Connection&, sql::ReadProgress&) { return sql::Error(); },
      [this, command = std::move(command)](const sql::ReadWorker::Outcome& outcome) {
        if (!outcome.Ok()) return;
        SetStatus(QString());
        QMetaObject::invokeMethod(this, command, Qt::QueuedConnection);
      });
  if (started) SetStatus(GetString(QStringLiteral("DATA WORK ENDING")));
  return true;
}

void frmData::SetWorking(bool on) {
  working_ = on;
  // The focus stays in the view while its controls wait (where Esc stops the read, and Space
  // does not press the toolbar's Back): a control that is disabled hands it to its page's tab,
  // and has it back once the read has ended.
  QWidget* focused = QApplication::focusWidget();
  if (on) focusBeforeWork_ = focused && isAncestorOf(focused) ? focused : nullptr;
  // What would change the rows of the view waits: the filters, the lists that include and
  // exclude series or order the rows, the calculations and presentations (which read the
  // view's rows). The grid itself stays live: it scrolls and shows what it holds.
  chkFilters->setEnabled(!on && !chkFilters->isChecked());
  cmdFilters->setEnabled(!on && !chkFilters->isChecked());
  for (ui::KeyedListView* l : lstAvailable) l->setEnabled(!on);
  for (ui::KeyedListView* l : lstSelected) l->setEnabled(!on);
  lstCalculate->setEnabled(!on);
  for (QLabel* p : picPresentationOptions) p->setEnabled(!on);
  if (!stopKey_) {
    // Esc stops the read wherever the keyboard is in the main window: a read started from the
    // toolbar or by a click on a page tab leaves the keyboard outside the view.
    stopKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stopKey_->setContext(Qt::WindowShortcut);
    connect(stopKey_, &QShortcut::activated, this, &frmData::StopWork);
  }
  stopKey_->setEnabled(on);
  QLabel* tab = lblDataOptions[static_cast<size_t>(iCurrentDataOption)];
  if (on && focusBeforeWork_ && !focusBeforeWork_->isEnabled() && tab->isVisible()) tab->setFocus(Qt::OtherFocusReason);
  if (!on && focusBeforeWork_ && QApplication::focusWidget() == tab && focusBeforeWork_->isVisible() &&
      focusBeforeWork_->isEnabled())
    focusBeforeWork_->setFocus(Qt::OtherFocusReason);
  if (!on) focusBeforeWork_ = nullptr;
}

void frmData::StopWork() {
  // The window is handed back at once, with what it showed before: the engine may take a while
  // yet to notice the stop (its sort of a million keys does not look until it ends), and the
  // worker throws away what the statement brings when it does.
  if (working_ && !QuorSelReads().Abandon(this)) QuorSelReads().Cancel(this);
}

void frmData::TellStopped() { SetStatus(GetString(QStringLiteral("DATA WORK STOPPED"))); }

}  // namespace qv
