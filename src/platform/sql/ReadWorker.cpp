// Long reads off the window's thread; see ReadWorker.h.
#include "platform/sql/ReadWorker.h"

#include <QMetaObject>
#include <QThread>

#include <utility>

#include "platform/sql/Connection.h"

namespace qv::sql {

namespace {
std::atomic<bool> gRunInline{false};
}  // namespace

void ReadProgress::Set(qint64 done, qint64 total) {
  if (total <= 0) return;
  percent_.store(static_cast<int>(qBound<qint64>(0, done, total) * 100 / total), std::memory_order_relaxed);
}

ReadWorker::ReadWorker(QObject* parent) : QObject(parent) {
  thread_ = new QThread(this);
  thread_->setObjectName(QStringLiteral("Reads"));
  runner_ = new QObject;
  runner_->moveToThread(thread_);
  connect(thread_, &QThread::finished, runner_, &QObject::deleteLater);
  thread_->start();
}

ReadWorker::~ReadWorker() {
  Cancel();
  thread_->quit();
  thread_->wait();
  // The connection goes with the slot, after the thread that used it.
}

void ReadWorker::SetRunInline(bool on) { gRunInline.store(on); }
bool ReadWorker::RunsInline() { return gRunInline.load(); }

bool ReadWorker::SetConnection(std::unique_ptr<Connection> connection) {
  if (busy_) return false;
  slot_.Reset(std::move(connection));
  return true;
}

bool ReadWorker::Run(QObject* context, Job job, Done done) {
  Connection* cn = slot_.Get();
  if (busy_ || !cn || !cn->IsOpen() || !job) return false;
  busy_ = true;
  cn->ClearInterrupt();
  context_ = context;
  hasContext_ = context != nullptr;
  done_ = std::move(done);
  progress_ = std::make_shared<ReadProgress>();
  const quint64 number = ++job_;
  if (RunsInline()) {
    const Error error = job(*cn, *progress_);
    Deliver({error, progress_->Cancelled() && !error.ok()}, number);
    return true;
  }
  ended_ = std::make_shared<Ended>();
  QMetaObject::invokeMethod(
      runner_,
      [this, cn, number, job = std::move(job), progress = progress_, ended = ended_] {
        const Error error = job(*cn, *progress);
        {
          const std::lock_guard<std::mutex> lock(ended->mutex);
          ended->ended = true;
          ended->error = error;
        }
        ended->changed.notify_all();
        // Back on the window's thread; dropped if the worker is gone by then (it waited for
        // this thread first, so it never is while this runs).
        QMetaObject::invokeMethod(
            this, [this, error, progress, number] { Deliver({error, progress->Cancelled() && !error.ok()}, number); },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  return true;
}

void ReadWorker::Finish() {
  if (!busy_ || !ended_) return;
  const std::shared_ptr<Ended> ended = ended_;
  Error error;
  {
    std::unique_lock<std::mutex> lock(ended->mutex);
    ended->changed.wait(lock, [&ended] { return ended->ended; });
    error = ended->error;
  }
  Deliver({error, progress_->Cancelled() && !error.ok()}, job_);
}

void ReadWorker::Cancel() {
  if (!busy_) return;
  progress_->cancelled_.store(true, std::memory_order_relaxed);
  if (Connection* cn = slot_.Get()) cn->Interrupt();
}

void ReadWorker::Deliver(const Outcome& outcome, quint64 job) {
  // Delivered already (Finish), or of a job before it.
  if (!busy_ || job != job_) return;
  busy_ = false;
  ended_.reset();
  // The connection serves the window's thread again: its next statements run.
  if (Connection* cn = slot_.Get()) cn->ClearInterrupt();
  Outcome told = outcome;
  // A job that failed because it was stopped was cancelled, whatever its error says; one that
  // ended whole before the stop reached it is delivered whole (what it wrote is written).
  if (IsCancelled(told.error)) told.cancelled = true;
  if (told.cancelled) told.error = Error();
  progress_.reset();
  Done done = std::move(done_);
  done_ = nullptr;
  const QPointer<QObject> context = context_;
  context_ = nullptr;
  if (done && (context || !hasContext_)) done(told);
}

}  // namespace qv::sql
