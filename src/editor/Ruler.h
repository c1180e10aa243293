// Ruler: the editor's optional ruler (`ruler`).
//
// A scale in inches across the text area, with a mark for the left indent and one for the
// right indent of the paragraph at the caret. Dragging a mark sets that indent for the
// paragraphs of the selection. Follow(nullptr) detaches it, as the control does in read-only
// mode; it then shows the scale alone.
#pragma once

#include <QPointer>
#include <QWidget>

#include <QTextEdit>

namespace qv::editor {

class Ruler : public QWidget {
  Q_OBJECT
 public:
  Ruler(QTextEdit* edit, QWidget* parent = nullptr);

  void Follow(QTextEdit* edit);
  QTextEdit* Followed() const { return edit_; }

  QSize sizeHint() const override;

  // Sets the left or right indent (in pixels of the text area) of the selected paragraphs.
  void SetIndent(bool left, double pixels);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double Origin() const;     // x of the text's left edge, in ruler pixels
  double TextWidth() const;  // width the text is laid out in
  double LeftMark() const;
  double RightMark() const;

  QPointer<QTextEdit> edit_;
  QMetaObject::Connection cursorLink_;
  int dragging_ = 0;  // 0 none, 1 left mark, 2 right mark
};

}  // namespace qv::editor
