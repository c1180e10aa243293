// The drawing of converted menus: a proxy style set on the installed window's menu bar and on
// every popup the library converts. It draws engraved separators with captions, the image and
// check-box column, full-width selection, right-aligned shortcuts and the flat menu bar whose
// hot item rises; items it has no record for are left to the style beneath.
#pragma once

#include <QProxyStyle>

class QStyleOptionMenuItem;

namespace qv {

class WndCoolMenu;

class CoolMenuStyle : public QProxyStyle {
 public:
  explicit CoolMenuStyle(WndCoolMenu* owner);

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;

  static constexpr int S = 16;     // image size
  static constexpr int T = S + 2;  // width of the image column

 private:
  bool DrawPopupItem(const QStyleOptionMenuItem* mi, QPainter* p, const QWidget* w) const;
  bool DrawBarItem(const QStyleOptionMenuItem* mi, QPainter* p, const QWidget* w) const;
  void DrawMenuText(QPainter* p, const QRect& r, const QString& text, const QColor& colour, bool centred,
                    bool rightToLeft, const QFont& font) const;
  void Draw3DMark(QPainter* p, const QRect& column, bool checked, bool selected, bool disabled, const QPalette& pal,
                  const QWidget* w) const;

  WndCoolMenu* owner_;
};

}  // namespace qv
