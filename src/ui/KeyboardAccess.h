// Keyboard ways into controls that are drawn as captions, and into the context menus of lists,
// trees and grids.
//
// A TabLabel is a caption that acts as a page tab or a push button: Tab reaches it, Space or
// Return presses it, and so does Alt with the letter its caption marks with "&"; its focus is
// drawn as a frame, and a screen reader finds a page tab (or a button) named by its caption and
// can press it. A mouse press raises the same `activated`, so the mouse and the keyboard take one
// way.
//
// OpenMenuByKeyboard gives a view the desktop's keys for a context menu, the Menu key and
// Shift+F10: the menu opens at the view's current item (or at the top of the view when it has
// none in sight), through the same code a right click takes, with its first enabled entry current.
#pragma once

#include <QLabel>
#include <QList>
#include <QPoint>

#include <functional>

class QAbstractItemView;
class QShortcut;

namespace qv::ui {

class TabLabel : public QLabel {
  Q_OBJECT

 public:
  enum class Kind { Tab, Button };
  explicit TabLabel(Kind kind, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  // Sets the caption. An "&" marks the access key: the letter after it is underlined and Alt
  // with it presses the label; text() and the accessible name are the caption without the mark.
  // A key the window's menu bar already gives to a menu stays the menu's: the label then has
  // none (two owners of one key would leave both dead).
  void SetCaption(const QString& caption);
  // The caption as given, with its access-key mark.
  QString Caption() const { return caption_; }
  // True when Alt and the caption's marked letter press the label.
  bool HasAccessKey() const;
  // Presses the label as a click or its keys do.
  void Activate();

 signals:
  // A left press, Space, Return or the access key.
  void activated();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Whether the access key is free of the window's menu bar, and so in use.
  bool AccessKeyFree() const;
  void UpdateAccessKey();
  Kind kind_;
  QString caption_;
  QShortcut* accessKey_ = nullptr;
};

// A row of TabLabels that acts as one tab bar: one Tab stop (the tab chosen, or the last one the
// arrows reached while the keyboard is in the row), Left and Right move along the tabs shown,
// round the ends, Home and End to the first and last, and Space, Return or a click chooses. The
// keyboard stays on the tab chosen, whatever the choice hid or moved: a control hidden while it
// held the focus would otherwise pass it on to the next one in the window, out of the row.
class TabRow : public QObject {
  Q_OBJECT

 public:
  TabRow(QList<TabLabel*> tabs, QObject* parent);
  // The tab chosen, the row's Tab stop whenever the keyboard is elsewhere.
  void SetCurrent(int index);
  int Current() const { return current_; }
  // Gives the keyboard to `control`, the main control of the page just chosen, when the choice
  // came from elsewhere than the row (the tab's access key): the user goes on in the page, not
  // wherever the page hidden passed the keyboard. Chosen on the row, the keyboard stays on its tab.
  void GiveKeyboardToPage(QWidget* control) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes `index` the only tab Tab reaches (the first tab shown when it is hidden).
  void SetStop(int index);
  bool HasKeyboard() const;
  // Chooses the tab as its click or keys do, and gives it the keyboard before and after.
  void Choose(int index, Qt::FocusReason reason);
  QList<TabLabel*> tabs_;
  int current_ = 0;
};

// True for a key press that asks for a context menu: the Menu key, or Shift+F10.
bool IsMenuKey(const QKeyEvent& event);

// Where a menu opened from the keyboard on `view` belongs, in global coordinates: just below the
// left part of the current item's cell, or the top left of the view's area when no current item
// is in sight.
QPoint MenuPointOfCurrentItem(const QAbstractItemView& view);

// The Menu key and Shift+F10 on `view` call `open` with MenuPointOfCurrentItem; the key goes no
// further. `open` is what a right click on the current item does, with the menu at the point;
// the first menu it opens starts with its first enabled entry current.
void OpenMenuByKeyboard(QAbstractItemView* view, std::function<void(const QPoint& global)> open);

// Gives the focus to the first list, tree or grid of `page` in its Tab order (the first control
// Tab reaches there when it has none); false when nothing in the page takes the focus. A page
// that comes into view in place of the one the keyboard was in takes the focus with this, so
// the user goes on inside it.
bool FocusFirstView(QWidget* page);

// Installs, once, what makes a screen reader see TabLabels as page tabs and buttons that can be
// pressed. Every TabLabel calls it; nothing else needs to.
void InstallTabLabelAccessibility();

}  // namespace qv::ui
