// Notice of long database work: while a LongWork lives, a statement of its connection that
// has run for longer than the given time calls `onLong` once, from inside the engine's own
// loop, so a caller blocked in one query can still show that work goes on (a wait window of
// another process). `onLong` must not use the connection. One LongWork per connection at a
// time; the last one made wins until it goes.
//
// Once the work is long, `whileLong` (SetWhileLong) is called again and again from inside the
// statement, at most every `everyMs`, so the caller can paint its windows and move a bar while
// one statement runs for seconds; answering false interrupts the statement, which then fails
// and leaves the database as it stood before it. SQLite allows no use of a connection from
// inside its own loop: while `onLong` or `whileLong` runs, every statement asked of the
// connection fails at once without reaching the engine (InsideStatementOf tells).
#pragma once

#include <QElapsedTimer>

#include <functional>

struct sqlite3;

namespace qv::sql {

class Connection;

class LongWork {
 public:
  LongWork(Connection& connection, int afterMs, std::function<void()> onLong);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  // Called right after `onLong`, then at most every `everyMs` while a statement runs; false
  // interrupts the statement.
  void SetWhileLong(int everyMs, std::function<bool()> whileLong);

  // True once `onLong` was called.
  bool Noticed() const { return noticed_; }
  // True once `whileLong` answered false.
  bool Interrupted() const { return interrupted_; }

  // True while the notice or `whileLong` of a statement of `db` runs: the connection must not
  // be used then.
  static bool InsideStatementOf(const sqlite3* db);

  // Gives the LongWork of `db`, if any, its turn from inside the engine where its own loop does
  // not turn (a comparison during a sort); an answer of false interrupts the statement, which
  // then fails at its next step.
  static void Poll(sqlite3* db);

 private:
  static int Tick(void* self);
  // Runs `call` with the connection marked as in use by its running statement.
  bool CallInside(const std::function<bool()>& call);

  Connection& connection_;
  int afterMs_;
  std::function<void()> onLong_;
  int everyMs_ = 0;
  std::function<bool()> whileLong_;
  QElapsedTimer clock_;
  qint64 lastWhileMs_ = 0;
  bool noticed_ = false;
  bool interrupted_ = false;
};

}  // namespace qv::sql
