#include "dataview/DataPaging.h"

#include <algorithm>

#include "ui/DataGridModel.h"

namespace qv::dataview {

void DataPager::Reset(qint64 resultRows, PageMaker maker, AfterPaste afterPaste) {
  state_ = PagingState{};
  resultRows_ = resultRows;
  maker_ = std::move(maker);
  afterPaste_ = std::move(afterPaste);
}

void DataPager::Release() {
  maker_ = {};
  afterPaste_ = {};
  resultRows_ = 0;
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
  const PageRows page = maker_(first, rows);
  const int n = static_cast<int>(page.rows.size());
  s.lRowsLoaded += n;
  if (n > 0) {
    const int start = LoadPageIntoGrid(page);
    if (afterPaste_) afterPaste_(start, start + n - 1);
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
  const int full = state_.lTotalRows + 1;
  const int have = grid_.MaxRows();
  if (have == 0) {
    grid_.SetMaxRows(full);
    grid_.SetRowHidden(full, true);
  } else if (have < full) {
    // Inserted at the placeholder's row, which moves to the new last row.
    grid_.InsertRows(have, full - have);
  }
}

int DataPager::LoadPageIntoGrid(const PageRows& page) {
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
    if (state_.bPagingForward)
      start = state_.lNextForwardRow;
    else
      start = state_.lTotalRows - state_.lRowsFromEnd - n + 1;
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
