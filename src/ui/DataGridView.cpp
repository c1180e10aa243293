#include "ui/DataGridView.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <utility>

#include "core/Twips.h"
#include "platform/responder/TableAccessibility.h"
#include "ui/FocusFrames.h"
#include "ui/InputCodes.h"

namespace qv::ui {

namespace {

// Draws a cell as usual, plus the note mark: a small red corner at the top right.
class NoteDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(DataGridModel::NoteRole).toString().isEmpty()) return;
    const QRect r = option.rect;
    const int s = qMin(6, qMin(r.width(), r.height()) / 2);
    const QPointF corner[3] = {QPointF(r.right() - s, r.top()), QPointF(r.right() + 1, r.top()),
                               QPointF(r.right() + 1, r.top() + s)};
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::red);
    painter->drawPolygon(corner, 3);
    painter->restore();
  }
};

// One cell of the grid as a screen reader is told of it, or a heading (row or column -1).
class GridCellAccessible : public responder::TableCellAccessible {
 public:
  GridCellAccessible(DataGridView* view, int row, int col) : TableCellAccessible(view, row, col) {}

  bool isValid() const override {
    return Grid() && (rowIndex() >= 0 || columnIndex() >= 0) && rowIndex() < Grid()->model()->rowCount() &&
           columnIndex() < Grid()->model()->columnCount();
  }
  QString text(QAccessible::Text t) const override {
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
    if (rowIndex() < 0) return Grid()->model()->headerData(columnIndex(), Qt::Horizontal, Qt::DisplayRole).toString();
    if (columnIndex() < 0) return Grid()->model()->headerData(rowIndex(), Qt::Vertical, Qt::DisplayRole).toString();
    return Index().data(Qt::DisplayRole).toString();
  }
  QRect rect() const override {
    if (!isValid() || !IsHeading()) return TableCellAccessible::rect();
    const QHeaderView* head = rowIndex() < 0 ? Grid()->horizontalHeader() : Grid()->verticalHeader();
    const int section = rowIndex() < 0 ? columnIndex() : rowIndex();
    const int at = head->sectionViewportPosition(section), size = head->sectionSize(section);
    const QRect r = rowIndex() < 0 ? QRect(at, 0, size, head->height()) : QRect(0, at, head->width(), size);
    return QRect(head->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    return rowIndex() < 0 ? QAccessible::ColumnHeader : columnIndex() < 0 ? QAccessible::RowHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    if (!isValid()) return {};
    QAccessible::State s = IsHeading() ? QAccessible::State() : TableCellAccessible::state();
    s.readOnly = true;
    s.invisible = !Grid()->isVisible() || (rowIndex() >= 0 && Grid()->isRowHidden(rowIndex())) ||
                  (columnIndex() >= 0 && Grid()->isColumnHidden(columnIndex()));
    return s;
  }
  bool isSelected() const override {
    return Grid() && Grid()->selectionModel() && Grid()->selectionModel()->isSelected(Index());
  }

 protected:
  QRect Shown() const override { return Grid()->visualRect(Index()); }
  bool IsCurrent() const override { return Grid()->currentIndex() == Index(); }

 private:
  DataGridView* Grid() const { return static_cast<DataGridView*>(View()); }
  bool IsHeading() const { return rowIndex() < 0 || columnIndex() < 0; }
  QModelIndex Index() const { return Grid() ? Grid()->model()->index(rowIndex(), columnIndex()) : QModelIndex(); }
};

// The grid as a table, its heading row and row-number column first while shown. A reader adds
// and takes away rows of the selection as Ctrl and a click do: whole rows, the current cell
// left where it is.
class GridAccessible : public responder::TableAccessible {
 public:
  explicit GridAccessible(DataGridView* view) : TableAccessible(view) {}

  QAccessibleInterface* childAt(int x, int y) const override {
    const QModelIndex at = Grid()->indexAt(Grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? Place(at.row(), at.column()) : nullptr;
  }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& i : Selection()->selectedIndexes()) cells.append(Place(i.row(), i.column()));
    return cells;
  }
  QString columnDescription(int column) const override {
    return Grid()->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  QString rowDescription(int row) const override {
    return Grid()->model()->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
  }
  int columnCount() const override { return Grid()->model()->columnCount(); }
  int rowCount() const override { return Grid()->model()->rowCount(); }
  QList<int> selectedColumns() const override {
    QList<int> cols;
    for (const QModelIndex& i : Selection()->selectedColumns()) cols.append(i.column());
    return cols;
  }
  QList<int> selectedRows() const override {
    QList<int> rows;
    for (const QModelIndex& i : Selection()->selectedRows()) rows.append(i.row());
    return rows;
  }
  bool isColumnSelected(int column) const override { return Selection()->isColumnSelected(column); }
  bool isRowSelected(int row) const override { return Selection()->isRowSelected(row); }
  bool selectRow(int row) override { return SelectRow(row, QItemSelectionModel::Select); }
  bool unselectRow(int row) override { return SelectRow(row, QItemSelectionModel::Deselect); }

 protected:
  // One interface a place while the grid lives; a place the grid no longer has is invalid.
  QAccessibleInterface* Place(int row, int col) const override {
    return cells_.At(row, col, [&] { return new GridCellAccessible(Grid(), row, col); });
  }
  QAccessibleInterface* Current() const override {
    const QModelIndex current = Grid()->currentIndex();
    return current.isValid() ? Place(current.row(), current.column()) : nullptr;
  }
  int HeadRows() const override { return Grid()->horizontalHeader()->isHidden() ? 0 : 1; }
  int HeadCols() const override { return Grid()->verticalHeader()->isHidden() ? 0 : 1; }

 private:
  DataGridView* Grid() const { return static_cast<DataGridView*>(widget()); }
  QItemSelectionModel* Selection() const { return Grid()->selectionModel(); }
  bool SelectRow(int row, QItemSelectionModel::SelectionFlag how) {
    const QModelIndex first = Grid()->model()->index(row, 0);
    if (first.isValid()) Selection()->select(first, how | QItemSelectionModel::Rows);
    return first.isValid();
  }

  mutable responder::AccessibleCells cells_;
};

QAccessibleInterface* GridAccessibleFactory(const QString&, QObject* object) {
  if (auto* grid = qobject_cast<DataGridView*>(object)) return new GridAccessible(grid);
  return nullptr;
}

}  // namespace

DataGridView::DataGridView(QWidget* parent) : QTableView(parent), model_(new DataGridModel(this)) {
  static const bool accessible = (QAccessible::installFactory(&GridAccessibleFactory), true);
  Q_UNUSED(accessible);
  setModel(model_);
  setItemDelegate(new NoteDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  setMouseTracking(true);
  // Tab and Shift+Tab move to the next and previous control, as in any other control; the arrow
  // keys move between cells.
  setTabKeyNavigation(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSortIndicatorShown(false);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { emit cellClicked(section + 1, 0); });
  connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
          [this](int section) { emit cellDoubleClicked(section + 1, 0); });
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { emit cellClicked(i.column() + 1, i.row() + 1); });
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { emit cellDoubleClicked(i.column() + 1, i.row() + 1); });
  connect(model_, &DataGridModel::rowHiddenChanged, this,
          [this](int row, bool hidden) { setRowHidden(row - 1, hidden); });
  connect(model_, &DataGridModel::colHiddenChanged, this,
          [this](int col, bool hidden) { setColumnHidden(col - 1, hidden); });
  // The row header keeps room for as many rows as it ever held: results up to that size need
  // not wait for it.
  auto noteRowsHeld = [this] {
    if (model_->rowCount() <= mostRowsHeld_) return;
    mostRowsHeld_ = model_->rowCount();
    model_->SetRowsShownAtOnce(mostRowsHeld_);
  };
  connect(model_, &QAbstractItemModel::rowsInserted, this, noteRowsHeld);
  connect(model_, &QAbstractItemModel::modelReset, this, noteRowsHeld);
  // The view's own hidden rows follow insertions and removals; a sort or reset rebuilds them.
  connect(model_, &QAbstractItemModel::layoutChanged, this, &DataGridView::ApplyHiddenRows);
  connect(model_, &QAbstractItemModel::modelReset, this, &DataGridView::ApplyHiddenRows);
  connect(model_, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
    for (int c = first; c <= last; ++c) setColumnHidden(c, model_->ColHidden(c + 1));
  });
  // The table view's own construction may have had the toolkit make its account of a plain
  // table (asked for before this was a grid): the grid's own takes its place.
  QAccessibleInterface* told = QAccessible::queryAccessibleInterface(this);
  if (told && !dynamic_cast<GridAccessible*>(told))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
}

DataGridView::~DataGridView() = default;

void DataGridView::SetRowNumberRoom(qint64 lastRow) {
  QHeaderView* rows = verticalHeader();
  if (lastRow <= 0) {
    rows->setMinimumWidth(0);
    return;
  }
  // The widest number of that many digits, measured as the header measures its sections (in
  // bold, the look of a highlighted section).
  QFont bold = rows->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  QChar widest = QLatin1Char('0');
  for (char d = '1'; d <= '9'; ++d)
    if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest)) widest = QLatin1Char(d);
  QStyleOptionHeader opt;
  opt.initFrom(rows);
  opt.orientation = Qt::Vertical;
  opt.section = 0;
  opt.fontMetrics = fm;
  opt.text = QString(QString::number(lastRow).size(), widest);
  const QSize need = rows->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), rows);
  rows->setMinimumWidth(need.width());
}

void DataGridView::ApplyHiddenRows() {
  QHeaderView* rows = verticalHeader();
  if (rows->hiddenSectionCount() > 0)
    for (int r = 0; r < model_->MaxRows(); ++r)
      if (rows->isSectionHidden(r) && !model_->RowHidden(r + 1)) rows->showSection(r);
  if (model_->HiddenRowCount() > 0)
    for (int r = 0; r < model_->MaxRows(); ++r)
      if (model_->RowHidden(r + 1) && !rows->isSectionHidden(r)) rows->hideSection(r);
  for (int c = 1; c <= model_->MaxCols(); ++c) setColumnHidden(c - 1, model_->ColHidden(c));
}

int DataGridView::ActiveCol() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.column() + 1 : 0;
}

int DataGridView::ActiveRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() + 1 : 0;
}

void DataGridView::SetActiveCell(int col, int row) {
  model_->ShowAllRows();
  const QModelIndex i = model_->index(row - 1, col - 1);
  if (!i.isValid()) return;
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
  scrollTo(i);
}

int DataGridView::NextSelectedRow(int after) const {
  // Over the selection's ranges, never a list of its cells: a walk over many rows stays cheap.
  int best = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    const int top = range.top() + 1, bottom = range.bottom() + 1;
    if (bottom <= after) continue;
    const int r = qMax(top, after + 1);
    if (best < 0 || r < best) best = r;
  }
  return best;
}

std::vector<int> DataGridView::SelectedRows() const {
  // From the selection's ranges, sorted and joined: the cost follows the ranges and the rows
  // selected, never the rows of the grid (a scattered selection in a million rows stays cheap).
  const int rows = model_->MaxRows();
  std::vector<std::pair<int, int>> spans;  // first, last (from 1)
  const QItemSelection selection = selectionModel()->selection();
  spans.reserve(static_cast<size_t>(selection.size()));
  for (const QItemSelectionRange& range : selection) {
    const int top = std::max(1, range.top() + 1), bottom = std::min(rows, range.bottom() + 1);
    if (top <= bottom) spans.emplace_back(top, bottom);
  }
  std::sort(spans.begin(), spans.end());
  std::vector<int> out;
  int next = 1;  // the first row not listed yet
  for (const auto& [top, bottom] : spans) {
    for (int r = std::max(top, next); r <= bottom; ++r) out.push_back(r);
    next = std::max(next, bottom + 1);
  }
  return out;
}

void DataGridView::SetBlockSelection(int col, int row, int col2, int row2) {
  model_->ShowAllRows();
  const int c1 = col < 0 ? 0 : col - 1, c2 = col < 0 ? model_->MaxCols() - 1 : col2 - 1;
  const int r1 = row < 0 ? 0 : row - 1, r2 = row < 0 ? model_->MaxRows() - 1 : row2 - 1;
  selectionModel()->select(QItemSelection(model_->index(r1, c1), model_->index(r2, c2)),
                           QItemSelectionModel::ClearAndSelect);
}

void DataGridView::SetRedraw(bool on) {
  if (redraw_ == on) return;
  redraw_ = on;
  setUpdatesEnabled(on);
  if (on) {
    ApplyHiddenRows();
    viewport()->update();
    CheckTopLeft();
  }
}

int DataGridView::TopRow() const {
  const int r = rowAt(0);
  return r < 0 ? 0 : r + 1;
}

int DataGridView::LeftCol() const {
  const int c = columnAt(0);
  return c < 0 ? 0 : c + 1;
}

bool DataGridView::IsRowVisible(int row, bool partial) const {
  if (row < 1 || row > model_->rowCount() || isRowHidden(row - 1)) return false;
  const int top = rowViewportPosition(row - 1);
  const int bottom = top + rowHeight(row - 1);
  const int height = viewport()->height();
  if (partial) return bottom > 0 && top < height;
  return top >= 0 && bottom <= height;
}

void DataGridView::SetColWidthChars(int col, double chars) {
  if (col < 1) return;
  setColumnWidth(col - 1, qRound(chars * fontMetrics().averageCharWidth()) + 6);
}

double DataGridView::ColWidthChars(int col) const {
  const int w = fontMetrics().averageCharWidth();
  return w > 0 ? (columnWidth(col - 1) - 6) / static_cast<double>(w) : 0;
}

void DataGridView::SetRowHeightTwips(int twips) {
  verticalHeader()->setDefaultSectionSize(qMax(1, qv::TwipsToPx(twips)));
}

bool DataGridView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex i = indexAt(help->pos());
    QString tip;
    bool show = false;
    if (i.isValid()) emit textTipFetch(i.column() + 1, i.row() + 1, &tip, &show);
    if (show && !tip.isEmpty())
      QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(i));
    else
      QToolTip::hideText();
    return true;
  }
  return QTableView::viewportEvent(event);
}

void DataGridView::keyPressEvent(QKeyEvent* event) {
  model_->ShowAllRows();
  int code = KeyCodeOf(*event);
  emit keyDown(code, ShiftOf(event->modifiers()));
  if (code == 0) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void DataGridView::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  // A right press makes the row under the pointer current first (selecting it unless it is
  // part of the selection already), so a popup opened from mouseDown works on that row.
  const bool right = event->button() == Qt::RightButton;
  if (right) QTableView::mousePressEvent(event);
  emit mouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers()), ToTwips(p.x()), ToTwips(p.y()));
  if (!right) QTableView::mousePressEvent(event);
}

void DataGridView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  emit mouseMoved(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()), ToTwips(p.x()), ToTwips(p.y()));
  QTableView::mouseMoveEvent(event);
}

void DataGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (!restoringCurrent_ && previous.isValid() && current != previous) {
    bool cancel = false;
    emit leaveCell(previous.column() + 1, previous.row() + 1, current.isValid() ? current.column() + 1 : -1,
                   current.isValid() ? current.row() + 1 : -1, &cancel);
    if (cancel) {
      // Back to the old cell once this change has finished.
      restoringCurrent_ = true;
      QTableView::currentChanged(current, previous);
      selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
      restoringCurrent_ = false;
      return;
    }
  }
  QTableView::currentChanged(current, previous);
}

void DataGridView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  // The keyboard shows round the grid: the current cell's own mark is faint.
  DrawViewFocusRing(*this);
  if (!model_->RowsWaiting() || showingRows_) return;
  showingRows_ = true;
  QTimer::singleShot(0, this, &DataGridView::ShowNextRows);
}

void DataGridView::ShowNextRows() {
  showingRows_ = false;
  if (!model_->RowsWaiting()) return;
  // A layout already due for something else is done (and drawn) as it would have been.
  executeDelayedItemsLayout();
  QHeaderView* rows = verticalHeader();
  const bool belowScreen = rows->length() - rows->offset() >= viewport()->height();
  model_->ShowMoreRows(DataGridModel::kRowsShownPerTurn);
  // The rows are laid out in the turn that brings them. Rows added below the screen while more
  // are to come change nothing drawn and nothing placed (the scroll bar spans every row
  // already), so their layout is left to the last part: laying them out drew the screen again
  // in each of these turns, which took as long as taking the rows.
  rowsAddedBelow_ = belowScreen && model_->RowsWaiting();
  executeDelayedItemsLayout();
  rowsAddedBelow_ = false;
  if (!model_->RowsWaiting()) return;
  showingRows_ = true;
  QTimer::singleShot(0, this, &DataGridView::ShowNextRows);
}

void DataGridView::doItemsLayout() {
  if (!rowsAddedBelow_) QTableView::doItemsLayout();
}

void DataGridView::updateGeometries() {
  QTableView::updateGeometries();
  if (!model_->RowsWaiting()) return;
  // Spans every row, as it will once they are shown, so the bar does not jump when they are.
  QScrollBar* bar = verticalScrollBar();
  const int rows = model_->MaxRows() - model_->HiddenRowCount();
  if (verticalScrollMode() == QAbstractItemView::ScrollPerItem)
    bar->setRange(0, qMax(0, rows - bar->pageStep()));
  else {
    const qint64 span = qint64(rows) * verticalHeader()->defaultSectionSize() - viewport()->height();
    bar->setRange(0, static_cast<int>(std::clamp<qint64>(span, 0, std::numeric_limits<int>::max())));
  }
}

void DataGridView::scrollContentsBy(int dx, int dy) {
  // The scroll bar spans rows not shown yet: a move down to them shows them before the rows
  // are placed.
  if (dy != 0) model_->ShowAllRows();
  QTableView::scrollContentsBy(dx, dy);
  if (hasFocus()) viewport()->update();
  CheckTopLeft();
}

void DataGridView::CheckTopLeft() {
  if (!redraw_) return;
  const int top = TopRow(), left = LeftCol();
  if (top == lastTop_ && left == lastLeft_) return;
  const int oldTop = lastTop_, oldLeft = lastLeft_;
  lastTop_ = top;
  lastLeft_ = left;
  emit topLeftChanged(oldLeft, oldTop, left, top);
}

}  // namespace qv::ui
