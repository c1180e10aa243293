// A wizard's long work on the read worker; see StepWork.h.
#include "ui/StepWork.h"

#include <QPointer>

#include <memory>
#include <utility>

#include "core/Database.h"
#include "core/Language.h"
#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/Error.h"
#include "ui/WizardFrame.h"
#include "ui/WorkNotice.h"

namespace qv::ui {

namespace {
// How often the wizard's bar follows the job.
constexpr int kStepBarEveryMs = 50;
}  // namespace

StepWork::StepWork(WizardFrame* wizard, Queue queue) : QObject(wizard), wizard_(wizard), queue_(queue) {
  connect(&bar_, &QTimer::timeout, this, [this] {
    const int percent = QuorSelReads().Percent();
    if (percent >= 0) wizard_->SetProgress(percent);
  });
}

StepWork::~StepWork() { Stop(); }

sql::Error StepWork::Stopped() { return sql::Error(sql::ErrorCode::Cancelled, QStringLiteral("the work was stopped")); }

StepWork::Started StepWork::Start(sql::ReadWorker::Job job, std::function<void(const Outcome&)> done) {
  sql::ReadWorker& reads = QuorSelReads();
  if (running_) return Started::Refused;
  if (queue_ == Queue::Alone && (reads.Busy() || reads.Abandoned())) return Started::Refused;
  // The result is for the working database of now: one replaced meanwhile is no result here.
  const sql::ConnectionHandle working = QuorSelHandle();
  running_ = true;
  stopAsked_ = false;
  const auto ended = std::make_shared<bool>(false);
  notice_ = std::make_unique<ui::WorkNotice>([&reads] { return reads.Percent(); }, wizard_->height(), wizard_->width(),
                                             false);
  notice_->SetStop(GetString(QStringLiteral("WIZARD CANCEL")), [this] { Stop(); });
  bar_.start(kStepBarEveryMs);
  const QPointer<StepWork> self(this);
  const bool started =
      reads.Run(this, std::move(job), [this, self, working, ended, done = std::move(done)](const Outcome& outcome) {
        if (!self) return;
        *ended = true;
        bar_.stop();
        notice_.reset();
        running_ = false;
        Outcome told = outcome;
        // Stopped is stopped, even when the job had ended whole before it heard of it.
        if (stopAsked_ || !working.IsCurrent() || sql::IsCancelled(outcome.error)) {
          told.cancelled = true;
          told.error = sql::Error();
        }
        stopAsked_ = false;
        done(told);
      });
  if (!started) {
    bar_.stop();
    notice_.reset();
    running_ = false;
    return Started::Refused;
  }
  // Run inline, the outcome has been delivered by now.
  return *ended ? Started::Ended : Started::Beside;
}

void StepWork::Stop() {
  if (!running_) return;
  stopAsked_ = true;
  QuorSelReads().Cancel(this);
}

}  // namespace qv::ui
