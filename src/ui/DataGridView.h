// The data grid: a table view over a DataGridModel, with the grid's vocabulary (columns and
// rows from 1, row 0 the heading row) and its events.
//
// A click on a heading comes out as a click on row 0 of its column. Moving the current cell
// raises leaveCell (old and new cell; a handler may cancel the move). Scrolling raises
// topLeftChanged with the old and new first visible column and row. Resting the pointer on a
// cell raises textTipFetch; the tip shows only when a handler gives a text and says to show it.
// Redraw off stops painting until it is switched on again. Tab and Shift+Tab leave the grid for
// the next or previous control; the arrow keys move between its cells.
//
// A large source's rows beyond its first are shown in the turns after the first screen is drawn
// (see DataGridModel::ShowMoreRows); the scroll bar spans every row from the start, and a key,
// a move of the scroll bar or a call that addresses rows shows them all at once.
#pragma once

#include <QTableView>

#include <vector>

#include "ui/DataGridModel.h"

namespace qv::ui {

class DataGridView : public QTableView {
  Q_OBJECT

 public:
  explicit DataGridView(QWidget* parent = nullptr);
  ~DataGridView() override;

  DataGridModel& Grid() { return *model_; }
  const DataGridModel& Grid() const { return *model_; }

  // The current (active) cell; 0 when there is none.
  int ActiveCol() const;
  int ActiveRow() const;
  // Makes the cell current and scrolls it into view.
  void SetActiveCell(int col, int row);
  // The first selected row after `after`, -1 when none (whole-row selection).
  int NextSelectedRow(int after) const;
  // Every selected row, ascending, each once; in time of the selection's ranges and rows.
  std::vector<int> SelectedRows() const;
  void SetBlockSelection(int col, int row, int col2, int row2);

  void SetRedraw(bool on);
  bool Redraw() const { return redraw_; }
  // True when the row is in view; with `partial` a row cut by the edge counts.
  bool IsRowVisible(int row, bool partial) const;
  int TopRow() const;
  int LeftCol() const;

  // Width in characters of the grid font's average character.
  void SetColWidthChars(int col, double chars);
  double ColWidthChars(int col) const;
  // Every row as high as `twips`; row -1 in the grid's vocabulary.
  void SetRowHeightTwips(int twips);
  // Makes the row-number column wide enough for row numbers up to `lastRow` at once, so it
  // keeps its width while rows arrive; 0 lets it follow the rows again.
  void SetRowNumberRoom(qint64 lastRow);

  void doItemsLayout() override;

 signals:
  void cellClicked(int col, int row);
  void cellDoubleClicked(int col, int row);
  void keyDown(int& keyCode, int shift);
  void mouseDown(int button, int shift, double xTwips, double yTwips);
  void mouseMoved(int button, int shift, double xTwips, double yTwips);
  void leaveCell(int col, int row, int newCol, int newRow, bool* cancel);
  void topLeftChanged(int oldLeft, int oldTop, int newLeft, int newTop);
  void textTipFetch(int col, int row, QString* tipText, bool* show);

 protected:
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void updateGeometries() override;

 private:
  void ApplyHiddenRows();
  void ShowNextRows();
  void CheckTopLeft();

  DataGridModel* model_;
  bool redraw_ = true;
  bool restoringCurrent_ = false;
  bool showingRows_ = false;
  bool rowsAddedBelow_ = false;  // the layout due is for rows added below the screen alone
  int mostRowsHeld_ = 0;  // the row header keeps room for as many rows as it ever held
  int lastTop_ = 1, lastLeft_ = 1;
};

}  // namespace qv::ui
