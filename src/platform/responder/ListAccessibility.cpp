// A plain list view told to screen readers row by row under its root; see ListAccessibility.h.
#include "platform/responder/ListAccessibility.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

namespace qv::responder {

namespace {

// One row of the list, by its text.
class ListRowAccessible : public QAccessibleInterface {
 public:
  // The persistent index follows its cell when rows are inserted or removed above it, and the
  // guarded view pointer turns null when the view is destroyed.
  ListRowAccessible(QListView* view, const QModelIndex& index) : view_(view), index_(index) {}

  const QPersistentModelIndex& Index() const { return index_; }

  // False once the view is gone, the row is removed or the view is given another model. The text,
  // position and state methods test this before they touch the view or the index.
  bool isValid() const override { return view_ && index_.isValid() && index_.model() == view_->model(); }
  // A row is no QObject, so Qt cannot find its interface by object; ListAccessible::child()
  // registers it by id instead.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return QString();
    if (t == QAccessible::Name) return index_.data(Qt::DisplayRole).toString();
    if (t == QAccessible::Description) return index_.data(Qt::ToolTipRole).toString();
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return QRect();
    // The rectangle is relative to the viewport, not to the view with its frame, so the viewport
    // does the mapping to screen coordinates.
    const QRect shown = view_->visualRect(index_);
    return QRect(view_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      // A stale row reports only that it is invalid; the other flags would need a live view and
      // index.
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = view_->selectionModel() && view_->selectionModel()->isSelected(index_);
    s.focused = view_->hasFocus() && view_->currentIndex() == index_;
    const QRect shown = view_->visualRect(index_);
    s.invisible = !view_->isVisible() || view_->isRowHidden(index_.row());
    // Scrolled out of sight, as opposed to hidden: in a viewport 100 pixels high, a row starting
    // at y = 120 does not intersect it and is offscreen.
    s.offscreen = !view_->viewport()->rect().intersects(shown);
    return s;
  }

 private:
  QPointer<QListView> view_;
  QPersistentModelIndex index_;
};

class ListAccessible : public QAccessibleWidget {
 public:
  explicit ListAccessible(QListView* view) : QAccessibleWidget(view, QAccessible::List) {}
  // Qt's cache holds the registered row interfaces until they are deleted by id, so the list takes
  // its rows with it.
  ~ListAccessible() override {
    for (const QAccessible::Id id : std::as_const(rows_)) QAccessible::deleteAccessibleInterface(id);
  }

  // Counts under the view's root index, the same parent IndexOf() uses, so each row below this
  // count can be looked up.
  int childCount() const override {
    const QAbstractItemModel* model = List()->model();
    return model ? model->rowCount(List()->rootIndex()) : 0;
  }

  // Interfaces are made on demand and reused, so a client asking twice for an unchanged row gets
  // the same object.
  QAccessibleInterface* child(int row) const override {
    const QModelIndex index = IndexOf(row);
    if (!index.isValid()) return nullptr;
    // One interface a row while the row stays the same cell; another for what takes its place.
    if (const auto found = rows_.constFind(row); found != rows_.constEnd()) {
      auto* known = static_cast<ListRowAccessible*>(QAccessible::accessibleInterface(found.value()));
      // A cached row may have moved. If a row is inserted above row 2, the interface stored under
      // 2 now points at row 3, no longer equals the cell at 2, and is deleted and replaced.
      if (known && known->isValid() && known->Index() == index) return known;
      if (known) QAccessible::deleteAccessibleInterface(found.value());
      rows_.remove(row);
    }
    auto* made = new ListRowAccessible(List(), index);
    // Registering hands the interface to Qt's cache. Keeping the id rather than the pointer means
    // an interface deleted elsewhere is looked up as null instead of dangling.
    rows_.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
  }

  // The pointer is compared with the registered rows before the cast, since other interfaces can
  // have the ListItem role too. The answer comes from the persistent index, not the hash key,
  // because the row may have moved since it was stored.
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || child->role() != QAccessible::ListItem) return -1;
    for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it)
      if (QAccessible::accessibleInterface(it.value()) == child) {
        const auto* row = static_cast<const ListRowAccessible*>(child);
        return row->isValid() && row->Index().parent() == List()->rootIndex() ? row->Index().row() : -1;
      }
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    // Screen coordinates become viewport coordinates, which indexAt() expects. A point on no row
    // gives an invalid index and so null.
    const QModelIndex index = List()->indexAt(List()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() && index.parent() == List()->rootIndex() ? child(index.row()) : nullptr;
  }

  // Names a row only while the view itself has the keyboard focus; a current row alone is not
  // enough.
  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = List()->currentIndex();
    if (!List()->hasFocus() || !current.isValid() || current.parent() != List()->rootIndex()) return nullptr;
    return child(current.row());
  }

 private:
  QListView* List() const { return static_cast<QListView*>(widget()); }

  // The cell of `row` the list shows, under its root; invalid for a row it does not have.
  QModelIndex IndexOf(int row) const {
    const QAbstractItemModel* model = List()->model();
    // Stops negative and too large rows here, so the model is not asked for cells outside its
    // range.
    if (!model || row < 0 || row >= childCount()) return QModelIndex();
    return model->index(row, List()->modelColumn(), List()->rootIndex());
  }

  // Row number at creation to interface id. Mutable because the const child() fills and prunes it.
  mutable QHash<int, QAccessible::Id> rows_;
};

// Qt offers an object under its own class name and then under those of its base classes, so a
// subclass also arrives as "QListView". Comparing the object's own meta-object name is what keeps
// subclasses out.
QAccessibleInterface* ListFactory(const QString& className, QObject* object) {
  // Only a list view of the toolkit's own class: a class of its own (the program's lists, a
  // combo box's popup) keeps the account made for it.
  if (className != QLatin1String("QListView") || !object || !object->isWidgetType() ||
      qstrcmp(object->metaObject()->className(), "QListView") != 0)
    return nullptr;
  return new ListAccessible(static_cast<QListView*>(object));
}

}  // namespace

void InstallListAccessibility() {
  // The static initialiser installs the factory on the first call; later calls, one before each
  // file dialog, cost nothing more.
  static const bool installed = (QAccessible::installFactory(&ListFactory), true);
  Q_UNUSED(installed);
}

}  // namespace qv::responder
