/*
 * Shows a KeyedListModel as a flat report list and turns Qt's events into signals that count
 * positions from 1 and measure in twips. Column widths travel both ways: a dragged header edge is
 * written to the model, and the model's widths are applied back to the header. Highlight and
 * current item are separate: the selection model holds the highlight, while held_ answers for the
 * current item with or without the keyboard. The focus, hide and show handlers must therefore keep
 * passing their events to held_. A drop changes no items here; it only reports its source.
 */
#include "ui/KeyedListView.h"

#include <QAbstractItemDelegate>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHideEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "core/Twips.h"
#include "ui/FocusFrames.h"
#include "ui/InputCodes.h"

namespace qv::ui {

// The delegate of an item, told to draw it as an item not highlighted.
class KeyedListView::PlainItems final : public QAbstractItemDelegate {
 public:
  explicit PlainItems(QObject* parent) : QAbstractItemDelegate(parent) {}
  // Must be called before the other methods, which use inner_ unchecked. The delegate is borrowed,
  // not owned.
  void SetInner(QAbstractItemDelegate* inner) { inner_ = inner; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_Selected;
    inner_->paint(painter, plain, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return inner_->sizeHint(option, index);
  }
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    return inner_->helpEvent(event, view, option, index);
  }

 private:
  QAbstractItemDelegate* inner_ = nullptr;
};

KeyedListView::KeyedListView(QWidget* parent)
    : QTreeView(parent), model_(new KeyedListModel(this)), plainItems_(new PlainItems(this)) {
  // Set before the model's signals are connected below: Qt runs slots in connection order, so the
  // header has its new sections by the time ApplyColumnWidths sizes them.
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Qt then measures one row and uses its height for the whole list, so a larger cell font further
  // down does not make its row taller.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);  // the model keeps the order; the header shows pictures, not arrows
  // Without tracking, Qt sends moves only while a button is held, and mouseMoved would stay silent
  // for a plain hover.
  setMouseTracking(true);
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(false);
  // A stretched last section would change size with the window, and the sectionResized handler
  // below would store that size as the column's width.
  header()->setStretchLastSection(false);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
    // The sort runs before columnClicked goes out, so a handler finds the list already reordered
    // and the header tags switched. Section 0 is column 1 for both.
    if (headerSort_) model_->SortByHeaderClick(section + 1, descendingTag_);
    emit columnClicked(section + 1);
  });
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { emit listItemClicked(index.row() + 1); });
  // A column the user resizes keeps its width: the model learns it, so a later re-apply of the
  // model's widths (a new heading, a refill) does not undo the user's drag. A hidden column's
  // zero width is not a width.
  connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
    if (newSize <= 0 || header()->isSectionHidden(section) || section >= model_->ColumnCount()) return;
    // Compared in pixels because several twips can fall on one pixel: a resize made by
    // ApplyColumnWidths matches here and ends, instead of writing a rounded width over the model's
    // exact one.
    if (qv::TwipsToPx(model_->ColumnWidth(section + 1)) != newSize)
      model_->SetColumnWidth(section + 1, qv::PxToTwips(newSize));
  });
  connect(model_, &QAbstractItemModel::columnsInserted, this, &KeyedListView::ApplyColumnWidths);
  connect(model_, &QAbstractItemModel::headerDataChanged, this, &KeyedListView::ApplyColumnWidths);
  connect(model_, &QAbstractItemModel::modelReset, this, &KeyedListView::ApplyColumnWidths);
}

KeyedListView::~KeyedListView() = default;

void KeyedListView::ApplyColumnWidths() {
  for (int c = 1; c <= model_->ColumnCount(); ++c) {
    const int px = qv::TwipsToPx(model_->ColumnWidth(c));
    // A hidden section reports size 0, so it is resized as well; Qt keeps that size for when the
    // section is shown and leaves it hidden.
    if (header()->sectionSize(c - 1) != px) header()->resizeSection(c - 1, px);
  }
}

void KeyedListView::SetMultiSelect(bool on) {
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void KeyedListView::SetHideColumnHeaders(bool hide) { setHeaderHidden(hide); }

void KeyedListView::SetHideSelection(bool hide) {
  hideSelection_ = hide;
  UpdateHideSelection();
}

// Depends on hasFocus(), so it runs again at each focus change. Only two Inactive colours of the
// list's own palette are replaced; the else branch takes them back from the application's default
// palette, not from what the list had before.
void KeyedListView::UpdateHideSelection() {
  // Highlight drawn in the base colour while the list has no focus.
  QPalette p = palette();
  const QPalette base = QPalette();
  if (hideSelection_ && !hasFocus()) {
    p.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Inactive, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, base.color(QPalette::Inactive, QPalette::Text));
  } else {
    p.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Inactive, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               base.color(QPalette::Inactive, QPalette::HighlightedText));
  }
  setPalette(p);
}

QAbstractItemDelegate* KeyedListView::itemDelegateForIndex(const QModelIndex& index) const {
  QAbstractItemDelegate* own = QTreeView::itemDelegateForIndex(index);
  // The palette draws the row's highlight in the base colour; the item's text must not take
  // the highlighted text's colour either, or a coloured item loses its colour.
  if (!own || !hideSelection_ || hasFocus() || !selectionModel() || !selectionModel()->isSelected(index)) return own;
  // One wrapper serves all rows and is pointed at the row's delegate on each call, so the returned
  // delegate must be used before the next lookup.
  plainItems_->SetInner(own);
  return plainItems_;
}

void KeyedListView::SetHeaderSort(bool on, const QString& descendingTag) {
  headerSort_ = on;
  descendingTag_ = descendingTag;
}

int KeyedListView::SelectedItem() const {
  // The view's own currentIndex() would not do: it is empty while the item is kept aside.
  const QModelIndex current = held_.Current();
  return current.isValid() ? current.row() + 1 : 0;
}

QString KeyedListView::SelectedKey() const { return model_->Key(SelectedItem()); }

void KeyedListView::SetSelectedItem(int index1) {
  // With the item aside only the kept one changes; making it current in the view would show a
  // screen reader a current cell in a list the user is not in.
  if (held_.Aside()) {
    held_.SetKept(index1 >= 1 && index1 <= model_->Count() ? model_->index(index1 - 1, 0) : QModelIndex());
    return;
  }
  if (index1 < 1 || index1 > model_->Count()) {
    // NoUpdate moves the current item and leaves the highlight alone. In a list of 5, position 5
    // is row 4, while 0 and 6 leave no current item.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return;
  }
  selectionModel()->setCurrentIndex(model_->index(index1 - 1, 0), QItemSelectionModel::NoUpdate);
}

bool KeyedListView::IsHighlighted(int index1) const {
  return index1 >= 1 && index1 <= model_->Count() && selectionModel()->isRowSelected(index1 - 1, {});
}

void KeyedListView::SetHighlighted(int index1, bool on) {
  if (index1 < 1 || index1 > model_->Count()) return;
  // The selection model does not know the view's selection mode and would add a second row, so a
  // single-selection list is cleared first.
  if (on && !MultiSelect()) selectionModel()->clearSelection();
  selectionModel()->select(
      model_->index(index1 - 1, 0),
      (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void KeyedListView::HighlightCurrentIfNone() {
  const int current = SelectedItem();
  if (current > 0 && selectionModel()->selectedRows().isEmpty()) SetHighlighted(current, true);
}

QList<int> KeyedListView::Highlighted() const {
  QList<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row() + 1;
  // The selection model gives rows in no promised order; HighlightedKeys relies on this sort for
  // its list order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

QStringList KeyedListView::HighlightedKeys() const {
  QStringList keys;
  for (int r : Highlighted()) keys << model_->Key(r);
  return keys;
}

void KeyedListView::HighlightAll() {
  if (model_->Count() == 0) return;
  if (!MultiSelect()) return;
  selectionModel()->select(QItemSelection(model_->index(0, 0), model_->index(model_->Count() - 1, 0)),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void KeyedListView::ClearHighlight() { selectionModel()->clearSelection(); }

void KeyedListView::EnsureVisible(int index1) {
  if (index1 >= 1 && index1 <= model_->Count()) scrollTo(model_->index(index1 - 1, 0));
}

// Also false while the list itself is not shown, however many items it has.
bool KeyedListView::HasScrollBar() const { return verticalScrollBar()->isVisible(); }

void KeyedListView::SetDragSource(bool on) {
  model_->SetDragEnabled(on, this);
  setDragEnabled(on);
  // This and SetDropSources each work out the mode from their own switch and the other's present
  // state, so they can be called in either order: dragging on with sources named gives DragDrop.
  setDragDropMode(acceptDrops() ? (on ? QAbstractItemView::DragDrop : QAbstractItemView::DropOnly)
                                : (on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop));
}

void KeyedListView::SetDropSources(const QList<QObject*>& sources) {
  dropSources_.clear();
  // A QPointer turns null when its view is destroyed, and AcceptsDropFrom skips null entries. Each
  // call replaces the earlier sources; an empty list turns drops off.
  for (QObject* s : sources) dropSources_ << QPointer<QObject>(s);
  const bool drops = !dropSources_.isEmpty();
  setAcceptDrops(drops);
  viewport()->setAcceptDrops(drops);
  setDropIndicatorShown(false);
  setDragDropMode(dragEnabled() ? (drops ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly)
                                : (drops ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop));
}

bool KeyedListView::AcceptsDropFrom(const QObject* source) const {
  if (!source) return false;
  for (const QPointer<QObject>& s : dropSources_)
    if (s && s == source) return true;
  return false;
}

bool KeyedListView::AcceptsDrop(const QMimeData* data) const {
  QObject* source = ItemMimeData::SourceOf(data);
  // A list refuses its own drag even if it is named among its sources.
  return source && source != this && AcceptsDropFrom(source);
}

void KeyedListView::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrop(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void KeyedListView::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptsDrop(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void KeyedListView::dropEvent(QDropEvent* event) {
  if (!AcceptsDrop(event->mimeData())) {
    event->ignore();
    return;
  }
  // The items move by the receiving window's rules, never by the view itself.
  event->setDropAction(Qt::CopyAction);
  // accept() keeps the copy action set above, where acceptProposedAction() would restore the
  // proposed one. After a drag that ends as a move, Qt's source view removes the dragged rows
  // itself.
  event->accept();
  emit dropped(ItemMimeData::SourceOf(event->mimeData()));
}

void KeyedListView::keyPressEvent(QKeyEvent* event) {
  int code = KeyCodeOf(*event);
  const int shift = ShiftOf(event->modifiers());
  // The handler gets the code by reference and runs before the list acts. Only zero is tested
  // afterwards; the base class receives the original event, so another code put in does not change
  // the key.
  emit keyDown(code, shift);
  if (code == 0) {
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    // In a single-selection list this does nothing, yet the key is still used up.
    HighlightAll();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void KeyedListView::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  // Sent before the base class acts, so a handler still sees the highlight from before the press.
  emit mouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers()), ToTwips(p.x()), ToTwips(p.y()));
  QTreeView::mousePressEvent(event);
}

void KeyedListView::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  // The base class emits clicked from here, so a left click on an item gives listItemClicked,
  // mouseUp, then listClicked. On empty space only the last two come.
  QTreeView::mouseReleaseEvent(event);
  emit mouseUp(ButtonOf(event->button()), ShiftOf(event->modifiers()), ToTwips(p.x()), ToTwips(p.y()));
  if (event->button() == Qt::LeftButton) emit listClicked();
}

void KeyedListView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  // A move event has no single button, so the set of held buttons is reported.
  emit mouseMoved(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()), ToTwips(p.x()), ToTwips(p.y()));
  QTreeView::mouseMoveEvent(event);
}

void KeyedListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit listDoubleClicked();
}


void KeyedListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Made current by the view itself while the list does not have the keyboard (a click in a
  // window not active): that item is the one the list holds.
  if (held_.Aside() && !held_.Quiet()) held_.SetKept(current);
  QTreeView::currentChanged(current, previous);
}


void KeyedListView::focusInEvent(QFocusEvent* event) {
  // The result must be carried across the base call to AfterFocusIn. gotFocus comes last, so its
  // handler reads SelectedItem after the handover.
  const bool shown = held_.BeforeFocusIn();
  QTreeView::focusInEvent(event);
  held_.AfterFocusIn(shown);
  viewport()->update();
  if (hideSelection_) UpdateHideSelection();
  emit gotFocus();
}

void KeyedListView::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  held_.FocusOut(event);
  if (hideSelection_) UpdateHideSelection();
  // Repaints everything, since both the focus ring and the choice of delegate for highlighted rows
  // depend on the focus.
  viewport()->update();
}

void KeyedListView::hideEvent(QHideEvent* event) {
  QTreeView::hideEvent(event);
  held_.Hidden(event);
}

void KeyedListView::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  held_.Shown();
}

void KeyedListView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  // The keyboard shows round the list, whether an item is current or not (an empty list): the
  // current item's own mark is faint, and lost on a selected row.
  DrawViewFocusRing(*this);
}

void KeyedListView::scrollContentsBy(int dx, int dy) {
  QTreeView::scrollContentsBy(dx, dy);
  // Scrolling shifts pixels already drawn, the ring among them; a full repaint puts it back at the
  // edge.
  if (hasFocus()) viewport()->update();
}

}  // namespace qv::ui
