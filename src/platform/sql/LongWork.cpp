// Notice of long database work; see LongWork.h.
#include "platform/sql/LongWork.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>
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

// The LongWork in force on each connection (the last one made), for Poll; kept per thread, as
// a statement runs on the thread that made its LongWork.
std::vector<std::pair<const sqlite3*, LongWork*>>& LongWorksByConnection() {
  thread_local std::vector<std::pair<const sqlite3*, LongWork*>> works;
  return works;
}
}  // namespace

LongWork::LongWork(Connection& connection, int afterMs, std::function<void()> onLong)
    : connection_(connection), afterMs_(afterMs), onLong_(std::move(onLong)) {
  clock_.start();
  if (sqlite3* db = connection_.Handle()) {
    sqlite3_progress_handler(db, kStepsBetweenLooks, &LongWork::Tick, this);
    LongWorksByConnection().emplace_back(db, this);
  }
}

LongWork::~LongWork() {
  if (connection_.Handle()) sqlite3_progress_handler(connection_.Handle(), 0, nullptr, nullptr);
  auto& works = LongWorksByConnection();
  works.erase(std::remove_if(works.begin(), works.end(), [this](const auto& w) { return w.second == this; }),
              works.end());
}

void LongWork::Poll(sqlite3* db) {
  if (!db || InsideStatementOf(db)) return;
  const auto& works = LongWorksByConnection();
  const auto last = std::find_if(works.rbegin(), works.rend(), [db](const auto& w) { return w.first == db; });
  // The engine looks for the interruption at its next step.
  if (last != works.rend() && !last->second->interrupted_ && Tick(last->second) != 0) sqlite3_interrupt(db);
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
