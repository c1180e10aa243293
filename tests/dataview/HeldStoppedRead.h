// A long read of the data view stopped while its statement cannot notice the stop, as the
// engine's sort of a million keys goes on to its end whatever the stop: Data's rows go through
// HeldRow(RowNId) on the read worker's connection, whose first call, once armed, waits until
// the test lets it go. A test starts a read (a sort), waits until the statement is held, presses
// Esc, and then checks that what it does next returns while the statement is still held.
//
// So that a window that waits for the statement on its own thread fails the test instead of
// hanging it, a guard lets the statement go by itself after a long while; a test then finds it
// released (Released) where it expected it still held.
#pragma once

#include <sqlite3.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/Database.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"

namespace qv::test {

class HeldStoppedRead {
 public:
  // Data made held on the worker's connection, the worker running beside the window.
  HeldStoppedRead() {
    sql::Connection* reads = QuorSelReads().ConnectionWhileIdle();
    if (!reads || sqlite3_create_function(reads->Handle(), "HeldRow", 1, SQLITE_UTF8, this, &Call, nullptr,
                                          nullptr) != SQLITE_OK)
      return;
    const QString schema = reads->Scalar("SELECT schema FROM pragma_table_list WHERE name = 'Data'").toString();
    ok_ = !schema.isEmpty() &&
          reads->Execute("CREATE TEMP VIEW Data AS SELECT * FROM " + schema + ".Data WHERE HeldRow(RowNId) = 0");
    sql::ReadWorker::SetRunInline(false);
    guard_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      // Not a measure of anything: only the end of a test that would otherwise never end.
      if (!changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; })) {
        released_ = true;
        changed_.notify_all();
      }
    });
  }
  // Let go first, then the worker waited for, then the connection as it was.
  ~HeldStoppedRead() {
    Release();
    guard_.join();
    QuorSelReads().Finish();
    sql::ReadWorker::SetRunInline(true);
    if (sql::Connection* cn = QuorSelReads().ConnectionWhileIdle()) {
      cn->Execute("DROP VIEW IF EXISTS temp.Data");
      sqlite3_create_function(cn->Handle(), "HeldRow", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    }
  }
  HeldStoppedRead(const HeldStoppedRead&) = delete;
  HeldStoppedRead& operator=(const HeldStoppedRead&) = delete;

  bool ok() const { return ok_; }
  // The next row read waits.
  void Arm() {
    const std::lock_guard<std::mutex> lock(mutex_);
    armed_ = true;
  }
  // Turns the window's event loop until a statement is held.
  void WaitUntilHeld() {
    for (;;) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (entered_ || released_) return;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  bool Released() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return released_;
  }
  void Release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  static void Call(sqlite3_context* context, int, sqlite3_value**) {
    auto* self = static_cast<HeldStoppedRead*>(sqlite3_user_data(context));
    std::unique_lock<std::mutex> lock(self->mutex_);
    if (self->armed_) {
      self->armed_ = false;
      self->entered_ = true;
      self->changed_.wait(lock, [self] { return self->released_; });
    }
    sqlite3_result_int(context, 0);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool entered_ = false;
  bool released_ = false;
  bool ok_ = false;
  std::thread guard_;
};

}  // namespace qv::test
