// The progress of the data view's long work; see WorkProgress.h.
#include "dataview/WorkProgress.h"

#include <QCoreApplication>

#include "ui/StepWindow.h"

namespace qv {

namespace {
constexpr int kPaintEveryMs = 100;
}  // namespace

WorkProgress::WorkProgress(qint64 total) : bar_(std::make_unique<StepProgress>(100)), total_(qMax<qint64>(1, total)) {
  sincePaint_.start();
}

WorkProgress::~WorkProgress() = default;

void WorkProgress::Set(qint64 done) {
  const int percent = static_cast<int>(1 + qBound<qint64>(0, done, total_) * 99 / total_);
  if (percent != shown_) {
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
