// The paging of the data grid: which rows of the ordered result the next page holds and where
// in the grid it goes, forward from the top or, after Ctrl+End, backward from the end.
//
// Invariants: exactly one of forward and backward is set; the loaded rows are one block from
// the top and one from the end, which never overlap once the row count is known; while the
// count is not known the grid holds the loaded rows plus one hidden, empty placeholder row
// (its last), and once known it holds the full count plus that placeholder; the step that
// finds nothing left removes the placeholder and marks paging done. Every result row lands in
// the grid exactly once, whatever order Ctrl+End and Ctrl+Home come in.
//
// The pager knows nothing of the database: a page maker reads and builds the rows of a page
// (DataPage.h) and the pager pastes them into the grid model.
//
// Rows can be removed from the view while pages still arrive (Remove): the pager counts in
// result rows and keeps which of them are removed, so a page still read later leaves them out
// and lands where the rows above it now end. Grid row and result row convert both ways in
// logarithmic time; nothing is paged in to remove a row.
#pragma once

#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

namespace qv::ui {
class DataGridModel;
}

namespace qv::dataview {

struct PagingState {
  bool bPagingDone = false;
  bool bPagingForward = true;
  bool bPagingBackward = false;
  qint32 lNextForwardRow = 1;  // 1-based result row (and grid row) of the next forward page
  qint32 lRowsFromEnd = 0;
  qint32 lRowsLoaded = 0;
  bool bRowCountKnown = false;
  qint32 lTotalRows = 0;
  bool bEndPageLoaded = false;
};

// The rows of one page, as the grid shows them (one string per column).
struct PageRows {
  QVector<QStringList> rows;
};

class DataPager {
 public:
  static constexpr int kPageSize = 50;

  // Builds the page of at most `count` rows starting at result row `first` (from 0); fewer come
  // back at the end of the result.
  using PageMaker = std::function<PageRows(qint64 first, int count)>;
  // Called after a page was pasted at grid rows first..last (colours, footnote marks).
  using AfterPaste = std::function<void(int firstRow, int lastRow)>;

  explicit DataPager(ui::DataGridModel& grid) : grid_(grid) {}

  // Starts over on a result of `resultRows` rows (the state as after ResetPaging).
  void Reset(qint64 resultRows, PageMaker maker, AfterPaste afterPaste = {});
  // Forgets the result: no step pastes anything until the next Reset.
  void Release();

  // One paging step (TimePages). Returns false once paging is done or nothing is bound.
  bool Step();
  // EndPaging: with removePlaceholder, the grid's last row goes and paging is done.
  void End(bool removePlaceholder);
  // Ctrl+End and Ctrl+Home while paging is not done.
  void ToEnd();
  void ToHome();

  const PagingState& State() const { return state_; }
  bool Bound() const { return static_cast<bool>(maker_); }
  qint64 ResultRows() const { return resultRows_; }

  // The result row (from 0) that grid row `gridRow` shows or will show; -1 for a row that is
  // no result row (the placeholder, or outside the grid).
  qint64 ResultRowOf(int gridRow) const;
  // Removes grid rows `gridRows` (ascending, each once) from the grid and from every page still
  // to come. Returns the result rows they were, in the same order.
  std::vector<qint64> Remove(const std::vector<int>& gridRows);
  qint64 RemovedCount() const { return removedCount_; }

 private:
  int LoadPageIntoGrid(const PageRows& page, qint64 first);
  void GrowToFullCount();
  // The grid row of result row `row`, were it not removed: one more than the rows before it
  // that stay.
  qint64 GridRowOf(qint64 row) const;
  bool IsRemoved(qint64 row) const { return !removed_.empty() && removed_[static_cast<size_t>(row)]; }
  void MarkRemoved(qint64 row);
  // Rows kept among result rows 0..row-1 (a Fenwick tree over the kept flags).
  qint64 KeptBefore(qint64 row) const;

  ui::DataGridModel& grid_;
  PagingState state_;
  qint64 resultRows_ = 0;
  PageMaker maker_;
  AfterPaste afterPaste_;
  // Made at the first removal: a flag per result row and the tree of kept counts.
  std::vector<char> removed_;
  std::vector<qint32> kept_;
  qint64 removedCount_ = 0;
};

}  // namespace qv::dataview
