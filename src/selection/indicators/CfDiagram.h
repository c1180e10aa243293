// The conceptual-framework diagram of the indicator step: eight boxes in five rows with arrows
// between the rows. Each box is a rectangle (CF_Shapes) with a caption panel (CF_Labels) on top;
// a panel's tag (property "tag") holds its framework's CFGId, empty for a box without one.
//
// The diagram reports what the mouse does on a panel; the window decides what follows. A drag
// of a panel carries the diagram as its source, as the lists' drags carry their view.
#pragma once

#include <QFrame>
#include <QLabel>

#include <array>

namespace qv {

// A box of the diagram: filled with its palette's window colour, framed by a one-pixel grey line.
class CfBox : public QFrame {
  Q_OBJECT

 public:
  explicit CfBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CfDiagram : public QFrame {
  Q_OBJECT

 public:
  explicit CfDiagram(QWidget* parent = nullptr);

  QString Tag(int index) const;
  // The caption of a box's panel.
  QString Caption(int index) const;
  void SetCaption(int index, const QString& caption);
  void SetTag(int index, const QString& tag);
  // Fills a box and sets its text upright or italic.
  void SetBoxColour(int index, const QColor& colour);
  void SetItalic(int index, bool italic);
  bool Italic(int index) const;

 signals:
  void boxClicked(int index);
  void boxPressed(int index, int button, const QPoint& globalPos);
  void boxDragged(int index);  // moved with the left button held: the drag starts after this
  void boxEntered(int index);
  void boxLeft(int index);
  void mouseMoved();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int IndexOf(QObject* object) const;
  std::array<QFrame*, 8> CF_Shapes{};
  std::array<QLabel*, 8> CF_Labels{};
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace qv
