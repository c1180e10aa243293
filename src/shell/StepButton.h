// A step button of the main window's banner: its picture (normal, hover or pressed) drawn to
// the button's size, and the step's name over it in the button's font, the interface font the
// user chose. The button is as large as its name needs in that font, and never smaller than
// its picture.
#pragma once

#include <QLabel>
#include <QPixmap>

namespace qv {

class StepButton : public QLabel {
  Q_OBJECT

 public:
  explicit StepButton(QWidget* parent = nullptr);

  // The picture of the button's state; its rounded edges keep their size when it is stretched.
  void SetPicture(const QPixmap& picture);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace qv
