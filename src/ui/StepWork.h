// The long work of a wizard's step (a presentation grouping the selection into its table and
// writing the workbook; a calculation's preview, or its new database) on the working database's
// read worker (core/Database.h, QuorSelReads), so the wizard's window paints and answers all the
// while.
//
//   work_ = std::make_unique<StepWork>(this);       // the wizard, a ui::WizardFrame
//   switch (work_->Start(job, [this](const StepWork::Outcome& o) { ... })) {
//     case StepWork::Started::Ended: ...            // run inline: `done` has run already
//     case StepWork::Started::Beside: DeferStep();  // `done` comes later, then ResumeStep
//     case StepWork::Started::Refused: ...          // no connection, or (Queue::Alone) the worker
//                                                   // runs another window's command
//   }
//
// While the work runs the wizard's bar follows the job's hundredths, and after half a second the
// wait window shows, with a button that stops the work; Stop (Cancel, Escape, the close box)
// does the same. A stopped job's outcome says `cancelled`, also when the job had ended whole
// before the stop reached it: the wizard then throws away what it made (Discard), so a stop
// always leaves the wizard as it was before Next.
#pragma once

#include <QObject>
#include <QTimer>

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

  // Behind another window's command the work queues (Behind), or is refused (Alone: for work
  // whose stop must answer at once, which a command ahead of it would hold up).
  enum class Queue { Behind, Alone };

  explicit StepWork(WizardFrame* wizard, Queue queue = Queue::Behind);
  ~StepWork() override;

  // Starts `job` on the worker; `done` is called on the window's thread with its outcome (not
  // when the wizard has gone meanwhile).
  Started Start(sql::ReadWorker::Job job, std::function<void(const Outcome&)> done);
  bool Running() const { return running_; }
  // Stops the running job; returns at once.
  void Stop();

  // The job's error when it stopped for a stop asked (the job returns it when it sees the stop
  // between two pieces of work that are not statements).
  static sql::Error Stopped();

 private:
  WizardFrame* wizard_;
  Queue queue_;
  bool running_ = false;
  bool stopAsked_ = false;
  std::unique_ptr<ui::WorkNotice> notice_;
  QTimer bar_;
};

}  // namespace qv::ui
