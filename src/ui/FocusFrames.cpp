// The keyboard focus drawn as a dotted frame (see FocusFrames.h).
#include "ui/FocusFrames.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QRect>
#include <QStyleOption>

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

void UseFocusFrames() {
  if (dynamic_cast<const FocusFrameStyle*>(QApplication::style())) return;
  QApplication::setStyle(new FocusFrameStyle);
}

}  // namespace qv::ui
