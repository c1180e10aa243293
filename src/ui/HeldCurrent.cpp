/*
 * Takes a view's current index away when it loses the focus or is hidden, holding it in a
 * persistent index until the focus returns.
 */
#include "ui/HeldCurrent.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHideEvent>
#include <QItemSelectionModel>

namespace qv::ui {

QModelIndex HeldCurrent::Current() const { return aside_ ? QModelIndex(kept_) : view_->currentIndex(); }

// NoUpdate leaves the selection alone; auto-scroll is off so the view does not jump.
void HeldCurrent::SetCurrentQuietly(const QModelIndex& index) {
  const bool scrolls = view_->hasAutoScroll();
  view_->setAutoScroll(false);
  quiet_ = true;
  view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  quiet_ = false;
  view_->setAutoScroll(scrolls);
}

void HeldCurrent::KeepAside() {
  if (aside_) return;
  kept_ = view_->currentIndex();
  aside_ = true;
  SetCurrentQuietly(QModelIndex());
}

void HeldCurrent::GiveBack() {
  if (!aside_) return;
  aside_ = false;
  SetCurrentQuietly(kept_);
  kept_ = QPersistentModelIndex();
}

// A hidden view gets the index for the focus event alone: aside_ stays set, so AfterFocusIn
// removes it again.
bool HeldCurrent::BeforeFocusIn() {
  const bool shown = view_->isVisible();
  if (shown)
    GiveBack();
  else
    SetCurrentQuietly(kept_);
  return shown;
}

void HeldCurrent::AfterFocusIn(bool shown) {
  if (!shown && aside_) SetCurrentQuietly(QModelIndex());
}

void HeldCurrent::FocusOut(const QFocusEvent* event) {
  if (event->reason() != Qt::PopupFocusReason) KeepAside();
}

void HeldCurrent::Hidden(const QHideEvent* event) {
  // A spontaneous hide comes from the window system, as when minimizing, and leaves the index.
  if (!event->spontaneous()) KeepAside();
}

void HeldCurrent::Shown() {
  if (view_->hasFocus()) GiveBack();
}

}  // namespace qv::ui
