// Keys that place a presentation wizard's fields without a mouse.
//
// The table and graph wizards place fields by dragging them between lists; these keys do the
// same from the keyboard, in every field list of the wizard's first page:
//   Ctrl+Right, Ctrl+Left   the current field to the next or the previous list, in the order the
//                           lists are given (the available fields first);
//   Ctrl+Up, Ctrl+Down      the current field one place up or down in its list (the order of a
//                           placed list is the order of the headings);
//   Return, Delete          a placed field back to the available fields, as a double click;
//   the Menu key, Shift+F10 a menu at the current field (a right click opens it too) with every
//                           move the field can make from there: to each other list by name, up,
//                           down. No list "takes no fields" silently: Ctrl+Right or Ctrl+Left
//                           with no list that way says so on the wizard's status bar.
// Return never reaches the window's default button from a field list: pressing it to act on a
// field must not leave the step. A moved field stays the current item, in the list it went to,
// and that list takes the focus, so the next key acts on the same field.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>

class QMenu;

namespace qv::ui {
class KeyedListView;
}

namespace qv::layouts {

class FieldListKeys : public QObject {
  Q_OBJECT

 public:
  // Moves the current item of `source` to the end of `target` by the wizard's own rule (which
  // may refuse).
  using Move = std::function<void(ui::KeyedListView* source, ui::KeyedListView* target)>;

  // `lists`: the lists fields move between, the available fields first. `others`: lists of the
  // page that take no part in moving but must not hand Return to the window either. The object
  // is a child of `owner`.
  FieldListKeys(QObject* owner, const QList<ui::KeyedListView*>& lists, Move move,
                const QList<ui::KeyedListView*>& others = {});

  // Moves the current field of `list` one place up (-1) or down (+1); false at an end.
  static bool Reorder(ui::KeyedListView* list, int step);

  // The menu of `list`'s current field: one entry per other list ("Move to ..."), then up and
  // down, each with its key; entries that cannot act are disabled. Empty for a list fields do
  // not move between. The caller owns the menu.
  QMenu* MenuFor(ui::KeyedListView* list);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Action { None, Next, Previous, Up, Down, Back, Swallow };
  Action ActionFor(const ui::KeyedListView* list, int key, Qt::KeyboardModifiers modifiers) const;
  void MoveTo(ui::KeyedListView* source, ui::KeyedListView* target);
  void OpenMenu(ui::KeyedListView* list, const QPoint& global);
  // No list lies that way from `list`: the wizard's status bar says so.
  void SayNoList(const ui::KeyedListView* list, bool next);

  QList<ui::KeyedListView*> lists_;
  QList<ui::KeyedListView*> others_;
  Move move_;
};

}  // namespace qv::layouts
