// The progress of the data view's long work that runs in steps (reading a whole result for an
// export, the statistics): the main window's progress bar over the first status-bar panel, in
// hundredths of the work, for as long as the object lives. Between steps the window is painted
// again at least every tenth of a second, so it answers while the work runs; the user's input
// waits until the work is done, so nothing the work reads changes under it.
//
// Work of several stages (an export reads its rows, writes them, then finishes its file) gives
// each stage its stretch of the bar and its caption on the bar, so the bar moves through every
// stage and says which one runs.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace qv {

class StepProgress;

class WorkProgress {
 public:
  // Work of `total` steps (0 or less counts as one) over the whole bar.
  explicit WorkProgress(qint64 total);
  ~WorkProgress();
  WorkProgress(const WorkProgress&) = delete;
  WorkProgress& operator=(const WorkProgress&) = delete;

  // The next stage: `total` steps that take the bar from where it stands to `endPercent`, said
  // by `caption` on the bar ("%p" stands for the percentage).
  void Stage(const QString& caption, qint64 total, int endPercent);

  // `done` of the steps of the stage are done.
  void Set(qint64 done);
  // `part` of the stage is done, from 0 to 1.
  void SetPart(double part);
  // The stage goes on for a time nobody knows: the bar moves a little on towards the stage's
  // end, never reaching it.
  void Creep();

 private:
  void Show(int percent);

  std::unique_ptr<StepProgress> bar_;
  qint64 total_;
  int from_ = 1;
  int to_ = 100;
  double crept_ = 0;
  int shown_ = 0;
  QElapsedTimer sincePaint_;
};

}  // namespace qv
