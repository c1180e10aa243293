// A statement made slow on purpose: registers SlowDown(µs) on a connection, which waits that
// long and gives 0, so a query can be made to run a while without a large database.
#pragma once

#include <sqlite3.h>

#include <QThread>

namespace qv::testsupport {

inline int AddSlowDown(sqlite3* db) {
  return sqlite3_create_function(
      db, "SlowDown", 1, SQLITE_UTF8, nullptr,
      [](sqlite3_context* context, int, sqlite3_value** argv) {
        QThread::usleep(static_cast<unsigned long>(sqlite3_value_int(argv[0])));
        sqlite3_result_int(context, 0);
      },
      nullptr, nullptr);
}

}  // namespace qv::testsupport
