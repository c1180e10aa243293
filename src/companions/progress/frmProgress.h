// The wait window: a borderless, always-on-top window titled "Progress" that shows a picture
// and a small animation until it is asked to close.
//
// The main program finds it through the local socket named after the caption and sends
// "close"; the window then closes and the program ends. The window never takes the focus,
// so the main program keeps the keyboard while it waits.
#pragma once

#include <QLocalServer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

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

  frmProgress();

  // Listens for close requests on the socket named after the caption. False when the socket
  // cannot be opened; the window then closes only by other means.
  bool Listen();

  // Puts the window into, or takes it out of, the always-on-top band without moving it.
  void MakeTopMost();
  void MakeNormal();

  ProgressAnimation* SWF() const { return swf_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnConnection();
  void CentreAnimation();

  QPixmap background_;
  ProgressAnimation* swf_ = nullptr;
  QLocalServer server_;
};

}  // namespace qv
