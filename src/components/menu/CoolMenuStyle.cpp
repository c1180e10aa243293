// Measuring and drawing of converted menu items: see CoolMenuStyle.h.
#include "components/menu/CoolMenuStyle.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "components/menu/MenuMarkers.h"
#include "components/menu/MenuRecords.h"
#include "components/menu/clsCustomMenu.h"

namespace qv {

namespace {

// The style option does not say which action it belongs to, so the action is found from the centre
// of the item's rectangle. Any other kind of widget gives null.
QAction* ActionAt(const QWidget* w, const QRect& r) {
  if (auto* m = qobject_cast<const QMenu*>(w)) return m->actionAt(r.center());
  if (auto* b = qobject_cast<const QMenuBar*>(w)) return b->actionAt(r.center());
  return nullptr;
}

// An item that takes no space and is not drawn: its caption begins with "!", unless the caption
// is a name shown as typed (the menu's item of that caption says so).
bool TakesNoSpace(const QStyleOptionMenuItem* mi, const QWidget* w) {
  if (!mi->text.startsWith(u'!')) return false;
  if (const auto* m = qobject_cast<const QMenu*>(w)) {
    const QList<QAction*> actions = m->actions();
    // The option carries only the text, so a literal name such as "!abc" is recognised by looking
    // for a menu item marked as typed with that same caption.
    return std::none_of(actions.begin(), actions.end(),
                        [mi](const QAction* a) { return coolmenu::ShownAsTyped(a) && a->text() == mi->text; });
  }
  return true;
}

// Height of a menu line: the font's line plus the frame the system menus leave around it.
int MenuLineHeight(const QFontMetrics& fm) { return fm.height() + 8; }

}  // namespace

// The record owns this style and is pointed back to from here, so the style must be off all
// widgets before the record goes.
CoolMenuStyle::CoolMenuStyle(WndCoolMenu* owner) : owner_(owner) {}

QSize CoolMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
  const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (!mi) return QProxyStyle::sizeFromContents(type, option, size, widget);
  if (type == CT_MenuItem) {
    const int h0 = MenuLineHeight(mi->fontMetrics);
    if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
      // With a font 16 pixels high a line takes 24, so a separator takes 12, or more when a
      // capital letter of the menu font needs it.
      const int a = QFontMetrics(owner_->GetMenuFont()).boundingRect(QStringLiteral("A")).height() + 1;
      return QSize(1, std::max(h0 / 2, a));  // a zero width would make the menu skip it
    }
    if (TakesNoSpace(mi, widget)) return QSize(0, 0);
    // Caption width (the menu has measured it), the image column on both sides and room
    // between caption and shortcut; the menu adds the widest shortcut itself.
    const int w = size.width() + 2 * T + 3 + (mi->text.contains(u'\t') ? 2 * T : 0);
    return QSize(w, std::max(h0, size.height()));
  }
  if (type == CT_MenuBarItem) {
    QString caption, shortcut;
    SplitMenuText(mi->text, caption, shortcut);
    // Only the caption counts for the width, not a shortcut after the tab: 60 pixels of text make
    // an entry of 70. The height is at least the menu line less 2, so 22 for a 16 pixel font.
    const int w = mi->fontMetrics.boundingRect(QRect(), Qt::TextShowMnemonic, caption).width() + 10;
    return QSize(w, std::max(size.height(), MenuLineHeight(mi->fontMetrics) - 2));
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void CoolMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
    // False from either drawing method means the item has no record, and the base style then draws
    // it in the usual way.
    if (element == CE_MenuItem && DrawPopupItem(mi, painter, widget)) return;
    if (element == CE_MenuBarItem && DrawBarItem(mi, painter, widget)) return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void CoolMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
  if (element == PE_FrameMenu && qobject_cast<const QMenu*>(widget)) {
    // The raised two-pixel border of a popup.
    const QRect r = option->rect.adjusted(0, 0, -1, -1);
    const QPalette& pal = option->palette;
    // The light edges are drawn before the dark ones, so the dark colours win where the lines meet
    // at the corners.
    painter->save();
    painter->setPen(pal.color(QPalette::Midlight));
    painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.topLeft(), r.bottomLeft());
    painter->setPen(pal.color(QPalette::Light));
    painter->drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
    painter->drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    painter->setPen(pal.color(QPalette::Shadow));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->setPen(pal.color(QPalette::Dark));
    painter->drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
    painter->drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
    painter->restore();
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int CoolMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  // The width of 2 leaves room for the two lines that drawPrimitive puts on each side of a popup.
  if (metric == PM_MenuPanelWidth) return 2;
  if (metric == PM_MenuHMargin || metric == PM_MenuVMargin) return 1;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void CoolMenuStyle::DrawMenuText(QPainter* p, const QRect& r, const QString& text, const QColor& colour, bool centred,
                                 bool rightToLeft, const QFont& font) const {
  QString caption, shortcut;
  SplitMenuText(text, caption, shortcut);
  p->save();
  p->setFont(font);
  p->setPen(colour);
  int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
  if (centred)
    flags |= Qt::AlignHCenter;
  else
    flags |= rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  p->drawText(r, flags, caption);
  // The shortcut shares the caption's rectangle and is aligned to the opposite side. It is drawn
  // without the mnemonic flag, so an ampersand in it stays visible.
  if (!shortcut.isEmpty()) {
    p->drawText(r, Qt::AlignVCenter | Qt::TextSingleLine | (rightToLeft ? Qt::AlignLeft : Qt::AlignRight), shortcut);
  }
  p->restore();
}

void CoolMenuStyle::Draw3DMark(QPainter* p, const QRect& column, bool checked, bool selected, bool disabled,
                               const QPalette& pal, const QWidget* w) const {
  // The fill reaches one pixel past the column on both sides, which closes the gap to the
  // highlight that begins just right of the column.
  const QRect wide = column.adjusted(-1, 0, 1, 0);
  p->fillRect(wide, selected && !disabled ? owner_->SelectColor : pal.color(QPalette::Window));
  // A 13 x 13 box, 3 pixels in from the column's top left corner.
  QStyleOptionButton box;
  box.rect = QRect(column.left() + 3, column.top() + 3, 13, 13);
  box.palette = pal;
  box.state = (checked ? State_On : State_Off) | (disabled ? State_None : State_Enabled);
  // Naming the base class skips this class's own drawPrimitive and goes straight to the underlying
  // style.
  QProxyStyle::drawPrimitive(PE_IndicatorCheckBox, &box, p, w);
}

// True means the item is finished, even when nothing was painted. False is returned only when no
// record is found.
bool CoolMenuStyle::DrawPopupItem(const QStyleOptionMenuItem* mi, QPainter* p, const QWidget* w) const {
  CMyItemData* rec = coolmenu::RecordOf(ActionAt(w, mi->rect));
  if (!rec) return false;
  const QRect R = mi->rect;
  const QPalette& pal = mi->palette;
  const QColor menuBack = pal.color(QPalette::Window);

  if (rec->fType & MFT_SEPARATOR) {
    p->fillRect(R, menuBack);
    // The dark line and the light one below it straddle the middle: in a row 12 high starting at 0
    // they lie at 5 and 6.
    const int y = R.top() + R.height() / 2 - 1;
    p->setPen(pal.color(QPalette::Dark));
    p->drawLine(R.left() + 15, y, R.right() - 15, y);
    p->setPen(pal.color(QPalette::Light));
    p->drawLine(R.left() + 15, y + 1, R.right() - 15, y + 1);
    if (!mi->text.isEmpty()) {
      // The caption is engraved on the line: light one pixel down and right, shadow on top.
      const QString text = u' ' + mi->text + u' ';
      const QFont sepFont = owner_->GetSeparatorFont();
      const QFontMetrics fm(sepFont);
      QRect tr = fm.boundingRect(text);
      tr.moveCenter(R.center());
      p->save();
      p->setFont(sepFont);
      // Filling behind the caption cuts a gap in the line. The rectangle fits the padded text, so
      // a space stays free on either side.
      p->fillRect(tr.translated(1, 1).adjusted(-1, 0, 0, 0), menuBack);
      p->setPen(pal.color(QPalette::Light));
      p->drawText(R.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, text);
      p->setPen(pal.color(QPalette::Dark));
      p->drawText(R, Qt::AlignCenter | Qt::TextSingleLine, text);
      p->restore();
    }
    return true;
  }
  // A caption beginning with "!" is dropped here, to match the empty size it is given when
  // measured. Returning true keeps the base style from drawing it after all.
  if (!rec->bAsTyped && mi->text.startsWith(u'!')) return true;

  const bool disabled = !(mi->state & State_Enabled);
  const bool selected = mi->state & State_Selected;
  const bool checked = mi->checked;
  QRect C = R;
  // QRect counts its right edge as part of the rectangle, so the 1 is taken off to make the column
  // exactly T wide.
  C.setRight(R.left() + T - 1);

  p->fillRect(R, menuBack);
  bool marked = false;
  // The index was found when the menu opened, so it is checked again against the list as it is now
  // before at() is called.
  if (rec->iButton >= 0 && owner_->ilHandle && rec->iButton < owner_->ilHandle->ListImages.size()) {
    const QIcon& icon = owner_->ilHandle->ListImages.at(rec->iButton).second;
    const int x = C.left() + 1, y = C.top() + (C.height() - S) / 2;
    if (!disabled) {
      p->fillRect(C, checked && !selected ? pal.color(QPalette::Midlight) : menuBack);
      if (selected || checked) {
        // A checked picture looks pressed in, with the dark edge at the top left. One that is only
        // selected looks raised, with the light edge there.
        p->setPen(checked ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
        p->drawLine(C.topLeft(), C.topRight());
        p->drawLine(C.topLeft(), C.bottomLeft());
        p->setPen(checked ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
        p->drawLine(C.bottomLeft(), C.bottomRight());
        p->drawLine(C.topRight(), C.bottomRight());
      }
    }
    icon.paint(p, QRect(x, y, S, S), Qt::AlignCenter, disabled ? QIcon::Disabled : QIcon::Normal);
    marked = true;
  } else if (checked || rec->bAsMark) {
    Draw3DMark(p, C, checked, selected, disabled, pal, w);
    marked = true;
  }

  QRect X = R;
  if (selected && !disabled) {
    QRect S2 = R;
    // A picture or box keeps its column free of the highlight. Without one the highlight covers
    // the whole row.
    if (marked) S2.setLeft(R.left() + T + 1);
    p->fillRect(S2, owner_->SelectColor);
  }
  // The text keeps clear of the left column and of an equal strip on the right, where the submenu
  // arrow goes.
  X.setLeft(R.left() + T + 3);
  X.setRight(R.right() - T);

  QColor colour;
  if (disabled)
    colour = pal.color(QPalette::Disabled, QPalette::Text);
  else if (selected)
    colour = pal.color(QPalette::HighlightedText);
  else
    colour = owner_->ForeColor.isValid() ? owner_->ForeColor : pal.color(QPalette::Text);
  const bool rtl = coolmenu::RightToLeft();
  const QFont font = mi->font;
  // A disabled caption is drawn twice: a light copy one pixel down and right first, then the grey
  // text over it, which looks engraved.
  if (disabled) DrawMenuText(p, X.translated(1, 1), mi->text, pal.color(QPalette::Light), false, rtl, font);
  DrawMenuText(p, X, mi->text, colour, false, rtl, font);

  if (rec->bTrueSub || mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
    QStyleOption arrow;
    arrow.rect = QRect(R.right() - T + 4, R.top() + 2, 10, R.height() - 4);
    arrow.palette = pal;
    // Both colour roles are set, so the arrow matches the caption whichever of the two the
    // underlying style paints it with.
    arrow.palette.setColor(QPalette::ButtonText, colour);
    arrow.palette.setColor(QPalette::WindowText, colour);
    arrow.state = disabled ? State_None : State_Enabled;
    QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, p, w);
  }
  return true;
}

bool CoolMenuStyle::DrawBarItem(const QStyleOptionMenuItem* mi, QPainter* p, const QWidget* w) const {
  CMyItemData* rec = coolmenu::RecordOf(ActionAt(w, mi->rect));
  if (!rec) return false;
  const QRect R = mi->rect;
  const QPalette& pal = mi->palette;
  const bool disabled = !(mi->state & State_Enabled);
  const bool hot = mi->state & State_Selected;
  // Selected alone means the pointer is on the entry. Selected and sunken together mean its menu
  // is open.
  const bool open = hot && (mi->state & State_Sunken);
  p->fillRect(R, pal.color(QPalette::Button));
  QRect X = R;
  QColor colour = disabled ? pal.color(QPalette::Disabled, QPalette::ButtonText)
                           : (owner_->ForeColor.isValid() ? owner_->ForeColor : pal.color(QPalette::ButtonText));
  if (open && !disabled) {
    p->fillRect(R, owner_->SelectColor);
    // The caption moves 2 right and 1 down while the menu is open, so the entry looks pressed.
    X.translate(2, 1);
    colour = pal.color(QPalette::HighlightedText);
  } else if (hot && !disabled) {
    // The flat bar: the item under the pointer rises.
    p->setPen(pal.color(QPalette::Light));
    p->drawLine(R.topLeft(), R.topRight());
    p->drawLine(R.topLeft(), R.bottomLeft());
    p->setPen(pal.color(QPalette::Dark));
    p->drawLine(R.bottomLeft(), R.bottomRight());
    p->drawLine(R.topRight(), R.bottomRight());
  }
  // Bar captions are centred, and the library's right-to-left switch is not applied to them.
  DrawMenuText(p, X, mi->text, colour, true, false, mi->font);
  return true;
}

}  // namespace qv
