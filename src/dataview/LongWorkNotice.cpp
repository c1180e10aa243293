// The data view's sign of long work; see LongWorkNotice.h.
#include "dataview/LongWorkNotice.h"

#include <QWidget>

#include "core/Database.h"
#include "platform/sql/LongWork.h"
#include "ui/Progress.h"

namespace qv::dataview {

namespace {
int gAfterMs = 500;
int gTimesShown = 0;
// The notice in force: one inside another (a re-query inside a filter's work) leaves it be.
const LongWorkNotice* gActive = nullptr;
}  // namespace

void LongWorkNotice::SetAfterMs(int ms) { gAfterMs = ms; }

int LongWorkNotice::TimesShown() { return gTimesShown; }

LongWorkNotice::LongWorkNotice(const QWidget& window) {
  if (gActive || StartedProgressProcessId() != 0) return;
  gActive = this;
  const long height = window.height(), width = window.width();
  work_ = std::make_unique<sql::LongWork>(cnQuorSel(), gAfterMs, [this, height, width] {
    // The wait window is a program of its own: it moves while this one waits for the engine.
    started_ = StartProgressWindow(height / 3, width / 3);
    if (started_) ++gTimesShown;
  });
}

LongWorkNotice::~LongWorkNotice() {
  if (gActive == this) gActive = nullptr;
  work_.reset();
  if (started_) CloseProgressWindow();
}

}  // namespace qv::dataview
