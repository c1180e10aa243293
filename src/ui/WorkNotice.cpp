// The sign of a long read on the worker; see WorkNotice.h.
#include "ui/WorkNotice.h"

#include <QLocalSocket>

#include "core/State.h"
#include "platform/instance/Instance.h"
#include "ui/Progress.h"
#include "ui/StepWindow.h"

namespace qv::ui {

namespace {
// How long a read runs before the wait window shows, and how many times it has shown; ResetApp
// puts both back.
struct WorkNoticeState {
  int afterMs = 500;
  int timesShown = 0;
};
WorkNoticeState& WorkNoticeStateRef() { return OwnedState<WorkNoticeState>(); }

// How often the bar moves.
constexpr int kBarEveryMs = 50;
// The bar's creep where the read tells nothing: half way after this long, never at its end.
constexpr qint64 kBarHalfMs = 3000;
}  // namespace

void WorkNotice::SetAfterMs(int ms) { WorkNoticeStateRef().afterMs = ms; }

int WorkNotice::TimesShown() { return WorkNoticeStateRef().timesShown; }

WorkNotice::WorkNotice(std::function<int()> percent, long height, long width, bool bar)
    : percent_(std::move(percent)), height_(height), width_(width), withBar_(bar) {
  since_.start();
  connect(&timer_, &QTimer::timeout, this, &WorkNotice::Tick);
  timer_.start(qMin(kBarEveryMs, qMax(0, WorkNoticeStateRef().afterMs)));
  // Shown at once when asked to be (a read run inline in a test may end before any turn).
  if (WorkNoticeStateRef().afterMs <= 0) Tick();
}

void WorkNotice::SetStop(const QString& caption, std::function<void()> stop) {
  stopCaption_ = caption;
  stop_ = std::move(stop);
}

WorkNotice::~WorkNotice() {
  timer_.stop();
  if (link_) link_->abort();
  bar_.reset();
  if (started_) CloseProgressWindowLater();
}

void WorkNotice::Tick() {
  const qint64 ms = since_.elapsed();
  if (ms < WorkNoticeStateRef().afterMs) return;
  if (timer_.interval() != kBarEveryMs) timer_.setInterval(kBarEveryMs);
  if (!noticed_) {
    noticed_ = true;
    if (withBar_) bar_ = std::make_unique<StepProgress>(100);
    // The wait window is a program of its own; one already shown stays as it is.
    if (StartedProgressProcessId() == 0) {
      started_ = StartProgressWindow(height_ / 3, width_ / 3);
      if (started_) ++WorkNoticeStateRef().timesShown;
    }
  }
  if (stop_ && StartedProgressProcessId() != 0) LinkToWaitWindow();
  if (!bar_) return;
  const int told = percent_ ? percent_() : -1;
  bar_->Set(told >= 0 ? qBound(1, told, 99) : 1 + static_cast<int>(98 * ms / (ms + kBarHalfMs)));
}

void WorkNotice::LinkToWaitWindow() {
  if (!link_) {
    link_ = new QLocalSocket(this);
    connect(link_, &QLocalSocket::connected, this, [this] {
      link_->write("cancellable " + stopCaption_.toUtf8() + "\n");
      link_->flush();
    });
    connect(link_, &QLocalSocket::readyRead, this, [this] {
      while (link_->canReadLine())
        if (link_->readLine().trimmed() == "cancel" && stop_) {
          // Called once; the read's end takes the notice away.
          const std::function<void()> stop = std::move(stop_);
          stop_ = nullptr;
          stop();
          return;
        }
    });
  }
  // The wait window takes a moment to listen: asked again at the next tick until it does.
  if (link_->state() == QLocalSocket::UnconnectedState) link_->connectToServer(instance::SocketPath(QStringLiteral("Progress")));
}

}  // namespace qv::ui
