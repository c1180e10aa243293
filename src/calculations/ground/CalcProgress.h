// A calculation's long work told on one bar: the work is cut into stages, each a stretch of the
// feedback's 0 to 100 ending where its share of the time at a million values ends; inside a
// stage the work tells how far it has come (rows of rows), and where it cannot tell (one long
// statement, a workbook read or written whole) the bar creeps on as the work's time passes
// (CreepTicker), never reaching the stage's end. So the bar moves all through the work, not
// only between its parts, and never goes back.
//
// The creep comes from a thread of its own rather than from the engine's progress handler: a
// connection has one handler, and the worker's connection is not the calculation's to take.
//
// The figures reach the feedback one at a time, in the order told, from the work's thread or
// from the creeping thread: never two at once. A stop asked of the feedback is seen through
// Cancelled as it is by the work.
#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "calculations/ground/CalcKind.h"

namespace qv::calc {

class CalcStages {
 public:
  // Over `feedback`; over a stage of other stages (StageFeedback), a creep of those creeps these,
  // the innermost stage that runs, while they live.
  explicit CalcStages(CalcFeedback& feedback);
  ~CalcStages();
  CalcStages(const CalcStages&) = delete;
  CalcStages& operator=(const CalcStages&) = delete;

  // The next stage, from where the bar stands to `endPercent`.
  void Stage(int endPercent);
  // `done` of the stage's `total` steps are done.
  void Set(qint64 done, qint64 total);
  // The stage goes on for a time nobody knows: unless the work has moved the bar since the last
  // creep, the bar moves a little on towards the stage's end, never reaching it.
  void Creep();
  // The end of the stage reached.
  void EndStage() { Set(1, 1); }
  bool Cancelled() const { return feedback_.Cancelled(); }

 private:
  void TellLocked(int percent);

  CalcFeedback& feedback_;
  CalcStages* outer_ = nullptr;  // the stages whose stage these are
  std::mutex nesting_;           // guards nested_, and holds it while it creeps
  CalcStages* nested_ = nullptr;
  std::mutex mutex_;
  int from_ = 0, to_ = 0;
  int shown_ = -1;
  double position_ = 0;  // where the creep has come, in figures
  bool moved_ = false;   // the work moved the bar since the last creep
};

// A stage seen as a feedback of its own (0 to 100 of the stage), for work that tells its
// progress to a CalcFeedback.
class StageFeedback : public CalcFeedback {
 public:
  explicit StageFeedback(CalcStages& stages) : stages_(stages) {}
  void SetProgress(int percent) override { stages_.Set(percent, 100); }
  bool Cancelled() const override { return stages_.Cancelled(); }
  CalcStages& Stages() { return stages_; }

 private:
  CalcStages& stages_;
};

// While it lives, a thread of its own creeps `stages` on about four times a second, so the stage
// that runs moves while a call that tells nothing runs.
class CreepTicker {
 public:
  explicit CreepTicker(CalcStages& stages);
  ~CreepTicker();
  CreepTicker(const CreepTicker&) = delete;
  CreepTicker& operator=(const CreepTicker&) = delete;

 private:
  CalcStages& stages_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool ended_ = false;
  std::thread thread_;
};


// The data entry step's work on one bar: the saved log read back, the rows settled from it, the
// data entry workbook written, then read back to be shown, each a stage of the bar ending where
// its share of the time at a million values ends, the bar creeping all the while. Each call
// starts its part.
class DataEntryProgress {
 public:
  explicit DataEntryProgress(CalcFeedback& feedback);
  void ReadingLog();
  void Settling();
  // The feedback the workbook's writing tells its rows to.
  CalcFeedback& Writing();
  void ReadingBack();

 private:
  CalcStages stages_;
  StageFeedback writing_;
  CreepTicker ticker_;
};

}  // namespace qv::calc
