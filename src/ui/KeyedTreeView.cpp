/*
 * Shows a KeyedTreeModel and turns Qt's index-based events into signals that carry node keys. A
 * move of the current cell arrives in currentChanged, which reports the node left, updates the
 * model's current key and then reports the node entered. SetSelectedNode makes the same reports
 * itself when held_ has the node set aside, because the view's current cell does not move then.
 * The focus, show and hide handlers pass their events to held_, so both paths depend on its state.
 * Input signals are raised before Qt handles the event.
 */
#include "ui/KeyedTreeView.h"

#include <QFocusEvent>
#include <QHideEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QShowEvent>

#include "ui/FocusFrames.h"
#include "ui/InputCodes.h"

namespace qv::ui {

KeyedTreeView::KeyedTreeView(QWidget* parent) : QTreeView(parent), model_(new KeyedTreeModel(this)) {
  // The model is a child of the view, so it lives exactly as long as the view needs it.
  setModel(model_);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Without tracking, mouseMoved would be raised only while a button is down.
  setMouseTracking(true);
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { emit nodeClicked(model_->KeyOf(index)); });
}

KeyedTreeView::~KeyedTreeView() = default;

QString KeyedTreeView::SelectedNode() const { return model_->KeyOf(held_.Current()); }

void KeyedTreeView::SetSelectedNode(const QString& key) {
  const QModelIndex i = model_->IndexOf(key);
  if (!i.isValid()) return;
  if (!held_.Aside()) {
    // The signals are not raised here: this call leads to currentChanged, which raises them. An
    // unknown key has already returned, so it leaves the selection alone.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    return;
  }
  // As a move of the current cell would: selected, and the signals of a move.
  selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
  if (i == held_.Current()) return;
  // Read before SetKept replaces it; otherwise the node being left could no longer be reported.
  const QModelIndex previous = held_.Current();
  held_.SetKept(i);
  if (previous.isValid()) emit selectionLeaving(model_->KeyOf(previous));
  model_->SetCurrentKey(key);
  emit selectionEntered(key);
}


bool KeyedTreeView::IsExpanded(const QString& key) const { return isExpanded(model_->IndexOf(key)); }

void KeyedTreeView::SetExpanded(const QString& key, bool expanded) {
  const QModelIndex i = model_->IndexOf(key);
  if (!i.isValid()) return;
  // The view asks for pending children as it expands.
  setExpanded(i, expanded);
}

void KeyedTreeView::EnsureVisible(const QString& key) {
  QModelIndex i = model_->IndexOf(key);
  if (!i.isValid()) return;
  // Climbs from the node's parent to the top level, so every ancestor is open before the scroll.
  // The index stays usable if expanding adds nodes, because additions go at the end of a sibling
  // list.
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) expand(p);
  scrollTo(i);
}

void KeyedTreeView::SetHideSelection(bool hide) {
  hideSelection_ = hide;
  UpdateHideSelection();
}

void KeyedTreeView::UpdateHideSelection() {
  QPalette p = palette();
  // The normal colours come from a fresh palette, not from the widget's own, which may still hold
  // the hiding colours of an earlier call. While hidden, the selected row takes the plain
  // background and text colours, so it looks like any other row.
  const QPalette base;
  const bool hidden = hideSelection_ && !hasFocus();
  p.setColor(
      QPalette::Inactive, QPalette::Highlight,
      hidden ? base.color(QPalette::Inactive, QPalette::Base) : base.color(QPalette::Inactive, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText,
             hidden ? base.color(QPalette::Inactive, QPalette::Text)
                    : base.color(QPalette::Inactive, QPalette::HighlightedText));
  setPalette(p);
}

void KeyedTreeView::SetDragSource(bool on) {
  // Both sides are needed: the model marks items as draggable and names this view as the source,
  // and the view starts the drag. DragOnly means the tree takes no drops.
  model_->SetDragEnabled(on, this);
  setDragEnabled(on);
  setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

void KeyedTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // In this state the current cell moves without the user's node changing, so no signals are
  // raised and the model's current key stays.
  if (held_.Quiet()) {
    QTreeView::currentChanged(current, previous);
    return;
  }
  if (held_.Aside()) {
    // Made current from outside while the tree does not have the keyboard: the node kept aside
    // is the one left.
    const QModelIndex left = held_.Current();
    held_.SetKept(current);
    if (left.isValid()) emit selectionLeaving(model_->KeyOf(left));
    model_->SetCurrentKey(model_->KeyOf(current));
    QTreeView::currentChanged(current, previous);
    if (current.isValid()) emit selectionEntered(model_->KeyOf(current));
    return;
  }
  // Raised while the model still has the old current key, so a handler sees the tree as it was.
  // When no cell becomes current, KeyOf gives an empty key and selectionEntered is not raised.
  if (previous.isValid()) emit selectionLeaving(model_->KeyOf(previous));
  model_->SetCurrentKey(model_->KeyOf(current));
  QTreeView::currentChanged(current, previous);
  if (current.isValid()) emit selectionEntered(model_->KeyOf(current));
}

void KeyedTreeView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  // The keyboard shows round the tree, also before any node is current (the tree a database
  // opens in), where no item could show it.
  DrawViewFocusRing(*this);
}

void KeyedTreeView::scrollContentsBy(int dx, int dy) {
  QTreeView::scrollContentsBy(dx, dy);
  // Scrolling shifts pixels already painted, which would carry the focus ring along with the rows,
  // so the whole viewport is painted again.
  if (hasFocus()) viewport()->update();
}

void KeyedTreeView::startDrag(Qt::DropActions actions) {
  emit dragStarted();
  // Qt runs the drag inside this call and returns once it has ended, so dragCompleted really
  // follows the drop or the cancel.
  QTreeView::startDrag(actions);
  emit dragCompleted();
}

void KeyedTreeView::keyPressEvent(QKeyEvent* event) {
  // Handlers get the code by reference and may set it to 0 to swallow the key. That needs a direct
  // connection, since the value is read right after the signal.
  int code = KeyCodeOf(*event);
  emit keyDown(code, ShiftOf(event->modifiers()));
  if (code == 0) {
    event->accept();
    return;
  }
  const QModelIndex before = currentIndex();
  QTreeView::keyPressEvent(event);
  // A node reached from the keyboard is clicked, as one reached with the mouse, so keyboard
  // users browse the tree as mouse users do.
  const QModelIndex after = currentIndex();
  if (after.isValid() && after != before) emit nodeClicked(model_->KeyOf(after));
}

void KeyedTreeView::keyReleaseEvent(QKeyEvent* event) {
  int code = KeyCodeOf(*event);
  emit keyUp(code, ShiftOf(event->modifiers()));
  QTreeView::keyReleaseEvent(event);
}

void KeyedTreeView::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  // Raised before the base class moves the selection, so a handler still finds the node selected
  // before the press.
  emit mouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers()), ToTwips(p.x()), ToTwips(p.y()));
  QTreeView::mousePressEvent(event);
}

void KeyedTreeView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  emit mouseMoved(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()), ToTwips(p.x()), ToTwips(p.y()));
  QTreeView::mouseMoveEvent(event);
}


void KeyedTreeView::focusInEvent(QFocusEvent* event) {
  // The answer taken before the base handler runs is needed after it, so these three calls must
  // keep their order. gotFocus comes last, when the node and the palette are settled.
  const bool shown = held_.BeforeFocusIn();
  QTreeView::focusInEvent(event);
  held_.AfterFocusIn(shown);
  viewport()->update();
  if (hideSelection_) UpdateHideSelection();
  emit gotFocus();
}

void KeyedTreeView::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  held_.FocusOut(event);
  viewport()->update();
  // The hidden colours depend on hasFocus(), so they are worked out again on each gain or loss of
  // focus.
  if (hideSelection_) UpdateHideSelection();
}

void KeyedTreeView::hideEvent(QHideEvent* event) {
  QTreeView::hideEvent(event);
  held_.Hidden(event);
}

void KeyedTreeView::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  held_.Shown();
}

}  // namespace qv::ui
