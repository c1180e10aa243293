// A calculation's long work (each preview, Finish) on the working database's read worker
// (core/Database.h, QuorSelReads), so the wizard's window paints and answers all the while.
//
//   task_ = std::make_unique<CalcTask>(this);          // the wizard, a ui::WizardFrame
//   switch (task_->Start(job, [this](const CalcTask::Outcome& o) { ... })) {
//     case CalcTask::Started::Ended: ...              // run inline: `done` has run already
//     case CalcTask::Started::Beside: DeferStep();    // `done` comes later, then ResumeStep
//     case CalcTask::Started::Refused: ...            // no worker to run on: run it here
//   }
//
// While the work runs the wizard's bar follows the job's hundredths, and after half a second the
// wait window shows, with a button that stops the work; Stop (Cancel, Escape, the close box)
// does the same, and returns at once: the running statement is interrupted and the kind, asked
// through its feedback between statements, returns. A stopped job's outcome says `cancelled`,
// also when the job had ended whole before the stop reached it, so a stop always leaves the
// wizard, its folders and the databases as they were before the command.
//
// The kinds' work tables are TEMP tables of the connection they run on, the worker's: the worker
// writes nothing any other connection sees, and what a stopped preview left half made is never
// read (the next preview makes its tables anew). The working database's _Data stays where the
// window's thread writes it; the worker reads it as committed.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

#include "calculations/ground/CalcKind.h"
#include "platform/sql/ReadWorker.h"

namespace qv::ui {
class WizardFrame;
class WorkNotice;
}  // namespace qv::ui

namespace qv::calc {

// A kind's feedback over the worker's progress: its hundredths go to the wizard's bar and the
// wait window, and a stop asked of the worker is the kind's cancellation.
class WorkerFeedback : public CalcFeedback {
 public:
  explicit WorkerFeedback(sql::ReadProgress& progress) : progress_(progress) {}
  void SetProgress(int percent) override { progress_.Set(percent, 100); }
  bool Cancelled() const override { return progress_.Cancelled(); }

 private:
  sql::ReadProgress& progress_;
};

class CalcTask : public QObject {
 public:
  using Outcome = sql::ReadWorker::Outcome;
  enum class Started { Refused, Ended, Beside };

  explicit CalcTask(ui::WizardFrame* wizard);
  ~CalcTask() override;

  // Starts `job` on the worker; `done` is called on the window's thread with its outcome (not
  // when the wizard has gone meanwhile). Refused, starting nothing, while the worker runs another
  // command or has no connection of its own.
  Started Start(sql::ReadWorker::Job job, std::function<void(const Outcome&)> done);
  bool Running() const { return running_; }
  // Stops the running job; returns at once.
  void Stop();

  // The error a job returns when it saw the stop between two pieces of work that are not
  // statements.
  static sql::Error Stopped();

 private:
  ui::WizardFrame* wizard_;
  bool running_ = false;
  bool stopAsked_ = false;
  std::unique_ptr<ui::WorkNotice> notice_;
  QTimer bar_;
};

}  // namespace qv::calc
