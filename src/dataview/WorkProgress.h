// The progress of the data view's long work that runs in steps (reading a whole result for an
// export, writing its file): the main window's progress bar over the first status-bar panel, in
// hundredths of the work, for as long as a WorkProgress lives.
//
// Work of several stages (an export reads its rows, writes them, then finishes its file) gives
// each stage its stretch of the bar and its caption on the bar, so the bar moves through every
// stage and says which one runs.
//
// The work itself runs on the worker (core/Database.h, QuorSelReads), which never touches a
// window: it tells its stages and figures to a WorkTally, and a WorkFollower on the window's
// thread looks at the tally from a timer and moves the bar to match. The window's thread never
// waits for the work, so it paints and answers all the while.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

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
};

// What work on another thread tells of its progress, in WorkProgress's terms; any thread may
// tell, the window's thread applies it to a bar (Apply). Every stage told is applied in turn,
// however quickly the work went through it. Work told on the follower's own thread (run inline
// there) calls the follower at once, as no timer of that thread turns meanwhile.
class WorkTally {
 public:
  void Stage(const QString& caption, qint64 total, int endPercent);
  void Set(qint64 done);
  void SetPart(double part);
  void Creep();

  // Brings `shown` up to what was told since the last call: the stages begun meanwhile (each
  // one passed through to its end), then the latest figure of the stage that runs.
  void Apply(WorkProgress& shown);

  // `told` is called after each telling made on `thread`; none with a null thread. Set while
  // no work tells.
  void CallOnTelling(const QThread* thread, std::function<void()> told);

 private:
  void Told();

  struct StageTold {
    QString caption;
    qint64 total = 1;
    int endPercent = 100;
  };
  enum class Figure { None, Done, Part };
  std::mutex mutex_;
  QList<StageTold> stages_;
  int applied_ = 0;
  Figure figure_ = Figure::None;
  qint64 done_ = 0;
  double part_ = 0;
  int creeps_ = 0;
  std::atomic<const QThread*> thread_{nullptr};
  std::function<void()> told_;
};

// The bar of work told through `tally`, on the window's thread, for as long as the object
// lives: the tally is looked at every 50 ms, and once more as the follower goes.
class WorkFollower : public QObject {
 public:
  WorkFollower(qint64 total, std::shared_ptr<WorkTally> tally);
  ~WorkFollower() override;

  // Applies what the tally holds now.
  void Catch();

 private:
  std::shared_ptr<WorkTally> tally_;
  WorkProgress shown_;
  QTimer timer_;
};

}  // namespace qv
