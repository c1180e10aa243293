// The inputs sheet the three logs of this folder share: the latest (or all) input values the
// results were made of, area by area under the header block.
#include "calculations/kinds/AggregateLogs.h"

#include "calculations/ground/CalcKind.h"
#include "calculations/ground/LogWorkbook.h"
#include "calculations/kinds/PreviewSupport.h"
#include "core/Language.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

#include <algorithm>

namespace qv::calc {

using sheet::Range;

LogWorkbook NewAggregateLog(const AggregateLogKind& kind, const LogPlace& place) {
  return LogWorkbook(QString::fromLatin1(kind.key), QString::fromLatin1(kind.word), place);
}

// Fields are taken by position, so the query must select area id, area name, indicator, subgroup,
// period, value, unit and source in that order. A query that does not open gives an empty list,
// just as one without rows does; a cancelled read returns the rows gathered so far, so the caller
// has to check for cancellation itself.
QList<InputRow> ReadInputRows(sql::Connection& cn, const QString& sql, const QVariantList& params, CalcFeedback* told) {
  QList<InputRow> rows;
  sql::Recordset rs = cn.Query(sql, params);
  const qint64 total = rs.IsOpen() ? rs.RecordCount() : 0;
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    if (told) {
      // Percent of rows already read: 50 of 200 gives 25. The floor of 1 keeps a record count of 0
      // from dividing by zero.
      told->SetProgress(int(rows.size() * 100 / std::max<qint64>(total, 1)));
      if (told->Cancelled()) break;
    }
    InputRow r;
    // Trimmed so that differently padded codes of one area compare equal when WriteInputsSheet
    // groups the rows.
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

void WriteInputsSheet(const LogWorkbook& log, const QList<InputRow>& rows, int gap, bool allText, CalcFeedback* told) {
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

  QList<AreaBlock> blocks;
  for (const InputRow& r : rows) {
    // Only the last block is compared, so the rows must come sorted by area: ids A, A, B, A would
    // make three blocks, the last repeating A. A block takes its name from its first row.
    if (blocks.isEmpty() || blocks.last().areaId != r.areaId) blocks.append({r.areaId, r.areaName, {}});
    blocks.last().rows.append({r.indicator, r.subgroup, r.timePeriod, r.value, r.unit, r.source});
  }
  const QList<int> textColumns = allText ? QList<int>{1, 2, 3, 4, 5, 6, 7, 8} : QList<int>{1, 5};
  const int last = WriteAreaBlocks(
      sheet, blocks,
      {.lastColumn = 8, .textColumns = textColumns, .leftColumn = 5, .rightColumn = 6, .fallbackColumns = {1, 5, 6, 8}, .gap = gap},
      told);
  // Starts at row 7, so longer texts above it do not widen the columns.
  sheet.AutoFitColumns(Range{7, 1, blocks.isEmpty() ? 11 : last + 1 + gap, 8});
}

}  // namespace qv::calc
