// The display records of one page of the data grid: the rows of the data query hold only
// identifiers; a page looks their texts up (one statement per kind for all the page's
// identifiers of that kind), formats the values and keeps the identifiers the view's commands
// read from the hidden columns.
//
// Grid columns: 1 TimePeriod, 2 AreaID, 3 AreaName, 4 Indicator, 5 Datavalue, 6 Unit,
// 7 Subpop, 8 Source, and hidden 9 IndicatorGID, 10 SourceNID, 11 RowNID, 12 FootNID.
// Query row columns: 0 time period NId, 1 area NId, 2 IUS NId, 3 value, 4 source NId,
// 5 footnote NId, 6 row NId.
//
// A lookup that finds no row leaves its texts empty (a source without its Source row shows
// with an empty source); the page is never cut short by it.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <vector>

#include "ui/DataGridModel.h"

namespace qv::sql {
class Connection;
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

class DataPageBuilder {
 public:
  explicit DataPageBuilder(sql::Connection& connection) : cn_(connection) {}

  // Builds the page from query rows (row-major, kQueryColumns values each).
  DataPageResult Build(const QVector<QVariant>& queryRows);

  // Lookup statements run for the last page, by kind: 0 time period, 1 area, 2 IUS, 3 source.
  const std::array<int, 4>& LookupCounts() const { return lookups_; }

 private:
  sql::Connection& cn_;
  std::array<int, 4> lookups_{};
};

// How the grid marks its rows: global elements in their colour, footnotes by a note.
struct GridLooks {
  bool globalColor = false;
  qint32 color = ui::kDefaultColor;
  bool footnotes = false;
};

// The grid's rows `rows` (from 0, ascending) of the data query's result in `window`, built as
// display records with their global colours and footnote marks: consecutive rows are read in
// one range each, and a row the result no longer gives stays empty rather than taking another's
// place.
ui::DataGridModel::SourceRows ReadGridRows(sql::ResultWindow& window, sql::Connection& cn,
                                           const std::vector<qint64>& rows, const GridLooks& looks);

}  // namespace qv::dataview
