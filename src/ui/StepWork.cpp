// A wizard's long work on the read worker; see StepWork.h.
#include "ui/StepWork.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <utility>

#include "core/Database.h"
#include "core/Language.h"
#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/Error.h"
#include "ui/WizardFrame.h"
#include "ui/WorkNotice.h"

namespace qv::ui {

namespace {
// How often the wizard's bar follows the job.
constexpr int kStepBarEveryMs = 50;

QString StepWaitingText() { return GetString(QStringLiteral("WIZARD WORK WAITS")); }
}  // namespace

// One job handed to the worker, from Start until its outcome is told.
struct StepWork::Run {
  // Shared with the job alone, so that nothing of the window's goes on the worker's thread.
  std::shared_ptr<std::atomic<int>> turn = std::make_shared<std::atomic<int>>(Waiting_);
  std::function<void(const Outcome&)> done;
  // The result is for the working database of now: one replaced meanwhile is no result here.
  sql::ConnectionHandle working;
  bool told = false;
};

StepWork::StepWork(WizardFrame* wizard) : QObject(wizard), wizard_(wizard) {
  connect(&bar_, &QTimer::timeout, this, [this] {
    // The worker's hundredths are another window's until this job has started.
    if (Waiting()) return;
    EndWaiting(true);
    const int percent = QuorSelReads().Percent();
    if (percent >= 0) wizard_->SetProgress(percent);
  });
}

// The outcome of a job stopped here is dropped with this object.
StepWork::~StepWork() { Stop(); }

sql::Error StepWork::Stopped() { return sql::Error(sql::ErrorCode::Cancelled, QStringLiteral("the work was stopped")); }

bool StepWork::Waiting() const { return running_ && run_ && run_->turn->load() == Waiting_; }

StepWork::Started StepWork::Start(sql::ReadWorker::Job job, std::function<void(const Outcome&)> done) {
  sql::ReadWorker& reads = QuorSelReads();
  if (running_) return Started::Refused;
  // Another window's command is there first: this job starts once it has ended.
  const bool behind = reads.Busy() || reads.Abandoned();
  auto run = std::make_shared<Run>();
  run->done = std::move(done);
  run->working = QuorSelHandle();
  running_ = true;
  stopAsked_ = false;
  run_ = run;
  notice_ = std::make_unique<ui::WorkNotice>([this, &reads] { return Waiting() ? -1 : reads.Percent(); },
                                             wizard_->height(), wizard_->width(), false);
  notice_->SetStop(GetString(QStringLiteral("WIZARD CANCEL")), [this] { Stop(); });
  bar_.start(kStepBarEveryMs);
  // A job withdrawn while it waited never starts, even if the worker reaches it before the
  // withdrawal's cancel does.
  auto started = [turn = run->turn, job = std::move(job)](sql::Connection& cn, sql::ReadProgress& progress) {
    int waiting = Waiting_;
    if (!turn->compare_exchange_strong(waiting, Started_)) return Stopped();
    return job(cn, progress);
  };
  const QPointer<StepWork> self(this);
  const bool queued = reads.Run(this, std::move(started), [this, self, run](const Outcome& outcome) {
    if (self) Deliver(run, outcome);
  });
  if (!queued) {
    bar_.stop();
    notice_.reset();
    running_ = false;
    run_.reset();
    return Started::Refused;
  }
  // Run inline, the outcome has been delivered by now.
  if (run->told) return Started::Ended;
  if (behind && Waiting()) {
    // The bar lies over the status text.
    barBeforeWaiting_ = wizard_->ProgressShown();
    if (barBeforeWaiting_) wizard_->EndProgress();
    textBeforeWaiting_ = wizard_->StatusText();
    wizard_->SetStatusText(StepWaitingText());
    waitingShown_ = true;
  }
  return Started::Beside;
}

void StepWork::EndWaiting(bool started) {
  if (!waitingShown_) return;
  waitingShown_ = false;
  // A text the wizard put there meanwhile stays.
  if (wizard_->StatusText() == StepWaitingText()) wizard_->SetStatusText(textBeforeWaiting_);
  if (started && barBeforeWaiting_) wizard_->BeginProgress(100);
}

void StepWork::Deliver(const std::shared_ptr<Run>& run, const Outcome& outcome) {
  // A job withdrawn while it waited was told then; the worker's own end of it is dropped.
  if (run->told) return;
  run->told = true;
  EndWaiting(false);
  bar_.stop();
  notice_.reset();
  running_ = false;
  run_.reset();
  Outcome told = outcome;
  // Stopped is stopped, even when the job had ended whole before it heard of it.
  if (stopAsked_ || !run->working.IsCurrent() || sql::IsCancelled(outcome.error)) {
    told.cancelled = true;
    told.error = sql::Error();
  }
  stopAsked_ = false;
  const std::function<void(const Outcome&)> done = std::move(run->done);
  done(told);
}

void StepWork::Stop() {
  if (!running_ || !run_) return;
  stopAsked_ = true;
  const std::shared_ptr<Run> run = run_;
  int waiting = Waiting_;
  const bool withdrawn = run->turn->compare_exchange_strong(waiting, Withdrawn_);
  // Marks the job stopped on the worker: one waiting is passed over there, one running is
  // interrupted. Another window's command ahead of it goes on.
  QuorSelReads().Cancel(this);
  // Withdrawn before it started: told now, not once the command ahead of it has ended.
  if (withdrawn)
    QMetaObject::invokeMethod(
        this, [this, run] { Deliver(run, Outcome{sql::Error(), true}); }, Qt::QueuedConnection);
}

}  // namespace qv::ui
