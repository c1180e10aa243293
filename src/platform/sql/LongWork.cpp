// Notice of long database work; see LongWork.h.
#include "platform/sql/LongWork.h"

#include <sqlite3.h>

#include "platform/sql/Connection.h"

namespace qv::sql {

namespace {
// Virtual machine steps between two looks at the clock: often enough to notice within a few
// milliseconds, rarely enough to cost nothing measurable.
constexpr int kStepsBetweenLooks = 1000;
}  // namespace

LongWork::LongWork(Connection& connection, int afterMs, std::function<void()> onLong)
    : connection_(connection), afterMs_(afterMs), onLong_(std::move(onLong)) {
  clock_.start();
  if (connection_.Handle()) sqlite3_progress_handler(connection_.Handle(), kStepsBetweenLooks, &LongWork::Tick, this);
}

LongWork::~LongWork() {
  if (connection_.Handle()) sqlite3_progress_handler(connection_.Handle(), 0, nullptr, nullptr);
}

int LongWork::Tick(void* self) {
  auto* w = static_cast<LongWork*>(self);
  if (!w->noticed_ && w->clock_.elapsed() >= w->afterMs_) {
    w->noticed_ = true;
    if (w->onLong_) w->onLong_();
  }
  return 0;  // never interrupts the statement
}

}  // namespace qv::sql
