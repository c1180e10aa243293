// A calculation's long work (the wizard's opening, each preview, the data entry spreadsheet's
// rows, Finish) runs as a wizard's step work on the working database's read worker
// (ui/StepWork.h), queued behind another window's command when there is one, the wizard saying
// it waits. Stop (Cancel, Escape, the close box, the wait window's button) withdraws a work that
// waits, which then never starts, or interrupts the running statement, and the kind, asked
// through its feedback (WorkerFeedback) between statements, returns; a stopped job leaves the
// wizard, its folders and the databases as they were before the command. Only where the worker
// has no open connection of its own does the work run on the window's thread.
//
// The kinds' work tables are TEMP tables of the connection they run on, the worker's: the worker
// writes nothing any other connection sees, and what a stopped preview left half made is never
// read (the next preview makes its tables anew). The working database's _Data stays where the
// window's thread writes it, in one transaction, from rows the worker reads and hands over in
// blocks (CalcData.h): every step reads it there, and the worker reads it as committed.
#pragma once

#include "calculations/ground/CalcKind.h"
#include "platform/sql/ReadWorker.h"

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

}  // namespace qv::calc
