// The long work of a wizard's step (a presentation grouping the selection into its table and
// writing the workbook; a calculation's opening, preview, or its new database) on the working
// database's read worker (core/Database.h, QuorSelReads), so the wizard's window paints and
// answers all the while.
//
//   work_ = std::make_unique<StepWork>(this);       // the wizard, a ui::WizardFrame
//   switch (work_->Start(job, [this](const StepWork::Outcome& o) { ... })) {
//     case StepWork::Started::Ended: ...            // run inline: `done` has run already
//     case StepWork::Started::Beside: DeferStep();  // `done` comes later, then ResumeStep
//     case StepWork::Started::Refused: ...          // no worker (its connection is not open)
//   }
//
// Behind another window's command (a sort, the summary report, one stopped that still ends) the
// work waits its turn: the wizard's status bar says so until the work starts (its bar, which has
// nothing to tell meanwhile, out of the way), and its own text and bar come back then. While the work waits or runs, after half a second the wait window shows, with
// a button that stops the work; Stop (Cancel, Escape, the close box) does the same. A work stopped
// while it waits never starts: its outcome says `cancelled` at once, without waiting for the
// command ahead of it. A stopped job's outcome says `cancelled`, also when the job had ended whole
// before the stop reached it: the wizard then throws away what it made (Discard), so a stop
// always leaves the wizard as it was before Next.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

#include "platform/sql/ReadWorker.h"

namespace qv::ui {

class WizardFrame;
class WorkNotice;


class StepWork : public QObject {
 public:
  using Outcome = sql::ReadWorker::Outcome;
  enum class Started { Refused, Ended, Beside };

  explicit StepWork(WizardFrame* wizard);
  ~StepWork() override;

  // Queues `job` on the worker, behind whatever is there; `done` is called on the window's
  // thread with its outcome (not when the wizard has gone meanwhile).
  Started Start(sql::ReadWorker::Job job, std::function<void(const Outcome&)> done);
  bool Running() const { return running_; }
  // True while the job waits behind another command.
  bool Waiting() const;
  // Stops the job: one still waiting never starts and is told cancelled at once (on the next
  // turn of the event loop); one running is interrupted. Returns at once.
  void Stop();

  // The job's error when it stopped for a stop asked (the job returns it when it sees the stop
  // between two pieces of work that are not statements).
  static sql::Error Stopped();

 private:
  // Where the job is; the worker's thread moves it from Waiting to Started, the window's thread
  // from Waiting to Withdrawn, whichever comes first.
  enum Turn : int { Waiting_, Started_, Withdrawn_ };
  struct Run;
  // The status text back as it was before the job waited, and the wizard's bar, once `started`.
  void EndWaiting(bool started);
  // Ends the run on the window's thread and tells `done`.
  void Deliver(const std::shared_ptr<Run>& run, const Outcome& outcome);

  WizardFrame* wizard_;
  std::shared_ptr<Run> run_;  // the job started last, until it is told
  bool running_ = false;
  bool stopAsked_ = false;
  bool waitingShown_ = false;
  QString textBeforeWaiting_;
  bool barBeforeWaiting_ = false;
  std::unique_ptr<ui::WorkNotice> notice_;
  QTimer bar_;
};

}  // namespace qv::ui
