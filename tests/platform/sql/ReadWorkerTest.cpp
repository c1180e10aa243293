#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/ResultWindow.h"
#include "support/SlowDown.h"

using namespace qv::sql;

namespace {

// Rows counted as the statement reads them, from the worker's thread.
std::atomic<int> gRead{0};
// Stopped by the statement itself once it has gathered every row, so the stop reaches the sort
// that follows however late the test's own thread is scheduled (the worker is driven from the
// window's thread only: the statement stops its connection as Cancel does).
std::atomic<Connection*> gCancelAtLastRow{nullptr};
constexpr int kNames = 200000;

int AddCountRead(sqlite3* db) {
  return sqlite3_create_function(
      db, "CountRead", 1, SQLITE_UTF8, nullptr,
      [](sqlite3_context* context, int, sqlite3_value** argv) {
        if (++gRead == kNames)
          if (Connection* cn = gCancelAtLastRow.load()) cn->Interrupt();
        sqlite3_result_value(context, argv[0]);
      },
      nullptr, nullptr);
}

class ReadWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    ReadWorker::SetRunInline(false);
    gRead = 0;
    auto cn = Connection::Open(tmp_.path() + "/work.mdb", Connection::Mode::Create);
    ASSERT_TRUE(cn && cn->IsOpen());
    ASSERT_TRUE(cn->ExecuteScript(
        "CREATE TABLE Names AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "SELECT i AS Id, printf('Area %d', (i * 7919) % 200000) AS Name FROM n;"));
    ASSERT_EQ(qv::testsupport::AddSlowDown(cn->Handle()), SQLITE_OK);
    ASSERT_EQ(AddCountRead(cn->Handle()), SQLITE_OK);
    db_ = cn->Handle();
    ASSERT_TRUE(worker_.SetConnection(std::move(cn)));
  }

  // Turns the event loop until the worker has delivered, counting the turns.
  int WaitDelivered() {
    int turns = 0;
    while (worker_.Busy()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      ++turns;
    }
    return turns;
  }

  QTemporaryDir tmp_;
  ReadWorker worker_;
  sqlite3* db_ = nullptr;
};

// The job runs on a thread of its own with the worker's connection; the window's thread turns
// its event loop (its timers fire) while the statement runs, and the outcome comes back to it
// through its event loop, with what the job read.
TEST_F(ReadWorkerTest, AJobRunsOffTheWindowsThreadAndItsOutcomeComesBackThroughTheEventLoop) {
  QObject window;
  const QThread* windowThread = QThread::currentThread();
  auto ranOn = std::make_shared<const QThread*>(nullptr);
  auto count = std::make_shared<qint64>(0);
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(1);
  bool delivered = false;
  const QThread* deliveredOn = nullptr;
  ASSERT_TRUE(worker_.Run(
      &window,
      [ranOn, count](Connection& cn, ReadProgress& progress) -> Error {
        *ranOn = QThread::currentThread();
        // Slow enough that the window's thread turns many times meanwhile.
        const QVariant n = cn.Scalar("SELECT count(*) FROM Names WHERE Id <= 2000 AND SlowDown(100) = 0");
        progress.Set(1, 1);
        if (n.isNull()) return StepFailure(cn.LastError());
        *count = n.toLongLong();
        return Error();
      },
      [&](const ReadWorker::Outcome& outcome) {
        delivered = true;
        deliveredOn = QThread::currentThread();
        EXPECT_TRUE(outcome.Ok());
      }));
  EXPECT_TRUE(worker_.Busy());
  EXPECT_EQ(worker_.ConnectionWhileIdle(), nullptr);
  EXPECT_FALSE(delivered);  // never before the event loop turns
  WaitDelivered();
  EXPECT_TRUE(delivered);
  EXPECT_NE(*ranOn, windowThread);
  EXPECT_EQ(deliveredOn, windowThread);
  EXPECT_EQ(*count, 2000);
  EXPECT_GT(ticks, 10);
  ASSERT_NE(worker_.ConnectionWhileIdle(), nullptr);
  EXPECT_EQ(worker_.ConnectionWhileIdle()->Scalar("SELECT count(*) FROM Names").toInt(), 200000);
}

// Cancel stops the statement where it is (its rows are not all read) and returns at once; the
// outcome says it was cancelled, with no error; what the statement would have made is not
// there; and the connection runs the next job whole.
TEST_F(ReadWorkerTest, CancelStopsTheRunningStatementAndLeavesTheDatabaseAsItWas) {
  const struct {
    const char* name;
    const char* sql;  // the statement of the job, made slow; cancelled once it has read rows
  } cases[] = {
      {"rows read one by one", "CREATE TEMP TABLE Made AS SELECT Id FROM Names WHERE CountRead(Id) > 0 AND SlowDown(50) = 0"},
      {"rows gathered for a sort by name",
       "CREATE TEMP TABLE Made AS SELECT Id FROM Names WHERE CountRead(Id) > 0 AND SlowDown(50) = 0 "
       "ORDER BY Name COLLATE LANGUAGE"},
      {"rows gathered for a grouping",
       "CREATE TEMP TABLE Made AS SELECT Name, count(*) FROM Names WHERE CountRead(Id) > 0 AND SlowDown(50) = 0 "
       "GROUP BY Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gRead = 0;
    QObject window;
    ReadWorker::Outcome told;
    bool delivered = false;
    const QString sql = QString::fromLatin1(c.sql);
    ASSERT_TRUE(worker_.Run(
        &window, [sql](Connection& cn, ReadProgress&) { return cn.Execute(sql) ? Error() : StepFailure(cn.LastError()); },
        [&](const ReadWorker::Outcome& outcome) {
          delivered = true;
          told = outcome;
        }));
    while (gRead < 100) QThread::usleep(200);
    worker_.Cancel();
    WaitDelivered();
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(told.cancelled);
    EXPECT_TRUE(told.error.ok()) << told.error.description.toStdString();
    EXPECT_LT(gRead.load(), 200000);
    Connection* cn = worker_.ConnectionWhileIdle();
    ASSERT_NE(cn, nullptr);
    EXPECT_FALSE(cn->Interrupted());
    EXPECT_TRUE(cn->Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'Made'").toInt() == 0 &&
                cn->Scalar("SELECT count(*) FROM temp.sqlite_master WHERE name = 'Made'").toInt() == 0);
  }
  // The next job runs whole.
  QObject window;
  auto count = std::make_shared<int>(0);
  bool ok = false;
  ASSERT_TRUE(worker_.Run(
      &window,
      [count](Connection& cn, ReadProgress&) {
        *count = cn.Scalar("SELECT count(*) FROM (SELECT Name FROM Names ORDER BY Name COLLATE LANGUAGE)").toInt();
        return cn.LastError();
      },
      [&](const ReadWorker::Outcome& outcome) { ok = outcome.Ok(); }));
  WaitDelivered();
  EXPECT_TRUE(ok);
  EXPECT_EQ(*count, 200000);
}

// A sort is one step of the engine, which looks for no interruption while it lasts (seconds at
// a million rows): the collations stop comparing once the connection is asked to stop, so the
// sort runs out and the statement fails at the step after (the engine may hand out the row it
// was at; no row after it).
TEST_F(ReadWorkerTest, CancelStopsASortInProgress) {
  for (const char* term : {"Name COLLATE LANGUAGE", "Name COLLATE NOCASE", "ValueOrder(Id * 1.5) COLLATE VALUEORDER"}) {
    SCOPED_TRACE(term);
    gRead = 0;
    QObject window;
    auto rows = std::make_shared<int>(0);
    ReadWorker::Outcome told;
    const QString sql = QString("SELECT Name FROM Names WHERE CountRead(Id) > 0 ORDER BY %1").arg(term);
    gCancelAtLastRow = worker_.Handle().Get();
    ASSERT_TRUE(worker_.Run(
        &window,
        [sql, rows](Connection& cn, ReadProgress&) {
          Statement st = cn.Prepare(sql);
          while (st.Next()) ++*rows;
          return st.LastError();
        },
        [&](const ReadWorker::Outcome& outcome) { told = outcome; }));
    // Every row gathered: the cancel comes as the sort starts.
    WaitDelivered();
    gCancelAtLastRow = nullptr;
    EXPECT_EQ(gRead, kNames);
    EXPECT_TRUE(told.cancelled);
    EXPECT_LE(*rows, 1);
  }
}

// A cancel that comes before the job's first statement still stops it: the connection runs no
// statement until the job has ended.
TEST_F(ReadWorkerTest, ACancelBeforeTheStatementStartsStopsIt) {
  QObject window;
  std::atomic<bool> go{false};
  auto stepped = std::make_shared<int>(0);
  ReadWorker::Outcome told;
  ASSERT_TRUE(worker_.Run(
      &window,
      [&go, stepped](Connection& cn, ReadProgress& progress) {
        while (!go) QThread::usleep(100);
        EXPECT_TRUE(progress.Cancelled());
        Statement st = cn.Prepare("SELECT Id FROM Names");
        while (st.Next()) ++*stepped;
        return st.LastError();
      },
      [&](const ReadWorker::Outcome& outcome) { told = outcome; }));
  worker_.Cancel();
  go = true;
  WaitDelivered();
  EXPECT_TRUE(told.cancelled);
  EXPECT_EQ(*stepped, 0);
}

// A window gone before the outcome comes hears nothing, and the worker is free again.
TEST_F(ReadWorkerTest, AnOutcomeForAWindowThatIsGoneIsDropped) {
  auto window = std::make_unique<QObject>();
  bool delivered = false;
  ASSERT_TRUE(worker_.Run(
      window.get(), [](Connection& cn, ReadProgress&) { return cn.Execute("SELECT SlowDown(20000)") ? Error() : cn.LastError(); },
      [&](const ReadWorker::Outcome&) { delivered = true; }));
  window.reset();
  WaitDelivered();
  EXPECT_FALSE(delivered);
  EXPECT_FALSE(worker_.Busy());
}

// A function the interrupt cannot cut short: its first call waits until the test lets it go,
// as the engine's sort of a million keys runs on to its end whatever the stop.
struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
  void Release() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      released = true;
    }
    changed.notify_all();
  }
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return entered; });
  }
};

int AddHold(sqlite3* db, Hold* hold) {
  return sqlite3_create_function(
      db, "Held", 0, SQLITE_UTF8, hold,
      [](sqlite3_context* context, int, sqlite3_value**) {
        auto* h = static_cast<Hold*>(sqlite3_user_data(context));
        std::unique_lock<std::mutex> lock(h->mutex);
        h->entered = true;
        h->changed.notify_all();
        h->changed.wait(lock, [h] { return h->released; });
        sqlite3_result_int(context, 1);
      },
      nullptr, nullptr);
}

// Abandon hands the window back at once, while the statement it stopped is still running: the
// outcome is delivered as cancelled before Abandon returns; the connection is nobody's until that
// statement ends (not the window's, not a new connection's); a job run meanwhile, and what is let
// go through Dispose, wait behind it on the worker's thread; the abandoned job's own end is never
// delivered (to it or to the job after it). A job past its point of no return is not abandoned.
TEST_F(ReadWorkerTest, AbandonHandsTheWindowBackAtOnceAndQueuesWhatFollowsBehindTheStoppedStatement) {
  Hold hold;
  ASSERT_EQ(AddHold(db_, &hold), SQLITE_OK);
  QObject window;
  int firstDelivered = 0;
  ReadWorker::Outcome first;
  std::atomic<bool> firstEnded{false};
  ASSERT_TRUE(worker_.Run(
      &window,
      [&firstEnded](Connection& cn, ReadProgress&) {
        const bool ran = cn.Execute("SELECT Held()");
        firstEnded = true;
        return ran ? Error() : cn.LastError();
      },
      [&](const ReadWorker::Outcome& outcome) {
        ++firstDelivered;
        first = outcome;
      }));
  hold.WaitEntered();
  ASSERT_TRUE(worker_.Abandon());
  EXPECT_EQ(firstDelivered, 1);
  EXPECT_TRUE(first.cancelled);
  EXPECT_FALSE(worker_.Busy());
  EXPECT_TRUE(worker_.Abandoned());
  EXPECT_EQ(worker_.ConnectionWhileIdle(), nullptr);
  EXPECT_FALSE(worker_.SetConnection(nullptr));
  EXPECT_FALSE(firstEnded);

  // Let go after the stopped statement, on the worker's thread.
  auto disposedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
  struct Marker {
    std::shared_ptr<std::atomic<QThread*>> on;
    ~Marker() {
      if (on) on->store(QThread::currentThread());
    }
  };
  auto marker = std::make_shared<Marker>();
  marker->on = disposedOn;
  worker_.Dispose(std::move(marker));
  EXPECT_EQ(disposedOn->load(), nullptr);

  int secondDelivered = 0;
  ReadWorker::Outcome second;
  auto count = std::make_shared<qint64>(0);
  std::atomic<bool> startedBeforeTheEnd{false};
  ASSERT_TRUE(worker_.Run(
      &window,
      [count, &firstEnded, &startedBeforeTheEnd](Connection& cn, ReadProgress&) {
        startedBeforeTheEnd = !firstEnded;
        *count = cn.Scalar("SELECT COUNT(*) FROM Names WHERE Id <= 1000").toLongLong();
        return cn.LastError();
      },
      [&](const ReadWorker::Outcome& outcome) {
        ++secondDelivered;
        second = outcome;
      }));
  EXPECT_TRUE(worker_.Busy());
  hold.Release();
  WaitDelivered();
  EXPECT_EQ(firstDelivered, 1);
  EXPECT_EQ(secondDelivered, 1);
  EXPECT_TRUE(second.Ok()) << second.error.description.toStdString();
  EXPECT_EQ(*count, 1000);
  EXPECT_FALSE(startedBeforeTheEnd);
  EXPECT_NE(disposedOn->load(), nullptr);
  EXPECT_NE(disposedOn->load(), QThread::currentThread());
  EXPECT_FALSE(worker_.Abandoned());
  ASSERT_NE(worker_.ConnectionWhileIdle(), nullptr);
  EXPECT_EQ(worker_.ConnectionWhileIdle()->Scalar("SELECT COUNT(*) FROM Names").toLongLong(), 200000);

  // Past its point of no return, the job is only stopped and comes back as it ended.
  bool keptDelivered = false;
  std::atomic<bool> kept{false};
  Hold late;
  ASSERT_EQ(AddHold(db_, &late), SQLITE_OK);
  ASSERT_TRUE(worker_.Run(
      &window,
      [&kept](Connection& cn, ReadProgress& progress) {
        kept = progress.Keep();
        return cn.Execute("SELECT Held()") ? Error() : cn.LastError();
      },
      [&](const ReadWorker::Outcome&) { keptDelivered = true; }));
  late.WaitEntered();
  EXPECT_TRUE(kept);
  EXPECT_FALSE(worker_.Abandon());
  EXPECT_FALSE(keptDelivered);
  EXPECT_TRUE(worker_.Busy());
  late.Release();
  WaitDelivered();
  EXPECT_TRUE(keptDelivered);
}

// What a job holds, and what is let go through Dispose behind it, goes on the worker's thread
// before Finish hands the connection back: a result window that drops its table as it goes must
// not use the connection beside the window's next statement.
TEST_F(ReadWorkerTest, WhatAJobHoldsHasGoneWhenFinishReturns) {
  struct Slow {
    explicit Slow(std::atomic<bool>* flag) : gone(flag) {}
    std::atomic<bool>* gone;
    ~Slow() {
      QThread::msleep(80);
      gone->store(true);
    }
  };
  for (const bool disposed : {true, false}) {
    SCOPED_TRACE(disposed ? "disposed" : "held by the job");
    std::atomic<bool> gone{false};
    auto held = std::make_shared<Slow>(&gone);
    QObject window;
    std::shared_ptr<Slow> inJob = disposed ? nullptr : held;
    ASSERT_TRUE(worker_.Run(
        &window,
        [inJob](Connection& cn, ReadProgress&) {
          QThread::msleep(40);  // still running when the window lets go of its part
          return cn.Execute("SELECT 1") ? Error() : cn.LastError();
        },
        [](const ReadWorker::Outcome&) {}));
    inJob.reset();
    if (disposed)
      worker_.Dispose(std::move(held));
    else
      held.reset();
    worker_.Finish();
    EXPECT_TRUE(gone.load());
    EXPECT_NE(worker_.ConnectionWhileIdle(), nullptr);
  }
}

// A database replaced while something let go through Dispose is still going on the worker's
// thread (behind a job that has just been delivered) is the one the next job reads: the worker
// is not taken for abandoned, the replacement waits for what goes there, which still finds the
// old connection as it goes, and the next job reads the new database.
TEST_F(ReadWorkerTest, TheNextJobReadsADatabaseReplacedWhileADisposalIsQueued) {
  Hold hold;
  ASSERT_EQ(AddHold(db_, &hold), SQLITE_OK);
  QObject window;
  ASSERT_TRUE(worker_.Run(
      &window, [](Connection& cn, ReadProgress&) { return cn.Execute("SELECT Held()") ? Error() : cn.LastError(); },
      [](const ReadWorker::Outcome&) {}));
  hold.WaitEntered();

  // Let go behind the job; it uses the connection it was made on as it goes, as a result window
  // dropping its table does, and it goes only when the test lets it.
  struct Going {
    Going(Hold* g, ConnectionHandle h, std::atomic<qint64>* f) : gate(g), old(std::move(h)), found(f) {}
    Hold* gate;
    ConnectionHandle old;
    std::atomic<qint64>* found;
    ~Going() {
      {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->entered = true;
        gate->changed.notify_all();
        gate->changed.wait(lock, [this] { return gate->released; });
      }
      Connection* cn = old.Get();
      found->store(cn ? cn->Scalar("SELECT COUNT(*) FROM Names").toLongLong() : -1);
    }
  };
  Hold gate;
  std::atomic<qint64> found{0};
  worker_.Dispose(std::make_shared<Going>(&gate, worker_.Handle(), &found));
  hold.Release();
  WaitDelivered();
  gate.WaitEntered();

  EXPECT_FALSE(worker_.Busy());
  EXPECT_FALSE(worker_.Abandoned());
  auto next = Connection::Open(tmp_.path() + "/next.mdb", Connection::Mode::Create);
  ASSERT_TRUE(next && next->IsOpen());
  ASSERT_TRUE(next->ExecuteScript("CREATE TABLE Names AS SELECT 1 AS Id, 'New area' AS Name;"));
  std::thread letGo([&gate] { gate.Release(); });
  EXPECT_TRUE(worker_.SetConnection(std::move(next)));
  letGo.join();
  EXPECT_EQ(found.load(), 200000);

  auto count = std::make_shared<qint64>(0);
  ReadWorker::Outcome outcome;
  ASSERT_TRUE(worker_.Run(
      &window,
      [count](Connection& cn, ReadProgress&) {
        *count = cn.Scalar("SELECT COUNT(*) FROM Names").toLongLong();
        return cn.LastError();
      },
      [&outcome](const ReadWorker::Outcome& told) { outcome = told; }));
  WaitDelivered();
  EXPECT_TRUE(outcome.Ok()) << outcome.error.description.toStdString();
  EXPECT_EQ(*count, 1);
}

// Rows for the screen go before the commands waiting, whatever came first; commands run one
// after another in the order they came, none refused while another runs; a window's Cancel stops
// its own commands only, one still waiting never starting.
TEST_F(ReadWorkerTest, PageReadsGoBeforeCommandsWaitingAndEachWindowStopsItsOwn) {
  Hold hold;
  ASSERT_EQ(AddHold(db_, &hold), SQLITE_OK);
  std::mutex mutex;
  std::vector<std::string> ran;
  std::map<std::string, ReadWorker::Outcome> told;
  QObject a, b;
  const auto run = [&](QObject* window, const std::string& name, JobKind kind, const char* sql) {
    return worker_.Run(
        window,
        [&, name, sql = QString::fromLatin1(sql)](Connection& cn, ReadProgress&) {
          {
            const std::lock_guard<std::mutex> lock(mutex);
            ran.push_back(name);
          }
          return cn.Execute(sql) ? Error() : cn.LastError();
        },
        [&told, name](const ReadWorker::Outcome& outcome) { told[name] = outcome; }, kind);
  };
  ASSERT_TRUE(run(&a, "a: held", JobKind::Command, "SELECT Held()"));
  hold.WaitEntered();
  const struct {
    QObject* window;
    const char* name;
    JobKind kind;
  } queued[] = {
      {&a, "a: second command", JobKind::Command},
      {&b, "b: command", JobKind::Command},
      {&b, "b: page", JobKind::Page},
      {&a, "a: page", JobKind::Page},
  };
  for (const auto& q : queued) ASSERT_TRUE(run(q.window, q.name, q.kind, "SELECT count(*) FROM Names"));
  EXPECT_TRUE(worker_.BusyFor(&a));
  EXPECT_TRUE(worker_.BusyFor(&b));
  worker_.Cancel(&a);
  hold.Release();
  for (int turns = 0; told.size() < 5 && turns < 100000; ++turns)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(told.size(), 5u);
  EXPECT_EQ(ran, (std::vector<std::string>{"a: held", "b: page", "a: page", "b: command"}));
  const struct {
    const char* name;
    bool cancelled;
  } outcomes[] = {{"a: held", true}, {"a: second command", true}, {"b: command", false}, {"b: page", false}, {"a: page", false}};
  for (const auto& o : outcomes) {
    SCOPED_TRACE(o.name);
    EXPECT_EQ(told[o.name].cancelled, o.cancelled);
    EXPECT_TRUE(told[o.name].error.ok()) << told[o.name].error.description.toStdString();
  }
  EXPECT_FALSE(worker_.Busy());
}

// Rows of a result the page connection shares are read there while a command holds the
// worker's connection part-way through writing the next result (as a sort of a million keys
// does, whatever the stop): the page read is delivered, with the rows plain SQL reads, before the
// command ends, whether the command runs or was abandoned. Without a page connection the same
// read waits behind the command. Replacing the connections removes the scratch file.
TEST_F(ReadWorkerTest, ASharedPageReadIsAnsweredWhileACommandHoldsTheWorkersConnection) {
  const QString path = tmp_.path() + "/work.mdb";
  QStringList expected;
  {
    auto plain = Connection::Open(path, Connection::Mode::ReadOnly);
    for (int i = 0; i < 50; ++i) expected << QString();
    Statement st = plain->Prepare("SELECT Id FROM Names ORDER BY Name, Id LIMIT 50 OFFSET 1000");
    for (int i = 0; st.Next(); ++i) expected[i] = st.Value(0).toString();
    ASSERT_EQ(expected.last().isEmpty(), false);
  }
  const struct {
    const char* name;
    bool pages;       // the worker has a page connection
    bool abandoned;   // the command is abandoned before the page read is asked for
    bool beforeEnd;   // the page read is delivered while the command is still held
  } cases[] = {
      {"beside a running command", true, false, true},
      {"beside an abandoned command", true, true, true},
      {"without a page connection", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Hold hold;
    auto commands = Connection::Open(path);
    ASSERT_EQ(AddHold(commands->Handle(), &hold), SQLITE_OK);
    ASSERT_TRUE(worker_.SetConnection(std::move(commands), c.pages ? Connection::Open(path) : nullptr, tmp_.path()));
    ASSERT_EQ(worker_.SharedSchema().isEmpty(), !c.pages);
    const QString shared = worker_.SharedFile();
    ASSERT_EQ(QFile::exists(shared), c.pages);

    // The result the grid shows, made by a command.
    QObject window;
    auto result = std::make_shared<std::unique_ptr<ResultWindow>>();
    ASSERT_TRUE(worker_.Run(
        &window,
        [result, handle = worker_.Handle(), schema = worker_.SharedSchema()](Connection&, ReadProgress&) {
          *result = std::make_unique<ResultWindow>(handle, "SELECT Id, Name FROM Names ORDER BY Name, Id", QVariantList{},
                                                   50, schema);
          return (*result)->LastError();
        },
        nullptr));
    worker_.Finish();
    ASSERT_TRUE(*result && (*result)->IsOpen());
    EXPECT_EQ((*result)->Schema(), c.pages ? worker_.SharedSchema() : QString("temp"));

    // The next result, held part-way while it writes.
    const QThread* heldOn = nullptr;
    bool commandDelivered = false;
    ASSERT_TRUE(worker_.Run(
        &window,
        [&heldOn, schema = c.pages ? worker_.SharedSchema() : QString("temp")](Connection& cn, ReadProgress&) {
          heldOn = QThread::currentThread();
          return cn.Execute("CREATE TABLE " + schema + ".Next AS SELECT Id FROM Names WHERE Held() = 1 ORDER BY Name")
                     ? Error()
                     : cn.LastError();
        },
        [&](const ReadWorker::Outcome&) { commandDelivered = true; }));
    hold.WaitEntered();
    if (c.abandoned) {
      EXPECT_TRUE(worker_.Abandon(&window));
      EXPECT_TRUE(commandDelivered);
    }

    std::shared_ptr<ResultWindow> reader = (*result)->ReaderOn(worker_.PageHandle());
    auto ids = std::make_shared<QStringList>();
    auto readOn = std::make_shared<const QThread*>(nullptr);
    bool pageDelivered = false;
    ReadWorker::Outcome pageOutcome;
    ASSERT_TRUE(worker_.Run(
        &window,
        [reader, ids, readOn](Connection&, ReadProgress&) {
          *readOn = QThread::currentThread();
          reader->ReadRowsThrough("SELECT Id FROM {W} WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid", 1000, 50,
                                  [&](const Statement& st) { *ids << st.Value(0).toString(); });
          return reader->LastError();
        },
        [&](const ReadWorker::Outcome& outcome) {
          pageDelivered = true;
          pageOutcome = outcome;
        },
        JobKind::SharedPage));
    // Waits for the page read while the command is held; without a page connection it cannot
    // come, and the wait ends after a while that measures nothing.
    QElapsedTimer waited;
    waited.start();
    while (!pageDelivered && waited.elapsed() < (c.beforeEnd ? 30000 : 300))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(pageDelivered, c.beforeEnd);
    hold.Release();
    worker_.Finish();
    EXPECT_TRUE(pageDelivered);
    EXPECT_TRUE(pageOutcome.Ok()) << pageOutcome.error.description.toStdString();
    EXPECT_EQ(*ids, expected);
    EXPECT_EQ(*readOn != heldOn, c.pages);

    // The reader and the result go on the threads whose connections they read.
    worker_.Dispose(std::move(reader), JobKind::SharedPage);
    worker_.Dispose(std::shared_ptr<ResultWindow>(std::move(*result)));
    ASSERT_TRUE(worker_.SetConnection(nullptr));
    worker_.Finish();
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(!shared.isEmpty() && QFile::exists(shared + suffix));
  }
  EXPECT_EQ(QDir(tmp_.path()).entryList({"Results-*"}, QDir::Files), QStringList());
  // A folder whose parent is missing is not made, parent and all: page reads then go on the
  // worker's connection.
  ASSERT_TRUE(worker_.SetConnection(Connection::Open(path), Connection::Open(path), tmp_.path() + "/missing/Results"));
  EXPECT_TRUE(worker_.SharedSchema().isEmpty());
  EXPECT_FALSE(QDir(tmp_.path() + "/missing").exists());
  EXPECT_EQ(worker_.PageHandle().Get(), worker_.Handle().Get());
}

// The rules of who may use the worker's connection, checked in the sanitizer build: the window's
// thread using it while a job runs there, and a job writing the database itself, stop the program
// with the reason.
TEST(ReadWorkerRules, BreakingAnOwnershipRuleStopsTheProgram) {
  if (!Connection::ChecksThreads()) GTEST_SKIP() << "the ownership rules are checked in the sanitizer build only";
  // A child made by fork alone can hang in the allocator another thread held at the fork: the
  // child starts the program anew instead.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    const char* job;     // the job's statement
    const char* window;  // the window's thread's, while the job holds the worker; none when empty
    const char* reason;
    JobKind kind = JobKind::Command;  // a shared page read runs on the page connection
  } cases[] = {
      {"the window's thread reads beside a job", "SELECT Held()", "SELECT 1", "another thread"},
      {"a job writes the database", "CREATE TABLE Written (Id)", "", "only the window's thread writes"},
      {"a job alters a table of the database", "ALTER TABLE Kept ADD COLUMN Extra", "",
       "only the window's thread writes"},
      {"a page read writes the shared results", "CREATE TABLE qv_shared.Written (Id)", "",
       "only the window's thread writes", JobKind::SharedPage},
      {"a page read writes the database", "INSERT INTO Kept VALUES (1)", "", "only the window's thread writes",
       JobKind::SharedPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(
        {
          QTemporaryDir tmp;
          auto cn = Connection::Open(tmp.path() + "/rules.mdb", Connection::Mode::Create);
          cn->Execute("CREATE TABLE Kept (Id)");
          Hold hold;
          AddHold(cn->Handle(), &hold);
          ReadWorker worker;
          const bool pages = c.kind == JobKind::SharedPage;
          worker.SetConnection(std::move(cn), pages ? Connection::Open(tmp.path() + "/rules.mdb") : nullptr, tmp.path());
          if (pages && worker.SharedSchema() != "qv_shared") return;
          const QString job = QString::fromLatin1(c.job);
          worker.Run(
              nullptr, [job](Connection& w, ReadProgress&) { return w.Execute(job) ? Error() : w.LastError(); }, nullptr,
              c.kind);
          if (*c.window) {
            hold.WaitEntered();
            worker.Handle().Get()->Execute(QString::fromLatin1(c.window));
          }
          worker.Finish();
        },
        c.reason);
  }
}

// A job's own TEMP tables, and the tables of the results it shares with page reads, are its to
// make, fill and alter, in the sanitizer build too.
TEST(ReadWorkerRules, AJobChangesItsOwnTempTables) {
  QTemporaryDir tmp;
  auto cn = Connection::Open(tmp.path() + "/temp.mdb", Connection::Mode::Create);
  ASSERT_TRUE(cn->Execute("CREATE TABLE Kept (Id)"));
  ReadWorker worker;
  worker.SetConnection(std::move(cn), Connection::Open(tmp.path() + "/temp.mdb"), tmp.path());
  ASSERT_EQ(worker.SharedSchema(), QString("qv_shared"));
  for (const QString& schema : {QString("temp"), worker.SharedSchema()}) {
    SCOPED_TRACE(schema.toStdString());
    Error told(ErrorCode::Generic, QStringLiteral("not delivered"));
    worker.Run(
        nullptr,
        [schema](Connection& w, ReadProgress&) {
          for (const char* statement : {"CREATE TABLE %1.Work (Id)", "ALTER TABLE %1.Work ADD COLUMN Extra",
                                        "INSERT INTO %1.Work VALUES (1, 2)", "UPDATE %1.Work SET Extra = 3",
                                        "DROP TABLE %1.Work"})
            if (!w.Execute(QString::fromLatin1(statement).arg(schema))) return w.LastError();
          return Error();
        },
        [&](const ReadWorker::Outcome& outcome) { told = outcome.error; });
    worker.Finish();
    EXPECT_TRUE(told.ok()) << told.description.toStdString();
  }
}

// Run inline (for tests of commands): the job and its delivery are done when Run returns.
TEST_F(ReadWorkerTest, RunInlineDeliversBeforeRunReturns) {
  ReadWorker::SetRunInline(true);
  QObject window;
  bool delivered = false;
  ASSERT_TRUE(worker_.Run(
      &window, [](Connection& cn, ReadProgress&) { return cn.Execute("SELECT 1") ? Error() : cn.LastError(); },
      [&](const ReadWorker::Outcome& outcome) { delivered = outcome.Ok(); }));
  EXPECT_TRUE(delivered);
  EXPECT_FALSE(worker_.Busy());
  ReadWorker::SetRunInline(false);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
