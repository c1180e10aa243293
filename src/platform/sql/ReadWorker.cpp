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

bool ReadProgress::Keep() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (cancelled_.load(std::memory_order_relaxed)) return false;
  kept_ = true;
  return true;
}

bool ReadProgress::Stop() {
  const std::lock_guard<std::mutex> lock(mutex_);
  cancelled_.store(true, std::memory_order_relaxed);
  return !kept_;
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
  // An abandoned job may still be using the present one.
  if (busy_ || Abandoned()) return false;
  // What is let go there may still use it as it goes (a result window drops its table).
  WaitDisposed();
  slot_.Reset(std::move(connection));
  return true;
}

bool ReadWorker::Run(QObject* context, Job job, Done done) {
  Connection* cn = slot_.Get();
  if (busy_ || !cn || !cn->IsOpen() || !job) return false;
  if (RunsInline()) {
    // Here the window's thread uses the connection itself: not beside an abandoned job.
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
  }
  busy_ = true;
  context_ = context;
  hasContext_ = context != nullptr;
  done_ = std::move(done);
  progress_ = std::make_shared<ReadProgress>();
  const quint64 number = ++job_;
  if (RunsInline()) {
    cn->ClearInterrupt();
    const Error error = job(*cn, *progress_);
    Deliver({error, progress_->Cancelled() && !error.ok()}, number);
    return true;
  }
  ended_ = std::make_shared<Ended>();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++pending_;
  }
  QMetaObject::invokeMethod(
      runner_,
      [this, cn, number, job = std::move(job), progress = progress_, ended = ended_]() mutable {
        {
          // The stop of an abandoned job ahead of this one is not this one's; a stop of this
          // one that came while it waited stays, and its statements fail at once.
          const std::lock_guard<std::mutex> lock(mutex_);
          if (!progress->Cancelled()) cn->ClearInterrupt();
        }
        const Error error = job(*cn, *progress);
        // What the job holds goes here, before the window's thread may use the connection: a
        // result window it kept drops its table as it goes.
        job = nullptr;
        {
          const std::lock_guard<std::mutex> lock(ended->mutex);
          ended->ended = true;
          ended->error = error;
        }
        ended->changed.notify_all();
        {
          // The last there: the stop, if any, has done its work. The window's thread may use
          // the connection next (a job after this one clears it itself when it starts).
          const std::lock_guard<std::mutex> lock(mutex_);
          if (--pending_ == 0) {
            cn->ClearInterrupt();
            idle_.notify_all();
          }
        }
        // Back on the window's thread; dropped if the worker is gone by then (it waited for
        // this thread first, so it never is while this runs).
        QMetaObject::invokeMethod(
            this, [this, error, progress, number] { Deliver({error, progress->Cancelled() && !error.ok()}, number); },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  return true;
}

Connection* ReadWorker::ConnectionWhileIdle() const {
  if (busy_ || Abandoned()) return nullptr;
  WaitDisposed();
  Connection* cn = slot_.Get();
  // The stop of the last abandoned job is not the window's.
  if (cn) cn->ClearInterrupt();
  return cn;
}

bool ReadWorker::Abandoned() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The running job is the last handed over; any before it were abandoned.
  return pending_ - disposals_ > (busy_ ? 1 : 0);
}

void ReadWorker::WaitDisposed() const {
  // No job is there (none runs, none abandoned): the disposals go at once, one after another.
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return pending_ == 0; });
}

void ReadWorker::Finish() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
  }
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
  const std::lock_guard<std::mutex> lock(mutex_);
  progress_->Stop();
  if (Connection* cn = slot_.Get()) cn->Interrupt();
}

bool ReadWorker::Abandon() {
  if (!busy_) return false;
  bool abandoned = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    abandoned = progress_->Stop();
    if (Connection* cn = slot_.Get()) cn->Interrupt();
  }
  if (!abandoned) return false;
  // Its own end comes later under the same number, already delivered by then: dropped.
  Deliver({Error(), true}, job_);
  return true;
}

void ReadWorker::Dispose(std::shared_ptr<void> object) {
  if (!object) return;
  bool now = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    now = pending_ == 0;
    // The window's thread keeps off the connection until it has gone.
    if (!now) {
      ++pending_;
      ++disposals_;
    }
  }
  // Jobs are handed over from this thread only: none can start before it is let go.
  if (now) {
    object.reset();
    return;
  }
  // Queued behind the jobs there, and let go on that thread.
  QMetaObject::invokeMethod(
      runner_,
      [this, object = std::move(object)]() mutable {
        object.reset();
        const std::lock_guard<std::mutex> lock(mutex_);
        --disposals_;
        if (--pending_ == 0) {
          if (Connection* cn = slot_.Get()) cn->ClearInterrupt();
          idle_.notify_all();
        }
      },
      Qt::QueuedConnection);
}

void ReadWorker::Deliver(const Outcome& outcome, quint64 job) {
  // Delivered already (Finish), or of a job before it.
  if (!busy_ || job != job_) return;
  busy_ = false;
  ended_.reset();
  // The connection serves the window's thread again: its next statements run (not while an
  // abandoned job still runs on it: that one stays stopped).
  if (Connection* cn = slot_.Get(); cn && !Abandoned()) cn->ClearInterrupt();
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
