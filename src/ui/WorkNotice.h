// The sign of a long read running on the worker (the data view's, a wizard step's): for as long
// as the notice lives, the main window's bar moves (by the read's own count where it gives one,
// otherwise on towards its end, never reaching it), and once the read has run half a second the
// wait window comes up; both go with the notice. Quick reads show nothing. The window's thread is
// never held: the bar is moved by a timer of its own event loop. A read that can be stopped
// (SetStop) has the wait window show its stop button, whose click reaches the read through the
// wait window's socket.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QLocalSocket;

namespace qv {
class StepProgress;
}

namespace qv::ui {

class WorkNotice : public QObject {
 public:
  // `percent` tells the read's hundredths done, or -1 when it does not know; `height` and
  // `width` are the window's, for the wait window's command line. Without `bar` the notice
  // brings up the wait window only (work that moves the bar itself, WorkProgress.h).
  WorkNotice(std::function<int()> percent, long height, long width, bool bar = true);
  ~WorkNotice() override;

  // The wait window shows a button with `caption` that calls `stop`.
  void SetStop(const QString& caption, std::function<void()> stop);

  // How long a read runs before the wait window shows; tests set 0 to see it on small data.
  static void SetAfterMs(int ms);
  // How many times a notice has brought the wait window up.
  static int TimesShown();

 private:
  void Tick();
  // Asks the wait window for its stop button, once it listens.
  void LinkToWaitWindow();

  std::function<int()> percent_;
  long height_;
  long width_;
  bool withBar_;
  bool noticed_ = false;
  QTimer timer_;
  QElapsedTimer since_;
  std::unique_ptr<StepProgress> bar_;
  bool started_ = false;
  QString stopCaption_;
  std::function<void()> stop_;
  QLocalSocket* link_ = nullptr;
};

}  // namespace qv::ui
