// Keys that place a presentation wizard's fields (see FieldListKeys.h).
#include "presentations/layouts/FieldListKeys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QString>

#include <algorithm>
#include <utility>

#include "core/Language.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListModel.h"
#include "ui/KeyedListView.h"
#include "ui/PanelStatusBar.h"
#include "ui/WizardFrame.h"

namespace qv::layouts {

// The order of `lists` drives everything here: index 0 is where Back sends a field, and the
// neighbours of an index are the targets of Next and Previous. Both groups get the event filter,
// but only the lists fields move between get the hint and the menu.
FieldListKeys::FieldListKeys(QObject* owner, const QList<ui::KeyedListView*>& lists, Move move,
                             const QList<ui::KeyedListView*>& others)
    : QObject(owner), lists_(lists), others_(others), move_(std::move(move)) {
  const QString hint = GetStringOr(QStringLiteral("FIELD LIST KEYS"),
                                   QStringLiteral("Ctrl+Right, Ctrl+Left: move the field to the next or previous "
                                                  "list. Ctrl+Up, Ctrl+Down: change its place. Return: send it back. "
                                                  "Menu key: every move of the field."));
  for (ui::KeyedListView* list : lists_) {
    list->installEventFilter(this);
    list->setAccessibleDescription(hint);
    list->setToolTip(hint);
    // The same menu from a right click and from the keyboard's menu keys, at the current field.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal's point is relative to the viewport, while OpenMenu needs a screen position for
    // popup(), so it is mapped here. The keyboard path below hands its point on unmapped.
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& at) { OpenMenu(list, list->viewport()->mapToGlobal(at)); });
    ui::OpenMenuByKeyboard(list, [this, list](const QPoint& at) { OpenMenu(list, at); });
  }
  // ActionFor does not find these lists in lists_, so it swallows their Return and Enter and lets
  // other keys through.
  for (ui::KeyedListView* list : others_) list->installEventFilter(this);
}

// Positions count from 1, and 0 means no current item. The range test runs before anything is
// changed: in a list of three, position 1 with step -1 gives 0 and position 3 with step 1 gives 4,
// and both are refused with the list untouched.
bool FieldListKeys::Reorder(ui::KeyedListView* list, int step) {
  ui::KeyedListModel& items = list->Items();
  const int from = list->SelectedItem();
  const int to = from + step;
  if (from < 1 || to < 1 || to > items.Count()) return false;
  // Key and text are copied first, because Remove takes the item out and Add needs both to build
  // it again.
  const QString key = items.Key(from);
  const QString text = items.Text(from);
  items.Remove(from);
  // `to` needs no correction for the removed item. Moving A down in A, B, C removes it, leaving B,
  // C, and adding it at 2 gives B, A, C.
  if (!items.Add(key, text, 0, 0, to).ok()) {
    // Put back where it was; a list that refuses both leaves the field out of nothing.
    (void)items.Add(key, text, 0, 0, from);
    list->SetSelectedItem(from);
    return false;
  }
  list->SetSelectedItem(to);
  list->SetHighlighted(to, true);
  list->EnsureVisible(to);
  return true;
}

namespace {

QString KeyText(QKeyCombination key) { return QKeySequence(key).toString(QKeySequence::NativeText); }

}  // namespace

// The entries call the same MoveTo and Reorder as the keys. They act on the item that is current
// when an entry is triggered, not on one remembered when the menu was built.
QMenu* FieldListKeys::MenuFor(ui::KeyedListView* list) {
  const int place = static_cast<int>(lists_.indexOf(list));
  if (place < 0) return nullptr;
  auto* menu = new QMenu(list);
  menu->setObjectName(QStringLiteral("FieldListMenu"));
  // With no current item the entries are still listed, but all of them are disabled.
  const bool current = !list->SelectedKey().isEmpty();
  const QString moveTo = GetStringOr(QStringLiteral("FIELD MOVE TO"), QStringLiteral("Move to \"%1\""));
  for (qsizetype i = 0; i < lists_.size(); ++i) {
    if (i == place) continue;
    ui::KeyedListView* target = lists_[i];
    // The key that makes the same move, shown beside the entry.
    QString key;
    // The neighbours are tested before the first list. From place 2 of four lists, list 3 shows
    // Ctrl+Right, list 1 Ctrl+Left and list 0 Return; from place 1, list 0 shows Ctrl+Left,
    // although Return does the same.
    if (i == place + 1)
      key = KeyText(Qt::CTRL | Qt::Key_Right);
    else if (i == place - 1)
      key = KeyText(Qt::CTRL | Qt::Key_Left);
    else if (i == 0)
      key = KeyText(Qt::Key_Return);
    QString text = moveTo.arg(target->accessibleName());
    // Qt draws the text after a tab in the menu's shortcut column. It registers no shortcut, so
    // the key itself still works through eventFilter alone.
    if (!key.isEmpty()) text += QLatin1Char('\t') + key;
    QAction* entry = menu->addAction(text);
    entry->setEnabled(current);
    connect(entry, &QAction::triggered, this, [this, list, target] { MoveTo(list, target); });
  }
  menu->addSeparator();
  const int at = list->SelectedItem();
  QAction* up = menu->addAction(GetStringOr(QStringLiteral("FIELD MOVE UP"), QStringLiteral("Move up")) +
                                QLatin1Char('\t') + KeyText(Qt::CTRL | Qt::Key_Up));
  up->setEnabled(current && at > 1);
  connect(up, &QAction::triggered, this, [list] { Reorder(list, -1); });
  QAction* down = menu->addAction(GetStringOr(QStringLiteral("FIELD MOVE DOWN"), QStringLiteral("Move down")) +
                                  QLatin1Char('\t') + KeyText(Qt::CTRL | Qt::Key_Down));
  down->setEnabled(current && at < list->Items().Count());
  connect(down, &QAction::triggered, this, [list] { Reorder(list, 1); });
  return menu;
}

void FieldListKeys::OpenMenu(ui::KeyedListView* list, const QPoint& global) {
  QMenu* menu = MenuFor(list);
  if (!menu) return;
  // popup() returns while the menu is still open, so the menu must outlive this call and delete
  // itself once closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(global);
}

// The beep comes first, so the key is answered even when the list's window is not a WizardFrame
// and has no status text to set.
void FieldListKeys::SayNoList(const ui::KeyedListView* list, bool next) {
  QApplication::beep();
  auto* wizard = qobject_cast<ui::WizardFrame*>(list->window());
  if (!wizard) return;
  // The list beside the last one (the details) is the one a user aims at: it is named.
  const QString text =
      next && !others_.isEmpty()
          ? GetStringOr(QStringLiteral("FIELD LIST TAKES NONE"),
                        QStringLiteral("\"%1\" takes no fields: the Menu key lists where this field can go."))
                .arg(others_.first()->accessibleName())
          : GetStringOr(QStringLiteral("FIELD LIST END"),
                        QStringLiteral("No list that way takes fields: the Menu key lists where this field can go."));
  wizard->SetStatusText(text);
}

// This only maps a key to an action and changes nothing, so eventFilter can ask it for both the
// ShortcutOverride and the KeyPress of one key and get the same answer.
FieldListKeys::Action FieldListKeys::ActionFor(const ui::KeyedListView* list, int key,
                                               Qt::KeyboardModifiers modifiers) const {
  const int place = static_cast<int>(lists_.indexOf(const_cast<ui::KeyedListView*>(list)));
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (place < 0) return enter ? Action::Swallow : Action::None;
  // Keys of the numeric pad carry an extra modifier bit. Without dropping it, Ctrl with a keypad
  // arrow would fail the exact comparison below.
  const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_Right:
        return Action::Next;
      case Qt::Key_Left:
        return Action::Previous;
      case Qt::Key_Up:
        return Action::Up;
      case Qt::Key_Down:
        return Action::Down;
      default:
        break;
    }
  }
  // Return counts with any modifiers, Ctrl included, since the switch lets it fall through. In the
  // first list there is nowhere to send a field back to, but the key is still kept from the
  // window.
  if (enter) return place > 0 ? Action::Back : Action::Swallow;
  // Delete counts only without modifiers, and in the first list it is left to the list itself.
  if (key == Qt::Key_Delete && mods == Qt::NoModifier && place > 0) return Action::Back;
  return Action::None;
}

// move_ returns nothing, so its success is read from the lists: the key must now be in the target
// and gone from the source. Otherwise selection and focus stay as they are.
void FieldListKeys::MoveTo(ui::KeyedListView* source, ui::KeyedListView* target) {
  const QString key = source->SelectedKey();
  if (key.isEmpty() || !move_) return;
  // Taken before the move, which changes the source's items.
  const int left = source->SelectedItem();
  move_(source, target);
  const int moved = target->Items().IndexOf(key.trimmed());
  if (moved <= 0 || source->Items().IndexOf(key) > 0) return;  // refused: nothing moved
  // The list left behind keeps a current item near the old place, for the next field, but no
  // highlight: the one highlighted field on the page is the one that moved.
  source->ClearHighlight();
  // After item 3 of 3 leaves, min(3, 2) selects the new last item; after item 1 leaves, position 1
  // holds the field that followed it. An emptied list has no position to select.
  if (source->Items().Count() > 0) source->SetSelectedItem(std::min(left, source->Items().Count()));
  // Focus goes first because FocusIn passes through eventFilter, which may select an item of its
  // own; the moved field is selected after that.
  target->setFocus(Qt::OtherFocusReason);
  target->SetSelectedItem(moved);
  target->SetHighlighted(moved, true);
  target->EnsureVisible(moved);
}

// Focus events are only observed and passed on, while a key with an action is consumed. Qt sends
// such a key twice, as ShortcutOverride and then as KeyPress, and only the second carries out the
// action.
bool FieldListKeys::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A list reached by the keyboard shows its current field highlighted, not only outlined.
  if (type == QEvent::FocusIn) {
    auto* list = qobject_cast<ui::KeyedListView*>(watched);
    if (list && lists_.contains(list) && list->Items().Count() > 0 && list->Highlighted().isEmpty()) {
      if (list->SelectedItem() == 0) list->SetSelectedItem(1);
      list->SetHighlighted(list->SelectedItem(), true);
    }
    return QObject::eventFilter(watched, event);
  }
  // Only the list with the focus shows a highlighted field: the field the keys act on. (The
  // current item, which moves act on, stays.)
  if (type == QEvent::FocusOut) {
    auto* list = qobject_cast<ui::KeyedListView*>(watched);
    auto* focusOut = static_cast<QFocusEvent*>(event);
    // An opened menu or a switch to another window takes the focus only for a while, so the
    // highlight stays to show which field is meant.
    if (list && lists_.contains(list) && focusOut->reason() != Qt::PopupFocusReason &&
        focusOut->reason() != Qt::ActiveWindowFocusReason)
      list->ClearHighlight();
    return QObject::eventFilter(watched, event);
  }
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
  auto* list = qobject_cast<ui::KeyedListView*>(watched);
  auto* key = static_cast<QKeyEvent*>(event);
  const Action action = list ? ActionFor(list, key->key(), key->modifiers()) : Action::None;
  if (action == Action::None) return QObject::eventFilter(watched, event);
  // These keys are the list's own: no shortcut of the window takes them first.
  if (type == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt deliver the key as an ordinary KeyPress. Acting here as well
    // would move the field twice.
    event->accept();
    return true;
  }
  // This is -1 only for the other lists, whose one action is Swallow, so no case below uses it as
  // an index.
  const int place = static_cast<int>(lists_.indexOf(list));
  switch (action) {
    case Action::Next:
      if (place + 1 < lists_.size())
        MoveTo(list, lists_[place + 1]);
      else
        SayNoList(list, true);
      break;
    case Action::Previous:
      if (place > 0)
        MoveTo(list, lists_[place - 1]);
      else
        SayNoList(list, false);
      break;
    case Action::Up:
      Reorder(list, -1);
      break;
    case Action::Down:
      Reorder(list, 1);
      break;
    case Action::Back:
      MoveTo(list, lists_.first());
      break;
    case Action::None:
    case Action::Swallow:
      break;
  }
  // The key is consumed even when the move was refused or the field was already at an end, so it
  // never goes on to the window.
  event->accept();
  return true;
}

}  // namespace qv::layouts
