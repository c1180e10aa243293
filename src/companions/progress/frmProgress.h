// The wait window: a borderless, always-on-top window titled "Progress" that shows a picture
// with a word of the interface language and a small animation until it is asked to close.
//
// The main program finds it through the local socket named after the caption and sends
// "close"; the window then closes and emits Closed, on which the program ends. The window
// never takes the focus, so the main program keeps the keyboard while it waits; it opens
// centred on the screen.
//
// Work that can be stopped says so over the socket ("cancellable" and the button's caption, in
// the main program's language): the window then shows a button with that caption, and a click
// answers "cancel" to every connection that asked for it. Without such a request there is no
// button.
//
// The program that started the window is its one client: when that program ends without asking
// (it crashed, or was killed), the window closes on its own, so it never stays on the screen,
// nor holds its lock, for a program that is gone.
#pragma once

#include <QList>
#include <QLocalServer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLocalSocket;
class QPushButton;

namespace qv {

// The animation that stands in for the movie: a band of blocks sweeping left to right.
class ProgressAnimation : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressAnimation(QWidget* parent = nullptr);
  int Frame() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  int frame_ = 0;
};

class frmProgress : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Progress";

  // `word` is written in the title bar of the picture ("Retrieving" in English).
  explicit frmProgress(const QString& word = QStringLiteral("Retrieving"));
  ~frmProgress() override;

  // Listens for close requests on the socket named after the caption. False when the socket
  // cannot be opened; the window then closes only by other means.
  bool Listen();

  // Closes the window once the program that started this one has ended (this process is then
  // handed to another parent). Nothing is watched when no program started it.
  void CloseWhenStarterEnds();

  // Puts the window into, or takes it out of, the always-on-top band without moving it.
  void MakeTopMost();
  void MakeNormal();

  ProgressAnimation* SWF() const { return swf_; }
  // The stop button, shown while some work that can be stopped waits here.
  QPushButton* CancelButton() const { return cancel_; }

  // Moves the window to the centre of the screen it is on.
  void CentreOnScreen();

 signals:
  // The window was closed (on request or otherwise). A tool window that closes only hides, and
  // never ends the program by itself, so the program listens for this.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnConnection();
  void CentreAnimation();
  // The button shown (with `caption`) for as long as a connection that asked for it lasts.
  void ShowCancel();
  void CancelClicked();

  QPixmap background_;
  ProgressAnimation* swf_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLocalServer server_;
  // Looks now and then whether the starting program still runs.
  QTimer starterWatch_;
  qint64 starter_ = 0;
  // The connections of work that can be stopped.
  QList<QPointer<QLocalSocket>> cancellable_;
};

}  // namespace qv
