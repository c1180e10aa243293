// The current item of a keyed list or tree while the user is not in it. A screen reader takes a
// view's current cell for the focused one, and would announce a list the user is not in: while
// the view does not have the keyboard (hidden, on a page not shown, or another control has it)
// its current item is kept aside here and the view holds no current cell. The item comes back as
// the view, shown, takes the keyboard. The view calls the event steps below from its own events.
#pragma once

#include <QModelIndex>
#include <QPersistentModelIndex>

class QAbstractItemView;
class QFocusEvent;
class QHideEvent;

namespace qv::ui {

class HeldCurrent {
 public:
  explicit HeldCurrent(QAbstractItemView* view) : view_(view) {}

  // True while the item is kept aside (the view has no current cell of its own).
  bool Aside() const { return aside_; }
  // True while SetCurrentQuietly moves the view's cell: the view's currentChanged is not a move.
  bool Quiet() const { return quiet_; }
  // The item kept aside; the view's current item otherwise.
  QModelIndex Current() const;
  // Replaces the item kept aside (only while Aside()).
  void SetKept(const QModelIndex& index) { kept_ = index; }

  // Sets the view's current cell without a scroll or a change of the highlighted items.
  void SetCurrentQuietly(const QModelIndex& index);
  // Keeps the current item aside, or gives it back, as the user leaves the view or comes to it.
  void KeepAside();
  void GiveBack();

  // Around the view's own focus-in: a view not shown is given the keyboard by a call (a step made
  // or refreshed out of sight), and the user is not in it until it shows. Its item is current only
  // while the view takes the focus, which would otherwise make the first item current.
  // BeforeFocusIn answers whether the view is shown, for AfterFocusIn.
  bool BeforeFocusIn();
  void AfterFocusIn(bool shown);
  // A menu opened from the view leaves the user in it.
  void FocusOut(const QFocusEvent* event);
  // The keyboard stays with a hidden view where the window is not the active one or nothing else
  // takes it: no focus-out tells the view it was left.
  void Hidden(const QHideEvent* event);
  void Shown();

 private:
  QAbstractItemView* view_;
  bool aside_ = true;
  QPersistentModelIndex kept_;
  bool quiet_ = false;
};

}  // namespace qv::ui
