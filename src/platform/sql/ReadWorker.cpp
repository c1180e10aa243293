// Long reads off the window's thread; see ReadWorker.h.
#include "platform/sql/ReadWorker.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryFile>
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
  StartLane(commands_, QStringLiteral("Reads"));
  StartLane(pages_, QStringLiteral("Pages"));
}

void ReadWorker::StartLane(Lane& lane, const QString& name) {
  lane.thread = new QThread(this);
  lane.thread->setObjectName(name);
  lane.runner = new QObject;
  lane.runner->moveToThread(lane.thread);
  connect(lane.thread, &QThread::finished, lane.runner, &QObject::deleteLater);
  lane.thread->start();
}

ReadWorker::~ReadWorker() {
  Cancel();
  {
    // Page reads still waiting are not wanted any more.
    const std::lock_guard<std::mutex> lock(mutex_);
    DropPageReads();
  }
  for (Lane* lane : {&pages_, &commands_}) {
    lane->thread->quit();
    lane->thread->wait();
  }
  // The connections go after the threads that used them, and the scratch file after them.
  pages_.slot.Reset();
  commands_.slot.Reset();
  RemoveShared();
}

ReadWorker::Lane& ReadWorker::LaneOf(JobKind kind) {
  return kind == JobKind::SharedPage && pages_.slot.Get() ? pages_ : commands_;
}

ConnectionHandle ReadWorker::PageHandle() const {
  return pages_.slot.Get() ? pages_.slot.Handle() : commands_.slot.Handle();
}

void ReadWorker::DropPageReads() {
  for (Lane* lane : {&commands_, &pages_}) {
    for (Entry& e : lane->queue)
      if (e.progress) e.progress->Stop();
    if (lane->running && lane->runningKind != JobKind::Command)
      if (Connection* cn = lane->slot.Get()) cn->Interrupt();
  }
}

void ReadWorker::SetRunInline(bool on) { gRunInline.store(on); }
bool ReadWorker::RunsInline() { return gRunInline.load(); }

void ReadWorker::CheckWindowThread() const {
  QV_CHECK_THREAD(QThread::currentThread() == thread(), "the read worker is driven from the window's thread only");
}

bool ReadWorker::SetConnection(std::unique_ptr<Connection> connection, std::unique_ptr<Connection> pages,
                               const QString& folder) {
  CheckWindowThread();
  // An abandoned job may still be using the present one.
  if (Busy() || Abandoned()) return false;
  {
    // Page reads of the old connection's results are of no use now.
    const std::lock_guard<std::mutex> lock(mutex_);
    DropPageReads();
  }
  // What is let go there may still use it as it goes (a result window drops its table).
  WaitIdle();
  pages_.slot.Reset();
  commands_.slot.Reset();
  RemoveShared();
  if (pages && !(connection && connection->IsOpen() && pages->IsOpen() && !folder.isEmpty() &&
                 ShareResults(*connection, *pages, folder)))
    pages.reset();
  if (connection) connection->KeepToTemp(SharedSchema());
  if (pages) pages->KeepToTemp();
  commands_.slot.Reset(std::move(connection));
  pages_.slot.Reset(std::move(pages));
  return true;
}

bool ReadWorker::ShareResults(Connection& commands, Connection& pages, const QString& folder) {
  QString path;
  // Made inside a folder that is there, never with the folders above it.
  if (!QDir(folder).exists() && !QDir().mkdir(folder)) return false;
  {
    // A name of its own in the folder: a second copy of the program has its own.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("Results-XXXXXX.db")));
    file.setAutoRemove(false);
    if (!file.open()) return false;
    path = file.fileName();
  }
  const QString schema = QString::fromLatin1(kSharedSchema);
  // Written by one connection while the other reads the result before: a reader of a WAL
  // database sees the last commit and never waits for the writer. The mode stays with the file.
  bool wal = false;
  if (auto made = Connection::Open(path, Connection::Mode::Create))
    wal = made->Scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString() == QLatin1String("wal");
  // A scratch file, never synced.
  const bool made = wal && commands.Attach(path, schema, false) &&
                    commands.Execute(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema)) &&
                    // The WAL's files are there for the reader that opens the file read-only.
                    commands.Scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema)).isValid() &&
                    pages.Attach(path, schema, true) &&
                    pages.Scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema)).isValid();
  if (!made) {
    (void)pages.Detach(schema);
    (void)commands.Detach(schema);
    shared_ = path;
    RemoveShared();
    return false;
  }
  shared_ = path;
  return true;
}

void ReadWorker::RemoveShared() {
  if (shared_.isEmpty()) return;
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(shared_ + QLatin1String(suffix));
  shared_.clear();
}

bool ReadWorker::Run(QObject* context, Job job, Done done, JobKind kind) {
  CheckWindowThread();
  Lane& lane = LaneOf(kind);
  Connection* cn = lane.slot.Get();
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
    // The connection is the lane thread's from now until nothing is left there.
    if (lane.pending++ == 0) cn->HandTo(lane.thread);
    lane.queue.push_back({number, kind, std::move(job), nullptr, ticket.progress, cn});
  }
  QMetaObject::invokeMethod(lane.runner, [this, &lane] { Serve(lane); }, Qt::QueuedConnection);
  return true;
}

void ReadWorker::Serve(Lane& lane) {
  Entry entry;
  bool skip = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (lane.queue.empty()) return;
    // Rows the screen waits for go before any command waiting; the rest in the order they came.
    auto next = lane.queue.begin();
    for (auto it = lane.queue.begin(); it != lane.queue.end(); ++it)
      if (it->job && it->kind != JobKind::Command) {
        next = it;
        break;
      }
    entry = std::move(*next);
    lane.queue.erase(next);
    lane.running = entry.number;
    lane.runningKind = entry.kind;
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
    lane.running = 0;
    abandoned_.erase(entry.number);
    if (told) ended_[entry.number] = error;
    if (entry.connection) entry.connection->ClearInterrupt();
    if (--lane.pending == 0) {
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
    if (commands_.pending > 0) return nullptr;
  }
  Connection* cn = commands_.slot.Get();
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
    if (commands_.runningKind == JobKind::Command) running = commands_.running;
  }
  const auto it = tickets_.find(running);
  if (it != tickets_.end()) return it->second.progress->Percent();
  // Before its first step the first command waiting has told nothing yet.
  return -1;
}

void ReadWorker::WaitIdle() const {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return commands_.pending == 0 && pages_.pending == 0; });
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
    if (commands_.running == number)
      if (Connection* cn = commands_.slot.Get()) cn->Interrupt();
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
      if (commands_.running == number) abandoned_.insert(number);
  }
  // Their own ends come later, already delivered by then: dropped.
  for (const quint64 number : stopped) Deliver(number, StoppedBeforeStart());
  return !stopped.empty();
}

void ReadWorker::Dispose(std::shared_ptr<void> object, JobKind kind) {
  CheckWindowThread();
  if (!object) return;
  Lane& lane = LaneOf(kind);
  Connection* cn = lane.slot.Get();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Queued behind what is there, and let go on that thread; the window's thread keeps off
    // the connection until it has gone.
    if (lane.pending > 0) {
      ++lane.pending;
      Entry entry;
      entry.disposed = std::move(object);
      entry.connection = cn;
      lane.queue.push_back(std::move(entry));
    }
  }
  // Entries are handed over from this thread only: none can start before it is let go.
  if (object) {
    object.reset();
    return;
  }
  QMetaObject::invokeMethod(lane.runner, [this, &lane] { Serve(lane); }, Qt::QueuedConnection);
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
