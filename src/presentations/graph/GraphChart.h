// The chart of a graph workbook, as the user chose it in the chart dialog.
//
// The chart is drawn over the graph table's range (the heading row and every result row, all
// columns): the first `labelColumns` columns give the categories (the innermost one names
// them), the headings the series names. It is placed either on a chart sheet of its own,
// inserted first, or on the table sheet below the sources; either way the first sheet is then
// named "Graph" in the interface language (no reader finds it by name), and every text of the chart takes the product font. With series in columns and
// several label columns, each outer group is named once, at its first row, so that the chart
// groups its points under it as the preview does.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "platform/error/Error.h"
#include "platform/sheet/Workbook.h"

namespace qv::graph {

struct ChartChoice {
  sheet::ChartType type = sheet::ChartType::Column;
  sheet::ChartGrouping grouping = sheet::ChartGrouping::Standard;
  bool markers = false;         // line and scatter charts: a mark on each point
  bool seriesInColumns = true;  // one series per value column
  QString title, categoryTitle, valueTitle;
  sheet::LegendPosition legend = sheet::LegendPosition::Right;
  bool newSheet = true;  // a chart sheet of its own, else on the table sheet
};

// Series along the shorter side of the range's values: one per value column when there are at
// least as many rows as value columns.
bool DefaultSeriesInColumns(const sheet::Range& range, int labelColumns);

// Adds the chart to the workbook (sheet 1 is the graph table) and names the first sheet
// GraphSheetName(). The error 1004 when the range is not a table the chart can use or the sheet cannot
// be made or named; the workbook is then unchanged.
Error AddGraphChart(sheet::Workbook& wb, const sheet::Range& range, int labelColumns, const ChartChoice& choice,
                    const QString& fontName, double fontSize);

// "Graph" in the interface language: the name of the graph's first sheet.
QString GraphSheetName();

// Names the first sheet GraphSheetName() (when no chart was made); false when the name is taken.
bool NameGraphSheet(sheet::Workbook& wb);

// The built workbook made the graph the preview shows: the chart the user chose added (none
// without a choice, or when it cannot be made: the table sheet is then the graph), then saved
// to its file. Touches no widget, so it runs beside the window while no view shows `wb`. The
// save asks `stopped` as it goes (Workbook::Save); a stopped save is kErrCancelled in saveError
// and leaves the file before as it was.
struct GraphFinish {
  bool charted = false;
  Error chartError;  // why the chosen chart was not made
  Error saveError;   // why the file was not written (the file before stays as it was)
};
GraphFinish FinishGraphWorkbook(sheet::Workbook& wb, const sheet::Range& range, int labelColumns,
                                const std::optional<ChartChoice>& choice, const QString& fontName, double fontSize,
                                const std::function<bool()>& stopped = {});

}  // namespace qv::graph
