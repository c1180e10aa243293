// Long reads off the window's thread: one thread with a connection of its own, which runs the
// jobs handed to it in an order of its own and hands each outcome back to the window's thread,
// and beside it a second thread with a connection of its own for the rows the screen shows.
//
// Who may use which connection (checked in the sanitizer build, QUORVEL_CHECK_THREADS: a
// connection used from another thread than its user, or a worker's connection writing anything
// but its own, stops the program with the reason):
// - The window's thread owns the working database's own connection (`cnQuorSel`) and is the only
//   one to write the working database, through it.
// - The worker's connection is the worker thread's while anything is queued or runs there (a
//   job, a page read, something let go through Dispose); the window's thread may use it only
//   while nothing is (ConnectionWhileIdle), for short reads. Jobs only read, and keep what they
//   make in TEMP tables of that connection, or in the shared results database (SharedSchema).
// - The page connection (SetConnection's second) is the page thread's while a shared page read is
//   queued or runs there; the window's thread never uses it. It writes nothing: it opens the
//   working database and the shared results read-only.
// - The shared results database is a scratch file in a folder of the caller's (WAL journal, made
//   anew at every SetConnection and removed with it), attached to both connections as
//   SharedSchema(): only the worker's connection writes it, a result at a time; the page
//   connection reads the last result committed there while the worker writes the next one, and
//   neither waits for the other.
// - A job may write a file of its own through a connection it opens itself (a calculation's new
//   database, written as a pending file and put in place on the window's thread afterwards);
//   never the working database.
// - A job hands what it found back through values it shares with its delivery; nothing of the
//   window's is touched on the worker's threads.
//
//   ReadWorker reads;
//   reads.SetConnection(Connection::Open(path));           // on the window's thread
//   auto rows = std::make_shared<QList<qint64>>();
//   reads.Run(window, [rows](Connection& cn, ReadProgress& progress) -> Error {
//     ...                                                 // on the worker's thread
//     return Error();
//   }, [rows](const ReadWorker::Outcome& outcome) { ... });  // on the window's thread, later
//   reads.Cancel(window);                                 // from the window's thread, at once
//
// Order: a job has a kind. A page read (JobKind::Page: rows the screen shows now, a few
// milliseconds) is served before every command waiting; commands (JobKind::Command: a sort, a
// whole-result read, a step's work) run one after another in the order they came. A page read
// cannot overtake the one statement running on the worker's connection. A shared page read
// (JobKind::SharedPage: rows of a result made in SharedSchema()) runs on the page thread beside
// whatever the worker's thread runs, so it never waits behind a command, even one the interrupt
// cannot shorten; without a page connection it goes as a page read. Nobody waits for the worker:
// each caller hears of its job's end as of any other event, and Run queues behind whatever is
// there rather than refusing.
//
// The delivery is a queued call on the window's thread: the window's event loop turns all the
// while. A delivery whose context object has gone meanwhile is dropped.
//
// Cancel stops a command (Connection::Interrupt when it runs; a command still waiting never
// starts): it fails at its next step with ErrorCode::Cancelled, and the job, seeing the
// failure, returns it. The outcome then says `cancelled`, so the window keeps what it showed
// before. Cancel returns at once; the outcome follows within the few milliseconds the statement
// takes to stop. A job that had ended whole when the stop came is delivered as it ended.
//
// Abandon stops it too, but hands the window back at once: the outcome is delivered as
// cancelled before Abandon returns, and the job's own end, when it comes, is thrown away. A
// statement the interrupt cannot shorten (the engine's sort of a million keys) goes on to its
// end on the worker's thread meanwhile, and what is queued after it starts once it has ended
// (shared page reads go on meanwhile). A job that has passed its point of no return
// (ReadProgress::Keep) is not abandoned: it is stopped and delivered as it ends.
//
// SetConnection replaces the connections while no command is queued (page reads still queued are
// dropped); result windows over the old ones go stale (ConnectionSlot). What still holds a part
// of a connection (a result window) is let go through Dispose, on that connection's thread after
// what is queued there; with nothing there it goes at once. A job's own captures go on its
// thread too, before its end is told.
//
// What the page connection costs (the grid's result written to a file, through its WAL, instead
// of the worker's memory; a second connection and thread) is measured at a million rows in
// bench/README.md, dataview_sort_scroll.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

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

// What a job is, for the order the worker serves them in (see above).
enum class JobKind {
  Command,  // a long read: a sort, a whole result, a step's work; one after another
  Page,     // rows the screen shows now: served before any command waiting
  // Rows the screen shows now of a result made in SharedSchema(): read on the page connection,
  // beside any command; the job is handed that connection.
  SharedPage,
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
  // Cancels what is queued or runs and waits for its thread to end.
  ~ReadWorker() override;
  ReadWorker(const ReadWorker&) = delete;
  ReadWorker& operator=(const ReadWorker&) = delete;

  // Puts `connection` (or none) in place of the present one, once what is on the worker's threads
  // has gone (page reads queued are dropped; one that runs ends within milliseconds). With
  // `pages`, a second connection to the same database, and a `folder`, shared page reads run on
  // that connection, and results made in SharedSchema() live in a scratch file made in `folder`,
  // made when missing inside a folder that is there (without them, or when the file cannot be made, page reads all go on `connection`). False,
  // leaving everything as it is, while a command is queued or runs (an abandoned one included).
  bool SetConnection(std::unique_ptr<Connection> connection, std::unique_ptr<Connection> pages = nullptr,
                     const QString& folder = QString());
  // A handle to the worker's connection, for result windows made over it; stale after the next
  // SetConnection.
  ConnectionHandle Handle() const { return commands_.slot.Handle(); }
  // A handle to the connection shared page reads are handed (the worker's own without a page
  // connection), for result windows that read there; stale after the next SetConnection.
  ConnectionHandle PageHandle() const;
  // The schema, on the worker's connection, where a result the page connection reads is made;
  // empty without a page connection (results then go in TEMP tables).
  QString SharedSchema() const { return shared_.isEmpty() ? QString() : QString::fromLatin1(kSharedSchema); }
  // The scratch file behind SharedSchema(); empty without one.
  QString SharedFile() const { return shared_; }
  // The connection for the window's thread while nothing is queued or runs on the worker's;
  // nullptr otherwise.
  Connection* ConnectionWhileIdle() const;

  // Queues `job` on the worker's thread; `done` is called on this object's thread once it ends,
  // unless `context` is gone by then (without a context, always). False, queueing nothing, when
  // there is no open connection.
  bool Run(QObject* context, Job job, Done done, JobKind kind = JobKind::Command);
  // True while a command is queued or runs (abandoned ones aside).
  bool Busy() const;
  // True while a command of `context`'s is queued or runs.
  bool BusyFor(const QObject* context) const;
  // True while an abandoned job still runs on the worker's thread, ahead of anything queued.
  bool Abandoned() const;
  // Stops the commands of `context` (of everyone without one), queued or running; returns at once.
  void Cancel(const QObject* context = nullptr);
  // Stops the commands of `context` (of everyone without one) and delivers them as cancelled now
  // (see above). False when none was, none being there or all past their point of no return: they
  // are then only stopped, as by Cancel.
  bool Abandon(const QObject* context = nullptr);
  // Lets `object` go after what is queued on the worker's thread (the page thread for
  // JobKind::SharedPage, when there is a page connection): at once when nothing is. For what uses
  // the connection as it goes (a result window drops its table).
  void Dispose(std::shared_ptr<void> object, JobKind kind = JobKind::Command);
  // The running command's hundredths done; -1 when it has told none (or none runs).
  int Percent() const;

  // For tests and benchmarks only: waits until nothing is left on the worker's thread and
  // delivers what ended, before returning. The program never waits for the worker.
  void Finish();

  // Runs every job on the calling thread, its delivery before Run returns: for tests that check
  // a command's result right after it. Process-wide; off by default.
  static void SetRunInline(bool on);
  static bool RunsInline();

 private:
  // What the window's thread keeps of a job until it is delivered.
  struct Ticket {
    JobKind kind = JobKind::Command;
    QPointer<QObject> context;
    const QObject* owner = nullptr;  // the context as given, for Cancel and Abandon
    bool hasContext = false;
    Done done;
    std::shared_ptr<ReadProgress> progress;
  };
  static constexpr const char* kSharedSchema = "qv_shared";

  // What a worker's thread is handed: a job, or something to let go.
  struct Entry {
    quint64 number = 0;
    JobKind kind = JobKind::Command;
    Job job;
    std::shared_ptr<void> disposed;
    std::shared_ptr<ReadProgress> progress;
    Connection* connection = nullptr;
  };

  // A thread with its connection, and what waits and runs there. Its queue and counts are
  // guarded by mutex_.
  struct Lane {
    ConnectionSlot slot;
    QThread* thread = nullptr;
    QObject* runner = nullptr;  // lives on thread: each entry is served by a queued call to it
    std::deque<Entry> queue;
    quint64 running = 0;  // the entry that runs, 0 none
    JobKind runningKind = JobKind::Command;
    int pending = 0;  // entries handed over that have not ended
  };

  // The lane a job or a disposal of `kind` goes to.
  Lane& LaneOf(JobKind kind);
  void StartLane(Lane& lane, const QString& name);
  // Takes the next entry on `lane`'s thread and runs it.
  void Serve(Lane& lane);
  void Deliver(quint64 number, const Error& error);
  // Stops the commands of `context` (all without one); the numbers of those marked stopped
  // before their point of no return.
  std::vector<quint64> Stop(const QObject* context);
  // Waits until nothing is left on the worker's threads.
  void WaitIdle() const;
  // Marks the page reads queued stopped and interrupts one that runs; under mutex_.
  void DropPageReads();
  // Makes the scratch file in `folder` and attaches it to both; false (nothing left) when it
  // cannot.
  bool ShareResults(Connection& commands, Connection& pages, const QString& folder);
  void RemoveShared();
  void CheckWindowThread() const;

  Lane commands_;
  Lane pages_;
  QString shared_;  // the scratch file of the shared results; empty without one
  // Window's thread: the jobs not delivered yet, by number (in the order they came).
  std::map<quint64, Ticket> tickets_;
  quint64 next_ = 0;
  // Shared with the worker's threads, guarded by mutex_: the lanes' queues and counts (`idle_`
  // told when a lane has nothing left), the abandoned commands still running, and the errors of
  // ended jobs not yet delivered.
  mutable std::mutex mutex_;
  mutable std::condition_variable idle_;
  std::set<quint64> abandoned_;
  std::map<quint64, Error> ended_;
};

}  // namespace qv::sql
