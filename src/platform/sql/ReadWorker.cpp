// Long reads off the window's thread; see ReadWorker.h.
#include "platform/sql/ReadWorker.h"

#include <QMetaObject>
#include <QThread>

#include <utility>

#include "platform/sql/Connection.h"

namespace qv::sql {

namespace {
std::atomic<bool> gRunInline{false};

Error StoppedBeforeStart() { return Error(ErrorCode::Cancelled, QStringLiteral("The statement was stopped.")); }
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
  {
    // Page reads still waiting are not wanted any more.
    const std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& e : queue_)
      if (e.progress) e.progress->Stop();
  }
  thread_->quit();
  thread_->wait();
  // The connection goes with the slot, after the thread that used it.
}

void ReadWorker::SetRunInline(bool on) { gRunInline.store(on); }
bool ReadWorker::RunsInline() { return gRunInline.load(); }

void ReadWorker::CheckWindowThread() const {
  QV_CHECK_THREAD(QThread::currentThread() == thread(), "the read worker is driven from the window's thread only");
}

bool ReadWorker::SetConnection(std::unique_ptr<Connection> connection) {
  CheckWindowThread();
  // An abandoned job may still be using the present one.
  if (Busy() || Abandoned()) return false;
  {
    // Page reads of the old connection's results are of no use now.
    const std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& e : queue_)
      if (e.progress) e.progress->Stop();
    if (running_ && runningKind_ == JobKind::Page)
      if (Connection* cn = slot_.Get()) cn->Interrupt();
  }
  // What is let go there may still use it as it goes (a result window drops its table).
  WaitIdle();
  if (connection) connection->KeepToTemp();
  slot_.Reset(std::move(connection));
  return true;
}

bool ReadWorker::Run(QObject* context, Job job, Done done, JobKind kind) {
  CheckWindowThread();
  Connection* cn = slot_.Get();
  if (!cn || !cn->IsOpen() || !job) return false;
  const quint64 number = ++next_;
  Ticket& ticket = tickets_[number];
  ticket.kind = kind;
  ticket.context = context;
  ticket.owner = context;
  ticket.hasContext = context != nullptr;
  ticket.done = std::move(done);
  ticket.progress = std::make_shared<ReadProgress>();
  if (RunsInline()) {
    // Here the window's thread uses the connection itself: not beside anything on the worker's.
    WaitIdle();
    cn->ClearInterrupt();
    const Error error = job(*cn, *ticket.progress);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ended_[number] = error;
    }
    Deliver(number, error);
    return true;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The connection is the worker thread's from now until nothing is left there.
    if (pending_++ == 0) cn->HandTo(thread_);
    queue_.push_back({number, kind, std::move(job), nullptr, ticket.progress, cn});
  }
  QMetaObject::invokeMethod(runner_, [this] { Serve(); }, Qt::QueuedConnection);
  return true;
}

void ReadWorker::Serve() {
  Entry entry;
  bool skip = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return;
    // Rows the screen waits for go before any command waiting; the rest in the order they came.
    auto next = queue_.begin();
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
      if (it->kind == JobKind::Page) {
        next = it;
        break;
      }
    entry = std::move(*next);
    queue_.erase(next);
    running_ = entry.number;
    runningKind_ = entry.kind;
    // One stopped while it waited never starts. The stop of one before is not this one's.
    skip = entry.progress && entry.progress->Cancelled();
    if (!skip && entry.connection) entry.connection->ClearInterrupt();
  }
  Error error;
  if (entry.job) {
    error = skip ? StoppedBeforeStart() : entry.job(*entry.connection, *entry.progress);
    // What the job holds goes here, before the window's thread may use the connection: a result
    // window it kept drops its table as it goes.
    entry.job = nullptr;
  }
  entry.disposed.reset();
  const bool told = entry.progress != nullptr;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    running_ = 0;
    abandoned_.erase(entry.number);
    if (told) ended_[entry.number] = error;
    if (entry.connection) entry.connection->ClearInterrupt();
    if (--pending_ == 0) {
      // The window's thread may use the connection next.
      if (entry.connection) entry.connection->HandTo(thread());
      idle_.notify_all();
    }
  }
  if (!told) return;
  // Back on the window's thread; dropped if the worker is gone by then (it waited for this
  // thread first, so it never is while this runs).
  QMetaObject::invokeMethod(
      this, [this, number = entry.number, error] { Deliver(number, error); }, Qt::QueuedConnection);
}

Connection* ReadWorker::ConnectionWhileIdle() const {
  CheckWindowThread();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (pending_ > 0) return nullptr;
  }
  Connection* cn = slot_.Get();
  // The stop of the last abandoned job is not the window's.
  if (cn) cn->ClearInterrupt();
  return cn;
}

bool ReadWorker::Busy() const { return BusyFor(nullptr); }

bool ReadWorker::BusyFor(const QObject* context) const {
  for (const auto& [number, ticket] : tickets_)
    if (ticket.kind == JobKind::Command && (!context || ticket.owner == context)) return true;
  return false;
}

bool ReadWorker::Abandoned() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return !abandoned_.empty();
}

int ReadWorker::Percent() const {
  quint64 running = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (runningKind_ == JobKind::Command) running = running_;
  }
  const auto it = tickets_.find(running);
  if (it != tickets_.end()) return it->second.progress->Percent();
  // Before its first step the first command waiting has told nothing yet.
  return -1;
}

void ReadWorker::WaitIdle() const {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return pending_ == 0; });
}

void ReadWorker::Finish() {
  CheckWindowThread();
  WaitIdle();
  std::vector<std::pair<quint64, Error>> ended;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended.assign(ended_.begin(), ended_.end());
  }
  for (const auto& [number, error] : ended) Deliver(number, error);
}

std::vector<quint64> ReadWorker::Stop(const QObject* context) {
  std::vector<quint64> stopped;
  const std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [number, ticket] : tickets_) {
    if (ticket.kind != JobKind::Command || (context && ticket.owner != context)) continue;
    if (ticket.progress->Stop()) stopped.push_back(number);
    if (running_ == number)
      if (Connection* cn = slot_.Get()) cn->Interrupt();
  }
  return stopped;
}

void ReadWorker::Cancel(const QObject* context) {
  CheckWindowThread();
  Stop(context);
}

bool ReadWorker::Abandon(const QObject* context) {
  CheckWindowThread();
  const std::vector<quint64> stopped = Stop(context);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // One still running goes on to its end there, ahead of what is queued.
    for (const quint64 number : stopped)
      if (running_ == number) abandoned_.insert(number);
  }
  // Their own ends come later, already delivered by then: dropped.
  for (const quint64 number : stopped) Deliver(number, StoppedBeforeStart());
  return !stopped.empty();
}

void ReadWorker::Dispose(std::shared_ptr<void> object) {
  CheckWindowThread();
  if (!object) return;
  Connection* cn = slot_.Get();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Queued behind what is there, and let go on that thread; the window's thread keeps off
    // the connection until it has gone.
    if (pending_ > 0) {
      ++pending_;
      Entry entry;
      entry.disposed = std::move(object);
      entry.connection = cn;
      queue_.push_back(std::move(entry));
    }
  }
  // Entries are handed over from this thread only: none can start before it is let go.
  if (object) {
    object.reset();
    return;
  }
  QMetaObject::invokeMethod(runner_, [this] { Serve(); }, Qt::QueuedConnection);
}

void ReadWorker::Deliver(quint64 number, const Error& error) {
  const auto it = tickets_.find(number);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ended_.erase(number);
  }
  // Delivered already (Finish, Abandon).
  if (it == tickets_.end()) return;
  Ticket ticket = std::move(it->second);
  tickets_.erase(it);
  Outcome told{error, ticket.progress->Cancelled() && !error.ok()};
  // A job that failed because it was stopped was cancelled, whatever its error says; one that
  // ended whole before the stop reached it is delivered whole (what it wrote is written).
  if (IsCancelled(told.error)) told.cancelled = true;
  if (told.cancelled) told.error = Error();
  if (ticket.done && (ticket.context || !ticket.hasContext)) ticket.done(told);
}

}  // namespace qv::sql
