// Long reads off the window's thread: one thread with a connection of its own, which runs one
// job at a time and hands its outcome back to the window's thread.
//
//   ReadWorker reads;
//   reads.SetConnection(Connection::Open(path));           // on the window's thread
//   auto rows = std::make_shared<QList<qint64>>();
//   reads.Run(window, [rows](Connection& cn, ReadProgress& progress) -> Error {
//     ...                                                 // on the worker's thread
//     return Error();
//   }, [rows](const ReadWorker::Outcome& outcome) { ... });  // on the window's thread, later
//   reads.Cancel();                                       // from the window's thread, at once
//
// The job runs on the worker's thread with the worker's connection and nothing else of the
// window's; what it finds it leaves in values the job and the delivery share. The delivery is
// a queued call on the window's thread: the window's event loop turns all the while, and the
// window hears of the outcome as of any other event. A delivery whose context object has gone
// meanwhile is dropped.
//
// Cancel stops the job's running statement (Connection::Interrupt): it fails at its next step
// with ErrorCode::Cancelled, and the job, seeing the failure, returns it. The outcome then says
// `cancelled`, so the window keeps what it showed before. Cancel returns at once; the outcome
// follows within the few milliseconds the statement takes to stop. A job that had ended whole
// when the stop came is delivered as it ended.
//
// Abandon stops it too, but hands the window back at once: the outcome is delivered as
// cancelled before Abandon returns, and the job's own end, when it comes, is thrown away. A
// statement the interrupt cannot shorten (the engine's sort of a million keys) goes on to its
// end on the worker's thread meanwhile, and the jobs run after it queue behind it: they start
// once it has ended, never beside it. A job that has passed its point of no return
// (ReadProgress::Keep) is not abandoned: it is stopped and delivered as it ends.
//
// The connection is the worker's: the window's thread may use it only while no job runs
// (ConnectionWhileIdle), for short reads such as a page of a result held in the connection's
// TEMP tables; not while an abandoned job still runs on it either. SetConnection replaces it
// while idle; result windows over the old one go stale (ConnectionSlot). What still holds a
// part of the connection (a result window) is let go through Dispose, which lets it go on the
// worker's thread after the jobs still there; with no job left there it goes at once, and
// ConnectionWhileIdle and SetConnection wait for it (a replaced connection is closed after it). A job's own captures go on the worker's thread too,
// before its end is told: the window's thread finds the connection free once Finish returns.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/Error.h"

class QThread;

namespace qv::sql {

class Connection;

// What a job tells of its progress, and asks of its cancellation, from the worker's thread.
class ReadProgress {
 public:
  // `done` of `total` steps; the window's thread reads the hundredths (Percent).
  void Set(qint64 done, qint64 total);
  // True once the job was cancelled: work between statements stops here.
  bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  // Before a step that cannot be undone (freeing what the window still shows): false when the
  // job was stopped, and the step is then left out; once true, the job is no longer abandoned,
  // it is delivered as it ends.
  bool Keep();
  // Hundredths done; -1 while the job has told nothing.
  int Percent() const { return percent_.load(std::memory_order_relaxed); }

 private:
  friend class ReadWorker;
  // Marks the job stopped; false when it had passed its point of no return.
  bool Stop();
  std::atomic<int> percent_{-1};
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  bool kept_ = false;
};

class ReadWorker : public QObject {
 public:
  struct Outcome {
    Error error;             // the job's failure; ok when it ran whole
    bool cancelled = false;  // stopped on request: whatever it read is to be thrown away
    bool Ok() const { return !cancelled && error.ok(); }
  };
  using Job = std::function<Error(Connection& cn, ReadProgress& progress)>;
  using Done = std::function<void(const Outcome& outcome)>;

  explicit ReadWorker(QObject* parent = nullptr);
  // Cancels a job still running and waits for its thread to end.
  ~ReadWorker() override;
  ReadWorker(const ReadWorker&) = delete;
  ReadWorker& operator=(const ReadWorker&) = delete;

  // Puts `connection` (or none) in place of the present one, once what was let go through Dispose
  // has gone. False, leaving everything as it is, while a job runs (an abandoned one included).
  bool SetConnection(std::unique_ptr<Connection> connection);
  // A handle to the worker's connection, for result windows made over it; stale after the next
  // SetConnection.
  ConnectionHandle Handle() const { return slot_.Handle(); }
  // The connection while no job runs (for the window's thread), once what was let go through
  // Dispose has gone; nullptr while one runs, or an abandoned one still does.
  Connection* ConnectionWhileIdle() const;

  // Starts `job` on the worker's thread; `done` is called on this object's thread once it ends,
  // unless `context` is gone by then (without a context, always). False, starting nothing,
  // while another job runs or when there is no open connection. Behind an abandoned job that
  // still runs, it starts once that one has ended.
  bool Run(QObject* context, Job job, Done done);
  bool Busy() const { return busy_; }
  // True while an abandoned job still runs on the worker's thread, ahead of any other.
  bool Abandoned() const;
  // Waits for the job that runs (and any abandoned one ahead of it) to end and delivers its
  // outcome now, before returning: for a short job in the way of a short read the window's
  // thread makes itself (a page of rows in the way of a Delete). Never for a long one: those
  // are stopped instead.
  void Finish();
  // Stops the job that runs, if any; returns at once.
  void Cancel();
  // Stops the job that runs and delivers it as cancelled now (see above). False when none runs,
  // or when it had passed its point of no return: it is then only stopped, as by Cancel.
  bool Abandon();
  // Lets `object` go after every job still on the worker's thread: at once when there is none.
  // For what uses the connection as it goes (a result window drops its table).
  void Dispose(std::shared_ptr<void> object);
  // The running job's hundredths done; -1 when it has told none (or none runs).
  int Percent() const { return progress_ ? progress_->Percent() : -1; }

  // Runs every job on the calling thread, its delivery before Run returns: for tests that check
  // a command's result right after it. Process-wide; off by default.
  static void SetRunInline(bool on);
  static bool RunsInline();

 private:
  void Deliver(const Outcome& outcome, quint64 job);
  // Waits until nothing is left on the worker's thread; only while no job is there.
  void WaitDisposed() const;

  ConnectionSlot slot_;
  QThread* thread_ = nullptr;
  QObject* runner_ = nullptr;  // lives on thread_: jobs are queued calls to it
  bool busy_ = false;
  // Jobs handed to the worker's thread that have not ended there (abandoned ones included), and
  // what was let go through Dispose that has not gone yet, of which `disposals_`; guarded by
  // mutex_, `idle_` told when `pending_` falls to none.
  int pending_ = 0;
  int disposals_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable idle_;
  // Each job's number; a delivery for a job already delivered by Finish is dropped.
  quint64 job_ = 0;
  // The running job's end, for Finish: set on the worker's thread with its error.
  struct Ended {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    Error error;
  };
  std::shared_ptr<Ended> ended_;
  std::shared_ptr<ReadProgress> progress_;
  QPointer<QObject> context_;
  bool hasContext_ = false;
  Done done_;
};

}  // namespace qv::sql
