// The keyboard focus drawn as a dotted frame (see FocusFrames.h).
#include "ui/FocusFrames.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QRect>
#include <QStyleOption>
#include <QWidget>

namespace qv::ui {

namespace {

class FocusFrameStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !option) return;
    // Only once the keyboard moved the focus, as the style shows it on other controls.
    const QStyle::State shown = State_HasFocus | State_KeyboardFocusChange;
    if ((option->state & shown) != shown) return;
    DrawFocusFrame(*painter, option->rect.adjusted(4, 4, -5, -5), option->palette.color(QPalette::ButtonText));
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // A flat tool button (the toolbar's, the address bar's Go) shows the focus as a faint tint
    // only; it gets the ring, once the keyboard moved the focus.
    if (control != CC_ToolButton || !option) return;
    const QStyle::State shown = State_HasFocus | State_KeyboardFocusChange | State_AutoRaise;
    if ((option->state & shown) != shown) return;
    DrawFocusRing(*painter, option->rect, option->palette.color(QPalette::ButtonText));
  }
};

}  // namespace

void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& colour) {
  painter.save();
  QPen pen(colour);
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect);
  painter.restore();
}

void DrawFocusRing(QPainter& painter, const QRect& rect, const QColor& colour) {
  constexpr int kWidth = 2;
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  const QRect r = rect.adjusted(1, 1, -1, -1);
  if (r.width() > 2 * kWidth && r.height() > 2 * kWidth) {
    painter.drawRect(QRect(r.left(), r.top(), r.width(), kWidth));
    painter.drawRect(QRect(r.left(), r.bottom() - kWidth + 1, r.width(), kWidth));
    painter.drawRect(QRect(r.left(), r.top() + kWidth, kWidth, r.height() - 2 * kWidth));
    painter.drawRect(QRect(r.right() - kWidth + 1, r.top() + kWidth, kWidth, r.height() - 2 * kWidth));
  }
  painter.restore();
}

void DrawViewFocusRing(QAbstractScrollArea& view) {
  if (!view.hasFocus()) return;
  QWidget* area = view.viewport();
  QPainter p(area);
  DrawFocusRing(p, area->rect(), view.palette().color(QPalette::Text));
}

void UseFocusFrames() {
  if (dynamic_cast<const FocusFrameStyle*>(QApplication::style())) return;
  QApplication::setStyle(new FocusFrameStyle);
}

}  // namespace qv::ui
