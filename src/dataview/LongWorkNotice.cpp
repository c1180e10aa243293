// The data view's sign of long work; see LongWorkNotice.h.
#include "dataview/LongWorkNotice.h"

#include <QWidget>

#include "core/Database.h"
#include "core/State.h"
#include "platform/sql/LongWork.h"
#include "ui/Progress.h"

namespace qv::dataview {

namespace {
// How long work runs before the wait window shows, and how many times it has shown; ResetApp
// puts both back.
struct LongWorkNoticeState {
  int afterMs = 500;
  int timesShown = 0;
};
LongWorkNoticeState& LongWorkNoticeStateRef() { return OwnedState<LongWorkNoticeState>(); }
// The notice in force: one inside another (a re-query inside a filter's work) leaves it be.
const LongWorkNotice* gActive = nullptr;
}  // namespace

void LongWorkNotice::SetAfterMs(int ms) { LongWorkNoticeStateRef().afterMs = ms; }

int LongWorkNotice::TimesShown() { return LongWorkNoticeStateRef().timesShown; }

LongWorkNotice::LongWorkNotice(const QWidget& window) {
  if (gActive || StartedProgressProcessId() != 0) return;
  gActive = this;
  const long height = window.height(), width = window.width();
  work_ = std::make_unique<sql::LongWork>(cnQuorSel(), LongWorkNoticeStateRef().afterMs, [this, height, width] {
    // The wait window is a program of its own: it moves while this one waits for the engine.
    started_ = StartProgressWindow(height / 3, width / 3);
    if (started_) ++LongWorkNoticeStateRef().timesShown;
  });
}

LongWorkNotice::~LongWorkNotice() {
  if (gActive == this) gActive = nullptr;
  work_.reset();
  if (started_) CloseProgressWindow();
}

}  // namespace qv::dataview
