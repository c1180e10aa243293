#include "dataview/DataPaging.h"

#include <algorithm>

#include "ui/DataGridModel.h"

namespace qv::dataview {

void DataPager::Reset(qint64 resultRows, PageMaker maker, AfterPaste afterPaste) {
  state_ = PagingState{};
  resultRows_ = resultRows;
  maker_ = std::move(maker);
  afterPaste_ = std::move(afterPaste);
  removed_.clear();
  kept_.clear();
  removedCount_ = 0;
}

void DataPager::Release() {
  maker_ = {};
  afterPaste_ = {};
  resultRows_ = 0;
  removed_.clear();
  kept_.clear();
  removedCount_ = 0;
}

qint64 DataPager::KeptBefore(qint64 row) const {
  if (kept_.empty()) return row;
  qint64 sum = 0;
  for (qint64 i = row; i > 0; i -= i & -i) sum += kept_[static_cast<size_t>(i)];
  return sum;
}

qint64 DataPager::GridRowOf(qint64 row) const { return KeptBefore(row) + 1; }

void DataPager::MarkRemoved(qint64 row) {
  if (row < 0 || row >= resultRows_ || IsRemoved(row)) return;
  if (removed_.empty()) {
    removed_.assign(static_cast<size_t>(resultRows_), 0);
    // Every row kept: node i covers the (i & -i) rows ending at i.
    kept_.assign(static_cast<size_t>(resultRows_ + 1), 0);
    for (qint64 i = 1; i <= resultRows_; ++i) kept_[static_cast<size_t>(i)] = static_cast<qint32>(i & -i);
  }
  removed_[static_cast<size_t>(row)] = 1;
  ++removedCount_;
  for (qint64 i = row + 1; i <= resultRows_; i += i & -i) --kept_[static_cast<size_t>(i)];
}

qint64 DataPager::ResultRowOf(int gridRow) const {
  if (gridRow < 1) return -1;
  // The rows the grid holds for the result: those loaded while the count is unknown, else
  // every row that stays.
  const qint64 shown = state_.bRowCountKnown || state_.bPagingDone
                           ? resultRows_ - removedCount_
                           : std::min<qint64>(state_.lNextForwardRow - 1, resultRows_) - removedCount_;
  // The placeholder, always the grid's last row until paging is done, is no result row.
  const qint64 inGrid = grid_.MaxRows() - (state_.bPagingDone ? 0 : 1);
  if (gridRow > shown || gridRow > inGrid) return -1;
  if (kept_.empty()) return gridRow - 1;
  // The smallest row with `gridRow` kept rows up to and including it: a descent of the tree.
  qint64 pos = 0, left = gridRow;
  qint64 step = 1;
  while (step * 2 <= resultRows_) step *= 2;
  for (; step > 0; step /= 2) {
    const qint64 next = pos + step;
    if (next <= resultRows_ && kept_[static_cast<size_t>(next)] < left) {
      pos = next;
      left -= kept_[static_cast<size_t>(next)];
    }
  }
  return pos;  // the tree counts from 1: node pos + 1 is result row pos
}

std::vector<qint64> DataPager::Remove(const std::vector<int>& gridRows) {
  std::vector<qint64> rows;
  rows.reserve(gridRows.size());
  std::vector<int> inGrid;
  inGrid.reserve(gridRows.size());
  // Every grid row is turned into its result row before any is marked: the marks move the
  // grid rows that follow.
  for (int g : gridRows) {
    const qint64 r = ResultRowOf(g);
    if (r < 0) continue;
    rows.push_back(r);
    inGrid.push_back(g);
  }
  for (qint64 r : rows) MarkRemoved(r);
  grid_.DeleteRowSet(inGrid);
  return rows;
}

bool DataPager::Step() {
  if (state_.bPagingDone || !maker_) return false;
  PagingState& s = state_;
  int rows = kPageSize;
  qint64 first = 0;
  if (s.bPagingForward) {
    if (s.bRowCountKnown && s.lTotalRows - s.lRowsLoaded < kPageSize) rows = s.lTotalRows - s.lRowsLoaded;
    const bool nothingLeft = s.bRowCountKnown ? s.lRowsLoaded >= s.lTotalRows : s.lNextForwardRow - 1 >= resultRows_;
    if (nothingLeft) {
      End(true);
      return false;
    }
    first = s.lNextForwardRow - 1;
  } else {
    rows = std::min<qint64>(kPageSize, s.lTotalRows - s.lRowsLoaded);
    if (rows <= 0) {
      End(true);
      return false;
    }
    first = s.lTotalRows - s.lRowsFromEnd - rows;
  }
  PageRows page = maker_(first, rows);
  const int n = static_cast<int>(page.rows.size());
  s.lRowsLoaded += n;
  if (removedCount_ > 0) {
    // Rows removed from the view before their page arrived stay out of it.
    QVector<QStringList> kept;
    kept.reserve(n);
    for (int i = 0; i < n; ++i)
      if (!IsRemoved(first + i)) kept.append(std::move(page.rows[i]));
    page.rows = std::move(kept);
  }
  const int pasted = static_cast<int>(page.rows.size());
  if (pasted > 0) {
    const int start = LoadPageIntoGrid(page, first);
    if (afterPaste_) afterPaste_(start, start + pasted - 1);
  }
  if (s.bPagingForward) {
    s.lNextForwardRow += rows;
  } else {
    s.lRowsFromEnd += rows;
    s.bEndPageLoaded = true;
  }
  // A page that came back short of what the known count promised (rows gone from the result)
  // would leave a gap that no later step fills: end here rather than page for ever.
  if (n < rows && s.bRowCountKnown) End(true);
  return true;
}

void DataPager::GrowToFullCount() {
  const int full = static_cast<int>(state_.lTotalRows - removedCount_ + 1);
  const int have = grid_.MaxRows();
  if (have == 0) {
    grid_.SetMaxRows(full);
    grid_.SetRowHidden(full, true);
  } else if (have < full) {
    // Inserted at the placeholder's row, which moves to the new last row.
    grid_.InsertRows(have, full - have);
  }
}

int DataPager::LoadPageIntoGrid(const PageRows& page, qint64 first) {
  const int n = static_cast<int>(page.rows.size());
  int start = 1;
  if (state_.bPagingForward && !state_.bRowCountKnown) {
    if (grid_.MaxRows() == 0) {
      grid_.SetMaxRows(n + 1);
      grid_.SetRowHidden(n + 1, true);
      start = 1;
    } else {
      start = grid_.MaxRows();
      grid_.InsertRows(start, n);
    }
  } else {
    GrowToFullCount();
    // The page's first row that stays lands below every row before it that stays.
    start = static_cast<int>(GridRowOf(first));
  }
  grid_.PasteBlock(1, start, page.rows);
  return start;
}

void DataPager::End(bool removePlaceholder) {
  if (!removePlaceholder) return;
  if (grid_.MaxRows() > 0) grid_.DeleteRows(grid_.MaxRows(), 1);
  state_.bPagingDone = true;
}

void DataPager::ToEnd() {
  if (state_.bPagingDone) return;
  if (!state_.bEndPageLoaded) {
    state_.bRowCountKnown = true;
    state_.lTotalRows = static_cast<qint32>(resultRows_);
  }
  state_.bPagingBackward = true;
  state_.bPagingForward = false;
}

void DataPager::ToHome() {
  if (state_.bPagingDone) return;
  state_.bPagingBackward = false;
  state_.bPagingForward = true;
}

}  // namespace qv::dataview
