// The keyboard focus drawn on push buttons (see FocusFrames.h).
#include "ui/FocusFrames.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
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
    painter->save();
    QPen pen(option->palette.color(QPalette::ButtonText));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(4, 4, -5, -5));
    painter->restore();
  }
};

}  // namespace

void UseFocusFrames() {
  if (dynamic_cast<const FocusFrameStyle*>(QApplication::style())) return;
  QApplication::setStyle(new FocusFrameStyle);
}

}  // namespace qv::ui
