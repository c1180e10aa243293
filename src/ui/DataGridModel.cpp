/*
 * Holds a grid of texts, styles and headings for Qt views, with rows and columns counted from 1
 * and row 0 meaning the headings, while Qt's indexes count from 0. Cells are written by callers or
 * read on demand: a request passes through EnsureLoaded and LoadPage to ReadSourceRows, which
 * fills a block of rows, and DropOldBlocks then frees old blocks above the row limit. Each row's
 * source row follows from its position until rows are moved, when MapSourceRows writes the mapping
 * out. Moving rows or changing the source raises generation_, which makes a read still under way
 * discard its result.
 */
#include "ui/DataGridModel.h"

#include <QFont>

#include <algorithm>
#include <iterator>
#include <numeric>

#include "platform/sql/ResultWindow.h"

namespace qv::ui {

// ---- one row

DataGridModel::CellStyle& DataGridModel::Row::StyleOf(int col) {
  // Finds the column's style by a walk over the row's short list and adds an empty one if there is
  // none. The reference is good only until that list grows or shrinks.
  for (auto& [c, style] : styles)
    if (c == col) return style;
  styles.emplace_back(col, CellStyle{});
  return styles.back().second;
}

// All cells of a row share one string, and ends[col - 1] is where the cell's text stops. Cells
// "ab", "" and "cde" are held as "abcde" with ends 2, 2, 5, so column 3 runs from 2 to 5. Columns
// past the ends read as empty.
QString DataGridModel::Row::Cell(int col) const {
  if (col < 1 || col > static_cast<int>(ends.size())) return {};
  const quint32 start = col == 1 ? 0 : ends[col - 2];
  return text.mid(start, ends[col - 1] - start);
}

// Replaces one cell's stretch of the shared string and shifts the end of that cell and of those
// after it. With "abcde" and ends 2, 2, 5, setting column 2 to "x" gives "abxcde" and ends 2, 3,
// 6.
void DataGridModel::Row::SetCell(int col, const QString& value) {
  if (col < 1) return;
  if (col > static_cast<int>(ends.size())) {
    if (value.isEmpty()) return;
    const quint32 end = ends.empty() ? 0 : ends.back();
    // The new columns repeat the last end, which makes each of them an empty cell until the value
    // goes in.
    ends.resize(col, end);
  }
  const quint32 start = col == 1 ? 0 : ends[col - 2];
  // Signed, because a shorter value moves the later ends back.
  const qint64 delta = value.size() - static_cast<qint64>(ends[col - 1] - start);
  text.replace(start, ends[col - 1] - start, value);
  for (qsizetype i = col - 1; i < ends.size(); ++i) ends[i] = static_cast<quint32>(ends[i] + delta);
  // Trailing empty cells take no room.
  while (!ends.empty() && (ends.size() == 1 ? ends[0] == 0 : ends.back() == ends[ends.size() - 2])) ends.pop_back();
}

// ---- the rows' slots

void DataGridModel::RowSlots::resize(size_t n) {
  // Shrinking must empty the slots it gives up in the last kept chunk, or their rows would
  // reappear when the grid grows again.
  if (n < size_) {
    // Slots past the end stay empty, so a chunk kept in part holds nothing beyond it.
    const size_t keptChunkEnd = qMin(size_, ((n + kChunkMask) >> kChunkShift) << kChunkShift);
    for (size_t i = n; i < keptChunkEnd; ++i)
      if (std::unique_ptr<Chunk>& c = chunks_[i >> kChunkShift]) (*c)[i & kChunkMask].reset();
  }
  // Rounded up to whole chunks. Growing only adds null chunk pointers, so rows nobody has filled
  // cost next to nothing.
  chunks_.resize((n + kChunkMask) >> kChunkShift);
  size_ = n;
}

void DataGridModel::RowSlots::insert(size_t at, size_t count) {
  const size_t old = size_;
  resize(old + count);
  // Moves from the bottom up so no slot is overwritten before it has been moved: inserting 2 at
  // slot 1 of 4 moves 3 to 5, 2 to 4 and 1 to 3, leaving 1 and 2 free.
  for (size_t i = old; i-- > at;) put(i + count, take(i));
}

// Closes the gap from the top down, the reverse of insert, then cuts the emptied tail. The slot
// `last` itself is kept.
void DataGridModel::RowSlots::erase(size_t first, size_t last) {
  const size_t count = last - first;
  for (size_t i = last; i < size_; ++i) put(i - count, take(i));
  resize(size_ - count);
}

// Visits the rows that exist, in ascending order, and passes over chunks never made. Only the
// first chunk starts at an offset; the last one stops at the size. The method is const, yet f
// receives a row it may change.
template <typename F>
void DataGridModel::RowSlots::forEach(F f, size_t from) const {
  for (size_t k = from >> kChunkShift; k < chunks_.size(); ++k) {
    if (!chunks_[k]) continue;
    const size_t end = qMin(size_ - (k << kChunkShift), size_t{1} << kChunkShift);
    for (size_t i = k == from >> kChunkShift ? from & kChunkMask : 0; i < end; ++i)
      if (Row* r = (*chunks_[k])[i].get()) f(*r);
  }
}

qint64 DataGridModel::RowSlots::Bytes() const {
  qint64 bytes = static_cast<qint64>(chunks_.capacity() * sizeof(chunks_[0]));
  for (const auto& c : chunks_)
    if (c) bytes += static_cast<qint64>(sizeof(Chunk));
  return bytes;
}

// ---- the grid

// The font a cell font stands for, on the application's font.
QFont DataGridModel::QtFont(const CellFont& font) {
  QFont f;
  if (!font.name.isEmpty()) f.setFamily(font.name);
  if (font.size > 0) f.setPointSizeF(font.size);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  return f;
}

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}
DataGridModel::~DataGridModel() = default;

// Null means either a row number out of range or a row with no contents yet; the readers below
// answer both with their defaults.
const DataGridModel::Row* DataGridModel::RowAt(int row) const {
  return row >= 1 && row <= MaxRows() ? rows_.get(static_cast<size_t>(row - 1)) : nullptr;
}

// Makes the row if needed and pins it, since the caller is about to write something the source
// could not give back; DropOldBlocks leaves pinned rows alone. It does not read the row from the
// source.
DataGridModel::Row* DataGridModel::MutableRow(int row) {
  if (row < 1 || row > MaxRows()) return nullptr;
  auto& slot = rows_.slot(static_cast<size_t>(row - 1));
  if (!slot) slot = std::make_unique<Row>();
  slot->pinned = true;
  return slot.get();
}

// Headings grow on first use, so the reading methods check the size and take a missing heading as
// default. The column must be 1 or more, and a reference obtained earlier may no longer hold after
// the list grows.
DataGridModel::Heading& DataGridModel::HeadingAt(int col) {
  if (col > static_cast<int>(headings_.size())) headings_.resize(col);
  return headings_[col - 1];
}

// A negative shownRows_ means the views already see every row. Otherwise at least one more is
// shown: with 1000 of 5000 shown, a count of 500 announces Qt rows 1000 to 1499.
void DataGridModel::ShowMoreRows(int count) {
  if (shownRows_ < 0) return;
  const int from = shownRows_;
  // Compared by subtraction so a very large count cannot overflow the sum.
  const int to = count >= MaxRows() - from ? MaxRows() : from + qMax(1, count);
  if (to > from) beginInsertRows({}, from, to - 1);
  shownRows_ = to >= MaxRows() ? -1 : to;
  if (to > from) endInsertRows();
}

// Growing adds blank rows below and shrinking drops the last ones with their contents. With source
// rows already taken out, the mapping is written out first, because position alone no longer tells
// where the source ends.
void DataGridModel::SetMaxRows(int rows) {
  rows = qMax(0, rows);
  const int now = MaxRows();
  if (rows == now) return;
  ShowAllRows();
  if (!gone_.empty()) MapSourceRows();
  if (rows > now) {
    beginInsertRows({}, now, rows - 1);
    rows_.resize(static_cast<size_t>(rows));
    // Rows added below the source's are rows of no source.
    if (!srcOf_.empty()) srcOf_.resize(static_cast<size_t>(rows), -1);
    endInsertRows();
    return;
  }
  beginRemoveRows({}, rows, now - 1);
  // The counters are corrected while the rows still exist; after the resize nothing would tell
  // which of them were hidden or loaded.
  rows_.forEach(
      [this](const Row& gone) {
        hiddenRows_ -= gone.hidden ? 1 : 0;
        loadedRows_ -= gone.loaded ? 1 : 0;
      },
      static_cast<size_t>(rows));
  rows_.resize(static_cast<size_t>(rows));
  if (!srcOf_.empty())
    srcOf_.resize(static_cast<size_t>(rows));
  else
    sourceCount_ = qMin<qint64>(sourceCount_, rows);
  // The source count above was lowered with the rows: a source of 100 cut to 60 and grown back to
  // 80 leaves rows 61 to 80 without a source. The noted blocks may now point past the end, hence
  // the mark.
  readBlocksStale_ = true;
  ++generation_;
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
  // Emptying cells from the last one back also shortens the row's ends, so these columns come back
  // blank if the grid is widened again.
  rows_.forEach([cols](Row& r) {
    for (int c = static_cast<int>(r.ends.size()); c > cols; --c) r.SetCell(c, QString());
  });
  endRemoveColumns();
}

// Writes out for each grid row which source row it shows, -1 for none, so that rows can then be
// inserted or erased freely. It walks gone_ alongside, which must be ascending: with 5 source rows
// and gone_ 1, 2 the three grid rows get 0, 3, 4. Does nothing when unbound or already mapped.
void DataGridModel::MapSourceRows() {
  if (!reader_ || !srcOf_.empty()) return;
  srcOf_.resize(rows_.size());
  size_t g = 0;
  qint64 src = 0;
  for (size_t i = 0; i < srcOf_.size(); ++i, ++src) {
    while (g < gone_.size() && gone_[g] == src) ++g, ++src;
    srcOf_[i] = src < sourceCount_ ? static_cast<qint32>(src) : -1;
  }
  gone_.clear();
  gone_.shrink_to_fit();
}

void DataGridModel::InsertRows(int row, int count) {
  if (count <= 0) return;
  // One past the last row is allowed and appends; anything further out is pulled into that range.
  row = qBound(1, row, MaxRows() + 1);
  ShowAllRows();
  MapSourceRows();
  beginInsertRows({}, row - 1, row - 1 + count - 1);
  rows_.insert(static_cast<size_t>(row - 1), static_cast<size_t>(count));
  // Inserted rows show no source row, so they are never read and simply stay blank until written.
  if (!srcOf_.empty()) srcOf_.insert(srcOf_.begin() + (row - 1), static_cast<size_t>(count), -1);
  readBlocksStale_ = true;
  ++generation_;
  endInsertRows();
}

void DataGridModel::DeleteRows(int row, int count) {
  if (row < 1 || row > MaxRows() || count <= 0) return;
  ShowAllRows();
  MapSourceRows();
  // The last row counted from 1 is also the end, exclusive, counted from 0, which is how the erase
  // calls below use it.
  const int last = qMin(MaxRows(), row + count - 1);
  beginRemoveRows({}, row - 1, last - 1);
  for (int r = row - 1; r < last; ++r)
    if (const Row* gone = rows_.get(static_cast<size_t>(r))) {
      hiddenRows_ -= gone->hidden ? 1 : 0;
      loadedRows_ -= gone->loaded ? 1 : 0;
    }
  rows_.erase(static_cast<size_t>(row - 1), static_cast<size_t>(last));
  if (!srcOf_.empty()) srcOf_.erase(srcOf_.begin() + (row - 1), srcOf_.begin() + last);
  readBlocksStale_ = true;
  ++generation_;
  endRemoveRows();
}

// Expects the rows ascending and without repeats, as neighbours are joined into runs on the way:
// 2, 3, 4, 9 becomes 3 rows from 2 and 1 row from 9. Numbers outside the grid are skipped.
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
    // From the bottom run up, so the row numbers of the runs still to go stay right.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) DeleteRows(it->first, it->second);
    return;
  }
  // Bound rows still in the source's order only note the source rows taken out: a map of every
  // row made here would fill fresh memory for a million rows.
  if (reader_ && srcOf_.empty()) {
    // The source rows are worked out against the old gone_ before it is replaced. The merge keeps
    // it ascending, which the search in SourceRowOf and the walk in MapSourceRows depend on.
    std::vector<qint32> taken;
    taken.reserve(rows.size());
    for (const auto& [first, count] : runs)
      for (int r = first; r < first + count; ++r)
        if (const qint64 src = SourceRowOf(r); src >= 0) taken.push_back(static_cast<qint32>(src));
    std::sort(taken.begin(), taken.end());
    std::vector<qint32> merged(gone_.size() + taken.size());
    std::merge(gone_.begin(), gone_.end(), taken.begin(), taken.end(), merged.begin());
    gone_ = std::move(merged);
  }
  beginResetModel();
  // Kept rows slide up in one pass; `out` never passes `r`, so no row is overwritten before it has
  // been looked at. For a run of 3 from row 2, rows 2 to 4 are dropped and at row 5 the pass turns
  // to the next run.
  size_t next = 0, out = 0;
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (next < runs.size() && static_cast<int>(r) + 1 >= runs[next].first + runs[next].second) ++next;
    const bool gone =
        next < runs.size() && static_cast<int>(r) + 1 >= runs[next].first;
    if (gone) {
      if (const Row* g = rows_.get(r)) {
        hiddenRows_ -= g->hidden ? 1 : 0;
        loadedRows_ -= g->loaded ? 1 : 0;
      }
      continue;
    }
    if (out != r) {
      rows_.put(out, rows_.take(r));
      if (!srcOf_.empty()) srcOf_[out] = srcOf_[r];
    }
    ++out;
  }
  rows_.resize(out);
  if (!srcOf_.empty()) srcOf_.resize(out);
  readBlocksStale_ = true;
  ++generation_;
  shownRows_ = -1;
  endResetModel();
}

// Drops contents, headings and the source but keeps the numbers of rows and columns. The row count
// is taken before the clear, which would lose it.
void DataGridModel::Reset() {
  beginResetModel();
  const int rows = MaxRows();
  rows_.clear();
  rows_.resize(static_cast<size_t>(rows));
  headings_.clear();
  hiddenRows_ = 0;
  loadedRows_ = 0;
  Unbind();
  shownRows_ = -1;
  endResetModel();
}

// ---- content

void DataGridModel::EnsureLoaded(int row) const {
  // The loading_ test stops a second read when the reader itself leads to a cell being asked for;
  // until the read ends, such rows show what they hold so far.
  if (!reader_ || loading_ || row < 1 || row > MaxRows()) return;
  const Row* r = rows_.get(static_cast<size_t>(row - 1));
  if (r && r->loaded) return;
  if (SourceRowOf(row) < 0) return;
  LoadPage(row);
}

void DataGridModel::LoadPage(int row) const {
  // The block of grid rows around `row`, those not read yet.
  const int first = (row - 1) / blockRows_ * blockRows_ + 1;
  const int last = qMin(MaxRows(), first + blockRows_ - 1);
  std::vector<int> wanted;
  wanted.reserve(static_cast<size_t>(last - first + 1));
  for (int r = first; r <= last; ++r) {
    const Row* slot = rows_.get(static_cast<size_t>(r - 1));
    if ((!slot || !slot->loaded) && SourceRowOf(r) >= 0) wanted.push_back(r);
  }
  ReadSourceRows(wanted);
  // Noted last even if parts of the block were read before, since DropOldBlocks takes the last
  // entry as the one in use.
  readBlocks_.push_back(first);
  DropOldBlocks();
}

// Reads the source rows behind the given grid rows in one call and stores them. Anything may
// happen to the grid while the reader runs, so the result is used only if generation_ is unchanged
// and a reader is still set.
void DataGridModel::ReadSourceRows(const std::vector<int>& gridRows) const {
  if (gridRows.empty() || !reader_) return;
  std::vector<qint64> source;
  source.reserve(gridRows.size());
  for (int r : gridRows) source.push_back(SourceRowOf(r));
  loading_ = true;
  // A copy: the reader may be replaced while it reads (a new query started from its work).
  const RowReader reader = reader_;
  const quint64 generation = generation_;
  SourceRows got = reader(source);
  loading_ = false;
  // Rows that moved or a source replaced meanwhile: what was read belongs elsewhere.
  if (generation != generation_ || !reader_) return;
  const bool packed = !got.packed.empty();
  // A reader may return fewer rows than asked for; those left over stay unloaded and are asked for
  // again when next needed.
  const int n = qMin(static_cast<int>(gridRows.size()),
                     static_cast<int>(packed ? got.packed.size() : static_cast<size_t>(got.rows.size())));
  for (int i = 0; i < n; ++i) {
    const int r = gridRows[static_cast<size_t>(i)];
    if (r > MaxRows()) break;
    auto& slot = rows_.slot(static_cast<size_t>(r - 1));
    if (!slot) slot = std::make_unique<Row>();
    if (slot->loaded) continue;
    slot->loaded = true;
    ++loadedRows_;
    if (packed) {
      SourceRows::PackedRow& cells = got.packed[static_cast<size_t>(i)];
      // Packed rows use the same layout of one string and cell ends, so an untouched row takes
      // both over whole without copying cells.
      if (slot->text.isEmpty() && slot->ends.empty() && static_cast<int>(cells.ends.size()) <= maxCols_) {
        slot->text = std::move(cells.text);
        slot->ends = std::move(cells.ends);
        continue;
      }
      // A row already written into (or more cells than columns) takes the cells one by one.
      for (int c = 0; c < cells.ends.size() && c + 1 <= maxCols_; ++c) {
        const quint32 start = c == 0 ? 0 : cells.ends[c - 1];
        slot->SetCell(c + 1, cells.text.mid(start, cells.ends[c] - start));
      }
    } else {
      const QStringList& cells = got.rows[i];
      for (int c = 0; c < cells.size() && c + 1 <= maxCols_; ++c) slot->SetCell(c + 1, cells[c]);
    }
    slot->text.squeeze();
  }
  // A look's row counts from 0 within this batch, its column from 1. Looks go on without pinning
  // the row: they came from the source, so the row may be dropped and gets them again at its next
  // read.
  for (const SourceRows::Look& look : got.looks) {
    if (look.row < 0 || look.row >= n || look.col < 1 || look.col > maxCols_) continue;
    Row* r = rows_.get(static_cast<size_t>(gridRows[static_cast<size_t>(look.row)] - 1));
    if (!r) continue;
    CellStyle& style = r->StyleOf(look.col);
    if (look.fore >= 0) style.fore = look.fore;
    if (!look.note.isEmpty()) style.note = look.note;
  }
}

// Frees rows from the block read longest ago onward until the limit holds. A limit of 0 means
// none, and keepAll_ suspends it.
void DataGridModel::DropOldBlocks() const {
  if (rowLimit_ <= 0 || keepAll_ || loadedRows_ <= rowLimit_ || readBlocks_.empty()) return;
  // The block read last is the one wanted now: it always stays.
  const int newest = readBlocks_.back();
  if (readBlocksStale_) {
    // Rows moved since the blocks were noted: the blocks holding rows read, top to bottom.
    readBlocks_.clear();
    int lastBlock = 0;
    for (int r = 1; r <= MaxRows(); ++r) {
      const Row* slot = rows_.get(static_cast<size_t>(r - 1));
      if (!slot || !slot->loaded || slot->pinned) continue;
      const int block = (r - 1) / blockRows_ * blockRows_ + 1;
      // The rows of one block follow each other, so comparing with the block seen last is enough
      // to note each block once.
      if (block != lastBlock && block != newest) readBlocks_.push_back(block);
      lastBlock = block;
    }
    readBlocks_.push_back(newest);
    readBlocksStale_ = false;
  }
  while (loadedRows_ > rowLimit_ && readBlocks_.size() > 1) {
    const int first = readBlocks_.front();
    readBlocks_.pop_front();
    // The newest block may also have an older entry from an earlier read; that entry is dropped
    // without freeing the rows.
    if (first == newest) continue;
    const int last = qMin(MaxRows(), first + blockRows_ - 1);
    // A block read long ago sits cold in memory: asking for its rows, then for their texts, all
    // at once before freeing them lets the memory fetch them side by side, not one by one.
    for (int r = first; r <= last; ++r)
      if (const Row* slot = rows_.get(static_cast<size_t>(r - 1))) __builtin_prefetch(slot);
    for (int r = first; r <= last; ++r)
      if (Row* slot = rows_.get(static_cast<size_t>(r - 1))) __builtin_prefetch(slot->text.data_ptr().d_ptr());
    for (int r = first; r <= last; ++r) {
      const Row* slot = rows_.get(static_cast<size_t>(r - 1));
      // Pinned rows stay, so the count can remain above the limit once the older blocks are used
      // up. A freed row counts as unread and is fetched again when asked for.
      if (!slot || !slot->loaded || slot->pinned) continue;
      rows_.slot(static_cast<size_t>(r - 1)).reset();
      --loadedRows_;
    }
  }
}

// With a reader, all rows are replaced by `rows` unread ones; without one, the grid lets go of its
// source but keeps the rows already read. Columns and headings stay in both cases.
void DataGridModel::SetRowSource(qint64 rows, RowReader reader, int blockRows) {
  beginResetModel();
  if (reader) {
    rows_.clear();
    rows_.resize(static_cast<size_t>(qMax<qint64>(0, rows)));
    hiddenRows_ = 0;
    loadedRows_ = 0;
    // Must come before the new reader is stored, as it clears reader_ and the source count along
    // with the old mapping.
    Unbind();
    reader_ = std::move(reader);
    sourceCount_ = qMax<qint64>(0, rows);
    blockRows_ = qMax(1, blockRows);
    // A long source is shown in part at first, and ShowMoreRows adds the rest in steps.
    shownRows_ = sourceCount_ > rowsShownAtOnce_ ? kRowsShownFirst : -1;
  } else {
    Unbind();
    shownRows_ = -1;
  }
  endResetModel();
}

// Forgets the source and all bookkeeping about it, leaving the rows themselves alone. The raised
// generation makes a read still running throw its rows away.
void DataGridModel::Unbind() {
  reader_ = {};
  sourceCount_ = 0;
  srcOf_.clear();
  srcOf_.shrink_to_fit();
  gone_.clear();
  gone_.shrink_to_fit();
  readBlocks_.clear();
  readBlocksStale_ = false;
  ++generation_;
}

// Binds the grid to a result window, with its first column placed at firstCol. The reader keeps
// the bare pointer, so the window has to outlive the binding.
void DataGridModel::SetSource(qv::sql::ResultWindow* window, int firstCol) {
  if (!window) {
    SetRowSource(0, {});
    return;
  }
  const int first = qMax(1, firstCol);
  // Widened before binding, because cells past the last column are dropped as rows are read.
  if (maxCols_ < first + window->ColumnCount() - 1) SetMaxCols(first + window->ColumnCount() - 1);
  // Reads past the window's own cache: the grid keeps the texts, once.
  SetRowSource(
      window->RowCount(),
      [window, first](const std::vector<qint64>& rows) {
        SourceRows out;
        const int columns = window->ColumnCount();
        QVector<QVariant> values;
        for (size_t i = 0; i < rows.size();) {
          // Consecutive source rows are fetched together: 10, 11, 12, 20 takes one read of three
          // rows from 10 and one of a single row from 20.
          size_t run = 1;
          while (i + run < rows.size() && rows[i + run] == rows[i] + static_cast<qint64>(run)) ++run;
          const int got = window->ReadRows(rows[i], static_cast<int>(run), values);
          for (int k = 0; k < static_cast<int>(run); ++k) {
            // A row the window did not deliver still adds a line of empty cells, which keeps the
            // lines after it matched to the rows asked for.
            QStringList cells(first - 1 + columns);
            if (k < got)
              for (int c = 0; c < columns; ++c) cells[first - 1 + c] = values[k * columns + c].toString();
            out.rows << cells;
          }
          i += run;
        }
        return out;
      },
      window->PageSize());
}

// Gives the source row, counted from 0, that a grid row shows, or -1 if it has none. The
// written-out map is used when there is one.
qint64 DataGridModel::SourceRowOf(int row) const {
  if (!reader_ || row < 1 || row > MaxRows()) return -1;
  if (srcOf_.empty()) {
    // Past each source row taken out at or before it; gone_[k] - k grows with k.
    qint64 src = row - 1;
    if (!gone_.empty()) {
      // Counts the removed rows to skip. With gone_ 1, 2 the differences gone_[k] - k are 1 and 1,
      // so grid row 2 starts at 1, skips both and lands on source row 3, while row 1 stays at 0.
      size_t lo = 0, hi = gone_.size();
      while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (gone_[mid] - static_cast<qint64>(mid) <= src) lo = mid + 1;
        else hi = mid;
      }
      src += static_cast<qint64>(lo);
    }
    return src < sourceCount_ ? src : -1;
  }
  return srcOf_[static_cast<size_t>(row - 1)];
}

bool DataGridModel::IsLoaded(int row) const {
  const Row* r = RowAt(row);
  return r && r->loaded;
}

void DataGridModel::LoadAll() {
  if (!reader_) return;
  // In large steps: a source reads many rows at once faster than a block at a time.
  constexpr int kStep = 2000;
  // While this is set DropOldBlocks frees nothing, so rows read in earlier steps are not lost
  // during later ones.
  keepAll_ = true;
  std::vector<int> wanted;
  // reader_ is tested on each turn since the source may be taken away during a read.
  for (int r = 1; r <= MaxRows() && reader_; ++r) {
    const Row* slot = rows_.get(static_cast<size_t>(r - 1));
    if ((!slot || !slot->loaded) && SourceRowOf(r) >= 0) wanted.push_back(r);
    if (static_cast<int>(wanted.size()) == kStep || r == MaxRows()) {
      ReadSourceRows(wanted);
      wanted.clear();
    }
  }
  keepAll_ = false;
  // These rows came in without being noted as blocks, so the list has to be rebuilt before
  // anything is dropped.
  readBlocksStale_ = true;
  ++generation_;
}

void DataGridModel::SetLoadedRowLimit(int rows) {
  // At least four blocks are kept: with blocks of 100, a limit of 50 becomes 400. Zero or less
  // switches the limit off.
  rowLimit_ = rows <= 0 ? 0 : qMax(rows, 4 * blockRows_);
  if (!readBlocks_.empty()) DropOldBlocks();
}

QString DataGridModel::Text(int col, int row) const {
  if (row == 0) return col >= 1 && col <= static_cast<int>(headings_.size()) ? headings_[col - 1].text : QString();
  EnsureLoaded(row);
  const Row* r = RowAt(row);
  return r ? r->Cell(col) : QString();
}

// Tells views about a rectangle of cells. A range starting at row 0 is split, with the heading
// part sent as a header change and the rest continuing from row 1, as Qt has no index for
// headings.
void DataGridModel::CellsChanged(int col, int row, int col2, int row2) {
  if (maxCols_ == 0) return;
  if (row == 0 || row2 == 0) {
    emit headerDataChanged(Qt::Horizontal, qMax(0, col - 1), qMax(0, col2 - 1));
    if (row2 == 0) return;
    row = 1;
  }
  // Rows views are not shown yet are drawn as they are when shown.
  const int shown = rowCount();
  if (shown == 0 || row > shown) return;
  emit dataChanged(index(row - 1, col - 1), index(qMin(row2, shown) - 1, col2 - 1));
}

void DataGridModel::SetText(int col, int row, const QString& text) {
  if (col < 1 || col > maxCols_) return;
  if (row == 0) {
    HeadingAt(col).text = text;
    CellsChanged(col, 0, col, 0);
    return;
  }
  // The row is read before it is written; a read coming later would put the source's text over the
  // new one.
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
    // Lines of the block may differ in length, so the widest sets the range announced at the end:
    // from column 2, lines of 3 and 5 cells reach column 6 if the grid has it.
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

// Runs f over a rectangle cut to the grid, then sends a single change for all of it. A negative
// col or row means all columns or all rows, without the headings; an end before its start means
// just the start. Row 0 is passed to f like any other, so each f has to deal with it.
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
    // Looks the row up without creating it, so clearing a sparse grid makes no rows and pins none.
    if (Row* slot = rows_.get(static_cast<size_t>(r - 1))) slot->SetCell(c, QString());
  });
}

// ---- appearance

const DataGridModel::CellStyle* DataGridModel::StyleAt(int col, int row) const {
  // Styles can arrive with the source's rows, so the row has to be read before its style is looked
  // up.
  EnsureLoaded(row);
  const Row* r = RowAt(row);
  if (!r) return nullptr;
  for (const auto& [c, style] : r->styles)
    if (c == col) return &style;
  return nullptr;
}

// Adds an empty style if the cell had none. Callers set a field and then call TidyStyle, which
// removes the entry again if nothing is set in it; the pointer must not be used after that.
DataGridModel::CellStyle* DataGridModel::MutableStyle(int col, int row) {
  Row* r = MutableRow(row);
  if (!r) return nullptr;
  return &r->StyleOf(col);
}

void DataGridModel::TidyStyle(int col, int row) {
  Row* r = row >= 1 && row <= MaxRows() ? rows_.get(static_cast<size_t>(row - 1)) : nullptr;
  if (!r) return;
  for (auto it = r->styles.begin(); it != r->styles.end(); ++it)
    if (it->first == col) {
      if (it->second.Empty()) r->styles.erase(it);
      break;
    }
  if (r->styles.empty()) r->styles.shrink_to_fit();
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
    // Never null here: row 0 has returned above, and ForBlock keeps the other rows within the
    // grid.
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
  // A font with nothing set takes the cell's own font away, and CellData then falls back to the
  // column's.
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
// A column beyond the present count is accepted and its heading kept for when the grid is widened;
// views are told only about columns they have.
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
  // Built once here, so that drawing a column does not make a new QFont for each cell.
  h.qfont = h.hasFont ? QtFont(font) : QFont();
  if (col <= maxCols_) CellsChanged(col, 1, col, MaxRows());
}
CellFont DataGridModel::ColFont(int col) const {
  return col >= 1 && col <= static_cast<int>(headings_.size()) ? headings_[col - 1].font : CellFont{};
}

bool DataGridModel::RowHidden(int row) const {
  const Row* r = RowAt(row);
  return r && r->hidden;
}
// An unchanged state returns early, which keeps hiddenRows_ exact. A hidden row still counts in
// rowCount; the signal is what tells listeners to hide it.
void DataGridModel::SetRowHidden(int row, bool hidden) {
  if (row < 1 || row > MaxRows() || RowHidden(row) == hidden) return;
  ShowAllRows();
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
  // Zero is what a row without contents reports anyway, so no row is made just to store it.
  if (Row* r = value == 0 && !RowAt(row) ? nullptr : MutableRow(row)) r->itemData = value;
}

bool DataGridModel::RowEnabled(int row) const {
  const Row* r = RowAt(row);
  // Stored as `disabled`, so a row with no contents counts as enabled.
  return !r || !r->disabled;
}
void DataGridModel::SetRowEnabled(int row, bool enabled) {
  if (row < 1 || row > MaxRows() || RowEnabled(row) == enabled) return;
  MutableRow(row)->disabled = !enabled;
  if (MaxCols() > 0) emit dataChanged(index(row - 1, 0), index(row - 1, MaxCols() - 1));
}

// ---- sorting

int DataGridModel::SortIndicator(int col) const {
  return col >= 1 && col <= static_cast<int>(headings_.size()) ? headings_[col - 1].sortIndicator : 0;
}
// Only records the mark: 0 for none, 1 ascending, 2 descending, as SortRows sets them. No row
// moves.
void DataGridModel::SetSortIndicator(int col, int direction) {
  if (col < 1) return;
  HeadingAt(col).sortIndicator = qBound(0, direction, 2);
}

// Sorts the rows from row to row2, a negative row2 meaning the last one. The grid gives up its
// source for good, since afterwards position no longer says which source row a row came from.
void DataGridModel::SortRows(int col, bool ascending, int row, int row2) {
  if (col < 1 || col > maxCols_) return;
  // Every row takes part: all are read, and the grid holds them from then on.
  LoadAll();
  Unbind();
  const int first = qMax(1, row);
  const int last = row2 < 0 ? MaxRows() : qMin(MaxRows(), row2);
  HeadingAt(col).sortIndicator = ascending ? 1 : 2;
  if (last - first < 1) return;

  // Rank every distinct text once (a column repeats its texts a great deal), then sort the
  // rows by rank: one collation key per distinct text instead of one collation per compare.
  const int n = last - first + 1;
  // For rows "b", "a", "b" textOf is 0, 1, 0 over the texts "b", "a"; sorting the texts gives them
  // ranks 1 and 0, so the rows rank 1, 0, 1 and ascending order takes rows 1, 0, 2.
  std::vector<int> textOf(n);
  QHash<QString, int> distinct;
  std::vector<QString> texts;
  for (int i = 0; i < n; ++i) {
    const Row* r = rows_.get(static_cast<size_t>(first - 1 + i));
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
    // Different texts that collate as equal share a rank, so the stable sort below leaves their
    // rows in the order they had.
    if (i > 0 && keys[byText[i - 1]].compare(keys[byText[i]]) != 0) ++r;
    rank[byText[i]] = static_cast<int>(r);
  }

  std::vector<int> orderOfRows(n);
  std::iota(orderOfRows.begin(), orderOfRows.end(), 0);
  std::stable_sort(orderOfRows.begin(), orderOfRows.end(), [&](int a, int b) {
    // Descending turns the comparison round rather than the result, so rows of equal rank keep
    // their order in that direction too.
    return ascending ? rank[textOf[a]] < rank[textOf[b]] : rank[textOf[a]] > rank[textOf[b]];
  });

  ShowAllRows();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // All rows are lifted out before any is put back; moving them directly would overwrite rows not
  // yet placed.
  std::vector<std::unique_ptr<Row>> moved(n);
  for (int i = 0; i < n; ++i) moved[i] = rows_.take(static_cast<size_t>(first - 1 + orderOfRows[i]));
  for (int i = 0; i < n; ++i) rows_.put(static_cast<size_t>(first - 1 + i), std::move(moved[i]));
  // The inverse of orderOfRows: where each old row went. Persistent indexes, such as a view's
  // selection, are moved by it so they stay on the same contents; those outside the sorted range
  // keep their place.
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

// Estimates the memory held by rows, texts and styles; headings and pictures are not counted. Ends
// add to it only beyond kInlineEnds, as a shorter list lies within the row itself.
qint64 DataGridModel::StoreBytes() const {
  qint64 bytes = rows_.Bytes();
  rows_.forEach([&bytes](const Row& r) {
    bytes += static_cast<qint64>(sizeof(Row) + r.text.capacity() * 2 + (r.text.capacity() ? 16 : 0) +
                                 (r.ends.capacity() > kInlineEnds ? r.ends.capacity() * sizeof(quint32) : 0));
    bytes += static_cast<qint64>(r.styles.capacity() * sizeof(r.styles[0]));
  });
  return bytes;
}

// ---- the model interface

int DataGridModel::rowCount(const QModelIndex& parent) const {
  // Below MaxRows while a long source is still shown in part. Valid parents have no rows, as a
  // table has no children.
  return parent.isValid() ? 0 : shownRows_ >= 0 ? shownRows_ : MaxRows();
}
int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : maxCols_; }

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  // Read before any role is answered: a cell's colour is asked for before its text.
  EnsureLoaded(row);
  return CellData(RowAt(row), index.column() + 1, role);
}

void DataGridModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
  if (!index.isValid()) {
    for (QModelRoleData& d : roleDataSpan) d.clearData();
    return;
  }
  // A view drawing a cell asks for all its roles at once: the row is found once for them.
  const int row = index.row() + 1;
  EnsureLoaded(row);
  const Row* r = RowAt(row);
  for (QModelRoleData& d : roleDataSpan) d.setData(CellData(r, index.column() + 1, d.role()));
}

// Answers one role for a cell, for both data and multiData. The row may be null, which gives empty
// texts, while the column's font and alignment still apply.
QVariant DataGridModel::CellData(const Row* r, int col, int role) const {
  auto style = [&]() -> const CellStyle* {
    if (r)
      for (const auto& [c, s] : r->styles)
        if (c == col) return &s;
    return nullptr;
  };
  switch (role) {
    case Qt::DisplayRole: return r ? r->Cell(col) : QString();
    case Qt::ForegroundRole: {
      const CellStyle* s = style();
      // A negative colour means none is set; the empty answer leaves the choice to the view.
      return s && s->fore >= 0 ? QVariant(ColorFromOle(s->fore)) : QVariant();
    }
    case Qt::BackgroundRole: {
      const CellStyle* s = style();
      return s && s->back >= 0 ? QVariant(ColorFromOle(s->back)) : QVariant();
    }
    case Qt::FontRole: {
      const CellStyle* s = style();
      if (s && s->hasFont) return QtFont(s->font);
      // The cell's own font goes first, then the column's; with neither, the view uses its own.
      if (col <= static_cast<int>(headings_.size()) && headings_[col - 1].hasFont) return headings_[col - 1].qfont;
      return {};
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(ColAlignment(col));
    case Qt::DecorationRole: {
      const CellStyle* s = style();
      return s && !s->picture.isEmpty() ? QVariant(pictures_.value(s->picture)) : QVariant();
    }
    case PictureRole: {
      const CellStyle* s = style();
      return s ? s->picture : QString();
    }
    case NoteRole: {
      const CellStyle* s = style();
      return s ? s->note : QString();
    }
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
  if (!index.isValid()) return Qt::NoItemFlags;
  // Cells of a disabled row can be neither selected nor made current, though they are still drawn.
  return RowEnabled(index.row() + 1) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace qv::ui
