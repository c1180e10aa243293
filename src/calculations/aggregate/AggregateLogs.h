// The log workbooks of the unit transformation, the subtotal and the composite index: the
// result sheet of each kind and its inputs sheet, built in memory from what the computations of
// this folder leave in the working database.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "calculations/aggregate/AggregateLog.h"
#include "calculations/aggregate/IndexGrid.h"
#include "calculations/aggregate/TransformUnit.h"
#include "calculations/wizard/CalcState.h"

namespace qv::calc {

// ---- Unit transformation -----------------------------------------------------------------
struct TransformLog {
  QString indicator;
  QString targetUnit;  // the heading of the converted column
  QString decimals;    // the decimals box as typed: the converted values are formatted to it
  QList<TUnitRow> rows;
  QList<InputRow> inputs;  // the indicator's _Data rows by area code
};
// The log, and in `calcLog` one row per result row (the converted value as the sheet shows it).
std::unique_ptr<sheet::Workbook> BuildTransformLog(const TransformLog& log, std::vector<CalcLogRow>* calcLog);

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
std::unique_ptr<sheet::Workbook> BuildSubtotalLog(const SubtotalLog& log);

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
std::unique_ptr<sheet::Workbook> BuildIndexLog(const CompositeLog& log);

}  // namespace qv::calc
