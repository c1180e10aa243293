// The conceptual-framework diagram: boxes placed in twips, arrows drawn between the rows.
#include "selection/indicators/CfDiagram.h"

#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/Twips.h"
#include "selection/autoselect/OptionColours.h"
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

}  // namespace

CfBox::CfBox(QWidget* parent) : QFrame(parent) {
  // The box is filled from its palette, which also gives its caption's colour.
  setAutoFillBackground(true);
}

void CfBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

CfDiagram::CfDiagram(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("TV_CF"));
  setMouseTracking(true);
  for (int i = 0; i < 8; ++i) {
    auto* shape = new CfBox(this);
    shape->setObjectName(QStringLiteral("CF_Shapes_%1").arg(i));
    shape->setGeometry(PxRect(kBoxes[i].shape));
    auto* label = new QLabel(shape);
    label->setObjectName(QStringLiteral("CF_Labels_%1").arg(i));
    const QRect panel = PxRect(kBoxes[i].panel).translated(-shape->geometry().topLeft());
    label->setGeometry(panel);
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
  if (index >= 0 && index <= 7) CF_Labels[static_cast<size_t>(index)]->setText(caption);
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
      if (click) emit boxClicked(i);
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

void CfDiagram::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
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
