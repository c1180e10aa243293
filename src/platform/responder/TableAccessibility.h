// What a screen reader is told of a table a scrolling view draws (the data grid, a sheet's
// cells): one interface per place asked for, kept until the view forgets them, the children
// numbered as the view numbers them in its events, and the current cell focused only while the
// view is shown and has the keyboard. Elsewhere the keyboard is on another control, and a reader
// following the focused cell would send the user where the keys do not reach.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>

class QAbstractScrollArea;
class QWidget;
class QWindow;

namespace qv::responder {

// True while the view is shown and has the keyboard.
bool HasKeyboard(const QWidget* view);

// The interfaces of a table's places, each registered with the toolkit once, until forgotten
// (the layout changed, the view ends).
class AccessibleCells {
 public:
  AccessibleCells() = default;
  AccessibleCells(const AccessibleCells&) = delete;
  AccessibleCells& operator=(const AccessibleCells&) = delete;
  ~AccessibleCells() { Forget(); }

  // The place's interface; `make` makes it the first time it is asked for.
  QAccessibleInterface* At(int row, int col, const std::function<QAccessibleInterface*()>& make);
  void Forget();

 private:
  QHash<qint64, QAccessible::Id> ids_;
};

// One cell at its place in the table's numbering (from 0; a heading at row or column -1).
// Selectable and focusable, focused while current and the view has the keyboard, offscreen
// while out of the view's viewport.
class TableCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  TableCellAccessible(QAbstractScrollArea* view, int row, int col);

  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return table(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

 protected:
  // Null once the view has gone.
  QAbstractScrollArea* View() const { return view_; }
  // The cell's box in the view's viewport.
  virtual QRect Shown() const = 0;
  // The cell the keys act on.
  virtual bool IsCurrent() const = 0;

 private:
  QPointer<QAbstractScrollArea> view_;
  int row_, col_;
};

// A view's cells as a table. The heading rows and columns the view shows (HeadRows, HeadCols)
// come first among the children, as the view numbers them in the events it sends.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TableAccessible(QAbstractScrollArea* view);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  // The current cell, while the view has the keyboard.
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override { return int(selectedCells().size()); }
  int selectedColumnCount() const override { return int(selectedColumns().size()); }
  int selectedRowCount() const override { return int(selectedRows().size()); }
  bool selectColumn(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 protected:
  // The interface of a place in the table's numbering; row or column -1 is a heading.
  virtual QAccessibleInterface* Place(int row, int col) const = 0;
  // The current cell, null when there is none.
  virtual QAccessibleInterface* Current() const = 0;
  virtual int HeadRows() const { return 0; }
  virtual int HeadCols() const { return 0; }
};

}  // namespace qv::responder
