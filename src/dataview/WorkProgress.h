// The progress of the data view's long work that runs in steps (reading a whole result for an
// export, the statistics): the main window's progress bar over the first status-bar panel, in
// hundredths of the work, for as long as the object lives. Between steps the window is painted
// again at least every tenth of a second, so it answers while the work runs; the user's input
// waits until the work is done, so nothing the work reads changes under it.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <memory>

namespace qv {

class StepProgress;

class WorkProgress {
 public:
  // Work of `total` steps (0 or less counts as one).
  explicit WorkProgress(qint64 total);
  ~WorkProgress();
  WorkProgress(const WorkProgress&) = delete;
  WorkProgress& operator=(const WorkProgress&) = delete;

  // `done` of the steps are done.
  void Set(qint64 done);

 private:
  std::unique_ptr<StepProgress> bar_;
  qint64 total_;
  int shown_ = 0;
  QElapsedTimer sincePaint_;
};

}  // namespace qv
