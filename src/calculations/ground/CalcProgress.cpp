#include "calculations/ground/CalcProgress.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qv::calc {

namespace {

// The share of what is left of the stage that each creep covers, and the least it covers, in
// figures.
constexpr double kStageCreep = 1.0 / 40;
constexpr double kLeastCreep = 0.25;
// How often the bar creeps on.
constexpr auto kCreepEvery = std::chrono::milliseconds(250);

}  // namespace

CalcStages::CalcStages(CalcFeedback& feedback) : feedback_(feedback) {
  if (auto* stage = dynamic_cast<StageFeedback*>(&feedback)) {
    outer_ = &stage->Stages();
    const std::lock_guard<std::mutex> lock(outer_->nesting_);
    outer_->nested_ = this;
  }
}

CalcStages::~CalcStages() {
  if (!outer_) return;
  // Not while a creep of the outer stages runs here.
  const std::lock_guard<std::mutex> lock(outer_->nesting_);
  outer_->nested_ = nullptr;
}

void CalcStages::Stage(int endPercent) {
  const std::lock_guard<std::mutex> lock(mutex_);
  from_ = std::max({0, shown_, to_});
  to_ = std::clamp(endPercent, from_, 100);
  position_ = from_;
  TellLocked(from_);
}

void CalcStages::Set(qint64 done, qint64 total) {
  if (total <= 0) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  const qint64 part = std::clamp<qint64>(done, 0, total);
  const int before = shown_;
  TellLocked(from_ + static_cast<int>(part * (to_ - from_) / total));
  moved_ = moved_ || shown_ > before;
}

void CalcStages::Creep() {
  {
    const std::lock_guard<std::mutex> nesting(nesting_);
    if (nested_) {
      nested_->Creep();
      return;
    }
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  // The work tells how far it has come: the bar is left to it.
  if (moved_) {
    moved_ = false;
    return;
  }
  position_ = std::max(position_, static_cast<double>(shown_));
  // A figure a second at least, so a short stretch of the bar moves too; slower as the end nears
  // only on a long one.
  position_ += std::max((to_ - position_) * kStageCreep, kLeastCreep);
  // Never the stage's end: that is told when the stage has ended.
  TellLocked(std::min(to_ - 1, static_cast<int>(std::floor(position_))));
}

void CalcStages::TellLocked(int percent) {
  // The bar never goes back: a creep may have gone further than the next figure told.
  if (percent <= shown_) return;
  shown_ = percent;
  feedback_.SetProgress(percent);
}

CreepTicker::CreepTicker(CalcStages& stages) : stages_(stages) {
  thread_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, kCreepEvery, [this] { return ended_; })) stages_.Creep();
  });
}

CreepTicker::~CreepTicker() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

DataEntryProgress::DataEntryProgress(CalcFeedback& feedback) : stages_(feedback), writing_(stages_), ticker_(stages_) {}

void DataEntryProgress::ReadingLog() { stages_.Stage(30); }

void DataEntryProgress::Settling() { stages_.Stage(50); }

CalcFeedback& DataEntryProgress::Writing() {
  stages_.Stage(80);
  return writing_;
}

void DataEntryProgress::ReadingBack() { stages_.Stage(100); }

}  // namespace qv::calc
