// The graph data workbook: a copy of the graph template filled from the selection.
//
// Sheet 1 holds the graph table (title in A1, headings in row 3, one row per crosstab row from
// row 4, footnotes as comments, the sources below); the chart is drawn over A3 to the table's
// last cell. Sheet 2 is the data list (headings in row 4, one row per data row from row 7),
// sheet 3 the sources with the database's path. Periods and area identifiers stay text. The
// workbook is complete on disk when the build reports Ready; on any other outcome no file is
// left behind for the wizard to show. A workbook its preview could not read (more elements than
// sheet::XlsxLimits) is refused before it is made: TooLarge, no file.
#pragma once

#include "core/SelectionData.h"
#include "platform/error/Error.h"
#include "platform/sheet/Xlsx.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qv::sql {
class Connection;
}

namespace qv::graph {

struct GraphBuildInput {
  QStringList xKeys, yKeys;  // as the axis lists hold them
  bool sortRows = false;     // rows by the first value column
  int sortOrder = 1;         // 1 ascending, 2 descending
  bool formatTable = false;  // colour and border the headings and the row-heading block
  DataFilter filter;         // the rows the data view leaves out
  QString templatePath;      // GraphTmp.xlsx
  QString folder;            // where the workbook is made (the temporary folder)
  QString baseName = QStringLiteral("Graph");
  // A graph whose workbook would hold more (GraphWorkbookCells) is refused, TooLarge; the
  // wizard refuses a chart that would take it beyond (GraphChartCells).
  qint64 mostCells = sheet::XlsxLimits{}.maxElements;
};

enum class GraphBuildStatus { Ready, NoData, NoTemplate, TooLarge, Failed };

// The elements the preview's reader counts in a graph workbook without its chart, at most: the
// table of `rows` crosstab rows by `fields` columns (`labelFields` of them row headings) with
// its footnote comments when `notes`, and the data sheet of `dataRows` values (negative: not
// known), with their headings, sources and styles. With no rows, the data sheet's share alone:
// a lower bound known before the selection is grouped.
qint64 GraphWorkbookCells(qint64 rows, qint64 fields, qint64 labelFields, qint64 dataRows, bool notes);
// What a chart over that table adds, its series down the columns or across the rows.
qint64 GraphChartCells(qint64 rows, qint64 fields, qint64 labelFields, bool seriesInColumns);

struct GraphBuildResult {
  GraphBuildStatus status = GraphBuildStatus::Failed;
  QString file;                            // the workbook made (Ready only)
  QString chartRangeStart, chartRangeEnd;  // "$A$3" and the table's last cell
  int rows = 0;                            // crosstab rows (R)
  int rowFields = 0;                       // row-heading columns (C)
  int columns = 0;                         // crosstab columns (F)
  int columnFields = 0;                    // Y-axis fields
  qint64 cells = 0;                        // GraphWorkbookCells, as far as known when it ended
  qv::Error error;                         // why a build Failed
  bool unread = false;                     // Failed because the selection could not be read
};

// Progress of the build: the main bar's value (0 to 100), and the child bar's value and
// maximum (a maximum of 0 hides the child bar).
struct GraphBuildProgress {
  std::function<void(int)> main;
  std::function<void(int value, int maximum)> child;
  // True once the build is to stop (may be empty): asked between rows and pieces of the build
  // that are not statements, which the stop interrupts itself.
  std::function<bool()> stopped;
};

// Builds the workbook; the work tables of the crosstab are refilled first when the indicator
// selection changed.
GraphBuildResult ShowXLS(sql::Connection& cn, const GraphBuildInput& input, const GraphBuildProgress& progress = {});

// The build without the refill (done before, through the working database's own connection):
// it only reads through `cn`, so it runs on the read worker. A stopped build is Failed with
// ErrorCode::Cancelled and leaves no file.
GraphBuildResult BuildGraphWorkbook(sql::Connection& cn, const GraphBuildInput& input,
                                    const GraphBuildProgress& progress = {});

}  // namespace qv::graph
