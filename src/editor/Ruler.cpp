// Ruler; see Ruler.h.
#include "editor/Ruler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "editor/EditorHooks.h"

namespace qv::editor {

namespace {
// Half the width of a mark's triangle, its height, and how far from a mark a press still grabs it:
// a mark at x 100 is drawn from 95 to 105 and taken anywhere in that span.
constexpr int kMarkWidth = 5;
}

Ruler::Ruler(QTextEdit* edit, QWidget* parent) : QWidget(parent) {
  setAccessibleName(EditorText("EDITOR RULER", "Ruler"));
  setMouseTracking(false);
  Follow(edit);
}

void Ruler::Follow(QTextEdit* edit) {
  // Dropping the former link first keeps one link at most, so an area no longer followed cannot
  // repaint the ruler.
  disconnect(cursorLink_);
  edit_ = edit;
  if (edit) cursorLink_ = connect(edit, &QTextEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
  update();
}

QSize Ruler::sizeHint() const { return QSize(200, fontMetrics().height() + 8); }

double Ruler::Origin() const {
  if (!edit_) return 0;
  const double margin = edit_->document()->documentMargin();
  // The viewport is mapped into the shared parent, so the parent must be an ancestor of both. With
  // the viewport at 1, the ruler at -1, a margin of 4 and no scrolling, the origin is 1 + 1 + 4 =
  // 6.
  return edit_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x() + margin -
         edit_->horizontalScrollBar()->value();
}

double Ruler::TextWidth() const {
  if (!edit_) return width();
  return edit_->viewport()->width() - 2 * edit_->document()->documentMargin();
}

double Ruler::LeftMark() const {
  if (!edit_) return 0;
  return Origin() + edit_->textCursor().blockFormat().leftMargin();
}

double Ruler::RightMark() const {
  if (!edit_) return width();
  return Origin() + TextWidth() - edit_->textCursor().blockFormat().rightMargin();
}

void Ruler::SetIndent(bool left, double pixels) {
  if (!edit_ || edit_->isReadOnly()) return;
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
  // text width of 492 limits the indent to 482.
  const double value = std::clamp(pixels, 0.0, std::max(0.0, TextWidth() - 2 * kMarkWidth));
  QTextCursor cursor = edit_->textCursor();
  QTextBlockFormat f;
  if (left)
    f.setLeftMargin(value);
  else
    f.setRightMargin(value);
  // Merging changes just the margin set above and keeps the paragraphs' other formatting. The
  // caret does not move, so the repaint is asked for here.
  cursor.mergeBlockFormat(f);
  update();
}

void Ruler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(isEnabled() ? QPalette::Base : QPalette::Window));
  p.setPen(palette().color(isEnabled() ? QPalette::Text : QPalette::Mid));
  const double origin = edit_ ? Origin() : 0;
  const double inch = logicalDpiX();
  const int h = height();
  // Eighths of an inch; numbers at whole inches.
  for (int i = 0; origin + i * inch / 8 < width(); ++i) {
    const int x = static_cast<int>(origin + i * inch / 8);
    // At a height of 24, whole inches get ticks of 12, quarters and halves 6, and odd eighths 4.
    const int tick = i % 8 == 0 ? h / 2 : (i % 2 == 0 ? h / 4 : h / 6);
    p.drawLine(x, h - 1, x, h - 1 - tick);
    if (i % 8 == 0 && i > 0) p.drawText(x + 2, fontMetrics().ascent() + 1, QString::number(i / 8));
  }
  if (!edit_) return;
  p.setBrush(palette().color(QPalette::Highlight));
  for (double mark : {LeftMark(), RightMark()}) {
    const int x = static_cast<int>(mark);
    const QPoint tri[3] = {QPoint(x - kMarkWidth, h - 1), QPoint(x + kMarkWidth, h - 1), QPoint(x, h - 1 - kMarkWidth)};
    p.drawPolygon(tri, 3);
  }
}

void Ruler::mousePressEvent(QMouseEvent* event) {
  dragging_ = 0;
  if (!edit_ || edit_->isReadOnly()) return;
  const double x = event->position().x();
  // The left mark is tested first, so it wins where the two overlap.
  if (std::abs(x - LeftMark()) <= kMarkWidth)
    dragging_ = 1;
  else if (std::abs(x - RightMark()) <= kMarkWidth)
    dragging_ = 2;
}

void Ruler::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const double x = event->position().x();
  if (dragging_ == 1)
    SetIndent(true, x - Origin());
  else
    SetIndent(false, Origin() + TextWidth() - x);
}

void Ruler::mouseReleaseEvent(QMouseEvent*) { dragging_ = 0; }

}  // namespace qv::editor
