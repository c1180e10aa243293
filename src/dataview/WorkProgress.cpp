// The progress of the data view's long work; see WorkProgress.h.
#include "dataview/WorkProgress.h"

#include <QCoreApplication>

#include <cmath>

#include "ui/StepWindow.h"

namespace qv {

namespace {
constexpr int kPaintEveryMs = 100;
// The share of what is left of a stage that each creep covers.
constexpr double kCreepStep = 1.0 / 60;
}  // namespace

WorkProgress::WorkProgress(qint64 total) : bar_(std::make_unique<StepProgress>(100)), total_(qMax<qint64>(1, total)) {
  sincePaint_.start();
}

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
  if (percent > shown_) {
    // The bar never goes back: a stage's first figure may fall short of what is shown.
    shown_ = percent;
    bar_->Set(percent);
  }
  if (sincePaint_.elapsed() >= kPaintEveryMs) {
    // Paints and answers the window system; clicks and keys wait for the work to end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sincePaint_.restart();
  }
}

}  // namespace qv
