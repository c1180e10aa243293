// The conceptual-framework diagram of the indicator step: eight boxes in five rows with arrows
// between the rows. Each box is a rectangle (CF_Shapes) with a caption panel (CF_Labels) on top;
// a panel's tag (property "tag") holds its framework's CFGId, empty for a box without one.
//
// The diagram reports what the mouse does on a panel; the window decides what follows. A drag
// of a panel carries the diagram as its source, as the lists' drags carry their view.
//
// The keyboard: the diagram is one Tab stop with a cursor on one of its boxes (the last one
// clicked, else the first with a caption), drawn as a ring inside the box while the diagram has
// the focus; the arrows move the cursor to the nearest box with a caption that way, and Space or
// Return picks the box as a click on it does. A screen reader hears each box with a caption as a
// button of the diagram named by its caption: the box under the cursor focused, the box picked
// last selected.
#pragma once

#include <QFrame>
#include <QLabel>

#include <array>

namespace qv {

// A box of the diagram: filled with its palette's window colour, framed by a one-pixel grey line;
// the keyboard cursor a ring inside it in its text's colour.
class CfBox : public QFrame {
  Q_OBJECT

 public:
  explicit CfBox(QWidget* parent = nullptr);
  void SetCursorShown(bool shown);
  bool CursorShown() const { return cursorShown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool cursorShown_ = false;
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
  // The box under the keyboard cursor; -1 when no box has a caption.
  int CursorBox() const;
  // The box picked last (clicked, or dragged), drawn as the current one; -1 before any.
  int PickedBox() const { return picked_; }
  // A box (its rectangle, which a screen reader hears as the box), and the index of one; -1 for
  // what is no box.
  QWidget* Box(int index) const;
  int IndexOfBox(const QObject* box) const;
  // Picks a box as a click on it does: the cursor goes there and the window lists its indicators.
  void PickBox(int index);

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
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int IndexOf(QObject* object) const;
  // The nearest box with a caption from the cursor's along `key` (an arrow); -1 when none.
  int NextBox(int key) const;
  void MoveCursor(int index);
  void ShowCursor();
  void SetPicked(int index);
  int cursor_ = -1;
  int picked_ = -1;
  std::array<QFrame*, 8> CF_Shapes{};
  std::array<QLabel*, 8> CF_Labels{};
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace qv
