// The conceptual-framework diagram: boxes placed in twips, arrows drawn between the rows.
#include "selection/indicators/CfDiagram.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDrag>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/Twips.h"
#include "selection/autoselect/OptionColours.h"
#include "ui/FocusFrames.h"
#include "ui/InputCodes.h"
#include "ui/ItemTypes.h"

namespace qv {

namespace {

struct Box {
  int shape[4];
  int panel[4];
};

// Left, top, width, height in twips of each box's rectangle and caption panel.
constexpr Box kBoxes[8] = {
    {{1440, 600, 2415, 615}, {2040, 720, 1215, 405}},   {{240, 1560, 1695, 615}, {480, 1605, 1215, 495}},
    {{3240, 1560, 1695, 615}, {3480, 1635, 1215, 435}}, {{0, 2730, 1695, 735}, {255, 2850, 1200, 435}},
    {{1680, 2730, 1635, 735}, {1935, 2880, 1215, 405}}, {{3300, 2730, 1755, 735}, {3645, 2850, 1005, 405}},
    {{1230, 4050, 2535, 705}, {1650, 4170, 1815, 435}}, {{570, 5400, 3825, 615}, {1230, 5520, 2625, 255}},
};

QRect PxRect(const int (&r)[4]) { return QRect(TwipsToPx(r[0]), TwipsToPx(r[1]), TwipsToPx(r[2]), TwipsToPx(r[3])); }

// The boxes stand this far in from the diagram's left and top edges: clear of its focus ring (two
// pixels wide, a pixel inside the edge), which a box at the edge would cover, its frame then lost
// in the pane's edge.
constexpr int kRingRoom = 4;

// An arrow from `from` to `to`, in pixels.
void Arrow(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  const QLineF line(to, from);
  QLineF wing = line;
  wing.setLength(6);
  QPainterPath head;
  head.moveTo(to);
  wing.setAngle(line.angle() + 30);
  head.lineTo(wing.p2());
  wing.setAngle(line.angle() - 30);
  head.lineTo(wing.p2());
  head.closeSubpath();
  p.fillPath(head, p.pen().color());
}

// A box as a screen reader hears it: a button named by its caption, whose caption panel is no part
// of its own (it would be heard twice); focused while the diagram's keyboard cursor is on it,
// selected while it is the box picked last. Pressing it picks it, as a click does.
class CfBoxAccessible : public QAccessibleWidget {
 public:
  explicit CfBoxAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return Diagram() ? Diagram()->Caption(Index()) : QString();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const CfDiagram* diagram = Diagram();
    if (!diagram) return s;
    s.focusable = diagram->focusPolicy() != Qt::NoFocus;
    s.focused = diagram->hasFocus() && diagram->CursorBox() == Index();
    s.selectable = true;
    s.selected = diagram->PickedBox() == Index();
    return s;
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
  void doAction(const QString& action) override {
    if (action != QAccessibleActionInterface::pressAction()) return;
    // On the next turn: what the pick brings on never blocks the screen reader's call.
    QPointer<CfDiagram> diagram(Diagram());
    const int index = Index();
    QTimer::singleShot(0, diagram, [diagram, index] {
      if (diagram) diagram->PickBox(index);
    });
  }

 private:
  CfDiagram* Diagram() const { return qobject_cast<CfDiagram*>(widget()->parentWidget()); }
  int Index() const { return Diagram() ? Diagram()->IndexOfBox(widget()) : -1; }
};

// The diagram as a screen reader sees it: its boxes with a caption are its children, in their
// order (an empty box is no control: the keyboard passes it by); while it has the keyboard, the
// box under the cursor is its focused child.
class CfDiagramAccessible : public QAccessibleWidget {
 public:
  explicit CfDiagramAccessible(CfDiagram* diagram) : QAccessibleWidget(diagram, QAccessible::Grouping) {}

  int childCount() const override { return static_cast<int>(Boxes().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<int> boxes = Boxes();
    if (index < 0 || index >= static_cast<int>(boxes.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(Diagram()->Box(boxes[static_cast<size_t>(index)]));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    const std::vector<int> boxes = Boxes();
    const auto at = std::find(boxes.begin(), boxes.end(), Diagram()->IndexOfBox(child->object()));
    return at == boxes.end() ? -1 : static_cast<int>(at - boxes.begin());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i)
      if (QAccessibleInterface* box = child(i); box && box->rect().contains(x, y)) return box;
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const CfDiagram* diagram = Diagram();
    if (!diagram->hasFocus() || diagram->CursorBox() < 0) return nullptr;
    return QAccessible::queryAccessibleInterface(diagram->Box(diagram->CursorBox()));
  }

 private:
  CfDiagram* Diagram() const { return static_cast<CfDiagram*>(widget()); }
  std::vector<int> Boxes() const {
    std::vector<int> boxes;
    for (int i = 0; i < 8; ++i)
      if (!Diagram()->Caption(i).isEmpty()) boxes.push_back(i);
    return boxes;
  }
};

QAccessibleInterface* CfDiagramAccessibleFactory(const QString&, QObject* object) {
  if (auto* diagram = qobject_cast<CfDiagram*>(object)) return new CfDiagramAccessible(diagram);
  if (auto* box = qobject_cast<CfBox*>(object)) return new CfBoxAccessible(box);
  return nullptr;
}

}  // namespace

CfBox::CfBox(QWidget* parent) : QFrame(parent) {
  // The box is filled from its palette, which also gives its caption's colour.
  setAutoFillBackground(true);
}

void CfBox::SetCursorShown(bool shown) {
  if (cursorShown_ == shown) return;
  cursorShown_ = shown;
  update();
}

void CfBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // Inside the grey line, in the caption's colour: readable on the box's fill, current or not.
  if (cursorShown_) ui::DrawFocusRing(p, rect(), palette().color(QPalette::WindowText));
}

CfDiagram::CfDiagram(QWidget* parent) : QFrame(parent) {
  static const bool accessible = (QAccessible::installFactory(&CfDiagramAccessibleFactory), true);
  Q_UNUSED(accessible);
  setObjectName(QStringLiteral("TV_CF"));
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  for (int i = 0; i < 8; ++i) {
    auto* shape = new CfBox(this);
    shape->setObjectName(QStringLiteral("CF_Shapes_%1").arg(i));
    shape->setGeometry(PxRect(kBoxes[i].shape).translated(kRingRoom, kRingRoom));
    auto* label = new QLabel(shape);
    label->setObjectName(QStringLiteral("CF_Labels_%1").arg(i));
    label->setGeometry(PxRect(kBoxes[i].panel).translated(-PxRect(kBoxes[i].shape).topLeft()));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMouseTracking(true);
    label->installEventFilter(this);
    label->setAttribute(Qt::WA_Hover, true);
    CF_Shapes[static_cast<size_t>(i)] = shape;
    CF_Labels[static_cast<size_t>(i)] = label;
  }
}

QString CfDiagram::Tag(int index) const {
  if (index < 0 || index > 7) return QString();
  return CF_Labels[static_cast<size_t>(index)]->property("tag").toString();
}

void CfDiagram::SetTag(int index, const QString& tag) {
  if (index >= 0 && index <= 7) CF_Labels[static_cast<size_t>(index)]->setProperty("tag", tag);
}

QString CfDiagram::Caption(int index) const {
  return index >= 0 && index <= 7 ? CF_Labels[static_cast<size_t>(index)]->text() : QString();
}

void CfDiagram::SetCaption(int index, const QString& caption) {
  if (index < 0 || index > 7) return;
  if (CF_Labels[static_cast<size_t>(index)]->text() == caption) return;
  CF_Labels[static_cast<size_t>(index)]->setText(caption);
  if (QAccessible::isActive()) {
    // The box is heard by its caption, and one without a caption is none of the diagram's parts.
    QAccessibleEvent named(Box(index), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
  }
  ShowCursor();  // a box that lost its caption no longer holds the cursor
}

QWidget* CfDiagram::Box(int index) const {
  return index >= 0 && index <= 7 ? CF_Shapes[static_cast<size_t>(index)] : nullptr;
}

int CfDiagram::IndexOfBox(const QObject* box) const {
  for (int i = 0; i < 8; ++i)
    if (CF_Shapes[static_cast<size_t>(i)] == box) return i;
  return -1;
}

void CfDiagram::PickBox(int index) {
  if (index < 0 || index > 7) return;
  MoveCursor(index);
  SetPicked(index);
  emit boxClicked(index);
}

void CfDiagram::SetPicked(int index) {
  if (picked_ == index) return;
  const int was = std::exchange(picked_, index);
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  changed.selected = true;
  for (int box : {was, index})
    if (box >= 0) {
      QAccessibleStateChangeEvent event(Box(box), changed);
      QAccessible::updateAccessibility(&event);
    }
}

int CfDiagram::CursorBox() const {
  if (cursor_ >= 0 && !Caption(cursor_).isEmpty()) return cursor_;
  for (int i = 0; i < 8; ++i)
    if (!Caption(i).isEmpty()) return i;
  return -1;
}

int CfDiagram::NextBox(int key) const {
  const int from = CursorBox();
  if (from < 0) return -1;
  const QPoint c = CF_Shapes[static_cast<size_t>(from)]->geometry().center();
  const int row = CF_Shapes[static_cast<size_t>(from)]->y();
  int best = -1;
  std::pair<int, int> bestDistance;
  for (int i = 0; i < 8; ++i) {
    if (i == from || Caption(i).isEmpty()) continue;
    const QRect box = CF_Shapes[static_cast<size_t>(i)]->geometry();
    const int dx = box.center().x() - c.x(), dy = box.y() - row;
    // Left and Right stay in the row; Up and Down take the nearest row that way, then the box
    // nearest below or above the cursor's.
    bool way = false;
    switch (key) {
      case Qt::Key_Left: way = dy == 0 && dx < 0; break;
      case Qt::Key_Right: way = dy == 0 && dx > 0; break;
      case Qt::Key_Up: way = dy < 0; break;
      case Qt::Key_Down: way = dy > 0; break;
      default: break;
    }
    if (!way) continue;
    const std::pair<int, int> distance{std::abs(dy), std::abs(dx)};
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void CfDiagram::MoveCursor(int index) {
  cursor_ = index;
  ShowCursor();
  if (hasFocus() && QAccessible::isActive() && CursorBox() >= 0) {
    QAccessibleEvent focus(Box(CursorBox()), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

void CfDiagram::ShowCursor() {
  const int at = hasFocus() ? CursorBox() : -1;
  for (int i = 0; i < 8; ++i) static_cast<CfBox*>(CF_Shapes[static_cast<size_t>(i)])->SetCursorShown(i == at);
}

void CfDiagram::SetBoxColour(int index, const QColor& colour) {
  if (index < 0 || index > 7) return;
  QFrame* shape = CF_Shapes[static_cast<size_t>(index)];
  if (shape->property("fillColour").value<QColor>() == colour) return;
  // The caption inside takes a text colour readable on the fill (the current box is dark).
  SetOptionColours(shape, colour);
  shape->setProperty("fillColour", colour);
}

void CfDiagram::SetItalic(int index, bool italic) {
  if (index < 0 || index > 7) return;
  QLabel* label = CF_Labels[static_cast<size_t>(index)];
  QFont f = label->font();
  f.setItalic(italic);
  label->setFont(f);
}

bool CfDiagram::Italic(int index) const {
  return index >= 0 && index <= 7 && CF_Labels[static_cast<size_t>(index)]->font().italic();
}

int CfDiagram::IndexOf(QObject* object) const {
  for (int i = 0; i < 8; ++i)
    if (CF_Labels[static_cast<size_t>(i)] == object) return i;
  return -1;
}

bool CfDiagram::eventFilter(QObject* watched, QEvent* event) {
  const int i = IndexOf(watched);
  if (i < 0) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Enter: emit boxEntered(i); break;
    case QEvent::Leave: emit boxLeft(i); break;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      pressed_ = true;
      dragging_ = false;
      emit boxPressed(i, ui::ButtonOf(e->button()), e->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (ui::ButtonsOf(e->buttons()) == 1 && pressed_ && !dragging_) {
        dragging_ = true;
        SetPicked(i);
        emit boxDragged(i);
        auto* drag = new QDrag(this);
        drag->setMimeData(new ui::ItemMimeData(this, {Tag(i)}));
        drag->exec(Qt::CopyAction);
        pressed_ = false;
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const bool click = pressed_ && !dragging_ && e->button() == Qt::LeftButton &&
                         CF_Labels[static_cast<size_t>(i)]->rect().contains(e->position().toPoint());
      pressed_ = false;
      dragging_ = false;
      if (click) PickBox(i);
      return true;
    }
    default: break;
  }
  return QFrame::eventFilter(watched, event);
}

void CfDiagram::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved();
  QFrame::mouseMoveEvent(event);
}

void CfDiagram::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) break;
      if (const int next = NextBox(event->key()); next >= 0) MoveCursor(next);
      event->accept();
      return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) break;
      if (!event->isAutoRepeat() && CursorBox() >= 0) PickBox(CursorBox());
      event->accept();
      return;
    default: break;
  }
  QFrame::keyPressEvent(event);
}

void CfDiagram::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  MoveCursor(cursor_);
  update();
}

void CfDiagram::focusOutEvent(QFocusEvent* event) {
  QFrame::focusOutEvent(event);
  ShowCursor();
  update();
}

void CfDiagram::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (hasFocus()) {
    QPainter ring(this);
    ui::DrawFocusRing(ring, rect(), palette().color(QPalette::WindowText));
  }
  // The connectors between the rows: grey arrows from each row up to the one above.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(128, 128, 128), 2));
  const auto top = [&](int i) {
    return QPointF(CF_Shapes[static_cast<size_t>(i)]->geometry().center().x(),
                   CF_Shapes[static_cast<size_t>(i)]->geometry().top());
  };
  const auto bottom = [&](int i) {
    return QPointF(CF_Shapes[static_cast<size_t>(i)]->geometry().center().x(),
                   CF_Shapes[static_cast<size_t>(i)]->geometry().bottom());
  };
  Arrow(p, top(1), bottom(0));
  Arrow(p, top(2), bottom(0));
  for (int i : {3, 4}) Arrow(p, top(i), bottom(1));
  for (int i : {4, 5}) Arrow(p, top(i), bottom(2));
  for (int i : {3, 4, 5}) Arrow(p, top(6), bottom(i));
  Arrow(p, top(7), bottom(6));
}

}  // namespace qv
