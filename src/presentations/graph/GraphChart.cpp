// Making the graph's chart.
#include "presentations/graph/GraphChart.h"

#include "core/Language.h"

namespace qv::graph {

using namespace sheet;

namespace {

// Categories of several levels name each outer group once, at its first row, as a spreadsheet
// groups them: a label equal to the one above it, under the same labels further out, is left
// blank, so that every program reading the chart (and the table) shows the group once instead
// of repeating its name at each point. The innermost level names every row.
void GroupOuterLabels(Sheet& table, const Range& categories) {
  const int levels = categories.Cols();
  if (levels < 2) return;
  std::vector<QString> above(size_t(levels - 1));
  for (int row = categories.row1; row <= categories.row2; ++row) {
    bool sameOutside = row > categories.row1;
    for (int level = 0; level < levels - 1; ++level) {
      const int col = categories.col1 + level;
      const QString text = table.DisplayText(row, col);
      sameOutside = sameOutside && !text.isEmpty() && text == above[size_t(level)];
      above[size_t(level)] = text;
      if (sameOutside) table.Clear(row, col);
    }
  }
}
}  // namespace

bool DefaultSeriesInColumns(const Range& range, int labelColumns) {
  const int valueRows = range.Rows() - 1;
  const int valueCols = range.Cols() - labelColumns;
  return valueRows >= valueCols;
}

QString GraphSheetName() { return GetStringOr(QStringLiteral("SHEET GRAPH"), QStringLiteral("Graph")); }

bool NameGraphSheet(Workbook& wb) {
  Sheet* first = wb.SheetAt(0);
  if (!first) return false;
  const QString name = GraphSheetName();
  if (first->Name() == name) return true;
  return first->SetName(name).ok();
}

Error AddGraphChart(Workbook& wb, const Range& range, int labelColumns, const ChartChoice& choice,
                    const QString& fontName, double fontSize) {
  Sheet* table = wb.SheetAt(0);
  if (!table || table->IsChartSheet() || !range.IsValid() || range.Rows() < 2 || range.Cols() <= labelColumns)
    return Error(kErrApplication, QStringLiteral("the graph table has no values to chart"));
  // An embedded chart refers to its own sheet by name: name it before the series are made.
  if (!choice.newSheet && !NameGraphSheet(wb))
    return Error(kErrApplication, QStringLiteral("the first sheet cannot be named %1").arg(GraphSheetName()));
  Chart c;
  c.type = choice.type;
  c.grouping = choice.grouping;
  c.markers = choice.markers;
  c.lines = true;
  c.title = choice.title;
  c.categoryTitle = choice.categoryTitle;
  c.valueTitle = choice.valueTitle;
  c.legend = choice.legend;
  c.font.name = fontName;
  c.font.size = fontSize;
  // The title stands above the axes' labels, a little larger than the product font.
  c.titleSize = fontSize + 4;
  c.series = SeriesFromRange(*table, range, choice.seriesInColumns, labelColumns);
  if (c.series.isEmpty()) return Error(kErrApplication, QStringLiteral("the graph table has no series"));
  const QString graphSheet = GraphSheetName();
  if (choice.newSheet && wb.SheetByName(graphSheet))
    return Error(kErrApplication, QStringLiteral("a sheet is named %1 already").arg(graphSheet));
  if (choice.seriesInColumns && labelColumns > 1)
    GroupOuterLabels(*table, {range.row1 + 1, range.col1, range.row2, range.col1 + labelColumns - 1});
  if (choice.newSheet) {
    if (const Result<Sheet*> added = wb.AddChartSheet(c, graphSheet, 0); !added.ok()) return added.error();
    wb.SetActiveSheet(0);
  } else {
    // Below the table and its sources, at the width of a common screen chart.
    c.row = table->LastUsedRow() + 2;
    c.col = 1;
    c.width = 480;
    c.height = 288;
    table->AddChart(c);
    wb.SetActiveSheet(0);
  }
  RefreshChartCaches(wb);
  return {};
}

GraphFinish FinishGraphWorkbook(Workbook& wb, const Range& range, int labelColumns,
                                const std::optional<ChartChoice>& choice, const QString& fontName, double fontSize,
                                const std::function<bool()>& stopped) {
  GraphFinish out;
  if (choice) {
    out.chartError = AddGraphChart(wb, range, labelColumns, *choice, fontName, fontSize);
    out.charted = out.chartError.ok();
  }
  if (!out.charted) NameGraphSheet(wb);
  out.saveError = wb.Save(stopped);
  return out;
}

}  // namespace qv::graph
