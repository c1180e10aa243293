/*
 * Holds a list's items and columns and serves them to Qt views as a table. Items live in row order
 * in items_, while keys_ maps each non-empty key to its item; every item also stores its own row,
 * so a key leads to a position without a search. Callers count items and columns in index1 from 1,
 * whereas Qt rows and the column arguments count from 0. Changes are signalled one by one, except
 * between BeginFill and EndFill, where one model reset covers them. A sorted list is put back in
 * order after a change to its sort column.
 */
#include "ui/KeyedListModel.h"

#include <QMimeData>

#include <algorithm>

#include "core/Twips.h"
#include "platform/error/Invariant.h"

namespace qv::ui {

namespace {
QIcon Picture(const QList<QIcon>& list, int number) {
  // Picture numbers start at 1, so 1 takes list[0]. Zero, or a number past the end, gives a null
  // icon.
  return number >= 1 && number <= list.size() ? list[number - 1] : QIcon();
}
}  // namespace

KeyedListModel::KeyedListModel(QObject* parent) : QAbstractTableModel(parent) {}
KeyedListModel::~KeyedListModel() = default;

void KeyedListModel::SetImageLists(const QList<QIcon>& icons, const QList<QIcon>& smallIcons,
                                   const QList<QIcon>& headerIcons) {
  icons_ = icons;
  smallIcons_ = smallIcons;
  headerIcons_ = headerIcons;
  // The guard matters: with no items the last row would be -1 and the range invalid.
  if (!items_.empty()) emit dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1), {Qt::DecorationRole});
  if (!columns_.empty()) emit headerDataChanged(Qt::Horizontal, 0, ColumnCount() - 1);
}

// ---- columns

int KeyedListModel::AddColumn(const QString& text, int widthTwips, int icon) {
  // Taken before the push, it is the new column's 0-based place; the caller gets the 1-based
  // position, so the first column returns 1.
  const int at = ColumnCount();
  // The first header takes over the one column a list without headers shows.
  if (at > 0) beginInsertColumns({}, at, at);
  columns_.push_back({text, QString(), widthTwips, icon});
  if (at > 0)
    endInsertColumns();
  else
    emit headerDataChanged(Qt::Horizontal, 0, 0);
  // columnCount() was already 1 with no columns, so the first real column changes only the header
  // and must not be announced as an insertion.
  return at + 1;
}

void KeyedListModel::ClearColumns() {
  if (columns_.empty()) return;
  // A reset, since the column count may drop from several to the minimum of one. The items keep
  // their cells, and columns added later show them again.
  beginResetModel();
  columns_.clear();
  endResetModel();
}

QString KeyedListModel::ColumnText(int index1) const {
  return index1 >= 1 && index1 <= ColumnCount() ? columns_[index1 - 1].text : QString();
}
void KeyedListModel::SetColumnText(int index1, const QString& text) {
  if (index1 < 1 || index1 > ColumnCount()) return;
  columns_[index1 - 1].text = text;
  emit headerDataChanged(Qt::Horizontal, index1 - 1, index1 - 1);
}
QString KeyedListModel::ColumnTag(int index1) const {
  return index1 >= 1 && index1 <= ColumnCount() ? columns_[index1 - 1].tag : QString();
}
void KeyedListModel::SetColumnTag(int index1, const QString& tag) {
  if (index1 >= 1 && index1 <= ColumnCount()) columns_[index1 - 1].tag = tag;
}
int KeyedListModel::ColumnIcon(int index1) const {
  return index1 >= 1 && index1 <= ColumnCount() ? columns_[index1 - 1].icon : 0;
}
void KeyedListModel::SetColumnIcon(int index1, int icon) {
  if (index1 < 1 || index1 > ColumnCount()) return;
  columns_[index1 - 1].icon = icon;
  emit headerDataChanged(Qt::Horizontal, index1 - 1, index1 - 1);
}
int KeyedListModel::ColumnWidth(int index1) const {
  return index1 >= 1 && index1 <= ColumnCount() ? columns_[index1 - 1].widthTwips : 0;
}
void KeyedListModel::SetColumnWidth(int index1, int widthTwips) {
  if (index1 < 1 || index1 > ColumnCount()) return;
  columns_[index1 - 1].widthTwips = widthTwips;
  emit headerDataChanged(Qt::Horizontal, index1 - 1, index1 - 1);
}

// The column counts from 0 and need not exist yet: the font waits in the map, and data() finds it
// once the column is there.
void KeyedListModel::SetColumnFont(int column, const QFont& font) {
  columnFonts_.insert(column, font);
  if (!items_.empty() && column < columnCount())
    emit dataChanged(index(0, column), index(Count() - 1, column), {Qt::FontRole});
}
void KeyedListModel::ClearColumnFont(int column) {
  // Signals only when a font was really removed and the column has cells to repaint.
  if (columnFonts_.remove(column) && !items_.empty() && column < columnCount())
    emit dataChanged(index(0, column), index(Count() - 1, column), {Qt::FontRole});
}

// ---- items

KeyedListModel::Item* KeyedListModel::At(int index1) const {
  return index1 >= 1 && index1 <= Count() ? items_[index1 - 1].get() : nullptr;
}

// Must follow any insertion, removal or reordering in items_, from the first row affected; IndexOf
// relies on these numbers.
void KeyedListModel::Renumber(int from) {
  for (int r = qMax(0, from); r < Count(); ++r) items_[r]->row = r;
}

bool KeyedListModel::Less(const Item& a, const Item& b) const {
  // An item without a cell in the sort column counts as having empty text there.
  const QString& ta = sortKey_ < a.cells.size() ? a.cells[sortKey_].text : QString();
  const QString& tb = sortKey_ < b.cells.size() ? b.cells[sortKey_].text : QString();
  const int c = order_.Compare(ta, tb);
  // Descending swaps the test instead of negating it, so equal texts are "not less" both ways, as
  // the standard algorithms require.
  return sortOrder_ == 1 ? c > 0 : c < 0;
}

// A binary search, which holds only while items_ is already in the list's order. Adding "b" to a,
// B, c gives 2: after B, its equal without case, and before c.
int KeyedListModel::SortedPosition(const Item& item) const {
  // After every equal item: equal texts stay in the order they were added.
  auto it = std::upper_bound(items_.begin(), items_.end(), &item,
                             [this](const Item* v, const std::unique_ptr<Item>& e) { return Less(*v, *e); });
  return static_cast<int>(it - items_.begin());
}

Error KeyedListModel::Add(const QString& key, const QString& text, int icon, int smallIcon, int position1) {
  // Refused before anything is changed. Items with an empty key are not entered in keys_, so there
  // may be several of them.
  if (!key.isEmpty() && keys_.contains(key)) return KeyNotUniqueError();
  auto item = std::make_unique<Item>();
  item->key = key;
  item->icon = icon;
  item->smallIcon = smallIcon;
  item->cells.reserve(qMax(1, ColumnCount()));  // room for the sub-items the columns show
  item->cells.resize(1);
  item->cells[0].text = text;

  int at = Count();
  // Outside a fill, a sorted list ignores position1 and finds the place itself. In an unsorted
  // one, position1 = 2 inserts before the second item, and a position out of range appends.
  if (fillDepth_ == 0) {
    if (sorted_)
      at = SortedPosition(*item);
    else if (position1 >= 1 && position1 <= Count())
      at = position1 - 1;
  } else if (!sorted_ && position1 >= 1 && position1 <= Count()) {
    // During a fill, a sorted list just appends, because EndFill sorts everything once.
    at = position1 - 1;
  }
  // Kept because the move into items_ empties the unique_ptr; the item itself stays at this
  // address, so keys_ can point to it.
  Item* raw = item.get();
  if (fillDepth_ == 0) beginInsertRows({}, at, at);
  items_.insert(items_.begin() + at, std::move(item));
  if (!key.isEmpty()) keys_.insert(key, raw);
  // Count() now includes the new item, so this is the append case, where no other row changed.
  // Inserting at row 1 of three items instead renumbers rows 1 to 3.
  if (at == Count() - 1)
    raw->row = at;
  else
    Renumber(at);
  QV_INVARIANT(keys_.size() <= Count(), "a key is held by one item, and an item holds one key at most");
  if (fillDepth_ == 0) endInsertRows();
  return {};
}

int KeyedListModel::IndexOf(const QString& key) const {
  // An unknown key gives a null pointer and so the result 0, as does an empty key, which is never
  // stored.
  const Item* item = keys_.value(key);
  QV_INVARIANT(!item || (item->row >= 0 && item->row < Count() && items_[item->row].get() == item),
               "a key names the row that holds its item");
  return item ? item->row + 1 : 0;
}

QString KeyedListModel::Key(int index1) const {
  const Item* item = At(index1);
  return item ? item->key : QString();
}

QStringList KeyedListModel::Keys() const {
  QStringList out;
  out.reserve(Count());
  for (const auto& item : items_) out << item->key;
  return out;
}

bool KeyedListModel::Remove(const QString& key) {
  const int at = IndexOf(key);
  // IndexOf's 0 for an unknown key ends here as false; otherwise the overload by position does the
  // work.
  return at > 0 && Remove(at);
}

bool KeyedListModel::Remove(int index1) {
  Item* item = At(index1);
  if (!item) return false;
  if (fillDepth_ == 0) beginRemoveRows({}, index1 - 1, index1 - 1);
  // The key goes first: the erase destroys the item, and keys_ would be left with a dangling
  // pointer.
  if (!item->key.isEmpty()) keys_.remove(item->key);
  items_.erase(items_.begin() + (index1 - 1));
  Renumber(index1 - 1);
  if (fillDepth_ == 0) endRemoveRows();
  return true;
}

void KeyedListModel::Clear() {
  if (items_.empty()) return;
  if (fillDepth_ == 0) beginResetModel();
  // Both containers must be emptied together, since keys_ points into the items that items_ owns.
  items_.clear();
  keys_.clear();
  if (fillDepth_ == 0) endResetModel();
}

KeyedListModel::Cell* KeyedListModel::CellAt(int index1, int column, bool create) {
  Item* item = At(index1);
  if (!item || column < 0) return nullptr;
  if (column >= item->cells.size()) {
    if (!create) return nullptr;
    // Grows the row up to the column asked for: writing column 3 of an item with one cell makes
    // four, the new ones in between blank. Use the returned pointer at once, as a later growth may
    // move the cells.
    item->cells.resize(column + 1);
  }
  return &item->cells[column];
}

void KeyedListModel::CellChanged(int index1, int column) {
  // Silent during a fill, whose reset covers the change, and for a cell stored beyond the columns
  // now shown.
  if (fillDepth_ > 0 || column >= columnCount()) return;
  const QModelIndex i = index(index1 - 1, column);
  emit dataChanged(i, i);
  // Comes after the signal, because sorting may move the item and index1 would then name another
  // one. A caller that changes several cells of a sorted list should look the position up again by
  // key.
  if (sorted_ && column == sortKey_) Resort();
}

QString KeyedListModel::Text(int index1, int column) const {
  const Item* item = At(index1);
  return item && column >= 0 && column < item->cells.size() ? item->cells[column].text : QString();
}
void KeyedListModel::SetText(int index1, int column, const QString& text) {
  if (Cell* cell = CellAt(index1, column, true)) {
    cell->text = text;
    CellChanged(index1, column);
  }
}
QString KeyedListModel::Tag(int index1) const {
  const Item* item = At(index1);
  return item ? item->tag : QString();
}
void KeyedListModel::SetTag(int index1, const QString& tag) {
  if (Item* item = At(index1)) item->tag = tag;
}
int KeyedListModel::Icon(int index1) const {
  const Item* item = At(index1);
  return item ? item->icon : 0;
}
void KeyedListModel::SetIcon(int index1, int icon) {
  if (Item* item = At(index1)) item->icon = icon;
}
int KeyedListModel::SmallIcon(int index1) const {
  const Item* item = At(index1);
  return item ? item->smallIcon : 0;
}
void KeyedListModel::SetSmallIcon(int index1, int icon) {
  if (Item* item = At(index1)) {
    item->smallIcon = icon;
    CellChanged(index1, 0);
  }
}
int KeyedListModel::CellIcon(int index1, int column) const {
  const Item* item = At(index1);
  if (!item) return 0;
  // The first column's picture is the item's small icon; the icon field of cell 0 is not used.
  if (column == 0) return item->smallIcon;
  return column < item->cells.size() ? item->cells[column].icon : 0;
}
void KeyedListModel::SetCellIcon(int index1, int column, int icon) {
  if (column == 0) return SetSmallIcon(index1, icon);
  if (Cell* cell = CellAt(index1, column, true)) {
    cell->icon = icon;
    CellChanged(index1, column);
  }
}
qint32 KeyedListModel::ForeColor(int index1, int column) const {
  const Item* item = At(index1);
  return item && column >= 0 && column < item->cells.size() ? item->cells[column].fore : kDefaultColor;
}
void KeyedListModel::SetForeColor(int index1, int column, qint32 color) {
  if (Cell* cell = CellAt(index1, column, true)) {
    cell->fore = color;
    CellChanged(index1, column);
  }
}
qint32 KeyedListModel::BackColor(int index1) const {
  const Item* item = At(index1);
  return item ? item->back : kDefaultColor;
}
void KeyedListModel::SetBackColor(int index1, qint32 color) {
  Item* item = At(index1);
  if (!item) return;
  item->back = color;
  // The colour belongs to the whole row, so every column is signalled. It cannot affect the order,
  // so no sort follows.
  if (fillDepth_ == 0)
    emit dataChanged(index(index1 - 1, 0), index(index1 - 1, columnCount() - 1), {Qt::BackgroundRole});
}
void KeyedListModel::SetCellFont(int index1, int column, const QFont& font) {
  Item* item = At(index1);
  if (!item) return;
  item->fonts.insert(column, font);
  CellChanged(index1, column);
}

// ---- filling and sorting

void KeyedListModel::BeginFill() {
  // Fills may nest: only the outermost call opens the reset, and inner ones just raise the depth.
  if (fillDepth_++ > 0) return;
  beginResetModel();
  // A list is mostly refilled with about as many items as before.
  keys_.reserve(qMax<qsizetype>(keys_.size(), lastFill_));
}

void KeyedListModel::EndFill() {
  // An inner EndFill only lowers the depth, and one without a BeginFill is ignored.
  if (fillDepth_ == 0 || --fillDepth_ > 0) return;
  // Sorted before the reset ends, so views first read the items in their final order.
  if (sorted_) SortItems();
  lastFill_ = Count();
  endResetModel();
}

// Reorders items_ without any signal, so the caller must have a reset or a layout change open.
void KeyedListModel::SortItems() {
  if (items_.size() < 2) return;
  const bool descending = sortOrder_ == 1;
  const auto textOf = [this](const Item& item) {
    return sortKey_ < item.cells.size() ? item.cells[sortKey_].text : QString();
  };
  // Items that came in the list's order already, as a query's ORDER BY gives them, need neither
  // keys nor a sort: one comparison of each neighbouring pair, the one an added item's place is
  // found by, tells.
  bool inOrder = true;
  for (size_t i = 1; i < items_.size() && inOrder; ++i) {
    const int c = order_.Compare(textOf(*items_[i - 1]), textOf(*items_[i]));
    // Equal neighbours pass in both directions, so a list of identical texts is left as it is.
    inOrder = descending ? c >= 0 : c <= 0;
  }
  // The row numbers are still right, since nothing moved.
  if (inOrder) return;
  // One sort key per item, then byte comparisons: far cheaper than collating on every compare.
  std::vector<std::pair<QCollatorSortKey, Item*>> keyed;
  keyed.reserve(items_.size());
  for (const auto& item : items_) keyed.emplace_back(order_.Key(textOf(*item)), item.get());
  // Stable, with the direction in the comparison: equal texts keep their present order, descending
  // too.
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    const int c = a.first.compare(b.first);
    return descending ? c > 0 : c < 0;
  });
  // Release every item from its old slot, then place it in the new order.
  std::vector<Item*> order;
  order.reserve(keyed.size());
  for (auto& k : keyed) order.push_back(k.second);
  // Without the release, clear() would delete the items that the raw pointers in order still need.
  for (auto& p : items_) p.release();
  items_.clear();
  for (Item* item : order) items_.emplace_back(item);
  Renumber(0);
}

// Sorts as a layout change instead of a reset, so that views keep their selection and current
// item. During a fill it does nothing, because EndFill will sort.
void KeyedListModel::Resort() {
  if (fillDepth_ > 0 || items_.size() < 2) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<Item*> owners;
  owners.reserve(before.size());
  // Remembers which item each persistent index stands for. Sorting moves ownership between slots
  // but not the items, so these pointers stay valid.
  for (const QModelIndex& i : before) owners.push_back(i.isValid() ? items_[i.row()].get() : nullptr);
  SortItems();
  QModelIndexList after;
  after.reserve(before.size());
  for (int n = 0; n < before.size(); ++n)
    after << (owners[n] ? index(owners[n]->row, before[n].column()) : QModelIndex());
  // An index on row 0, column 1 whose item went to row 2 becomes row 2, column 1. It has to happen
  // before layoutChanged, when views use their indexes again.
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void KeyedListModel::SetSorted(bool on) {
  // Turning sorting off leaves the items where they are; only later additions stop being placed by
  // text.
  sorted_ = on;
  if (on) Resort();
}
void KeyedListModel::SetSortKey(int column) {
  sortKey_ = qMax(0, column);
  if (sorted_) Resort();
}
void KeyedListModel::SetSortOrder(int order) {
  // 1 means descending; any other value is taken as ascending.
  sortOrder_ = order == 1 ? 1 : 0;
  if (sorted_) Resort();
}

void KeyedListModel::SortByHeaderClick(int index1, const QString& descendingTag) {
  if (index1 < 1 || index1 > ColumnCount()) return;
  // The column's tag remembers its last direction. A first click on an untagged column sets "ASC"
  // and sorts ascending, the next stores descendingTag and sorts descending. Other columns keep
  // their tags, so coming back to one still tagged "ASC" sorts it descending.
  const bool descending = columns_[index1 - 1].tag == QLatin1String("ASC");
  columns_[index1 - 1].tag = descending ? descendingTag : QStringLiteral("ASC");
  // Header picture 1 marks ascending and 2 descending; all the other columns lose theirs.
  for (int c = 0; c < ColumnCount(); ++c) columns_[c].icon = c == index1 - 1 ? (descending ? 2 : 1) : 0;
  emit headerDataChanged(Qt::Horizontal, 0, ColumnCount() - 1);
  // Set directly, not through the setters, so that the list is sorted once and not up to three
  // times.
  sortKey_ = index1 - 1;
  sortOrder_ = descending ? 1 : 0;
  sorted_ = true;
  Resort();
}

// ---- the model interface

int KeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int KeyedListModel::columnCount(const QModelIndex& parent) const {
  // At least one column, so a list without headers still shows its items' text.
  return parent.isValid() ? 0 : qMax(1, ColumnCount());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
  const Item* item = index.isValid() ? At(index.row() + 1) : nullptr;
  if (!item) return {};
  const int column = index.column();
  // Rows may hold fewer cells than there are columns; a missing cell shows as blank.
  const Cell* cell = column < item->cells.size() ? &item->cells[column] : nullptr;
  switch (role) {
    case Qt::DisplayRole: return cell ? cell->text : QString();
    case Qt::DecorationRole: {
      const int number = column == 0 ? item->smallIcon : (cell ? cell->icon : 0);
      if (number == 0) return {};
      // The large icons stand in when no small ones were given.
      QIcon icon = Picture(smallIcons_.isEmpty() ? icons_ : smallIcons_, number);
      return icon.isNull() ? QVariant() : QVariant(icon);
    }
    // An invalid QVariant leaves the colour to the view.
    case Qt::ForegroundRole: return cell && cell->fore >= 0 ? QVariant(ColorFromOle(cell->fore)) : QVariant();
    case Qt::BackgroundRole: return item->back >= 0 ? QVariant(ColorFromOle(item->back)) : QVariant();
    case Qt::FontRole: {
      // The item's own font for this column wins over the font shared by the column.
      auto own = item->fonts.constFind(column);
      if (own != item->fonts.constEnd()) return *own;
      auto shared = columnFonts_.constFind(column);
      return shared != columnFonts_.constEnd() ? QVariant(*shared) : QVariant();
    }
    case KeyRole: return item->key;
    case TagRole: return item->tag;
    default: return {};
  }
}

QVariant KeyedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Tests the real columns, not columnCount(), so the single column of a list without headers gets
  // no caption.
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount()) return {};
  const Column& c = columns_[section];
  switch (role) {
    case Qt::DisplayRole: return c.text;
    case Qt::DecorationRole: {
      QIcon icon = Picture(headerIcons_, c.icon);
      return icon.isNull() ? QVariant() : QVariant(icon);
    }
    default: return {};
  }
}

Qt::ItemFlags KeyedListModel::flags(const QModelIndex& index) const {
  // Qt uses the invalid index for the area outside the items. Only that carries the drop flag; the
  // items do not.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (dragEnabled_) f |= Qt::ItemIsDragEnabled;
  return f;
}

QStringList KeyedListModel::mimeTypes() const { return {QString::fromLatin1(kItemDragMime)}; }

QMimeData* KeyedListModel::mimeData(const QModelIndexList& indexes) const {
  QStringList keys;
  for (const QModelIndex& i : indexes)
    if (i.column() == 0) keys << data(i, KeyRole).toString();
  return new ItemMimeData(dragOwner_, keys);
}

}  // namespace qv::ui
