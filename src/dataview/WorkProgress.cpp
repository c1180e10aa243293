// The progress of the data view's long work; see WorkProgress.h.
#include "dataview/WorkProgress.h"

#include <QThread>

#include <cmath>
#include <utility>

#include "ui/StepWindow.h"

namespace qv {

namespace {
// The share of what is left of a stage that each creep covers.
constexpr double kCreepStep = 1.0 / 60;
// How often a follower looks at its tally.
constexpr int kFollowEveryMs = 50;
// Creeps applied at one look at most: beyond them the bar stands still anyway.
constexpr int kMostCreepsAtOnce = 400;
}  // namespace

WorkProgress::WorkProgress(qint64 total) : bar_(std::make_unique<StepProgress>(100)), total_(qMax<qint64>(1, total)) {}

WorkProgress::~WorkProgress() = default;

void WorkProgress::Stage(const QString& caption, qint64 total, int endPercent) {
  from_ = qMax(1, shown_);
  to_ = qBound(from_, endPercent, 100);
  total_ = qMax<qint64>(1, total);
  crept_ = 0;
  bar_->Say(caption);
  Show(from_);
}

void WorkProgress::Set(qint64 done) { Show(from_ + static_cast<int>(qBound<qint64>(0, done, total_) * (to_ - from_) / total_)); }

void WorkProgress::SetPart(double part) {
  if (!(part >= 0)) part = 0;  // a NaN as none done
  Show(from_ + static_cast<int>(std::floor(qMin(part, 1.0) * (to_ - from_))));
}

void WorkProgress::Creep() {
  crept_ += (1 - crept_) * kCreepStep;
  Show(from_ + static_cast<int>(std::floor(crept_ * (to_ - from_))));
}

void WorkProgress::Show(int percent) {
  if (percent <= shown_) return;
  // The bar never goes back: a stage's first figure may fall short of what is shown.
  shown_ = percent;
  bar_->Set(percent);
}

void WorkTally::Stage(const QString& caption, qint64 total, int endPercent) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stages_.append({caption, total, endPercent});
    figure_ = Figure::None;
    creeps_ = 0;
  }
  Told();
}

void WorkTally::Set(qint64 done) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    figure_ = Figure::Done;
    done_ = done;
  }
  Told();
}

void WorkTally::SetPart(double part) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    figure_ = Figure::Part;
    part_ = part;
  }
  Told();
}

void WorkTally::Creep() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++creeps_;
  }
  Told();
}

void WorkTally::CallOnTelling(const QThread* thread, std::function<void()> told) {
  // `told_` is only ever read on `thread`, which sets it.
  thread_.store(nullptr);
  told_ = std::move(told);
  thread_.store(thread);
}

void WorkTally::Told() {
  if (QThread::currentThread() == thread_.load() && told_) told_();
}

void WorkTally::Apply(WorkProgress& shown) {
  QList<StageTold> begun;
  Figure figure = Figure::None;
  qint64 done = 0;
  double part = 0;
  int creeps = 0;
  bool earlier = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    earlier = applied_ > 0;
    begun = stages_.mid(applied_);
    applied_ = int(stages_.size());
    figure = figure_;
    done = done_;
    part = part_;
    creeps = qMin(creeps_, kMostCreepsAtOnce);
    creeps_ = 0;
  }
  for (qsizetype i = 0; i < begun.size(); ++i) {
    // A stage followed by another is over.
    if (i > 0 || earlier) shown.SetPart(1);
    shown.Stage(begun[i].caption, begun[i].total, begun[i].endPercent);
  }
  if (figure == Figure::Done) shown.Set(done);
  if (figure == Figure::Part) shown.SetPart(part);
  for (int i = 0; i < creeps; ++i) shown.Creep();
}

WorkFollower::WorkFollower(qint64 total, std::shared_ptr<WorkTally> tally) : tally_(std::move(tally)), shown_(total) {
  if (tally_) tally_->CallOnTelling(thread(), [this] { Catch(); });
  connect(&timer_, &QTimer::timeout, this, &WorkFollower::Catch);
  timer_.start(kFollowEveryMs);
  Catch();
}

WorkFollower::~WorkFollower() {
  timer_.stop();
  Catch();
  if (tally_) tally_->CallOnTelling(nullptr, nullptr);
}

void WorkFollower::Catch() {
  if (tally_) tally_->Apply(shown_);
}

}  // namespace qv
