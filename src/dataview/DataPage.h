// The display records of the data grid: the rows of the data query hold only identifiers; a
// block of rows is read in one statement over the result window, the texts of its periods,
// areas, series and sources looked up once each (and kept, see GridTexts), the values
// formatted and the identifiers the view's commands read kept in the hidden columns.
//
// Grid columns: 1 TimePeriod, 2 AreaID, 3 AreaName, 4 Indicator, 5 Datavalue, 6 Unit,
// 7 Subpop, 8 Source, and hidden 9 IndicatorGID, 10 SourceNID, 11 RowNID, 12 FootNID.
// Query row columns: 0 time period NId, 1 area NId, 2 IUS NId, 3 value, 4 source NId,
// 5 footnote NId, 6 row NId.
//
// A lookup that finds no row leaves its texts empty (a source without its Source row shows
// with an empty source); the block is never cut short by it.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>
#include <vector>

#include "ui/DataGridModel.h"

namespace qv::sql {
class ResultWindow;
}  // namespace qv::sql

namespace qv::dataview {

inline constexpr int kDataGridColumns = 12;
inline constexpr int kQueryColumns = 7;

enum DataGridColumn {
  colTimePeriod = 1,
  colAreaID,
  colAreaName,
  colIndicator,
  colDatavalue,
  colUnit,
  colSubpop,
  colSource,
  colIndicatorGID,
  colSourceNID,
  colRowNID,
  colFootNID,
};

struct DataPageResult {
  QVector<QStringList> rows;  // the grid's twelve texts a row
  // Rows (0-based within the page) whose element is global, by kind: 0 area, 1 indicator,
  // 2 unit, 3 subgroup.
  std::array<QVector<int>, 4> globalRows;
};

// Rows `first` to `first + count - 1` (from 0) of the data query's result in `window` as
// display records; fewer when the result ends sooner, none after an error (the window's
// LastError).
DataPageResult ReadDataPage(sql::ResultWindow& window, qint64 first, int count);

// How the grid marks its rows: global elements in their colour, footnotes by a note.
struct GridLooks {
  bool globalColor = false;
  qint32 color = ui::kDefaultColor;
  bool footnotes = false;
};

// The texts of the periods, areas, series and sources of one result's rows, kept from read to
// read: each is looked up and built the first time a row shows it (a language change starts
// them afresh). One per result window, living no longer than it.
class GridTexts {
 public:
  GridTexts();
  ~GridTexts();
  GridTexts(const GridTexts&) = delete;
  GridTexts& operator=(const GridTexts&) = delete;

  struct Kept;
  Kept& kept() { return *kept_; }

 private:
  std::unique_ptr<Kept> kept_;
};

// The grid's rows `rows` (from 0, ascending) of the data query's result in `window`, built as
// display records with their global colours and footnote marks: consecutive rows are read in
// one range each, and a row the result no longer gives stays empty rather than taking another's
// place. The first form keeps the texts it builds in `texts` for the next read.
ui::DataGridModel::SourceRows ReadGridRows(sql::ResultWindow& window, GridTexts& texts, const std::vector<qint64>& rows,
                                           const GridLooks& looks);
ui::DataGridModel::SourceRows ReadGridRows(sql::ResultWindow& window, const std::vector<qint64>& rows,
                                           const GridLooks& looks);

}  // namespace qv::dataview
