// Notice of long database work: while a LongWork lives, a statement of its connection that
// has run for longer than the given time calls `onLong` once, from inside the engine's own
// loop, so a caller blocked in one query can still show that work goes on (a wait window of
// another process). `onLong` must not use the connection. One LongWork per connection at a
// time; the last one made wins until it goes.
#pragma once

#include <QElapsedTimer>

#include <functional>

namespace qv::sql {

class Connection;

class LongWork {
 public:
  LongWork(Connection& connection, int afterMs, std::function<void()> onLong);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  // True once `onLong` was called.
  bool Noticed() const { return noticed_; }

 private:
  static int Tick(void* self);

  Connection& connection_;
  int afterMs_;
  std::function<void()> onLong_;
  QElapsedTimer clock_;
  bool noticed_ = false;
};

}  // namespace qv::sql
