// The data view's sign of long work; see LongWorkNotice.h.
#include "dataview/LongWorkNotice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#include "core/Database.h"
#include "core/State.h"
#include "platform/sql/LongWork.h"
#include "ui/Progress.h"
#include "ui/StepWindow.h"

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

// How often the windows are painted while one statement runs.
constexpr int kLongWorkPaintEveryMs = 50;
// The bar's creep: half way after this long, never at its end before the work is.
constexpr qint64 kLongWorkBarHalfMs = 3000;
}  // namespace

// Requests of the window system to close a window, held while a statement paints from inside
// itself (closing the main window would close the connection under the statement) and made
// again once the work is done.
class HeldWindowCloses : public QObject {
 public:
  HeldWindowCloses() { QCoreApplication::instance()->installEventFilter(this); }
  ~HeldWindowCloses() override {
    QCoreApplication::instance()->removeEventFilter(this);
    // The window is the timer's context: one gone meanwhile is asked nothing.
    for (const QPointer<QWindow>& w : held_)
      if (QWindow* window = w.data()) QTimer::singleShot(0, window, [window] { window->close(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || !watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    if (!held_.contains(window)) held_ << window;
    event->ignore();
    return true;
  }

 private:
  QList<QPointer<QWindow>> held_;
};

void LongWorkNotice::SetAfterMs(int ms) { LongWorkNoticeStateRef().afterMs = ms; }

int LongWorkNotice::TimesShown() { return LongWorkNoticeStateRef().timesShown; }

LongWorkNotice::LongWorkNotice(QWidget& window, Painting painting) : window_(&window) {
  if (gActive) return;
  gActive = this;
  const long height = window.height(), width = window.width();
  work_ = std::make_unique<sql::LongWork>(cnQuorSel(), LongWorkNoticeStateRef().afterMs, [this, height, width] {
    sinceLong_.start();
    // The wait window is a program of its own: it moves while this one waits for the engine.
    // One already shown (rows in view still to come) stays as it is.
    if (StartedProgressProcessId() != 0) return;
    started_ = StartProgressWindow(height / 3, width / 3);
    if (started_) ++LongWorkNoticeStateRef().timesShown;
  });
  if (painting == Painting::WindowsAndBar)
    work_->SetWhileLong(kLongWorkPaintEveryMs, [this] { return PaintWhileLong(); });
}

LongWorkNotice::~LongWorkNotice() {
  if (gActive == this) gActive = nullptr;
  work_.reset();
  bar_.reset();
  heldCloses_.reset();
  if (started_) CloseProgressWindow();
  // What was painted while the connection took no statement is painted again with its rows.
  if (sinceLong_.isValid() && window_) window_->update();
}

bool LongWorkNotice::PaintWhileLong() {
  if (!bar_) bar_ = std::make_unique<StepProgress>(100);
  if (!heldCloses_) heldCloses_ = std::make_unique<HeldWindowCloses>();
  const qint64 ms = sinceLong_.isValid() ? sinceLong_.elapsed() : 0;
  bar_->Set(1 + static_cast<int>(98 * ms / (ms + kLongWorkBarHalfMs)));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
  MergeFreedBlocks();
  return true;
}

void LongWorkNotice::MergeFreedBlocks() {
  // The C library merges its freed small blocks before it serves a request of 1 KB or more from
  // its free lists; the block asked for here goes back at once and is never written.
  void* volatile block = std::malloc(4096);
  std::free(block);
}

}  // namespace qv::dataview
