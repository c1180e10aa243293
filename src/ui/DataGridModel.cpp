#include "ui/DataGridModel.h"

#include <QFont>

#include <algorithm>
#include <iterator>
#include <numeric>

#include "platform/sql/ResultWindow.h"

namespace qv::ui {

// ---- one row

QString DataGridModel::Row::Cell(int col) const {
  if (col < 1 || col > static_cast<int>(ends.size())) return {};
  const quint32 start = col == 1 ? 0 : ends[col - 2];
  return text.mid(start, ends[col - 1] - start);
}

void DataGridModel::Row::SetCell(int col, const QString& value) {
  if (col < 1) return;
  if (col > static_cast<int>(ends.size())) {
    if (value.isEmpty()) return;
    const quint32 end = ends.empty() ? 0 : ends.back();
    ends.resize(col, end);
  }
  const quint32 start = col == 1 ? 0 : ends[col - 2];
  const qint64 delta = value.size() - static_cast<qint64>(ends[col - 1] - start);
  text.replace(start, ends[col - 1] - start, value);
  for (size_t i = col - 1; i < ends.size(); ++i) ends[i] = static_cast<quint32>(ends[i] + delta);
  // Trailing empty cells take no room.
  while (!ends.empty() && (ends.size() == 1 ? ends[0] == 0 : ends.back() == ends[ends.size() - 2])) ends.pop_back();
}

// ---- the grid

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}
DataGridModel::~DataGridModel() = default;

const DataGridModel::Row* DataGridModel::RowAt(int row) const {
  return row >= 1 && row <= MaxRows() ? rows_[row - 1].get() : nullptr;
}

DataGridModel::Row* DataGridModel::MutableRow(int row) {
  if (row < 1 || row > MaxRows()) return nullptr;
  auto& slot = rows_[row - 1];
  if (!slot) slot = std::make_unique<Row>();
  return slot.get();
}

DataGridModel::Heading& DataGridModel::HeadingAt(int col) {
  if (col > static_cast<int>(headings_.size())) headings_.resize(col);
  return headings_[col - 1];
}

void DataGridModel::SetMaxRows(int rows) {
  rows = qMax(0, rows);
  const int now = MaxRows();
  if (rows == now) return;
  if (rows > now) {
    beginInsertRows({}, now, rows - 1);
    rows_.resize(rows);
    endInsertRows();
    return;
  }
  beginRemoveRows({}, rows, now - 1);
  for (int r = rows; r < now; ++r)
    if (rows_[r]) {
      hiddenRows_ -= rows_[r]->hidden ? 1 : 0;
      loadedRows_ -= rows_[r]->loaded ? 1 : 0;
    }
  rows_.resize(rows);
  endRemoveRows();
}

void DataGridModel::SetMaxCols(int cols) {
  cols = qMax(0, cols);
  if (cols == maxCols_) return;
  if (cols > maxCols_) {
    beginInsertColumns({}, maxCols_, cols - 1);
    maxCols_ = cols;
    endInsertColumns();
    return;
  }
  beginRemoveColumns({}, cols, maxCols_ - 1);
  maxCols_ = cols;
  for (auto& r : rows_)
    if (r)
      for (int c = static_cast<int>(r->ends.size()); c > cols; --c) r->SetCell(c, QString());
  endRemoveColumns();
}

void DataGridModel::InsertRows(int row, int count) {
  if (count <= 0) return;
  if (source_) LoadAll();
  source_ = nullptr;
  row = qBound(1, row, MaxRows() + 1);
  beginInsertRows({}, row - 1, row - 1 + count - 1);
  std::vector<std::unique_ptr<Row>> empty(static_cast<size_t>(count));
  rows_.insert(rows_.begin() + (row - 1), std::make_move_iterator(empty.begin()), std::make_move_iterator(empty.end()));
  endInsertRows();
}

void DataGridModel::DeleteRows(int row, int count) {
  if (row < 1 || row > MaxRows() || count <= 0) return;
  if (source_) LoadAll();
  source_ = nullptr;
  const int last = qMin(MaxRows(), row + count - 1);
  beginRemoveRows({}, row - 1, last - 1);
  for (int r = row - 1; r < last; ++r)
    if (rows_[r]) {
      hiddenRows_ -= rows_[r]->hidden ? 1 : 0;
      loadedRows_ -= rows_[r]->loaded ? 1 : 0;
    }
  rows_.erase(rows_.begin() + (row - 1), rows_.begin() + last);
  endRemoveRows();
}

void DataGridModel::DeleteRowSet(const std::vector<int>& rows) {
  if (rows.empty()) return;
  // A few runs of rows go one run at a time, so the view keeps its selection and position;
  // many go in one pass over the rows, for which the view is told everything changed.
  constexpr size_t kFewRuns = 16;
  std::vector<std::pair<int, int>> runs;  // first, count
  for (int r : rows) {
    if (r < 1 || r > MaxRows()) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == r)
      ++runs.back().second;
    else
      runs.emplace_back(r, 1);
  }
  if (runs.size() <= kFewRuns) {
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) DeleteRows(it->first, it->second);
    return;
  }
  if (source_) LoadAll();
  source_ = nullptr;
  beginResetModel();
  size_t next = 0, out = 0;
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (next < runs.size() && static_cast<int>(r) + 1 >= runs[next].first + runs[next].second) ++next;
    const bool gone =
        next < runs.size() && static_cast<int>(r) + 1 >= runs[next].first;
    if (gone) {
      if (rows_[r]) {
        hiddenRows_ -= rows_[r]->hidden ? 1 : 0;
        loadedRows_ -= rows_[r]->loaded ? 1 : 0;
      }
      continue;
    }
    if (out != r) rows_[out] = std::move(rows_[r]);
    ++out;
  }
  rows_.resize(out);
  endResetModel();
}

void DataGridModel::Reset() {
  beginResetModel();
  const int rows = MaxRows();
  rows_.clear();
  rows_.resize(rows);
  headings_.clear();
  hiddenRows_ = 0;
  loadedRows_ = 0;
  source_ = nullptr;
  endResetModel();
}

// ---- content

void DataGridModel::EnsureLoaded(int row) const {
  if (!source_ || loading_ || row < 1 || row > MaxRows()) return;
  const Row* r = rows_[row - 1].get();
  if (r && r->loaded) return;
  LoadPage(row);
}

void DataGridModel::LoadPage(int row) const {
  // Reads past the window's own cache: the grid keeps the texts, once.
  const int pageSize = source_->PageSize();
  const qint64 first = (row - 1) / pageSize * static_cast<qint64>(pageSize);
  QVector<QVariant> values;
  const int got = source_->ReadRows(first, pageSize, values);
  const int columns = source_->ColumnCount();
  loading_ = true;
  for (int i = 0; i < got; ++i) {
    const int r = static_cast<int>(first) + i + 1;
    if (r > MaxRows()) break;
    auto& slot = rows_[r - 1];
    if (!slot) slot = std::make_unique<Row>();
    if (slot->loaded) continue;
    slot->loaded = true;
    ++loadedRows_;
    for (int c = 0; c < columns && sourceFirstCol_ + c <= maxCols_; ++c)
      slot->SetCell(sourceFirstCol_ + c, values[i * columns + c].toString());
    slot->text.squeeze();
  }
  loading_ = false;
}

void DataGridModel::SetSource(qv::sql::ResultWindow* window, int firstCol) {
  beginResetModel();
  source_ = window;
  sourceFirstCol_ = qMax(1, firstCol);
  if (window) {
    rows_.clear();
    rows_.resize(static_cast<size_t>(window->RowCount()));
    hiddenRows_ = 0;
    loadedRows_ = 0;
    if (maxCols_ < sourceFirstCol_ + window->ColumnCount() - 1) maxCols_ = sourceFirstCol_ + window->ColumnCount() - 1;
  }
  endResetModel();
}

bool DataGridModel::IsLoaded(int row) const {
  const Row* r = RowAt(row);
  return r && r->loaded;
}

void DataGridModel::LoadAll() {
  if (!source_) return;
  for (int r = 1; r <= MaxRows(); ++r) EnsureLoaded(r);
}

QString DataGridModel::Text(int col, int row) const {
  if (row == 0) return col >= 1 && col <= static_cast<int>(headings_.size()) ? headings_[col - 1].text : QString();
  EnsureLoaded(row);
  const Row* r = RowAt(row);
  return r ? r->Cell(col) : QString();
}

void DataGridModel::CellsChanged(int col, int row, int col2, int row2) {
  if (maxCols_ == 0) return;
  if (row == 0 || row2 == 0) {
    emit headerDataChanged(Qt::Horizontal, qMax(0, col - 1), qMax(0, col2 - 1));
    if (row2 == 0) return;
    row = 1;
  }
  if (MaxRows() == 0) return;
  emit dataChanged(index(row - 1, col - 1), index(row2 - 1, col2 - 1));
}

void DataGridModel::SetText(int col, int row, const QString& text) {
  if (col < 1 || col > maxCols_) return;
  if (row == 0) {
    HeadingAt(col).text = text;
    CellsChanged(col, 0, col, 0);
    return;
  }
  EnsureLoaded(row);
  if (Row* r = MutableRow(row)) {
    r->SetCell(col, text);
    CellsChanged(col, row, col, row);
  }
}

void DataGridModel::PasteBlock(int col, int row, const QVector<QStringList>& block) {
  if (block.isEmpty() || col < 1 || row < 1) return;
  int lastCol = col;
  int r = row;
  for (const QStringList& cells : block) {
    if (r > MaxRows()) break;
    Row* target = MutableRow(r);
    for (int i = 0; i < cells.size() && col + i <= maxCols_; ++i) target->SetCell(col + i, cells[i]);
    lastCol = qMax(lastCol, qMin(maxCols_, col + static_cast<int>(cells.size()) - 1));
    ++r;
  }
  if (r > row) CellsChanged(col, row, lastCol, r - 1);
}

void DataGridModel::PastePage(int col, int row, const qv::sql::ResultPage& page) {
  if (col < 1 || row < 1) return;
  int r = row;
  for (int i = 0; i < page.rows && r <= MaxRows(); ++i, ++r) {
    Row* target = MutableRow(r);
    for (int c = 0; c < page.columns && col + c <= maxCols_; ++c) target->SetCell(col + c, page.Value(i, c).toString());
    target->text.squeeze();
  }
  if (r > row) CellsChanged(col, row, qMin(maxCols_, col + page.columns - 1), r - 1);
}

template <typename F>
void DataGridModel::ForBlock(int col, int row, int col2, int row2, F f) {
  const int c1 = col < 0 ? 1 : col, c2 = col < 0 ? maxCols_ : qMin(maxCols_, qMax(col, col2));
  const int r1 = row < 0 ? 1 : row, r2 = row < 0 ? MaxRows() : qMin(MaxRows(), qMax(row, row2));
  if (c1 > c2 || r1 > r2) return;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) f(c, r);
  CellsChanged(c1, r1, c2, r2);
}

void DataGridModel::ClearRange(int col, int row, int col2, int row2) {
  ForBlock(col, row, col2, row2, [this](int c, int r) {
    if (r == 0) {
      if (c <= static_cast<int>(headings_.size())) headings_[c - 1].text.clear();
      return;
    }
    if (auto& slot = rows_[r - 1]) slot->SetCell(c, QString());
  });
}

// ---- appearance

const DataGridModel::CellStyle* DataGridModel::StyleAt(int col, int row) const {
  const Row* r = RowAt(row);
  if (!r || !r->styles) return nullptr;
  auto it = r->styles->constFind(col);
  return it == r->styles->constEnd() ? nullptr : &*it;
}

DataGridModel::CellStyle* DataGridModel::MutableStyle(int col, int row) {
  Row* r = MutableRow(row);
  if (!r) return nullptr;
  if (!r->styles) r->styles = std::make_unique<QHash<int, CellStyle>>();
  return &(*r->styles)[col];
}

void DataGridModel::TidyStyle(int col, int row) {
  Row* r = row >= 1 && row <= MaxRows() ? rows_[row - 1].get() : nullptr;
  if (!r || !r->styles) return;
  auto it = r->styles->find(col);
  if (it != r->styles->end() && it->Empty()) r->styles->erase(it);
  if (r->styles->isEmpty()) r->styles.reset();
}

qint32 DataGridModel::ForeColor(int col, int row) const {
  const CellStyle* s = StyleAt(col, row);
  return s ? s->fore : kDefaultColor;
}
qint32 DataGridModel::BackColor(int col, int row) const {
  const CellStyle* s = StyleAt(col, row);
  return s ? s->back : kDefaultColor;
}
void DataGridModel::SetForeColor(int col, int row, int col2, int row2, qint32 color) {
  ForBlock(col, row, col2, row2, [&](int c, int r) {
    if (r == 0) return;
    MutableStyle(c, r)->fore = color;
    TidyStyle(c, r);
  });
}
void DataGridModel::SetBackColor(int col, int row, int col2, int row2, qint32 color) {
  ForBlock(col, row, col2, row2, [&](int c, int r) {
    if (r == 0) return;
    MutableStyle(c, r)->back = color;
    TidyStyle(c, r);
  });
}
CellFont DataGridModel::Font(int col, int row) const {
  const CellStyle* s = StyleAt(col, row);
  return s && s->hasFont ? s->font : CellFont();
}
void DataGridModel::SetFont(int col, int row, int col2, int row2, const CellFont& font) {
  const bool plain = font.name.isEmpty() && font.size <= 0 && !font.bold && !font.italic;
  ForBlock(col, row, col2, row2, [&](int c, int r) {
    if (r == 0) return;
    CellStyle* s = MutableStyle(c, r);
    s->font = font;
    s->hasFont = !plain;
    TidyStyle(c, r);
  });
}
QString DataGridModel::Picture(int col, int row) const {
  if (row == 0) return col >= 1 && col <= static_cast<int>(headings_.size()) ? headings_[col - 1].picture : QString();
  const CellStyle* s = StyleAt(col, row);
  return s ? s->picture : QString();
}
void DataGridModel::SetPicture(int col, int row, const QString& pictureId) {
  if (col < 1 || col > maxCols_) return;
  if (row == 0) {
    HeadingAt(col).picture = pictureId;
    CellsChanged(col, 0, col, 0);
    return;
  }
  if (row < 1 || row > MaxRows()) return;
  MutableStyle(col, row)->picture = pictureId;
  TidyStyle(col, row);
  CellsChanged(col, row, col, row);
}
QString DataGridModel::Note(int col, int row) const {
  const CellStyle* s = StyleAt(col, row);
  return s ? s->note : QString();
}
void DataGridModel::SetNote(int col, int row, const QString& note) {
  if (col < 1 || col > maxCols_ || row < 1 || row > MaxRows()) return;
  MutableStyle(col, row)->note = note;
  TidyStyle(col, row);
  CellsChanged(col, row, col, row);
}
void DataGridModel::SetColAlignment(int col, Qt::Alignment alignment) {
  if (col < 1) return;
  HeadingAt(col).alignment = alignment;
  if (col <= maxCols_) CellsChanged(col, 1, col, MaxRows());
}
Qt::Alignment DataGridModel::ColAlignment(int col) const {
  return col >= 1 && col <= static_cast<int>(headings_.size()) ? headings_[col - 1].alignment
                                                               : (Qt::AlignLeft | Qt::AlignVCenter);
}

void DataGridModel::SetColFont(int col, const CellFont& font) {
  if (col < 1) return;
  Heading& h = HeadingAt(col);
  h.font = font;
  h.hasFont = !font.name.isEmpty() || font.size > 0 || font.bold || font.italic;
  if (col <= maxCols_) CellsChanged(col, 1, col, MaxRows());
}
CellFont DataGridModel::ColFont(int col) const {
  return col >= 1 && col <= static_cast<int>(headings_.size()) ? headings_[col - 1].font : CellFont{};
}

bool DataGridModel::RowHidden(int row) const {
  const Row* r = RowAt(row);
  return r && r->hidden;
}
void DataGridModel::SetRowHidden(int row, bool hidden) {
  if (row < 1 || row > MaxRows() || RowHidden(row) == hidden) return;
  MutableRow(row)->hidden = hidden;
  hiddenRows_ += hidden ? 1 : -1;
  emit rowHiddenChanged(row, hidden);
}
bool DataGridModel::ColHidden(int col) const {
  return col >= 1 && col <= static_cast<int>(headings_.size()) && headings_[col - 1].hidden;
}
void DataGridModel::SetColHidden(int col, bool hidden) {
  if (col < 1 || ColHidden(col) == hidden) return;
  HeadingAt(col).hidden = hidden;
  emit colHiddenChanged(col, hidden);
}

int DataGridModel::RowItemData(int row) const {
  const Row* r = RowAt(row);
  return r ? r->itemData : 0;
}
void DataGridModel::SetRowItemData(int row, int value) {
  if (Row* r = value == 0 && !RowAt(row) ? nullptr : MutableRow(row)) r->itemData = value;
}

// ---- sorting

int DataGridModel::SortIndicator(int col) const {
  return col >= 1 && col <= static_cast<int>(headings_.size()) ? headings_[col - 1].sortIndicator : 0;
}
void DataGridModel::SetSortIndicator(int col, int direction) {
  if (col < 1) return;
  HeadingAt(col).sortIndicator = qBound(0, direction, 2);
}

void DataGridModel::SortRows(int col, bool ascending, int row, int row2) {
  if (col < 1 || col > maxCols_) return;
  LoadAll();
  source_ = nullptr;
  const int first = qMax(1, row);
  const int last = row2 < 0 ? MaxRows() : qMin(MaxRows(), row2);
  HeadingAt(col).sortIndicator = ascending ? 1 : 2;
  if (last - first < 1) return;

  // Rank every distinct text once (a column repeats its texts a great deal), then sort the
  // rows by rank: one collation key per distinct text instead of one collation per compare.
  const int n = last - first + 1;
  std::vector<int> textOf(n);
  QHash<QString, int> distinct;
  std::vector<QString> texts;
  for (int i = 0; i < n; ++i) {
    const Row* r = rows_[first - 1 + i].get();
    const QString t = r ? r->Cell(col) : QString();
    auto it = distinct.constFind(t);
    if (it == distinct.constEnd()) {
      it = distinct.insert(t, static_cast<int>(texts.size()));
      texts.push_back(t);
    }
    textOf[i] = *it;
  }
  const TextOrder order;
  std::vector<QCollatorSortKey> keys;
  keys.reserve(texts.size());
  for (const QString& t : texts) keys.push_back(order.Key(t));
  std::vector<int> byText(texts.size());
  std::iota(byText.begin(), byText.end(), 0);
  std::sort(byText.begin(), byText.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
  std::vector<int> rank(texts.size());
  for (size_t i = 0, r = 0; i < byText.size(); ++i) {
    if (i > 0 && keys[byText[i - 1]].compare(keys[byText[i]]) != 0) ++r;
    rank[byText[i]] = static_cast<int>(r);
  }

  std::vector<int> orderOfRows(n);
  std::iota(orderOfRows.begin(), orderOfRows.end(), 0);
  std::stable_sort(orderOfRows.begin(), orderOfRows.end(), [&](int a, int b) {
    return ascending ? rank[textOf[a]] < rank[textOf[b]] : rank[textOf[a]] > rank[textOf[b]];
  });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<std::unique_ptr<Row>> moved(n);
  for (int i = 0; i < n; ++i) moved[i] = std::move(rows_[first - 1 + orderOfRows[i]]);
  for (int i = 0; i < n; ++i) rows_[first - 1 + i] = std::move(moved[i]);
  std::vector<int> newRowOf(n);
  for (int i = 0; i < n; ++i) newRowOf[orderOfRows[i]] = i;
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) {
    const int r = i.row() + 1;
    after << (r >= first && r <= last ? index(first - 1 + newRowOf[r - first], i.column()) : i);
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

qint64 DataGridModel::StoreBytes() const {
  qint64 bytes = static_cast<qint64>(rows_.capacity() * sizeof(rows_[0]));
  for (const auto& r : rows_) {
    if (!r) continue;
    bytes +=
        sizeof(Row) + r->text.capacity() * 2 + (r->text.capacity() ? 16 : 0) + r->ends.capacity() * sizeof(quint32);
    if (r->styles) bytes += r->styles->size() * (sizeof(CellStyle) + 16);
  }
  return bytes;
}

// ---- the model interface

int DataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : MaxRows(); }
int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : maxCols_; }

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column() + 1, row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole: return Text(col, row);
    case Qt::ForegroundRole: {
      const qint32 c = ForeColor(col, row);
      return c >= 0 ? QVariant(ColorFromOle(c)) : QVariant();
    }
    case Qt::BackgroundRole: {
      const qint32 c = BackColor(col, row);
      return c >= 0 ? QVariant(ColorFromOle(c)) : QVariant();
    }
    case Qt::FontRole: {
      const CellStyle* s = StyleAt(col, row);
      const CellFont* font = s && s->hasFont ? &s->font : nullptr;
      if (!font && col <= static_cast<int>(headings_.size()) && headings_[col - 1].hasFont)
        font = &headings_[col - 1].font;
      if (!font) return {};
      QFont f;
      if (!font->name.isEmpty()) f.setFamily(font->name);
      if (font->size > 0) f.setPointSizeF(font->size);
      f.setBold(font->bold);
      f.setItalic(font->italic);
      return f;
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(ColAlignment(col));
    case Qt::DecorationRole: {
      const CellStyle* s = StyleAt(col, row);
      return s && !s->picture.isEmpty() ? QVariant(pictures_.value(s->picture)) : QVariant();
    }
    case PictureRole: return Picture(col, row);
    case NoteRole: return Note(col, row);
    default: return {};
  }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  switch (role) {
    case Qt::DisplayRole: return Text(section + 1, 0);
    case Qt::DecorationRole: {
      const QString id = Picture(section + 1, 0);
      return id.isEmpty() ? QVariant() : QVariant(pictures_.value(id));
    }
    case PictureRole: return Picture(section + 1, 0);
    default: return {};
  }
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace qv::ui
