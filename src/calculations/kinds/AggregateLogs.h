// The log workbooks of the unit transformation, the subtotal and the composite index: the
// result sheet of each kind and its inputs sheet, built in memory on the shared log workbook
// (calculations/ground/LogWorkbook.h) from what the computations of this folder leave in the
// working database. Each Build*Log hands the filled workbook on; the kind wraps it in a
// LogWorkbook of its key and file word again to save and show it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

#include "calculations/kinds/IndexGrid.h"
#include "calculations/kinds/TransformUnit.h"
#include "calculations/ground/CalcState.h"
#include "platform/sheet/Workbook.h"

namespace qv::sql {
class Connection;
}

namespace qv::calc {

class CalcFeedback;
class LogWorkbook;
struct LogPlace;

// The language key of a kind's title and its word in the log's file name.
struct AggregateLogKind {
  const char* key;
  const char* word;
};
inline constexpr AggregateLogKind kTransformLog{"TRANSFORM", "Transform unit"};
inline constexpr AggregateLogKind kSubtotalLog{"SUBTOTAL", "Sub total"};
inline constexpr AggregateLogKind kIndexLog{"COMPOSITE INDEX", "Composite Index"};
// An empty log of `kind`, going to `place`.
LogWorkbook NewAggregateLog(const AggregateLogKind& kind, const LogPlace& place);

// ---- The inputs sheet ------------------------------------------------------------------------
// One input row of an area block: indicator, subgroup, period, value, unit, source.
struct InputRow {
  QString areaId, areaName;
  QString indicator, subgroup, timePeriod;
  QVariant value;
  QString unit, source;
};

// Reads the input rows of a query selecting AreaId, AreaName, Indicator, Subpop, TimePeriod,
// DataValue, Unit, Source. `told`, when given, hears how far the rows read have come, 0 to 100,
// once the query has run.
QList<InputRow> ReadInputRows(sql::Connection& cn, const QString& sql, const QVariantList& params = {},
                              CalcFeedback* told = nullptr);

// The inputs sheet: the column headers in A9:H9 (value column right-aligned) under the header
// block; then from row 11 the rows of each area in the given order, the area's code and name on
// its first row only, `gap` empty rows after each block (the area blocks every calculation log
// writes, calculations/kinds/PreviewSupport.h). Codes and periods are text; `allText` makes
// every column text; texts are written as they stand. `told`, when given, hears how far the
// blocks have come, 0 to 100.
void WriteInputsSheet(const LogWorkbook& log, const QList<InputRow>& rows, int gap, bool allText,
                      CalcFeedback* told = nullptr);

// ---- Unit transformation -----------------------------------------------------------------
struct TransformLog {
  QString indicator;
  QString targetUnit;  // the heading of the converted column
  QString decimals;    // the decimals box as typed: the converted values are formatted to it
  QList<TUnitRow> rows;
  QList<InputRow> inputs;  // the indicator's _Data rows by area code
};
// The log, and in `calcLog` one row per result row (the converted value as the sheet shows it).
// Each log's header names `place`'s stamp and its file there.
std::unique_ptr<sheet::Workbook> BuildTransformLog(const TransformLog& log, std::vector<CalcLogRow>* calcLog,
                                                   const LogPlace& place, CalcFeedback* told = nullptr);

// ---- Subtotal -----------------------------------------------------------------------------
struct SubtotalLogRow {
  QString areaId, areaName, subgroup;
  QVariant value;
};
struct SubtotalLog {
  QString indicator;
  QStringList subgroups;  // the result sheet's columns, in order
  QList<SubtotalLogRow> rows;  // SubWiz rows of the ticked levels
  QList<InputRow> inputs;      // the latest values the sums were made of
};
// Reads the SubWiz rows whose code has one of `lengths` characters, by area code.
QList<SubtotalLogRow> ReadSubtotalRows(sql::Connection& cn, const QList<int>& lengths);
// The result sheet has one row per area and each value under its own subgroup's column.
std::unique_ptr<sheet::Workbook> BuildSubtotalLog(const SubtotalLog& log, const LogPlace& place,
                                                  CalcFeedback* told = nullptr);

// ---- Composite index -----------------------------------------------------------------------
struct CompositeLog {
  IndexGrid grid;
  QString decimals;        // the decimals box as typed
  QList<InputRow> inputs;  // CalcTempNew2 by area code
};
// First and last data rows of the result sheet, and the column of the composite index.
constexpr int kIndexFirstRow = 16;
inline int IndexLastRow(const IndexGrid& g) { return kIndexFirstRow + int(g.areas.size()) - 1; }
inline int IndexColumnCount(const IndexGrid& g) { return 2 * int(g.columns.size()) + 3; }
std::unique_ptr<sheet::Workbook> BuildIndexLog(const CompositeLog& log, const LogPlace& place,
                                               CalcFeedback* told = nullptr);

}  // namespace qv::calc
