// The subtotal's log: the sums of the ticked levels as one row per area and one column per
// subgroup on the result sheet; the latest input values area by area on the inputs sheet.
#include "calculations/kinds/AggregateLogs.h"

#include <QHash>

#include "calculations/ground/CalcProgress.h"
#include "calculations/ground/LatestValues.h"
#include "calculations/ground/LogWorkbook.h"
#include "core/Language.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::calc {

using sheet::HAlign;
using sheet::Range;

namespace {

// Where the result rows end on the bar of the log's building.
constexpr int kSubtotalLogRowsEnd = 30;

}  // namespace

QList<SubtotalLogRow> ReadSubtotalRows(sql::Connection& cn, const QList<int>& lengths) {
  QList<SubtotalLogRow> rows;
  QVariantList params;
  for (int l : lengths) params << l;
  sql::Recordset rs = cn.Query(QStringLiteral("SELECT AreaId, AreaName, Subpop, DataValue FROM SubWiz "
                                              "WHERE length(AreaId) IN %1 ORDER BY AreaId, rowid")
                                   .arg(Placeholders(int(lengths.size()))),
                               params);
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
    rows.append({rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString().trimmed(), rs.Value(3)});
  return rows;
}

std::unique_ptr<sheet::Workbook> BuildSubtotalLog(const SubtotalLog& log, const LogPlace& place, CalcFeedback* told) {
  CalcFeedback untold;
  CalcStages stages(told ? *told : untold);
  // The result rows (with their fit), then the inputs sheet, each ending where its share of the
  // time at a million values ends.
  stages.Stage(kSubtotalLogRowsEnd);
  const int s = int(log.subgroups.size());
  LogWorkbook book = NewAggregateLog(kSubtotalLog, place);
  sheet::Sheet& res = book.Result();
  res.SetValue(9, 3, log.indicator);
  res.SetBold(Range::Cell(9, 3), true);
  QVector<QVariant> headers{GetString(QStringLiteral("Comm_Area Id")), GetString(QStringLiteral("Comm_Area Name"))};
  for (const QString& g : log.subgroups) headers << g;
  res.SetBlock(10, 1, {headers});
  res.SetHAlign(Range{10, 3, 10, s + 3}, HAlign::Right);
  LogWorkbook::InterfaceFont(res, Range{1, 1, 10, s + 3});
  book.WriteLogHeader(res, false);

  // Each value stands under the column of its own subgroup, whatever subgroups an area lacks.
  QHash<QString, int> columnOf;
  for (int i = 0; i < s; ++i) columnOf.insert(log.subgroups[i].trimmed().toCaseFolded(), 3 + i);
  QVector<QVector<QVariant>> cells;
  QString lastArea;
  for (qsizetype k = 0; k < log.rows.size(); ++k) {
    stages.Set(k, log.rows.size());
    if (stages.Cancelled()) return std::move(book).TakeBook();
    const SubtotalLogRow& r = log.rows[k];
    if (cells.isEmpty() || r.areaId != lastArea) {
      cells.append(QVector<QVariant>(s + 2));
      cells.last()[0] = r.areaId;
      cells.last()[1] = r.areaName;
      lastArea = r.areaId;
    }
    const int col = columnOf.value(r.subgroup.toCaseFolded(), 0);
    if (col > 0) cells.last()[col - 1] = r.value;
  }
  const int n = int(cells.size());
  if (n > 0) {
    const int last = 11 + n;
    res.SetNumberFormat(Range{12, 1, last, 1}, QStringLiteral("@"));
    res.SetBlock(12, 1, cells);
    LogWorkbook::InterfaceFont(res, Range{12, 1, last, s + 3});
    LogWorkbook::FallbackFont(res, Range{12, 1, last, 1});
    LogWorkbook::FallbackFont(res, Range{12, 3, last, s + 3});
  }
  res.AutoFitColumns(Range{7, 1, n + 13, s + 3});

  stages.Stage(100);
  StageFeedback inputs(stages);
  WriteInputsSheet(book, log.inputs, 1, true, &inputs);
  stages.EndStage();
  return std::move(book).TakeBook();
}

}  // namespace qv::calc
