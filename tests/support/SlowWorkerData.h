// The working database's Data made slow to read on the read worker's connection, for the tests
// that stop or close a window while its long read runs: every row goes through SlowRead(RowNId),
// which waits `micros` and counts the row (a row's value, so it is asked for every row, never once
// for the whole statement). While it lives the worker runs its jobs on its own thread; at its end
// jobs run inline again and Data is itself again.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <QThread>

#include <atomic>

#include "core/Database.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"

namespace qv::testsupport {

class SlowWorkerData {
 public:
  explicit SlowWorkerData(unsigned long micros) : micros_(micros) {
    sql::Connection* reads = QuorSelReads().ConnectionWhileIdle();
    if (!reads || sqlite3_create_function(reads->Handle(), "SlowRead", 1, SQLITE_UTF8, this, &Read, nullptr,
                                          nullptr) != SQLITE_OK)
      return;
    const QString schema = reads->Scalar("SELECT schema FROM pragma_table_list WHERE name = 'Data'").toString();
    ok_ = reads->Execute("CREATE TEMP VIEW Data AS SELECT * FROM " + schema + ".Data WHERE SlowRead(RowNId) = 0");
    sql::ReadWorker::SetRunInline(false);
  }
  ~SlowWorkerData() {
    // What is still queued there (the grid's rows) ends first: the connection is then this thread's.
    QuorSelReads().Finish();
    sql::ReadWorker::SetRunInline(true);
    if (sql::Connection* cn = QuorSelReads().ConnectionWhileIdle()) {
      cn->Execute("DROP VIEW IF EXISTS temp.Data");
      sqlite3_create_function(cn->Handle(), "SlowRead", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    }
  }
  SlowWorkerData(const SlowWorkerData&) = delete;
  SlowWorkerData& operator=(const SlowWorkerData&) = delete;

  // False when the worker had no idle connection or the view could not be made.
  bool ok() const { return ok_; }
  // Rows read slowly since the start or the last ResetCount.
  int Reads() const { return reads_; }
  void ResetCount() { reads_ = 0; }

 private:
  static void Read(sqlite3_context* context, int, sqlite3_value**) {
    auto* self = static_cast<SlowWorkerData*>(sqlite3_user_data(context));
    ++self->reads_;
    QThread::usleep(self->micros_);
    sqlite3_result_int(context, 0);
  }

  unsigned long micros_;
  std::atomic<int> reads_{0};
  bool ok_ = false;
};

}  // namespace qv::testsupport
