// Notice of long database work; see LongWork.h.
#include "platform/sql/LongWork.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "platform/sql/Connection.h"

namespace qv::sql {

namespace {
// Virtual machine steps between two looks at the clock: often enough to notice within a few
// milliseconds, rarely enough to cost nothing measurable.
constexpr int kStepsBetweenLooks = 1000;

// The connections whose running statement is calling out to its caller right now (one, or
// none, nearly always).
std::vector<const sqlite3*>& ConnectionsCallingOut() {
  static std::vector<const sqlite3*> calling;
  return calling;
}
}  // namespace

LongWork::LongWork(Connection& connection, int afterMs, std::function<void()> onLong)
    : connection_(connection), afterMs_(afterMs), onLong_(std::move(onLong)) {
  clock_.start();
  if (connection_.Handle()) sqlite3_progress_handler(connection_.Handle(), kStepsBetweenLooks, &LongWork::Tick, this);
}

LongWork::~LongWork() {
  if (connection_.Handle()) sqlite3_progress_handler(connection_.Handle(), 0, nullptr, nullptr);
}

void LongWork::SetWhileLong(int everyMs, std::function<bool()> whileLong) {
  everyMs_ = everyMs;
  whileLong_ = std::move(whileLong);
}

bool LongWork::InsideStatementOf(const sqlite3* db) {
  const std::vector<const sqlite3*>& calling = ConnectionsCallingOut();
  return db && !calling.empty() && std::find(calling.begin(), calling.end(), db) != calling.end();
}

bool LongWork::CallInside(const std::function<bool()>& call) {
  std::vector<const sqlite3*>& calling = ConnectionsCallingOut();
  calling.push_back(connection_.Handle());
  const bool goOn = call();
  calling.pop_back();
  return goOn;
}

int LongWork::Tick(void* self) {
  auto* w = static_cast<LongWork*>(self);
  const qint64 now = w->clock_.elapsed();
  if (!w->noticed_) {
    if (now < w->afterMs_) return 0;
    w->noticed_ = true;
    if (w->onLong_) w->CallInside([w] { return (w->onLong_(), true); });
  } else if (!w->whileLong_ || now - w->lastWhileMs_ < w->everyMs_) {
    return 0;
  }
  if (!w->whileLong_) return 0;
  w->lastWhileMs_ = now;
  if (w->CallInside(w->whileLong_)) return 0;
  w->interrupted_ = true;
  return 1;  // SQLite ends the statement with SQLITE_INTERRUPT and undoes its changes
}

}  // namespace qv::sql
