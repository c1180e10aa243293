// The table and cell a screen reader is told of; see TableAccessibility.h.
#include "platform/responder/TableAccessibility.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QWidget>
#include <QWindow>

namespace qv::responder {

// Presents the cells of a scrolling view to a screen reader as a table. The table turns a child
// index into a row and column, with headings at -1, and gets the cell from its subclass through
// Place; cellAt takes the same path but refuses headings. AccessibleCells keeps one registered
// interface per place until Forget. Cells hold the view weakly, so window and table answer null
// once it is gone.
bool HasKeyboard(const QWidget* view) { return view && view->isVisible() && view->hasFocus(); }

QAccessibleInterface* AccessibleCells::At(int row, int col, const std::function<QAccessibleInterface*()>& make) {
  // The quint32 cast stops a heading column of -1 from sign-extending over the row bits, which
  // would give every row's heading the same key.
  const qint64 key = (qint64(row) << 32) | quint32(col);
  // An id the toolkit no longer knows yields null, so the place is made again and its id replaced.
  if (const auto it = ids_.constFind(key); it != ids_.cend())
    if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it)) return known;
  QAccessibleInterface* made = make();
  ids_.insert(key, QAccessible::registerAccessibleInterface(made));
  return made;
}

void AccessibleCells::Forget() {
  // This also destroys the interfaces, so pointers handed out by At must not be used afterwards.
  for (const QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
  ids_.clear();
}

TableCellAccessible::TableCellAccessible(QAbstractScrollArea* view, int row, int col)
    : view_(view), row_(row), col_(col) {}

QWindow* TableCellAccessible::window() const { return view_ ? view_->window()->windowHandle() : nullptr; }

QRect TableCellAccessible::rect() const {
  if (!isValid()) return {};
  const QRect r = Shown();
  return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State TableCellAccessible::state() const {
  QAccessible::State s;
  if (!isValid()) return s;
  s.selectable = true;
  s.focusable = true;
  s.selected = isSelected();
  s.focused = IsCurrent() && HasKeyboard(view_);
  s.offscreen = !view_->isVisible() || !view_->viewport()->rect().intersects(Shown());
  return s;
}

void* TableCellAccessible::interface_cast(QAccessible::InterfaceType t) {
  // Headings, at row or column -1, do not offer the cell interface.
  return t == QAccessible::TableCellInterface && row_ >= 0 && col_ >= 0
             ? static_cast<QAccessibleTableCellInterface*>(this)
             : nullptr;
}

QAccessibleInterface* TableCellAccessible::table() const {
  return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

TableAccessible::TableAccessible(QAbstractScrollArea* view) : QAccessibleWidget(view, QAccessible::Table) {}

int TableAccessible::childCount() const { return (rowCount() + HeadRows()) * (columnCount() + HeadCols()); }

QAccessibleInterface* TableAccessible::child(int index) const {
  const int width = columnCount() + HeadCols();
  if (index < 0 || width == 0 || index >= childCount()) return nullptr;
  // With one heading row, one heading column and three columns, width is 4: index 5 gives row 0,
  // column 0, and index 0 is the empty corner.
  const int row = index / width - HeadRows(), col = index % width - HeadCols();
  return row < 0 && col < 0 ? nullptr : Place(row, col);
}

int TableAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* cell = dynamic_cast<const TableCellAccessible*>(child);
  if (!cell || !cell->isValid() || cell->table() != this) return -1;
  // The inverse of child: in that same table, cell (0, 0) gives 1 * 4 + 0 + 1 = 5.
  return (cell->rowIndex() + HeadRows()) * (columnCount() + HeadCols()) + cell->columnIndex() + HeadCols();
}

QAccessibleInterface* TableAccessible::focusChild() const { return HasKeyboard(widget()) ? Current() : nullptr; }

void* TableAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* TableAccessible::cellAt(int row, int column) const {
  if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
  return Place(row, column);
}

}  // namespace qv::responder
