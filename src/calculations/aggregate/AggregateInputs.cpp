// The inputs sheet the three logs of this folder share: the latest (or all) input values the
// results were made of, area by area under the header block.
#include "calculations/aggregate/AggregateLogs.h"

#include "calculations/ratio/LogWorkbook.h"
#include "core/Language.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::calc {

using sheet::Range;

LogWorkbook NewAggregateLog(const AggregateLogKind& kind) {
  return LogWorkbook(QString::fromLatin1(kind.key), QString::fromLatin1(kind.word));
}

// Columns are read by position, so the query must select them in the order of the InputRow fields
// below. A recordset that is not open gives an empty list, the same as a query without rows.
QList<InputRow> ReadInputRows(sql::Connection& cn, const QString& sql, const QVariantList& params) {
  QList<InputRow> rows;
  sql::Recordset rs = cn.Query(sql, params);
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    InputRow r;
    // Trimmed because WriteInputsSheet compares codes exactly: "A1" and "A1 " would otherwise
    // start two blocks.
    r.areaId = rs.Value(0).toString().trimmed();
    r.areaName = rs.Value(1).toString();
    r.indicator = rs.Value(2).toString();
    r.subgroup = rs.Value(3).toString();
    r.timePeriod = rs.Value(4).toString();
    r.value = rs.Value(5);
    r.unit = rs.Value(6).toString();
    r.source = rs.Value(7).toString();
    rows << r;
  }
  return rows;
}

// Rows of one area must be adjacent in the list; an area that comes back later gets a second block
// with its code and name again.
void WriteInputsSheet(const LogWorkbook& log, const QList<InputRow>& rows, int gap, bool allText) {
  sheet::Sheet& sheet = log.Inputs();
  static const char* const keys[] = {"Comm_Area Id", "Comm_Area Name", "Comm_Indicator", "Subpop",
                                     "Comm_Time",    "Comm_Datavalue", "Comm_Unit",      "Comm_Source"};
  QVector<QVariant> headers;
  for (const char* key : keys) headers << GetString(QLatin1String(key));
  sheet.SetBlock(9, 1, {headers});
  sheet.SetHAlign(Range::Cell(9, 6), sheet::HAlign::Right);
  LogWorkbook::InterfaceFont(sheet, Range{1, 1, 9, 8});
  // After the interface font, so the stamp's fallback font and the title's size stand.
  log.WriteLogHeader(sheet, true);

  // The row moves by block length plus gap: with a gap of 1 and areas of 2 and 3 rows, the blocks
  // fill rows 11 to 12 and 14 to 16.
  int row = 11;
  for (int i = 0; i < rows.size();) {
    int j = i;
    while (j < rows.size() && rows[j].areaId == rows[i].areaId) ++j;
    const int n = j - i;
    const Range block{row, 1, row + n - 1, 8};
    if (allText) {
      sheet.SetNumberFormat(block, QStringLiteral("@"));
    } else {
      // The text format keeps a code such as 007 or a period such as 2001 from being treated as a
      // number; the value column stays numeric.
      sheet.SetNumberFormat(Range{row, 1, row + n - 1, 1}, QStringLiteral("@"));
      sheet.SetNumberFormat(Range{row, 5, row + n - 1, 5}, QStringLiteral("@"));
    }
    sheet.SetHAlign(Range{row, 5, row + n - 1, 5}, sheet::HAlign::Left);
    sheet.SetHAlign(Range{row, 6, row + n - 1, 6}, sheet::HAlign::Right);
    QVector<QVector<QVariant>> cells;
    for (int k = i; k < j; ++k) {
      const InputRow& r = rows[k];
      cells.append({k == i ? QVariant(r.areaId) : QVariant(), k == i ? QVariant(r.areaName) : QVariant(), r.indicator,
                    r.subgroup, r.timePeriod, r.value, r.unit, r.source});
    }
    sheet.SetBlock(row, 1, cells);
    LogWorkbook::InterfaceFont(sheet, block);
    // Set after the interface font, which covers the whole block and would otherwise replace it.
    for (int col : {1, 5, 6, 8}) LogWorkbook::FallbackFont(sheet, Range{row, col, row + n - 1, col});
    row += n + gap;
    i = j;
  }
  // The fit starts at row 7, so the long texts of the title and header block do not widen the
  // columns.
  sheet.AutoFitColumns(Range{7, 1, std::max(row, 9), 8});
}

}  // namespace qv::calc
